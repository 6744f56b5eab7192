/*
 * Gives a title its own gaps, box and dot positions in place of those of a topic box.
 */
#include "timeline/TimelineTitleNode.h"

#include <NdBase/BaseNode.h>
#include <NdBase/GDIRect.h>

CTimelineTitleNode::CTimelineTitleNode()
{
    CTimelineTitleNode::ResetGaps();
}

void CTimelineTitleNode::ResetGaps()
{
    m_nLeftGap = 5;
    m_nTopGap = 5;
    m_nRightGap = 5;
    m_nBottomGap = 5;
}

void CTimelineTitleNode::Draw(const DrawInfo&) {}

void CTimelineTitleNode::Create(Gdiplus::Point point, std::list<ViewInfo*>&, CBaseNode* pNode)
{
    if (pNode)
        SetOwner(pNode);
    // A point of (100, 100) gives a box from (50, 75) to (250, 125).
    CBaseView::Create(Gdiplus::Rect(point.X - 50, point.Y - 25, 200, 50));
}

Gdiplus::Point CTimelineTitleNode::GetObjectDotPos()
{
    const Gdiplus::Rect r = m_boundingRect.GetRect();
    // Measured from the lower edge, 12 above the comment dot.
    return Gdiplus::Point(r.X + r.Width + 5, r.Y + r.Height - 31);
}

Gdiplus::Point CTimelineTitleNode::GetCommentDotPos()
{
    const Gdiplus::Rect r = m_boundingRect.GetRect();
    return Gdiplus::Point(r.X + r.Width + 5, r.Y + r.Height - 19);
}
