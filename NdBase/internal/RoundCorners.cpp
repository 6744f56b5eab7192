#include "RoundCorners.h"

#include <cmath>
#include <vector>

namespace ndbase::internal {

void RoundPolygonCorners(Gdiplus::GraphicsPath& path, float r)
{
    const INT count = path.GetPointCount();
    if (count < 2)
        return;
    std::vector<Gdiplus::PointF> points(static_cast<size_t>(count));
    path.GetPathPoints(points.data(), count);
    const size_t n = points.size();
    std::vector<Gdiplus::PointF> starts(n); // where each edge's straight part starts
    std::vector<Gdiplus::PointF> ends(n);   // and ends
    for (size_t i = 0; i < n; ++i) {
        const Gdiplus::PointF& p = points[i];
        const Gdiplus::PointF& q = points[(i + 1) % n];
        const float dx = q.X - p.X;
        const float dy = q.Y - p.Y;
        const float length = std::sqrt(dx * dx + dy * dy);
        if (length <= 0) {
            starts[i] = ends[i] = p;
            continue;
        }
        const float ux = dx / length;
        const float uy = dy / length;
        if (length > 2 * r) {
            starts[i] = Gdiplus::PointF(p.X + r * ux, p.Y + r * uy);
            ends[i] = Gdiplus::PointF(q.X - r * ux, q.Y - r * uy);
        } else {
            starts[i] = ends[i] = Gdiplus::PointF(p.X + length / 2 * ux, p.Y + length / 2 * uy);
        }
    }
    path.Reset();
    for (size_t i = 0; i < n; ++i) {
        path.AddBezier(ends[(i + n - 1) % n], points[i], points[i], starts[i]);
        path.AddLine(starts[i], ends[i]);
    }
}

} // namespace ndbase::internal
