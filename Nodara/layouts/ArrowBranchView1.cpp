/*
 * Paints its own curve, computed from the end points at each Draw, instead of the paths the base
 * class stores; only the drawing check and the head's construction are shared.
 */
#include "layouts/ArrowBranchView1.h"

#include <vector>

void CArrowBranchView1::Draw(const DrawInfo& info)
{
    if (!IsDrawable(info))
        return;
    Gdiplus::Graphics& g = *info.pGraphics;
    const Gdiplus::GraphicsState state = g.Save();
    const Gdiplus::Point s = m_startPoint;
    const Gdiplus::Point e = m_endPoint;
    Gdiplus::GraphicsPath circle;
    circle.AddEllipse(s.X - 9, s.Y - 9, 18, 18);
    // On an unbounded clip, xor leaves everything except the circle of radius 9 around the start.
    // Restore at the end gives the caller's clip back.
    g.SetClip(&circle, Gdiplus::CombineModeXor);
    Gdiplus::Pen pen(*GetBranchColor(), static_cast<float>(m_nLineWidth));
    Gdiplus::GraphicsPath path;
    path.AddBezier(s, Gdiplus::Point(s.X, s.Y + (e.Y - s.Y) / 2),
                   Gdiplus::Point(s.X + (e.X - s.X) / 2, e.Y), e);
    g.DrawPath(&pen, &path);
    // Flattened only after the curve is drawn, to get its last short segment as the head's axis.
    path.Flatten(nullptr, 0.25f);
    const int nPoints = path.GetPointCount();
    if (nPoints > 1) {
        std::vector<Gdiplus::PointF> points(static_cast<std::size_t>(nPoints));
        path.GetPathPoints(points.data(), nPoints);
        Gdiplus::GraphicsPath head;
        BuildArrowHead(&head, 8.0f, 6.0f, points[points.size() - 2], points.back());
        Gdiplus::SolidBrush brush(*GetBranchColor());
        g.FillPath(&brush, &head);
    }
    g.Restore(state);
}
