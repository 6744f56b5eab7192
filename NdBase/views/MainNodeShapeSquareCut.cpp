/*
 * Paints a node as an eight-sided box: the outline is requested for the current bounds, filled
 * with a left-to-right gradient, then stroked, so the border lies over the fill.
 */
#include "MainNodeShapeSquareCut.h"

#include "internal/ShapeGeometry.h"

using ndbase::internal::MakeGradient;
using ndbase::internal::ShapeBox;

void CMainNodeShapeSquareCut::Draw(const DrawInfo& info)
{
    if (!CanDrawShape(info))
        return;
    Gdiplus::Graphics* g = info.pGraphics;
    const ShapeBox b(m_boundingRect);
    const int L = b.L, T = b.T, R = b.R, B = b.B;
    const Gdiplus::GraphicsPath& path = m_outline.For(b.L, b.T, b.W, b.H, [&](auto& outline) {
        // Each corner loses 6 units both ways: with L = 0 and R = 100 the top edge runs from 6 to
        // 94.
        const Gdiplus::Point points[] = {{L + 6, T}, {R - 6, T}, {R, T + 6}, {R, B - 6},
                                         {R - 6, B}, {L + 6, B}, {L, B - 6}, {L, T + 6}};
        outline.AddPolygon(points, 8);
    });
    if (const Gdiplus::Color* bg = GetBGColor(); bg && !(info.nFlags & DRAW_NO_GRADIENTS)) {
        if (auto brush = MakeGradient({L, T}, {R, T}, *bg, Lighten(*bg, -25)))
            g->FillPath(brush.get(), &path);
    }
    Gdiplus::Pen line(m_lineColor, 1.0f);
    g->DrawPath(&line, &path);
    g->SetSmoothingMode(info.eSmoothingMode);
}
