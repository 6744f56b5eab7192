#pragma once

#include <px8impexp_export.h>
#include <windows.h>

/// The corners of a rectangle in the order top-left, top-right, bottom-right, bottom-left,
/// each possibly turned.
struct QUAD
{
    POINT pt[4];
};

// Turning points and rectangles in the page plane. Angles are radians; with the y axis
// pointing down a positive angle turns clockwise. Rounding adds 0.5 and truncates toward
// zero, so negative results move toward zero.

/// Turns count points in place about the centre, rounded.
PX8IMPEXP_EXPORT void RotatePoints(POINT* pPoints, int count, double angle, POINT center);
/// Turns a point in place, not rounded.
PX8IMPEXP_EXPORT void RotatePoint(double& x, double& y, double angle, double cx, double cy);
PX8IMPEXP_EXPORT QUAD RotateRect(const RECT& rect, double angle, POINT center);
/// Turns the point about the centre and moves it away from it by the factor, rounded.
PX8IMPEXP_EXPORT POINT RotateScalePoint(POINT point, POINT center, double angle, double factor);
PX8IMPEXP_EXPORT QUAD RotateRectCorners(const RECT& rect, POINT center, double angle,
                                        double factor);
PX8IMPEXP_EXPORT RECT GetQuadBounds(const QUAD& quad);
/// The rectangle itself at angle 0; otherwise the bounds of its turned corners, which never
/// reach past 8888 and -8888 inward.
PX8IMPEXP_EXPORT RECT GetRotatedRectBounds(POINT topLeft, POINT bottomRight, double angle,
                                           POINT center);
/// Turns the rectangle about x, y and z and scales it about the centre in single precision,
/// then drops depth.
PX8IMPEXP_EXPORT QUAD TransformRectCorners(const RECT& rect, POINT center, double ax, double ay,
                                           double az, double scale);
