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
    Gdiplus::GraphicsPath path;
    path.AddLine(L + 10, T, R - 20, T);
    path.AddArc(R - 20, T, 20, 20, -90, 90);
    path.AddLine(R, T + 10, R, B - 20);
    path.AddArc(R - 20, B - 20, 20, 20, 0, 90);
    path.AddLine(R - 20, B, L + 10, B);
    path.AddArc(L, B - 20, 20, 20, 90, 90);
    path.AddLine(L, B - 20, L, T + 10);
    path.AddArc(L, T, 20, 20, 180, 90);
    if (const Gdiplus::Color* bg = GetBGColor(); bg && !(info.nFlags & 0x800)) {
        if (auto brush = MakeGradient({L, T}, {R, T}, *bg, Lighten(*bg, -25)))
            g->FillPath(brush.get(), &path);
    }
    Gdiplus::Pen line(m_lineColor, 1.0f);
    g->DrawPath(&line, &path);
    g->SetSmoothingMode(info.eSmoothingMode);
}
