/*
 * Opens a borrowed control in a popup frame, passes the user's input to an event sink and gives
 * the control back at the end. Display places and creates the frame, moves the control into it and
 * starts the fade, which OnTimer then carries on. Escape, a sink answer of Accept or Cancel, loss
 * of activation and a cancel-mode message lead to EndPopup. That reports to the sink, restores the
 * control's parent and destroys the window, after which PostNcDestroy frees the object. A caller
 * must not use the pointer after Display returns false or after the popup has ended.
 */
#include "Popup.h"

#include <Tools/BitmapEx.h>
#include <Tools/OSInfo.h>

#include <algorithm>

#ifndef MFS_SYNCACTIVE
#define MFS_SYNCACTIVE 0x00000100L
#endif
#ifndef LWA_ALPHA
#define LWA_ALPHA 0x00000002
#endif

namespace {
constexpr UINT_PTR FadeTimer = 1;
}

IMPLEMENT_DYNCREATE(CPopup, CMiniFrameWnd)

BEGIN_MESSAGE_MAP(CPopup, CMiniFrameWnd)
ON_WM_ACTIVATE()
ON_WM_CANCELMODE()
ON_WM_TIMER()
END_MESSAGE_MAP()

CPopup::CPopup() = default;
CPopup::~CPopup() = default;

// Each axis starts at the anchor's left or top, flips to the other side if the control would
// overrun the screen, and is then clamped. With a width of 200, a screen of 1024 and an anchor
// from 900 to 950, 1100 is too far, so x becomes 950 - 200 = 750. The final max with 0 favours the
// left and top edges when the control is larger than the screen.
CPoint CPopup::Place(const CRect& anchor, int w, int h, CSize screen)
{
    int x = anchor.left;
    int y = anchor.top;
    if (x + w > screen.cx)
        x = anchor.right - w;
    if (y + h > screen.cy)
        y = anchor.top - h;
    if (x + w > screen.cx)
        x = screen.cx - w;
    if (y + h > screen.cy)
        y = screen.cy - h;
    return CPoint(std::max(0, x), std::max(0, y));
}

bool CPopup::Display(CWnd* pControl, CWnd* pFocusWnd, CRect& anchor, IPopupCtrlEvent* pSink,
                     int fadeTime, int extra)
{
    if (!pControl || !pControl->GetSafeHwnd()) {
        delete this;
        return false;
    }
    // These are set before the sink is asked, so the popup's state is complete when OnInitPopup
    // runs. That call also comes before the client rectangle is read, so a size the sink changes
    // there still counts.
    m_hFocusWnd = pFocusWnd ? pFocusWnd->GetSafeHwnd() : nullptr;
    m_pControl = pControl;
    m_pSink = pSink;
    m_nFadeTime = fadeTime;
    m_nExtra = extra;
    if (pSink && !pSink->OnInitPopup()) {
        delete this;
        return false;
    }
    CRect client;
    pControl->GetClientRect(&client);
    const CSize screen(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    const CPoint at = Place(anchor, client.Width(), client.Height(), screen);
    const DWORD style = WS_POPUP | (pFocusWnd ? MFS_SYNCACTIVE : 0);
    const CRect frame(at, CSize(client.Width() + 2, client.Height() + 2));
    if (!CreateEx(0, AfxRegisterWndClass(0), "", style, frame, pControl->GetParentFrame(), 0)) {
        delete this;
        return false;
    }
    // The old parent has to be read before SetParent replaces it; EndPopup needs it to hand the
    // control back.
    m_hOldParent = ::GetParent(pControl->GetSafeHwnd());
    pControl->SetParent(this);
    pControl->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);

    // Systems after those the type names ("unknown") can fade as well as Windows 2000 can.
    const int os = COSInfo().GetOSType();
    if (fadeTime < 1 || (os >= COSInfo::eWindows95 && os < COSInfo::eWindows2K)) {
        ShowWindow(SW_SHOW);
    } else {
        // A layered window stays unseen until its alpha is set, so the popup appears with the
        // first tick rather than flashing up opaque.
        ModifyStyleEx(0, WS_EX_LAYERED);
        ShowWindow(SW_SHOW);
        // The opacity goes 1, 6, 11 and so on to 96 and then 100, hence a twentieth of the fade
        // time per step: 200 gives a tick every 10 ms.
        m_nTimer = SetTimer(FadeTimer, static_cast<UINT>(fadeTime / 20), nullptr);
    }
    if (pSink)
        pSink->OnShowPopup();
    return true;
}

void CPopup::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != FadeTimer) {
        CMiniFrameWnd::OnTimer(nIDEvent);
        return;
    }
    // Percent becomes a byte alpha: 1 gives 2, 51 gives 130 and 100 gives 255. The value is
    // applied before it is raised, so the timer stops only after full opacity has been set.
    SetTransparent(GetSafeHwnd(), 0, static_cast<BYTE>(m_nOpacity * 255 / 100), LWA_ALPHA);
    RedrawWindow();
    if (m_nOpacity >= 100) {
        KillTimer(FadeTimer);
        m_nTimer = 0;
    } else {
        m_nOpacity = std::min(100, m_nOpacity + 5);
    }
}

// Sees messages before they are dispatched, also those for windows inside the control. Escape
// cancels without asking the sink; other key presses and left-button messages are offered to it
// first.
BOOL CPopup::PreTranslateMessage(MSG* pMsg)
{
    const UINT message = pMsg->message;
    if (message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        EndPopup(true, true);
        return TRUE;
    }
    if (message == WM_KEYDOWN || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) {
        IPopupCtrlEvent* sink = nullptr;
        // Input for the control itself goes to the popup's sink; for another window that sink
        // names the one responsible. With no sink the message takes its normal way.
        if (m_pControl && pMsg->hwnd == m_pControl->GetSafeHwnd())
            sink = m_pSink;
        else if (m_pSink)
            sink = m_pSink->GetPopupSink(pMsg->hwnd);
        int action = IPopupCtrlEvent::HandleNormally;
        if (sink) {
            if (message == WM_KEYDOWN)
                action = sink->OnPopupKeyDown(static_cast<UINT>(pMsg->wParam), LOWORD(pMsg->lParam),
                                              HIWORD(pMsg->lParam));
            else if (message == WM_LBUTTONDOWN)
                action = sink->OnPopupLButtonDown(static_cast<UINT>(pMsg->wParam),
                                                  GET_X_LPARAM(pMsg->lParam),
                                                  GET_Y_LPARAM(pMsg->lParam));
            else
                action =
                    sink->OnPopupLButtonUp(static_cast<UINT>(pMsg->wParam),
                                           GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam));
        }
        switch (action) {
        case IPopupCtrlEvent::Swallow:
            return TRUE;
        case IPopupCtrlEvent::Accept:
            // EndPopup can free this object, so nothing may touch a member between it and the
            // return.
            EndPopup(false, true);
            return TRUE;
        case IPopupCtrlEvent::Cancel:
            EndPopup(true, true);
            return TRUE;
        default:
            break;
        }
    }
    return CMiniFrameWnd::PreTranslateMessage(pMsg);
}

void CPopup::EndPopup(bool cancelled, bool restoreFocus)
{
    if (m_pSink)
        m_pSink->OnEndPopup(cancelled);
    m_pSink = nullptr; // the result goes out once
    if (m_pControl && m_pControl->GetSafeHwnd()) {
        // The control must leave the frame before DestroyWindow, which destroys child windows
        // along with their parent.
        m_pControl->ShowWindow(SW_HIDE);
        ::SetParent(m_pControl->GetSafeHwnd(), m_hOldParent);
    }
    // Copied to a local because DestroyWindow ends in PostNcDestroy, after which the members are
    // gone.
    const HWND focus = m_hFocusWnd;
    if (!m_bClosing) {
        // Set before the destroy, since destroying an active window deactivates it and OnActivate
        // would otherwise end the popup again.
        m_bClosing = true;
        DestroyWindow(); // the object goes after its last message
    }
    if (restoreFocus && focus && ::IsWindow(focus))
        ::SetFocus(focus);
}

void CPopup::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CMiniFrameWnd::OnActivate(nState, pWndOther, bMinimized);
    if (nState != WA_INACTIVE || m_bClosing)
        return;
    CWnd* focusWnd =
        m_hFocusWnd && ::IsWindow(m_hFocusWnd) ? CWnd::FromHandle(m_hFocusWnd) : nullptr;
    CWnd* focusFrame = focusWnd ? focusWnd->GetParentFrame() : nullptr;
    // Focus goes back only if the newly active window is the frame that holds the old focus
    // window. If the user went elsewhere, taking the focus back would pull them away.
    EndPopup(true, pWndOther && focusFrame && pWndOther == focusFrame);
}

void CPopup::OnCancelMode()
{
    // Ending as a cancel, not by a bare destroy: the sink hears of it and the borrowed control
    // goes back to its parent instead of being destroyed with the frame.
    CMiniFrameWnd::OnCancelMode();
    if (!m_bClosing)
        EndPopup(true, false);
}

void CPopup::PostNcDestroy()
{
    delete this;
}
