/*
 * Lets the user move or resize a rectangle in a window with the mouse. A hit test maps a point to
 * one of eight handles or the middle, and that code then picks the cursor, the edges that a drag
 * moves and the edge that yields to the minimum size. Dragging runs its own message loop under
 * mouse capture until the button is released or the drag is cancelled, updating the rectangle and
 * reporting each change as it goes.
 */
#include "afxtracker.h"

#include <windows.h>

namespace {

// Which edges a hit moves: left, top, right, bottom.
struct Edges
{
    bool left, top, right, bottom;
};

Edges EdgesOf(int nHit)
{
    switch (nHit) {
    case CRectTracker::hitTopLeft:
        return {true, true, false, false};
    case CRectTracker::hitTopRight:
        return {false, true, true, false};
    case CRectTracker::hitBottomRight:
        return {false, false, true, true};
    case CRectTracker::hitBottomLeft:
        return {true, false, false, true};
    case CRectTracker::hitTop:
        return {false, true, false, false};
    case CRectTracker::hitRight:
        return {false, false, true, false};
    case CRectTracker::hitBottom:
        return {false, false, false, true};
    case CRectTracker::hitLeft:
        return {true, false, false, false};
    case CRectTracker::hitMiddle:
        // Moving all four edges by the same amount shifts the rectangle and keeps its size.
        return {true, true, true, true};
    default:
        return {false, false, false, false};
    }
}

} // namespace

CRectTracker::CRectTracker(LPCRECT lpSrcRect, UINT nStyle)
    : m_rect(lpSrcRect ? *lpSrcRect : CRect())
    , m_nStyle(nStyle)
{}

CRect CRectTracker::GetHandleRect(int nHandle) const
{
    CRect rect = m_rect;
    rect.NormalizeRect();
    const int d = m_nHandleSize;
    // Handles inside the rectangle unless asked outside.
    if (m_nStyle & resizeOutside)
        rect.InflateRect(d, d);
    // Centres the handle on the edge: from 0 to 100 with a size of 8 it starts at 46. Outside, the
    // edges are -8 and 108 and it still starts at 46.
    const int cx = rect.left + (rect.Width() - d) / 2;
    const int cy = rect.top + (rect.Height() - d) / 2;
    int x = rect.left;
    int y = rect.top;
    switch (nHandle) {
    case hitTopLeft:
        break;
    case hitTopRight:
        x = rect.right - d;
        break;
    case hitBottomRight:
        x = rect.right - d;
        y = rect.bottom - d;
        break;
    case hitBottomLeft:
        y = rect.bottom - d;
        break;
    case hitTop:
        x = cx;
        break;
    case hitRight:
        x = rect.right - d;
        y = cy;
        break;
    case hitBottom:
        x = cx;
        y = rect.bottom - d;
        break;
    case hitLeft:
        y = cy;
        break;
    default:
        return CRect();
    }
    return CRect(x, y, x + d, y + d);
}

int CRectTracker::HitTest(CPoint point) const
{
    // Handles go before the middle, since they lie over it when placed inside. The loop needs the
    // codes from hitTopLeft to hitLeft to be consecutive.
    for (int nHandle = hitTopLeft; nHandle <= hitLeft; ++nHandle)
        if (GetHandleRect(nHandle).PtInRect(point))
            return nHandle;
    CRect rect = m_rect;
    rect.NormalizeRect();
    return rect.PtInRect(point) ? hitMiddle : hitNothing;
}

BOOL CRectTracker::SetCursor(CWnd* pWnd, UINT nHitTest) const
{
    if (nHitTest != HTCLIENT || !pWnd)
        return FALSE;
    CPoint point;
    ::GetCursorPos(&point);
    ::ScreenToClient(pWnd->GetSafeHwnd(), &point);
    LPCSTR cursor = nullptr;
    switch (HitTest(point)) {
    case hitTopLeft:
    case hitBottomRight:
        cursor = IDC_SIZENWSE;
        break;
    case hitTopRight:
    case hitBottomLeft:
        cursor = IDC_SIZENESW;
        break;
    case hitTop:
    case hitBottom:
        cursor = IDC_SIZENS;
        break;
    case hitLeft:
    case hitRight:
        cursor = IDC_SIZEWE;
        break;
    case hitMiddle:
        cursor = IDC_SIZEALL;
        break;
    default:
        return FALSE;
    }
    ::SetCursor(::LoadCursor(nullptr, cursor));
    return TRUE;
}

void CRectTracker::AdjustRect(int nHandle, LPRECT lpRect)
{
    if (nHandle == hitMiddle)
        return;
    // The dragged edge gives way to the minimum size, the opposite one stays put.
    const Edges edges = EdgesOf(nHandle);
    // With a minimum of 20 and right at 100, a left edge dragged to 95 goes back to 80. If neither
    // side edge is dragged, the right one gives way.
    if (lpRect->right - lpRect->left < m_sizeMin.cx) {
        if (edges.left)
            lpRect->left = lpRect->right - m_sizeMin.cx;
        else
            lpRect->right = lpRect->left + m_sizeMin.cx;
    }
    if (lpRect->bottom - lpRect->top < m_sizeMin.cy) {
        if (edges.top)
            lpRect->top = lpRect->bottom - m_sizeMin.cy;
        else
            lpRect->bottom = lpRect->top + m_sizeMin.cy;
    }
}

// Track calls this after m_rect has its new value and passes the old one, so an override has both.
void CRectTracker::OnChangedRect(const CRect&) {}

BOOL CRectTracker::Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert, CWnd*)
{
    const int nHit = HitTest(point);
    HWND hWnd = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    if (!hWnd || nHit < 0)
        return FALSE; // no rubber band
    const CRect start = m_rect;
    const Edges edges = EdgesOf(nHit);
    ::SetCapture(hWnd);
    ::UpdateWindow(hWnd);

    bool bDone = false;
    bool bCancelled = false;
    while (!bDone) {
        MSG msg;
        // Another window may take the capture during the drag, after which the button release
        // might never arrive here.
        if (::GetCapture() != hWnd) {
            bCancelled = true;
            break;
        }
        // GetMessage returns 0 for WM_QUIT, which is posted again so that the outer loop sees it
        // too.
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            bCancelled = true;
            break;
        }
        switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP: {
            if (msg.hwnd != hWnd)
                break;
            // Signed, as captured moves to the left of or above the window give negative
            // coordinates.
            const CPoint at(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
            const CSize delta = at - point;
            // Each step starts from the original rectangle and the total distance, so clamping in
            // one step leaves nothing behind in the next.
            CRect rect = start;
            if (edges.left)
                rect.left += delta.cx;
            if (edges.top)
                rect.top += delta.cy;
            if (edges.right)
                rect.right += delta.cx;
            if (edges.bottom)
                rect.bottom += delta.cy;
            if (!bAllowInvert) {
                // A handle dragged past the opposite edge stops there.
                if (rect.left > rect.right)
                    (edges.left ? rect.left : rect.right) = edges.left ? rect.right : rect.left;
                if (rect.top > rect.bottom)
                    (edges.top ? rect.top : rect.bottom) = edges.top ? rect.bottom : rect.top;
            }
            AdjustRect(nHit, &rect);
            const CRect old = m_rect;
            m_rect = rect;
            if (old != m_rect)
                OnChangedRect(old);
            // The release is handled as a last move, so its position counts too.
            if (msg.message == WM_LBUTTONUP)
                bDone = true;
            // continue leaves the message undispatched, while a break from the switch sends it on
            // to its window.
            continue;
        }
        case WM_KEYDOWN:
            if (msg.wParam == VK_ESCAPE)
                bCancelled = bDone = true;
            // Other keys are swallowed for the length of the drag.
            continue;
        case WM_RBUTTONDOWN:
        case WM_CANCELMODE:
            bCancelled = bDone = true;
            continue;
        default:
            break;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    if (::GetCapture() == hWnd)
        ::ReleaseCapture();
    if (bCancelled) {
        m_rect = start;
        return FALSE;
    }
    // TRUE means that the rectangle really changed; a drag that ends on the starting rectangle
    // gives FALSE.
    return m_rect != start;
}
