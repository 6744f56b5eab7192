/*
 * Paints a node as an ellipse with a curved tail reaching the lower right corner of its box. Draw
 * derives the tail's anchor points from the box, merges both shapes into a single path, then fills
 * it with a gradient and strokes it.
 */
#include "MainNodeShapeThinkingBubble.h"

#include "internal/ShapeGeometry.h"

using ndbase::internal::MakeGradient;
using ndbase::internal::ShapeBox;

void CMainNodeShapeThinkingBubble::Draw(const DrawInfo& info)
{
    if (!CanDrawShape(info))
        return;
    Gdiplus::Graphics* g = info.pGraphics;
    const ShapeBox b(m_boundingRect);
    const int w = b.W - 1;
    const int h = b.H - 1;
    const int xr = b.L + w;
    const int yb = b.T + h;
    const int ym = b.T + h / 2;
    // The tail leaves the ellipse's middle line between xb and xa: with b.L = 0 and w = 100 they
    // are 50 and 75.
    const int xa = b.L + w - w / 4;
    const int xb = b.L + w - 2 * (w / 4);
    g->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    const Gdiplus::GraphicsPath& path = m_outline.For(b.L, b.T, b.W, b.H, [&](auto& outline) {
        outline.AddEllipse(b.L, b.T, w, h);
        outline.StartFigure();
        // One point serves as both control points, which pulls the curve towards the bottom edge
        // before it reaches the tip.
        const Gdiplus::Point control1(xa + (xr - xa) / 2, yb);
        outline.AddBezier(Gdiplus::Point(xa, ym), control1, control1, Gdiplus::Point(xr, yb));
        const Gdiplus::Point control2(xb + (xr - xb) / 2, yb);
        outline.AddBezier(Gdiplus::Point(xr, yb), control2, control2, Gdiplus::Point(xb, ym));
        outline.CloseFigure();
        // Ellipse and tail become one contour, so no seam is drawn between them.
        outline.Outline(nullptr, 0.25f);
    });
    if (const Gdiplus::Color* bg = GetBGColor(); bg && !(info.nFlags & DRAW_NO_GRADIENTS)) {
        if (auto brush = MakeGradient({b.L, b.T}, {b.L + w, b.T}, *bg, Lighten(*bg, -25)))
            g->FillPath(brush.get(), &path);
    }
    Gdiplus::Pen line(m_lineColor, 1.0f);
    g->DrawPath(&line, &path);
    g->SetSmoothingMode(info.eSmoothingMode);
}
