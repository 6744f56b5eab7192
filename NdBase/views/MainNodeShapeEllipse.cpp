/*
 * Fills an ellipse with a left-to-right gradient when a background colour is set, outlines it,
 * then restores the caller's smoothing mode.
 */
#include "MainNodeShapeEllipse.h"

#include "internal/ShapeGeometry.h"

using ndbase::internal::MakeGradient;
using ndbase::internal::ShapeBox;

void CMainNodeShapeEllipse::Draw(const DrawInfo& info)
{
    if (!CanDrawShape(info))
        return;
    Gdiplus::Graphics* g = info.pGraphics;
    const ShapeBox b(m_boundingRect);
    g->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    // One less than the box, so the outline's right and bottom stay inside it.
    const Gdiplus::Rect ellipse(b.L, b.T, b.W - 1, b.H - 1);
    if (const Gdiplus::Color* bg = GetBGColor(); bg && !(info.nFlags & DRAW_NO_GRADIENTS)) {
        if (auto brush = MakeGradient({b.L, b.T}, {b.L + b.W - 1, b.T}, *bg, Lighten(*bg, -25)))
            g->FillEllipse(brush.get(), ellipse);
    }
    Gdiplus::Pen line(m_lineColor, 1.0f);
    g->DrawEllipse(&line, ellipse);
    g->SetSmoothingMode(info.eSmoothingMode);
}
