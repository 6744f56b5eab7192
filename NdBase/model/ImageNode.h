#pragma once

#include "ColorStruct.h"
#include "NodeView.h"

#include <ndbase_export.h>

/// The body of an image node: a plain box with a margin of one unit, filled with a colour of
/// the map's colour list or its own and framed while selected. The picture is drawn by the
/// node's image view.
class NDBASE_EXPORT CImageNode : public CNodeView
{
public:
    CImageNode();
    ~CImageNode() override = default;

    using CNodeView::Create;
    /// 100 by 50 with the left edge 50 left of the point.
    void Create(Gdiplus::Point centre, std::list<ViewInfo*>& list, CBaseNode* pNode) override;
    /// The one connection point follows the centre.
    void UpdateConnectionPoints() override;
    void Update(DirtyType type) override;
    void Draw(const DrawInfo& info) override;
    /// False outside a map.
    bool GetProperties(CString& properties) override;
    bool UpdateProperty(const CString& id, const CString& value) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    /// Resolves the colour kept by id; false without owner. A colour id the map's list lacks
    /// leaves no colour.
    bool CheckColors();
    Gdiplus::Color* GetBGColor() const { return m_bgColor.pColor; }

protected:
    ColorStruct m_bgColor;
};
