// CDockContext: dragging a control bar by the mouse between its frame's dock bars and a
// floating frame, and the double-click toggle between the two.

#include "afxpriv.h"

#include <windows.h>
#include <winuser_layered.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr COLORREF kOutlineKey = RGB(255, 0, 255);
constexpr int kDockOutline = 2;  // where letting go docks the bar
constexpr int kFloatOutline = 4; // where it floats

const char kOutlineClass[] = "NodaraDragOutline";

// A see-through window showing only a frame: the outline of where the bar would go.
LRESULT CALLBACK OutlineProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hDC = ::BeginPaint(hWnd, &ps);
        RECT rc;
        ::GetClientRect(hWnd, &rc);
        const bool bDock = ::GetWindowLongPtrA(hWnd, GWLP_USERDATA) != 0;
        const int width = bDock ? kDockOutline : kFloatOutline;
        HBRUSH key = ::CreateSolidBrush(kOutlineKey);
        ::FillRect(hDC, &rc, key);
        ::DeleteObject(key);
        // The floating outline is a thick two-tone frame; the docking one a thin dark line.
        HBRUSH dark = ::CreateSolidBrush(bDock ? ::GetSysColor(COLOR_BTNTEXT) : RGB(64, 64, 64));
        HBRUSH light = ::CreateSolidBrush(RGB(255, 255, 255));
        for (int i = 0; i < width; ++i) {
            HBRUSH brush = (!bDock && i % 2 == 1) ? light : dark;
            const RECT edges[] = {{rc.left + i, rc.top + i, rc.right - i, rc.top + i + 1},
                                  {rc.left + i, rc.bottom - i - 1, rc.right - i, rc.bottom - i},
                                  {rc.left + i, rc.top + i, rc.left + i + 1, rc.bottom - i},
                                  {rc.right - i - 1, rc.top + i, rc.right - i, rc.bottom - i}};
            for (const RECT& edge : edges)
                ::FillRect(hDC, &edge, brush);
        }
        ::DeleteObject(dark);
        ::DeleteObject(light);
        ::EndPaint(hWnd, &ps);
        return 0;
    }
    default:
        return ::DefWindowProcA(hWnd, message, wParam, lParam);
    }
}

HWND CreateOutline()
{
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = OutlineProc;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = kOutlineClass;
        return ::RegisterClassA(&wc) != 0;
    }();
    if (!registered)
        return nullptr;
    HWND hWnd = ::CreateWindowExA(
        WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kOutlineClass, "",
        WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, AfxGetInstanceHandle(), nullptr);
    if (hWnd)
        ::SetLayeredWindowAttributes(hWnd, kOutlineKey, 255, LWA_COLORKEY);
    return hWnd;
}

CDockBar* ContextDockBar(CFrameWnd* pFrame, UINT nID)
{
    if (!pFrame || !pFrame->m_hWnd)
        return nullptr;
    return dynamic_cast<CDockBar*>(
        CWnd::FromHandlePermanent(::GetDlgItem(pFrame->m_hWnd, static_cast<int>(nID))));
}

DWORD AlignOfDockBar(UINT nID)
{
    switch (nID) {
    case AFX_IDW_DOCKBAR_TOP:
        return CBRS_ALIGN_TOP;
    case AFX_IDW_DOCKBAR_BOTTOM:
        return CBRS_ALIGN_BOTTOM;
    case AFX_IDW_DOCKBAR_LEFT:
        return CBRS_ALIGN_LEFT;
    case AFX_IDW_DOCKBAR_RIGHT:
        return CBRS_ALIGN_RIGHT;
    default:
        return 0;
    }
}

} // namespace

CDockContext::CDockContext(CControlBar* pBar)
    : m_pBar(pBar)
{}

CDockContext::~CDockContext()
{
    if (m_hWndOutline)
        ::DestroyWindow(m_hWndOutline);
}

void CDockContext::StartDrag(CPoint pt)
{
    if (m_bDragging || !m_pBar || !m_pBar->m_hWnd)
        return;
    m_pDockSite = m_pBar->m_pDockSite ? m_pBar->m_pDockSite : m_pBar->GetDockingFrame();
    if (!m_pDockSite)
        return;
    m_dwDockStyle = m_pBar->m_dwDockStyle & m_pDockSite->m_dwDockStyle;

    // The bar's size along each kind of side; the current orientation last, as a toolbar
    // rearranges its buttons for the size it is asked.
    const BOOL bHorz = m_pBar->IsHorz();
    const CSize other = m_pBar->CalcFixedLayout(FALSE, !bHorz);
    const CSize current = m_pBar->CalcFixedLayout(FALSE, bHorz);
    const CSize sizeHorz = bHorz ? current : other;
    const CSize sizeVert = bHorz ? other : current;
    // A docked shape under the pointer, held where the grab was as far as it reaches.
    const auto around = [pt](CPoint origin, CSize size) {
        const CSize grip = pt - origin;
        return CRect(pt
                         - CSize(std::clamp<int>(grip.cx, 0, std::max(0, size.cx - 1)),
                                 std::clamp<int>(grip.cy, 0, std::max(0, size.cy - 1))),
                     size);
    };
    CRect rect;
    m_pBar->GetWindowRect(&rect);
    CFrameWnd* pMini = m_pBar->IsFloating() ? m_pBar->GetParentFrame() : nullptr;
    if (pMini && pMini != m_pDockSite) {
        pMini->GetWindowRect(&m_rectFrameDrag);
        m_rectDragHorz = around(m_rectFrameDrag.TopLeft(), sizeHorz);
        m_rectDragVert = around(m_rectFrameDrag.TopLeft(), sizeVert);
    } else {
        m_rectDragHorz = bHorz ? CRect(rect.TopLeft(), sizeHorz) : around(rect.TopLeft(), sizeHorz);
        m_rectDragVert = bHorz ? around(rect.TopLeft(), sizeVert) : CRect(rect.TopLeft(), sizeVert);
        // The floating frame the bar would get, its client where the bar is now.
        m_rectFrameDrag = m_rectDragHorz;
        ::AdjustWindowRectEx(&m_rectFrameDrag, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE,
                             WS_EX_TOOLWINDOW);
        m_rectFrameDrag.OffsetRect(0, m_rectDragHorz.top - m_rectFrameDrag.top);
    }

    m_ptStart = m_ptLast = pt;
    m_bMoved = FALSE;
    m_bForceFrame = ::GetKeyState(VK_CONTROL) < 0;
    m_dwOverDockStyle = 0;
    m_pOverDockBar = nullptr;
    m_bDragging = TRUE;
    // Keys come to the bar while it drags: Escape and Ctrl are the drag's.
    m_hWndFocusBefore = ::GetFocus();
    ::SetFocus(m_pBar->m_hWnd);
    ::SetCapture(m_pBar->m_hWnd);
}

BOOL CDockContext::Track(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_bDragging)
        return FALSE;
    switch (message) {
    case WM_MOUSEMOVE: {
        CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        m_pBar->ClientToScreen(&pt);
        if (!(wParam & MK_LBUTTON)) {
            CancelDrag(); // the button went up where the bar could not see it
            return TRUE;
        }
        m_bForceFrame = (wParam & MK_CONTROL) != 0;
        Move(pt);
        return TRUE;
    }
    case WM_LBUTTONUP: {
        CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        m_pBar->ClientToScreen(&pt);
        m_bForceFrame = (wParam & MK_CONTROL) != 0;
        Move(pt);
        EndDrag();
        return TRUE;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (wParam == VK_ESCAPE) {
            if (message == WM_KEYDOWN)
                CancelDrag();
        } else if (wParam == VK_CONTROL) {
            m_bForceFrame = message == WM_KEYDOWN;
            if (m_bMoved) {
                m_dwOverDockStyle = CanDock();
                UpdateOutline();
            }
        }
        return TRUE;
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return TRUE;
    case WM_RBUTTONDOWN:
    case WM_CANCELMODE:
        CancelDrag();
        return TRUE;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != m_pBar->m_hWnd)
            CancelDrag();
        return FALSE;
    default:
        return FALSE;
    }
}

void CDockContext::Move(CPoint pt)
{
    const CSize delta = pt - m_ptLast;
    m_ptLast = pt;
    m_rectDragHorz.OffsetRect(delta);
    m_rectDragVert.OffsetRect(delta);
    m_rectFrameDrag.OffsetRect(delta);
    if (!m_bMoved && std::abs(pt.x - m_ptStart.x) < ::GetSystemMetrics(SM_CXDRAG)
        && std::abs(pt.y - m_ptStart.y) < ::GetSystemMetrics(SM_CYDRAG))
        return;
    m_bMoved = TRUE;
    m_dwOverDockStyle = CanDock();
    UpdateOutline();
}

DWORD CDockContext::CanDock()
{
    m_pOverDockBar = nullptr;
    if (m_bForceFrame || !m_pDockSite)
        return 0;
    CDockBar* pDockBar = nullptr;
    DWORD side = m_pDockSite->CanDock(m_rectDragHorz, m_dwDockStyle & CBRS_ORIENT_HORZ, &pDockBar);
    if (!side)
        side = m_pDockSite->CanDock(m_rectDragVert, m_dwDockStyle & CBRS_ORIENT_VERT, &pDockBar);
    m_pOverDockBar = side ? pDockBar : nullptr;
    return m_pOverDockBar ? side : 0;
}

void CDockContext::UpdateOutline()
{
    if (!m_bDragging)
        return;
    if (!m_hWndOutline)
        m_hWndOutline = CreateOutline();
    if (!m_hWndOutline)
        return;
    const CRect& rc = !m_dwOverDockStyle                       ? m_rectFrameDrag
                      : (m_dwOverDockStyle & CBRS_ORIENT_HORZ) ? m_rectDragHorz
                                                               : m_rectDragVert;
    ::SetWindowLongPtrA(m_hWndOutline, GWLP_USERDATA, m_dwOverDockStyle ? 1 : 0);
    ::SetWindowPos(m_hWndOutline, HWND_TOPMOST, rc.left, rc.top, rc.Width(), rc.Height(),
                   SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ::InvalidateRect(m_hWndOutline, nullptr, TRUE);
    ::UpdateWindow(m_hWndOutline);
}

void CDockContext::ReleaseDrag()
{
    // Not dragging first: giving up the capture tells the bar, which must not cancel again.
    m_bDragging = FALSE;
    if (m_hWndOutline) {
        ::DestroyWindow(m_hWndOutline);
        m_hWndOutline = nullptr;
    }
    if (m_pBar->m_hWnd && ::GetCapture() == m_pBar->m_hWnd)
        ::ReleaseCapture();
    if (m_hWndFocusBefore && ::IsWindow(m_hWndFocusBefore))
        ::SetFocus(m_hWndFocusBefore);
    m_hWndFocusBefore = nullptr;
}

void CDockContext::CancelDrag()
{
    if (m_bDragging)
        ReleaseDrag();
}

void CDockContext::EndDrag()
{
    if (!m_bDragging)
        return;
    ReleaseDrag();
    if (!m_bMoved || !m_pDockSite)
        return; // a click, not a drag
    if (m_dwOverDockStyle && m_pOverDockBar) {
        const CRect rc = (m_dwOverDockStyle & CBRS_ORIENT_HORZ) ? m_rectDragHorz : m_rectDragVert;
        m_pDockSite->DockControlBar(m_pBar, m_pOverDockBar, &rc);
    } else {
        m_pDockSite->FloatControlBar(m_pBar, m_rectFrameDrag.TopLeft(), CBRS_ALIGN_TOP);
    }
}

void CDockContext::ToggleDocking()
{
    CancelDrag();
    if (!m_pDockSite)
        m_pDockSite = m_pBar->m_pDockSite ? m_pBar->m_pDockSite : m_pBar->GetDockingFrame();
    if (!m_pDockSite || !m_pBar->m_hWnd)
        return;
    if (!m_pBar->IsFloating()) {
        CPoint pt = m_pBar->m_ptFloat;
        if (pt == CPoint(-1, -1)) {
            CRect rc;
            m_pBar->GetWindowRect(&rc);
            pt = rc.TopLeft() + CSize(20, 20);
        }
        m_pDockSite->FloatControlBar(m_pBar, pt, CBRS_ALIGN_TOP);
        return;
    }
    const DWORD allowed =
        m_pBar->m_dwDockStyle
        & (m_pDockSite->m_dwDockStyle ? m_pDockSite->m_dwDockStyle : CBRS_ALIGN_ANY);
    if (!allowed)
        return; // a bar that docks nowhere stays floating
    CDockBar* pDockBar = ContextDockBar(m_pDockSite, m_uMRUDockID);
    if (pDockBar && (AlignOfDockBar(m_uMRUDockID) & allowed))
        m_pDockSite->DockControlBar(m_pBar, pDockBar, &m_rectMRUDockPos);
    else
        m_pDockSite->DockControlBar(m_pBar);
}
