#pragma once

#include <px8impexp_export.h>

#include <utility>
#include <vector>

using BezierPoints = std::vector<std::pair<double, double>>;

/// Appends the rounded points of a cubic Bezier: the first end, the points at every step
/// below 1, and the last end.
PX8IMPEXP_EXPORT void SampleBezier(const double x[4], const double y[4], int steps,
                                   BezierPoints& points);

/// Appends points of a cubic Bezier, inserted at parameter midpoints where the curve departs
/// more than a pixel from its chord, up to 1000 points.
PX8IMPEXP_EXPORT void SampleBezierAdaptive(const double x[4], const double y[4],
                                           BezierPoints& points);

/// The distance of (px, py) from the segment (ax, ay)-(bx, by).
PX8IMPEXP_EXPORT double PointSegmentDistance(double px, double py, double ax, double ay, double bx,
                                             double by);
