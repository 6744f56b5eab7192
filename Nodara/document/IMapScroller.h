#pragma once

#include <afxwin.h>

/// The map window as the overview panel scrolls it, so the panel does not include the view.
class IMapScroller
{
public:
    /// The scroll position in device pixels.
    virtual CPoint GetMapScrollPosition() const = 0;
    /// Scrolls by the amount in device pixels, held within the scroll range.
    virtual void ScrollMapBy(CSize sizeScroll) = 0;

protected:
    ~IMapScroller() = default;
};
