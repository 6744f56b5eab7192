/*
 * Draws the branch as one cubic curve that leaves the start point vertically and arrives at the
 * end point horizontally.
 */
#include "layouts/CrossRoundBranchView.h"

void CCrossRoundBranchView::Draw(const DrawInfo& info)
{
    if (!IsDrawable(info))
        return;
    const Gdiplus::Point s = m_startPoint;
    const Gdiplus::Point e = m_endPoint;
    Gdiplus::Pen pen(*GetBranchColor(), 1.0f);
    info.pGraphics->DrawBezier(&pen, s, Gdiplus::Point(s.X, s.Y + (e.Y - s.Y) / 2),
                               Gdiplus::Point(s.X + (e.X - s.X) / 2, e.Y), e);
}
