#pragma once

#pragma GCC visibility push(default)

// The rectangle tracker: a header of its own, so that the many users of the control bars do
// not depend on it.

#include "afxwin.h"

/// A rectangle with eight sizing handles that the user drags in a modal loop. Only the handles
/// inside the rectangle (resizeInside) and no rubber band are offered.
class CRectTracker
{
public:
    enum StyleFlags {
        solidLine = 1,
        dottedLine = 2,
        hatchedBorder = 4,
        resizeInside = 8,
        resizeOutside = 16,
        hatchInside = 32
    };
    /// Corners 0 to 3 clockwise from top-left, sides 4 to 7 clockwise from top, 8 the inside.
    enum TrackerHit {
        hitNothing = -1,
        hitTopLeft = 0,
        hitTopRight = 1,
        hitBottomRight = 2,
        hitBottomLeft = 3,
        hitTop = 4,
        hitRight = 5,
        hitBottom = 6,
        hitLeft = 7,
        hitMiddle = 8
    };

    CRectTracker() = default;
    CRectTracker(LPCRECT lpSrcRect, UINT nStyle);
    virtual ~CRectTracker() = default;

    /// The handle or part under the point (the tracker's window's client coordinates).
    int HitTest(CPoint point) const;
    /// Over a handle (HTCLIENT only) sets its sizing cursor and answers TRUE.
    BOOL SetCursor(CWnd* pWnd, UINT nHitTest) const;
    /// Drags the part under `point` until the left button is released (TRUE when the rectangle
    /// changed) or the drag is cancelled by Esc, the right button or a lost capture (FALSE,
    /// the rectangle as it was). Runs its own message loop with the mouse captured.
    BOOL Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert = FALSE, CWnd* pWndClipTo = nullptr);
    /// The rectangle as the handle left it at each move; keeps at least m_sizeMin.
    virtual void AdjustRect(int nHandle, LPRECT lpRect);
    virtual void OnChangedRect(const CRect& rectOld);

    CRect m_rect;
    CSize m_sizeMin{0, 0};
    int m_nHandleSize = 4;
    UINT m_nStyle = 0;

protected:
    /// The handle's square (hits 0 to 7) in client coordinates.
    CRect GetHandleRect(int nHandle) const;
};

#pragma GCC visibility pop
