#pragma once

#include <gdiplus.h>

namespace ndbase::internal {

/// Rebuilds the closed polygon of the path's points with rounded corners: each edge keeps a
/// straight part `r` away from both corners (or shrinks to its middle when shorter than 2r),
/// and each corner becomes a Bezier with both control points on the corner. Any number of
/// points.
void RoundPolygonCorners(Gdiplus::GraphicsPath& path, float r);

} // namespace ndbase::internal
