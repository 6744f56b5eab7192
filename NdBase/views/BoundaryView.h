#pragma once

#include "BaseView.h"
#include "ColorStruct.h"
#include "IBoundaryView.h"

#include <ndbase_export.h>

#include <memory>

/// The outline round a node and its sub nodes, as the map's style computes it, optionally with
/// rounded corners, filled and stroked. Made by the type name "CBoundaryLines".
class NDBASE_EXPORT CBoundaryView : public CBaseView, public IBoundaryView
{
public:
    CBoundaryView();
    ~CBoundaryView() override;

    using CBaseView::Create;
    /// The line takes the colour, the fill the same colour at alpha 0x64.
    void Create(Gdiplus::Color color) override;
    /// Asks the map root for the node's outline; false outside a map or without one.
    bool UpdatePath() override;
    CBaseView* GetView() override { return this; }
    CBoundaryView* GetBoundaryView() override { return this; }

    bool GetProperties(CString& properties) override;
    /// Always true.
    bool UpdateProperty(const CString& id, const CString& value) override;
    void LateUpdate() override;
    void Draw(const DrawInfo& info) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    /// Null until UpdatePath found an outline; owned by the view.
    Gdiplus::GraphicsPath* GetPath() const { return m_pPath.get(); }
    Gdiplus::Color* GetBoundaryFillColor() const { return m_fillColor.pColor; }
    Gdiplus::Color* GetBoundaryColor() const { return m_lineColor.pColor; }
    int GetRoundness() const { return m_nRoundness; }
    int GetDashStyle() const { return m_nDashStyle; }
    int GetLineWidth() const { return m_nLineWidth; }

protected:
    /// The outline with its corners rounded by the roundness.
    void RoundCorners(Gdiplus::GraphicsPath& path) const;

    ColorStruct m_lineColor;
    ColorStruct m_fillColor;
    std::unique_ptr<Gdiplus::GraphicsPath> m_pPath;
    int m_nRoundness = 0; // 0 to 50
    int m_nDashStyle = 0; // Gdiplus::DashStyle, 0 to 4
    int m_nLineWidth = 1; // 1 to 5
};
