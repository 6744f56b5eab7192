/*
 * Draws the straight-line branch, then fills the upper half of a black 8-pixel disc around its end
 * point.
 */
#include "layouts/TDMainBranch.h"

void CTDMainBranch::Draw(const DrawInfo& info)
{
    CStraightLineBranch::Draw(info);
    if ((info.nLayer != 0 && info.nLayer != GetDrawingLayer()) || !info.pGraphics || !CheckColors())
        return;
    Gdiplus::SolidBrush brush(Gdiplus::Color(0xFF000000));
    info.pGraphics->FillPie(&brush, m_endPoint.X - 4, m_endPoint.Y - 4, 8, 8, 180.0f, 180.0f);
}
