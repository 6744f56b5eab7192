#pragma once

#include "../engine/GDIRect.h"

#include <gdiplus.h>

#include <memory>

namespace ndbase::internal {

/// A shape's rectangle as the shapes draw it: edges and sizes truncated, R and B the last
/// column and row inside.
struct ShapeBox
{
    explicit ShapeBox(const CGDIRect& rect)
        : L(static_cast<int>(rect.left))
        , T(static_cast<int>(rect.top))
        , W(static_cast<int>(rect.right - rect.left))
        , H(static_cast<int>(rect.bottom - rect.top))
        , R(L + W - 1)
        , B(T + H - 1)
    {}
    int L, T, W, H, R, B;
};

/// A gradient brush from `from` to `to`; null where the two points coincide.
inline std::unique_ptr<Gdiplus::LinearGradientBrush>
MakeGradient(Gdiplus::Point from, Gdiplus::Point to, Gdiplus::Color first, Gdiplus::Color second)
{
    if (from.X == to.X && from.Y == to.Y)
        return nullptr;
    return std::make_unique<Gdiplus::LinearGradientBrush>(from, to, first, second);
}

} // namespace ndbase::internal
