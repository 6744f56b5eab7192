/*
 * Paints a page, two vertical lines near its left edge and a column of binder rings. The rings
 * come last because they lie over the page's edge. The page starts 2 units in, which leaves the
 * rings room to stick out.
 */
#include "MainNodeShapeNoteBook1.h"

#include "internal/ShapeGeometry.h"

using ndbase::internal::MakeGradient;
using ndbase::internal::ShapeBox;

void CMainNodeShapeNoteBook1::Draw(const DrawInfo& info)
{
    if (!CanDrawShape(info))
        return;
    Gdiplus::Graphics* g = info.pGraphics;
    const ShapeBox b(m_boundingRect);
    const int L = b.L, T = b.T, W = b.W, H = b.H;
    const Gdiplus::Rect body(L + 2, T, W - 3, H - 1);
    const Gdiplus::Color* bg = GetBGColor();
    if (bg && !(info.nFlags & DRAW_NO_GRADIENTS)) {
        if (auto brush = MakeGradient({L + 2, T}, {L + 2 + W - 3, T}, *bg, Lighten(*bg, -25)))
            g->FillRectangle(brush.get(), body);
    }
    if (bg) {
        Gdiplus::Pen darker(Lighten(*bg, -25), 1.0f);
        g->DrawLine(&darker, L + 10, T, L + 10, T + H - 1);
        g->DrawLine(&darker, L + 3, T, L + 3, T + H - 1);
    }
    Gdiplus::Pen line(m_lineColor, 1.0f);
    g->DrawRectangle(&line, body);
    g->DrawLine(&line, L + 9, T, L + 9, T + H - 1);
    Gdiplus::Pen ring1(Gdiplus::Color(0xFF000000), 1.0f);
    Gdiplus::Pen ring2(Lighten(Gdiplus::Color(0xFF000000), 200), 1.0f);
    Gdiplus::Pen ring3(Lighten(Gdiplus::Color(0xFF000000), 150), 1.0f);
    // Half of the remainder centres the column. For T 0 and H 50, 42 % 5 is 2, so the rings start
    // at 2 and step by 5 up to 42, nine in all.
    for (int y = T + 1 + ((H - 8) % 5) / 2; y < T + H - 4; y += 5)
        DrawVrtBinder(g, Gdiplus::Point(L, y), ring1, ring2, ring3);
    g->SetSmoothingMode(info.eSmoothingMode);
}

void CMainNodeShapeNoteBook1::ResetGaps()
{
    m_nLeftGap = 22;
    m_nTopGap = 15;
    m_nRightGap = 15;
    m_nBottomGap = 15;
}
