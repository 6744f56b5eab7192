#include "NodeView.h"

#include "BaseNode.h"

void CNodeView::Create(Gdiplus::Point, std::list<ViewInfo*>&, CBaseNode* pNode)
{
    if (pNode)
        SetOwner(pNode);
}

Gdiplus::Point CNodeView::GetObjectDotPos()
{
    return Gdiplus::Point(static_cast<int>(m_boundingRect.right) + 6,
                          static_cast<int>(m_boundingRect.top));
}

Gdiplus::Point CNodeView::GetCommentDotPos()
{
    return Gdiplus::Point(static_cast<int>(m_boundingRect.right) + 6,
                          static_cast<int>(m_boundingRect.top) + 11);
}

Gdiplus::Point CNodeView::GetInfoViewPos()
{
    const int top = static_cast<int>(m_boundingRect.top);
    const int bottom = static_cast<int>(m_boundingRect.bottom);
    return Gdiplus::Point(static_cast<int>(m_boundingRect.left) + 2, top + (bottom - top) + 2);
}

Gdiplus::Color* CNodeView::GetBranchColor()
{
    return nullptr;
}

void CNodeView::Update(DirtyType)
{
    m_localRegion.MakeEmpty();
    m_localRegion.Union(m_boundingRect.GetRect());
    CDisplayableObject::Update(4);
}
