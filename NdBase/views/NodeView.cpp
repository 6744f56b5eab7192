/*
 * Supplies the default marker positions and hit region of a node's view. The positions are
 * computed from the bounding box in double and clamped to int only at the end, so extreme
 * coordinates do not overflow.
 */
#include "NodeView.h"

#include "BaseNode.h"
#include "internal/IntClamp.h"

#include <cmath>

using ndbase::internal::ClampToInt;

void CNodeView::Create(Gdiplus::Point, std::list<ViewInfo*>&, CBaseNode* pNode)
{
    if (pNode)
        SetOwner(pNode);
}

Gdiplus::Point CNodeView::GetObjectDotPos()
{
    // The fraction is dropped before the offset is added: a right edge of 99.8 gives 99 + 6 = 105.
    return Gdiplus::Point(ClampToInt(std::trunc(m_boundingRect.right) + 6.0),
                          ClampToInt(m_boundingRect.top));
}

Gdiplus::Point CNodeView::GetCommentDotPos()
{
    return Gdiplus::Point(ClampToInt(std::trunc(m_boundingRect.right) + 6.0),
                          ClampToInt(std::trunc(m_boundingRect.top) + 11.0));
}

Gdiplus::Point CNodeView::GetInfoViewPos()
{
    // A damaged map's boxes lie anywhere: the sums saturate.
    const double top = std::trunc(m_boundingRect.top);
    const double bottom = std::trunc(m_boundingRect.bottom);
    return Gdiplus::Point(ClampToInt(std::trunc(m_boundingRect.left) + 2.0),
                          ClampToInt(top + (bottom - top) + 2.0));
}

Gdiplus::Color* CNodeView::GetBranchColor()
{
    return nullptr;
}

// The requested type is ignored; the base class is told of a late update whatever the caller
// passed.
void CNodeView::Update(DirtyType)
{
    m_localRegion.MakeEmpty();
    m_localRegion.Union(m_boundingRect.GetRect());
    CDisplayableObject::Update(DIRTY_LATE_UPDATE);
}
