/*
 * LateUpdate works out the two bends and Draw only reads them back, so the bends must be up to
 * date before painting. The path runs sideways to the first bend, vertically to the second, then
 * curves into the end point.
 */
#include "layouts/CurvedLineBranch.h"

#include <NdBase/BaseNode.h>

#include <algorithm>
#include <cstdlib>

void CCurvedLineBranch::LateUpdate()
{
    m_localRegion.MakeEmpty();
    if (!GetNode())
        return;
    const int bx = GetBendX();
    // The curve gets as much height as it has width: with the bend at x 100, a start at y 50 and
    // an end at (120, 200), the vertical part stops at y 180.
    const int k = std::abs(m_endPoint.X - bx);
    // The vertical part never runs back past the start point.
    const int y2 = m_startPoint.Y >= m_endPoint.Y ? std::min(m_endPoint.Y + k, m_startPoint.Y)
                                                  : std::max(m_endPoint.Y - k, m_startPoint.Y);
    m_firstBend = Gdiplus::Point(bx, m_startPoint.Y);
    m_secondBend = Gdiplus::Point(bx, y2);
    const Gdiplus::Point points[] = {m_startPoint, m_firstBend, m_endPoint};
    SetHitLine(points, 3);
}

void CCurvedLineBranch::Draw(const DrawInfo& info)
{
    if (info.nLayer != GetDrawingLayer() && info.nLayer != 0)
        return;
    if (!CheckColors() || !GetBranchColor() || !info.pGraphics)
        return;
    const int y2 = m_secondBend.Y;
    const int bx = m_firstBend.X;
    Gdiplus::GraphicsPath path;
    const Gdiplus::Point points[] = {m_startPoint, m_firstBend, m_secondBend};
    path.AddLines(points, 3);
    path.AddBezier(m_secondBend, Gdiplus::Point(m_secondBend.X, y2 + (m_endPoint.Y - y2) / 2),
                   Gdiplus::Point(bx + (m_endPoint.X - bx) / 2, m_endPoint.Y), m_endPoint);
    info.pGraphics->SetSmoothingMode(info.eSmoothingMode);
    Gdiplus::Pen pen(*GetBranchColor(), 1.0f);
    pen.SetLineJoin(Gdiplus::LineJoinMiter);
    info.pGraphics->DrawPath(&pen, &path);
}
