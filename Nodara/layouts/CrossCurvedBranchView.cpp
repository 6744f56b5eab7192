/*
 * Draws the same branch as its base class, but rounds the bend before the stub with a short Bezier
 * curve.
 */
#include "layouts/CrossCurvedBranchView.h"

#include <Tools/Vector.h>

void CCrossCurvedBranchView::Draw(const DrawInfo& info)
{
    if (!IsDrawable(info))
        return;
    const bool bLeft = IsOnLeft();
    const Gdiplus::PointF s(static_cast<float>(m_startPoint.X), static_cast<float>(m_startPoint.Y));
    const Gdiplus::PointF e(static_cast<float>(m_endPoint.X), static_cast<float>(m_endPoint.Y));
    const Gdiplus::PointF p(bLeft ? e.X + 10.0f : e.X - 10.0f, e.Y);
    CVector u(p.X - s.X, p.Y - s.Y);
    u.MakeUnitVector();
    const Gdiplus::PointF q(p.X - 10.0f * u.x, p.Y - 10.0f * u.y);
    const float h = 5.0f; // half the distance from q to p
    Gdiplus::Pen pen(*GetBranchColor(), 1.0f);
    info.pGraphics->DrawLine(&pen, s, q);
    // The first control point continues the straight line and the second is level with the end, so
    // neither join has a kink. From (0,0) to (70,80) on the right, p is (60,80), q (54,72) and the
    // control points (57,76) and (62,80).
    info.pGraphics->DrawBezier(&pen, q, Gdiplus::PointF(q.X + h * u.x, q.Y + h * u.y),
                               Gdiplus::PointF(q.X + (e.X - q.X) / 2, e.Y), e);
    DrawEndMark(*info.pGraphics, bLeft);
}
