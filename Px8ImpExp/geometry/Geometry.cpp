#include "Geometry.h"

#include "Matrix4.h"
#include "Vector3D.h"

#include <algorithm>
#include <cmath>

namespace {

QUAD GeometryCorners(const RECT& rect)
{
    return {{{rect.left, rect.top},
             {rect.right, rect.top},
             {rect.right, rect.bottom},
             {rect.left, rect.bottom}}};
}

// Takes each corner of the quad into the bounds.
RECT GeometryTakeIn(RECT bounds, const QUAD& quad)
{
    for (const POINT& point : quad.pt) {
        bounds.left = std::min(bounds.left, point.x);
        bounds.top = std::min(bounds.top, point.y);
        bounds.right = std::max(bounds.right, point.x);
        bounds.bottom = std::max(bounds.bottom, point.y);
    }
    return bounds;
}

} // namespace

void RotatePoints(POINT* pPoints, int count, double angle, POINT center)
{
    const double s = std::sin(angle);
    const double c = std::cos(angle);
    for (int i = 0; i < count; ++i) {
        const double dx = pPoints[i].x - center.x;
        const double dy = pPoints[i].y - center.y;
        pPoints[i].x = static_cast<LONG>(c * dx - s * dy + center.x + 0.5);
        pPoints[i].y = static_cast<LONG>(s * dx + c * dy + center.y + 0.5);
    }
}

void RotatePoint(double& x, double& y, double angle, double cx, double cy)
{
    const double s = std::sin(angle);
    const double c = std::cos(angle);
    const double dx = x - cx;
    const double dy = y - cy;
    x = cx + (c * dx - s * dy);
    y = cy + (s * dx + c * dy);
}

QUAD RotateRect(const RECT& rect, double angle, POINT center)
{
    QUAD quad = GeometryCorners(rect);
    RotatePoints(quad.pt, 4, angle, center);
    return quad;
}

POINT RotateScalePoint(POINT point, POINT center, double angle, double factor)
{
    const double s = std::sin(angle);
    const double c = std::cos(angle);
    const double dx = point.x - center.x;
    const double dy = point.y - center.y;
    return {static_cast<LONG>((c * dx - s * dy) * factor + center.x + 0.5),
            static_cast<LONG>(factor * (c * dy + s * dx) + center.y + 0.5)};
}

QUAD RotateRectCorners(const RECT& rect, POINT center, double angle, double factor)
{
    QUAD quad = GeometryCorners(rect);
    for (POINT& point : quad.pt)
        point = RotateScalePoint(point, center, angle, factor);
    return quad;
}

RECT GetQuadBounds(const QUAD& quad)
{
    return GeometryTakeIn({quad.pt[0].x, quad.pt[0].y, quad.pt[0].x, quad.pt[0].y}, quad);
}

RECT GetRotatedRectBounds(POINT topLeft, POINT bottomRight, double angle, POINT center)
{
    if (angle == 0.0)
        return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    const QUAD quad =
        RotateRect({topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}, angle, center);
    return GeometryTakeIn({8888, 8888, -8888, -8888}, quad);
}

QUAD TransformRectCorners(const RECT& rect, POINT center, double ax, double ay, double az,
                          double scale)
{
    CMatrix4 matrix;
    matrix.Rotate(static_cast<float>(ax), static_cast<float>(ay), static_cast<float>(az));
    const auto s = static_cast<float>(scale);
    matrix.Scale(s, s, s);
    const CVector3D offset(center.x, center.y, 0.0);
    QUAD quad = GeometryCorners(rect);
    for (POINT& point : quad.pt) {
        CVector3D corner(point.x, point.y, 0.0);
        corner -= offset;
        corner.Transform(matrix);
        corner += offset;
        point = {static_cast<LONG>(corner.x), static_cast<LONG>(corner.y)};
    }
    return quad;
}
