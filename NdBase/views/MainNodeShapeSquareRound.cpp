/*
 * Paints a node as a box with corner arcs of radius 10, filling the path with a left-to-right
 * gradient before stroking it so that the border stays on top.
 */
#include "MainNodeShapeSquareRound.h"

#include "internal/ShapeGeometry.h"

using ndbase::internal::MakeGradient;
using ndbase::internal::ShapeBox;

void CMainNodeShapeSquareRound::Draw(const DrawInfo& info)
{
    if (!CanDrawShape(info))
        return;
    Gdiplus::Graphics* g = info.pGraphics;
    const ShapeBox b(m_boundingRect);
    const int L = b.L, T = b.T, R = b.R, B = b.B;
    const Gdiplus::GraphicsPath& path = m_outline.For(b.L, b.T, b.W, b.H, [&](auto& outline) {
        outline.AddLine(L + 10, T, R - 20, T);
        outline.AddArc(R - 20, T, 20, 20, -90, 90);
        // This ends at B - 20 while the next arc starts at (R, B - 10); GDI+ joins successive
        // pieces of an open figure with a straight line, so the side stays unbroken.
        outline.AddLine(R, T + 10, R, B - 20);
        outline.AddArc(R - 20, B - 20, 20, 20, 0, 90);
        outline.AddLine(R - 20, B, L + 10, B);
        outline.AddArc(L, B - 20, 20, 20, 90, 90);
        outline.AddLine(L, B - 20, L, T + 10);
        outline.AddArc(L, T, 20, 20, 180, 90);
    });
    if (const Gdiplus::Color* bg = GetBGColor(); bg && !(info.nFlags & DRAW_NO_GRADIENTS)) {
        if (auto brush = MakeGradient({L, T}, {R, T}, *bg, Lighten(*bg, -25)))
            g->FillPath(brush.get(), &path);
    }
    Gdiplus::Pen line(m_lineColor, 1.0f);
    g->DrawPath(&line, &path);
    g->SetSmoothingMode(info.eSmoothingMode);
}
