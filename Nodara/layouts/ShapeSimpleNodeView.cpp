/*
 * Sizes and paints a sub topic as one filled rectangle. Update settles the right gap from the
 * owner's markers first and then runs the inherited update, which also refreshes the connection
 * points through the override here.
 */
#include "layouts/ShapeSimpleNodeView.h"

#include <NdBase/ContainerNode.h>
#include <NdBase/Node.h>

CShapeSimpleNodeView::CShapeSimpleNodeView()
{
    // The base constructor has already applied its own gaps; this replaces them, the right one
    // going from 5 to 6.
    CShapeSimpleNodeView::ResetGaps();
}

void CShapeSimpleNodeView::ResetGaps()
{
    m_nLeftGap = 5;
    m_nTopGap = 2;
    m_nRightGap = m_narrowRightGap;
    m_nBottomGap = 6;
}

void CShapeSimpleNodeView::Update(DirtyType type)
{
    if (auto* pNode = dynamic_cast<CNode*>(GetOwner())) {
        const bool bMarkers = pNode->GetObjectDot() || pNode->GetTextNote();
        const int nWanted = bMarkers ? m_wideRightGap : m_narrowRightGap;
        // Only a real change marks the view dirty and reaches the node, such as 6 to 21 when a
        // first note appears.
        if (nWanted != m_nRightGap) {
            SetDirty();
            m_nRightGap = nWanted;
            pNode->SetRightGap(nWanted);
        }
    }
    CSubNode::Update(type);
}

void CShapeSimpleNodeView::Draw(const DrawInfo& info)
{
    // Calls CBaseView directly, because CSubNode's Draw would add the underline.
    CBaseView::Draw(info);
    if (!IsOnLayer(info) || !info.pGraphics || !ResolveColors() || !m_backgroundColor.pColor)
        return;
    const Gdiplus::Rect r = m_boundingRect.GetRect();
    Gdiplus::SolidBrush brush(*m_backgroundColor.pColor);
    info.pGraphics->FillRectangle(&brush, r);
}

void CShapeSimpleNodeView::UpdateConnectionPoints()
{
    const Gdiplus::Rect r = m_boundingRect.GetRect();
    Gdiplus::Rect middleOf = r;
    if (auto* pNode = dynamic_cast<CContainerNode*>(GetOwner()))
        if (CBaseView* pText = pNode->GetObjectA("CTextView"))
            middleOf = pText->GetBoundingRect().GetRect();
    const int c = middleOf.Y + middleOf.Height / 2;
    m_connectionPoints.clear();
    m_connectionPoints.emplace_back(r.X, c);
    m_connectionPoints.emplace_back(r.X + r.Width, c);
}

Gdiplus::Point CShapeSimpleNodeView::GetObjectDotPos()
{
    const Gdiplus::Rect r = m_boundingRect.GetRect();
    return Gdiplus::Point(r.X + r.Width - 15, r.Y);
}

Gdiplus::Point CShapeSimpleNodeView::GetCommentDotPos()
{
    const Gdiplus::Rect r = m_boundingRect.GetRect();
    // Same x as the object dot and 11 pixels lower, so the two stack when both are present.
    return Gdiplus::Point(r.X + r.Width - 15, r.Y + 11);
}

Gdiplus::Point CShapeSimpleNodeView::GetInfoViewPos()
{
    const Gdiplus::Rect r = m_boundingRect.GetRect();
    return Gdiplus::Point(r.X + 2, r.Y + r.Height - 5);
}
