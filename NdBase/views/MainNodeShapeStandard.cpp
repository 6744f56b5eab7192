/*
 * Paints a node as a tab above a body rectangle. Draw works from back to front: tab, white
 * highlight, body gradient, border, then the optional shadow strips, all placed from the same
 * bounding box and tab height. ResetGaps sets the four gap fields for this shape.
 */
#include "MainNodeShapeStandard.h"

#include "internal/ShapeGeometry.h"

using ndbase::internal::MakeGradient;
using ndbase::internal::ShapeBox;

void CMainNodeShapeStandard::Draw(const DrawInfo& info)
{
    if (!CanDrawShape(info))
        return;
    Gdiplus::Graphics* g = info.pGraphics;
    const ShapeBox b(m_boundingRect);
    const int h = m_nTabHeight;
    // A tab that would not fit together with its slope is cut to the box: with W = 60, a tab width
    // of 80 becomes 60 - 1 - 10 = 49.
    const int tab = b.W - 1 < m_nTabWidth + m_nTabHeight ? b.W - 1 - 10 : m_nTabWidth;
    const int m = b.L + tab;
    Gdiplus::Pen line(m_lineColor, 1.0f);
    g->SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
    const Gdiplus::Point tabPoints[] = {{b.L, b.T}, {m, b.T}, {m + h, b.T + h}, {b.L, b.T + h}};
    Gdiplus::GraphicsPath tabPath;
    tabPath.AddPolygon(tabPoints, 4);
    Gdiplus::SolidBrush tabBrush(m_tabColor);
    g->FillPath(&tabBrush, &tabPath);
    g->DrawPath(&line, &tabPath);
    Gdiplus::Pen white(Gdiplus::Color(0xFFFFFFFF), 1.0f);
    g->DrawLine(&white, b.L + 1, b.T + 1, m, b.T + 1);
    g->DrawLine(&white, b.L + 1, b.T + 1, b.L + 1, b.T + h);
    // GDI+ draws a rectangle's right and bottom edges at X + Width and Y + Height, hence the 1
    // taken off both sizes.
    const Gdiplus::Rect body(b.L, b.T + h, b.W - 1, b.H - h - 1);
    if (const Gdiplus::Color* bg = GetBGColor(); bg && !(info.nFlags & DRAW_NO_GRADIENTS)) {
        if (auto brush = MakeGradient({b.L, b.T}, {b.L + b.W - 1, b.T}, *bg, Lighten(*bg, -25)))
            g->FillRectangle(brush.get(), body);
    }
    g->DrawRectangle(&line, body);
    if (info.bShadows) {
        Gdiplus::SolidBrush shadow(Gdiplus::Color(0x64000000));
        g->FillRectangle(&shadow, b.L, b.T + b.H - 1, b.W - 1, 2);
        g->FillRectangle(&shadow, b.L + b.W - 1, b.T + h, 2, b.H - h + 1);
    }
    g->SetSmoothingMode(info.eSmoothingMode);
}

void CMainNodeShapeStandard::ResetGaps()
{
    m_nLeftGap = 15;
    m_nTopGap = 25;
    m_nRightGap = 15;
    m_nBottomGap = 15;
}
