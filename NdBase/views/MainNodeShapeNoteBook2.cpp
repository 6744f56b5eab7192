/*
 * Paints a page with a darker band along its top, then a row of binder rings over the edge. The
 * page starts 2 units down so that the rings can rise above it.
 */
#include "MainNodeShapeNoteBook2.h"

#include "internal/ShapeGeometry.h"

using ndbase::internal::MakeGradient;
using ndbase::internal::ShapeBox;

void CMainNodeShapeNoteBook2::Draw(const DrawInfo& info)
{
    if (!CanDrawShape(info))
        return;
    Gdiplus::Graphics* g = info.pGraphics;
    const ShapeBox b(m_boundingRect);
    const int L = b.L, T = b.T, W = b.W, H = b.H;
    const Gdiplus::Color* bg = GetBGColor();
    // Without a background this is fully transparent, so the second ring pen leaves no mark.
    const Gdiplus::Color page = bg ? *bg : Gdiplus::Color(0);
    g->SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
    if (bg) {
        Gdiplus::SolidBrush fill(page);
        g->FillRectangle(&fill, L, T + 2, W - 1, H - 3);
        Gdiplus::SolidBrush band(Lighten(page, -25));
        g->FillRectangle(&band, L, T + 2, W - 1, 9);
        Gdiplus::Pen pagePen(page, 1.0f);
        g->DrawLine(&pagePen, L, T + 8, L + W - 2, T + 8);
        g->DrawLine(&pagePen, L + W - 2, T + 2, L + W - 2, T + 8);
    }
    Gdiplus::Pen line(m_lineColor, 1.0f);
    g->DrawRectangle(&line, L, T + 2, W - 1, H - 3);
    g->DrawLine(&line, L, T + 9, L + W - 1, T + 9);
    g->SetSmoothingMode(info.eSmoothingMode);
    Gdiplus::Pen ring1(Gdiplus::Color(0xFF000000), 1.0f);
    Gdiplus::Pen ring2(page, 1.0f);
    Gdiplus::Pen ring3(Gdiplus::Color(0xFF969696), 1.0f);
    // Half of the remainder centres the row. For L 0 and W 103, 95 % 7 is 4, so the rings start at
    // 5 and step by 7 up to 96.
    for (int x = L + 3 + ((W - 8) % 7) / 2; x < L + W - 4; x += 7)
        DrawHrzBinder(g, Gdiplus::Point(x, T), ring1, ring2, ring3);
}

void CMainNodeShapeNoteBook2::ResetGaps()
{
    m_nLeftGap = 15;
    m_nTopGap = 25;
    m_nRightGap = 15;
    m_nBottomGap = 15;
}
