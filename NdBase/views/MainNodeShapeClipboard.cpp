/*
 * Paints the board, clip and paper sheet in layers from back to front, so the order of the calls
 * decides what stays visible. All coordinates derive from the bounding box. Without a background
 * colour the fills are skipped and just the lines are drawn, shaded from the line colour.
 */
#include "MainNodeShapeClipboard.h"

#include "internal/ShapeGeometry.h"

using ndbase::internal::MakeGradient;
using ndbase::internal::ShapeBox;

void CMainNodeShapeClipboard::Draw(const DrawInfo& info)
{
    if (!CanDrawShape(info))
        return;
    Gdiplus::Graphics* g = info.pGraphics;
    const ShapeBox b(m_boundingRect);
    const int L = b.L, T = b.T;
    // For a box of 100 by 80 at the origin r is 99, p is 69 and c is 49; the board runs from y 10
    // to 79, the last row inside the box.
    const int r = b.W - 1;
    const int p = b.H - 11;
    const int c = L + r / 2;
    const int y0 = T + 10;
    const Gdiplus::Color* bg = GetBGColor();
    Gdiplus::Pen line(m_lineColor, 1.0f);

    // Runs clockwise from the top left; the half circle in the middle lifts the clip 10 units
    // above the board's edge.
    const Gdiplus::GraphicsPath& path = m_outline.For(b.L, b.T, b.W, b.H, [&](auto& outline) {
        outline.AddLine(L + 2, y0, c - 10, y0);
        outline.AddArc(c - 10, T, 20, 20, -180, 180);
        outline.AddLine(c + 10, y0, L + r - 4, y0);
        outline.AddArc(L + r - 4, y0, 4, 4, -90, 90);
        outline.AddLine(L + r, T + 12, L + r, y0 + p - 4);
        outline.AddArc(L + r - 4, y0 + p - 4, 4, 4, 0, 90);
        outline.AddLine(L + r - 4, y0 + p, L + 2, y0 + p);
        outline.AddArc(L, y0 + p - 4, 4, 4, 90, 90);
        outline.AddLine(L, y0 + p - 4, L, T + 12);
        outline.AddArc(L, y0, 4, 4, 180, 90);
        outline.CloseFigure();
    });
    // The flag drops just the board's gradient; the solid fills below remain.
    if (bg && !(info.nFlags & DRAW_NO_GRADIENTS)) {
        if (auto brush = MakeGradient({L, T + 11}, {L, T + 11 + p}, *bg, Lighten(*bg, -25)))
            g->FillPath(brush.get(), &path);
    }
    g->DrawPath(&line, &path);

    // The clip's hole and its shoulders.
    if (bg) {
        Gdiplus::SolidBrush hole(*bg);
        g->FillEllipse(&hole, c - 2, T + 6, 4, 4);
    }
    g->DrawEllipse(&line, c - 2, T + 6, 4, 4);
    g->DrawArc(&line, c - 20, y0, 20, 20, 90, 90);

    g->SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
    if (bg) {
        Gdiplus::SolidBrush band(Lighten(*bg, -25));
        g->FillRectangle(&band, c - 12, T + 11, 24, 3);
        Gdiplus::SolidBrush sheet(*bg);
        g->FillRectangle(&sheet, L + 3, T + 13, r - 6, p - 11);
    }
    g->SetSmoothingMode(info.eSmoothingMode);
    auto shoulders = [&] {
        g->DrawArc(&line, c - 18, T + 5, 8, 8, 0, 90);
        g->DrawArc(&line, c + 10, T + 5, 8, 8, 90, 90);
    };
    shoulders();

    // The sheet's edge, shaded from the background colour.
    const Gdiplus::Color base = bg ? *bg : m_lineColor;
    Gdiplus::Pen edge(Lighten(base, -75), 1.0f);
    g->DrawRectangle(&edge, L + 3, T + 13, r - 6, p - 11);
    const struct
    {
        int y;
        int amount;
    } rules[] = {{14, -25}, {16, -100}, {17, -75}};
    for (const auto& rule : rules) {
        Gdiplus::Pen pen(Lighten(base, rule.amount), 1.0f);
        g->DrawLine(&pen, L + 3, T + rule.y, L + r - 4, T + rule.y);
    }
    g->DrawLine(&line, L + 3, T + 18, L + r - 4, T + 18);
    // One unit smaller than the shaded rectangle above, which therefore stays visible along the
    // right and bottom.
    g->DrawRectangle(&line, L + 3, T + 13, r - 7, p - 12);

    g->SetSmoothingMode(info.eSmoothingMode);
    shoulders();
}

void CMainNodeShapeClipboard::ResetGaps()
{
    m_nLeftGap = 8;
    m_nTopGap = 60;
    m_nRightGap = 8;
    m_nBottomGap = 60;
}
