#pragma once

#include "MainNode.h"

#include <ndbase_export.h>

#include <memory>

/// A main node drawn as a rectangle with optional rounded corners, filled with a gradient from
/// the background to a second colour.
class NDBASE_EXPORT CMainNodeShapeSquare : public CMainNode
{
public:
    CMainNodeShapeSquare();
    ~CMainNodeShapeSquare() override;

    /// Rebuilds the outline from the rectangle.
    void Update(DirtyType type) override;
    void Draw(const DrawInfo& info) override;
    bool GetProperties(CString& properties) override;
    CString GetProperty(const CString& id) override;
    bool UpdateProperty(const CString& id, const CString& value) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    Gdiplus::Color GetSecondColor() const { return m_secondColorValue; }
    bool IsHorizontalGradient() const { return m_bHorizontalGradient; }
    int GetBorderRoundness() const { return m_nBorderRoundness; }
    Gdiplus::GraphicsPath* GetOutlinePath() const { return m_pOutlinePath.get(); }
    /// Filled by the program's own square shapes; drawn when not empty.
    Gdiplus::GraphicsPath* GetHighlightPath() const { return m_pHighlightPath.get(); }

protected:
    /// Rounds the corners of a polygon path by the border roundness; false, with the path
    /// unchanged, when the roundness is 0.
    bool UpdatePath(Gdiplus::GraphicsPath& path);
    void RebuildOutline();

    Gdiplus::Color m_secondColorValue{0xFFFFFFFF};
    bool m_bHorizontalGradient = true;
    int m_nBorderRoundness = 0;
    std::unique_ptr<Gdiplus::GraphicsPath> m_pHighlightPath;
    std::unique_ptr<Gdiplus::GraphicsPath> m_pOutlinePath;
};
