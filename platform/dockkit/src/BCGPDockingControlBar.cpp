// A docking pane: its caption and close button in the non-client area, showing and hiding in
// its column, tab group or auto-hide strip, and its saved state.

#include "BCGCBProInc.h"

#include <cstdlib>

// Gives a docked pane its own caption strip and sends show, hide and close requests to whichever
// container holds the pane. GetCaptionHeight is the shared source for that strip: OnNcCalcSize
// reserves it, OnNcPaint draws it and OnNcHitTest turns points inside it into hit codes that the
// non-client mouse handlers act on. A press on the caption arms a drag, which OnMouseMove turns
// into a floating mini frame once the mouse has gone far enough. Tab group membership is read from
// the window's parent, while auto-hide state is kept in members that SaveState and LoadState carry
// through the profile.
IMPLEMENT_DYNCREATE(CBCGPDockingControlBar, CBCGPBaseControlBar)

BOOL CBCGPDockingControlBar::m_bHideInAutoHideMode = FALSE;

BEGIN_MESSAGE_MAP(CBCGPDockingControlBar, CBCGPBaseControlBar)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_NCCALCSIZE()
ON_WM_NCPAINT()
ON_WM_NCHITTEST()
ON_WM_NCLBUTTONDOWN()
ON_WM_NCLBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_CAPTURECHANGED()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

constexpr int kCaptionHeight = 18;

// Gives null for a null frame as well as for a frame of another class, so callers have a single
// test to make before they use the dock manager.
CBCGPMDIFrameWnd* KitFrameOf(CFrameWnd* pFrame)
{
    return dynamic_cast<CBCGPMDIFrameWnd*>(pFrame);
}

} // namespace

CBCGPDockingControlBar::CBCGPDockingControlBar() = default;

CBCGPDockingControlBar::~CBCGPDockingControlBar() = default;

BOOL CBCGPDockingControlBar::Create(LPCTSTR lpszCaption, CWnd* pParentWnd, const RECT& rect,
                                    BOOL bHasGripper, UINT nID, DWORD dwStyle, DWORD,
                                    DWORD dwBCGStyle, CCreateContext*)
{
    const CRect r(rect);
    // Only the size of the rectangle is used, never its position. An empty or inverted rectangle
    // leaves m_sizeDefault as it was.
    if (r.Width() > 0 && r.Height() > 0)
        m_sizeDefault = r.Size();
    // Both members are set before the window exists because creating it can already trigger
    // WM_NCCALCSIZE, and GetCaptionHeight reads m_bHasGripper.
    m_bHasGripper = bHasGripper;
    m_dwBCGStyle = dwBCGStyle;
    if (!CreateBar(nullptr, dwStyle, pParentWnd, nID))
        return FALSE;
    SetWindowText(lpszCaption ? lpszCaption : "");
    // SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE, so the caption strip is cut out of the
    // window at its final size.
    SetWindowPos(nullptr, 0, 0, m_sizeDefault.cx, m_sizeDefault.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE | SWP_FRAMECHANGED);
    return TRUE;
}

BOOL CBCGPDockingControlBar::Create(LPCTSTR lpszCaption, CWnd* pParentWnd, CSize sizeDefault,
                                    BOOL bHasGripper, UINT nID, DWORD dwStyle, DWORD dwTabbedStyle,
                                    DWORD dwBCGStyle)
{
    return Create(lpszCaption, pParentWnd, CRect(CPoint(0, 0), sizeDefault), bHasGripper, nID,
                  dwStyle, dwTabbedStyle, dwBCGStyle);
}

int CBCGPDockingControlBar::OnCreate(LPCREATESTRUCT lpcs)
{
    return CBCGPBaseControlBar::OnCreate(lpcs);
}

int CBCGPDockingControlBar::GetCaptionHeight() const
{
    // Zero means that the pane has no caption at all: no space is reserved, nothing is painted and
    // hit testing goes to the base class.
    if (!m_bHasGripper || IsFloating() || GetParentTabbedBar())
        return 0;
    return kCaptionHeight;
}

void CBCGPDockingControlBar::EnableGripper(BOOL bEnable)
{
    m_bHasGripper = bEnable;
    // A changed gripper flag alters the client area only when WM_NCCALCSIZE runs again, which
    // SWP_FRAMECHANGED forces. Before the window is created, storing the flag is enough.
    if (m_hWnd)
        SetWindowPos(nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CBCGPTabbedControlBar* CBCGPDockingControlBar::GetParentTabbedBar() const
{
    // The parent window decides membership, so reparenting the pane is what puts it in a group or
    // takes it out.
    return m_hWnd ? dynamic_cast<CBCGPTabbedControlBar*>(GetParent()) : nullptr;
}

void CBCGPDockingControlBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp)
{
    // The rectangle arrives as the whole window and leaves as the client area. For a window from
    // 100 to 110 and a caption of 18, top becomes 118 and bottom is then raised to 118, giving an
    // empty client area instead of an inverted one.
    lpncsp->rgrc[0].top += GetCaptionHeight();
    if (lpncsp->rgrc[0].bottom < lpncsp->rgrc[0].top)
        lpncsp->rgrc[0].bottom = lpncsp->rgrc[0].top;
}

void CBCGPDockingControlBar::DrawCaption(CDC* pDC, const CRect& rectCaption)
{
    CBCGPVisualManager* pVM = CBCGPVisualManager::GetInstance();
    const CSize sizeButton = CBCGPCaptionButton::GetSize();
    // The button sits 2 pixels from the right edge and is centred vertically: a 14 by 14 button in
    // a 200 by 18 caption goes to (184, 2). OnNcHitTest reads this rectangle back, so the
    // clickable area is where the last drawing put it. Without CBRS_BCGP_CLOSE the button is
    // hidden.
    m_btnClose.Move(CPoint(rectCaption.right - sizeButton.cx - 2,
                           rectCaption.top + (rectCaption.Height() - sizeButton.cy) / 2),
                    !(m_dwBCGStyle & CBRS_BCGP_CLOSE));
    CRect rectButtons = m_btnClose.GetRect();
    // This runs before the icon and title are drawn, since they go on top of it, and it supplies
    // the title's colour.
    const COLORREF clrText =
        pVM->OnDrawControlBarCaption(pDC, this, m_bActive, rectCaption, rectButtons);
    CString title;
    GetWindowText(title);
    CRect rectText(rectCaption);
    rectText.left += 4;
    if (m_hIcon) {
        ::DrawIconEx(pDC->m_hDC, rectText.left, rectCaption.top + 1, m_hIcon, 16, 16, 0, nullptr,
                     DI_NORMAL);
        // The 16 pixel icon and a gap of 3 push the title from 4 to 23 pixels from the left.
        rectText.left += 19;
    }
    rectText.right = rectButtons.left - 2;
    CFont* pOld = pDC->SelectObject(
        CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(clrText);
    // DT_NOPREFIX prints an ampersand in the title as it stands, and a title too long for the
    // space before the button ends in an ellipsis.
    pDC->DrawText(title, &rectText, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    pDC->SelectObject(pOld);
    m_btnClose.OnDraw(pDC, m_bActive);
}

void CBCGPDockingControlBar::OnNcPaint()
{
    const int cyCaption = GetCaptionHeight();
    if (cyCaption <= 0)
        return;
    // A window DC has its origin at the window's top left corner, not the client area's, so the
    // caption starts at (0, 0).
    CWindowDC dc(this);
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    DrawCaption(&dc, CRect(0, 0, rectWindow.Width(), cyCaption));
}

LRESULT CBCGPDockingControlBar::OnNcHitTest(CPoint point)
{
    const int cyCaption = GetCaptionHeight();
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    if (cyCaption > 0 && point.y >= rectWindow.top && point.y < rectWindow.top + cyCaption
        && point.x >= rectWindow.left && point.x < rectWindow.right) {
        CRect rectClose = m_btnClose.GetRect();
        // The hit point is in screen coordinates and the button in window coordinates. With the
        // window at x 300, a button at 184 is tested at 484.
        rectClose.OffsetRect(rectWindow.TopLeft());
        // Where the button is hidden, its area counts as plain caption and can be used for
        // dragging.
        if (!m_btnClose.IsHidden() && rectClose.PtInRect(point))
            return HTCLOSE_BCG;
        return HTCAPTION;
    }
    return CBCGPBaseControlBar::OnNcHitTest(point);
}

void CBCGPDockingControlBar::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    if (nHitTest == HTCLOSE_BCG) {
        OnPressCloseButton();
        return;
    }
    if (nHitTest == HTCAPTION) {
        // Taking the focus is what makes OnUpdateCmdUI mark the pane active later.
        SetFocus();
        // A docked pane that may float goes with the mouse once it is dragged.
        if ((m_dwBCGStyle & CBRS_BCGP_FLOAT) && IsDocked() && !m_bAutoHideMode) {
            // The pane stays docked for now; this only arms the drag. Capture is needed because
            // the following moves must arrive as WM_MOUSEMOVE even when the cursor leaves the
            // window. The start point is in screen coordinates, as non-client messages deliver it.
            m_bDragArmed = TRUE;
            m_ptDragStart = point;
            SetCapture();
        }
        return;
    }
    CBCGPBaseControlBar::OnNcLButtonDown(nHitTest, point);
}

void CBCGPDockingControlBar::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bDragArmed) {
        CBCGPBaseControlBar::OnMouseMove(nFlags, point);
        return;
    }
    // The point is converted only after the test above, because the base class expects client
    // coordinates while m_ptDragStart is in screen coordinates.
    ClientToScreen(&point);
    // The button is up although no WM_LBUTTONUP ended the drag, so it is dropped here instead of
    // floating the pane on a mere move.
    if (!(nFlags & MK_LBUTTON)) {
        m_bDragArmed = FALSE;
        if (GetCapture() == this)
            ::ReleaseCapture();
        return;
    }
    // Both distances must stay within the system limits for the pane to keep waiting. With
    // SM_CXDRAG at 4, a drag begun at x 100 still waits at 104 and goes on at 105.
    if (std::abs(point.x - m_ptDragStart.x) <= ::GetSystemMetrics(SM_CXDRAG)
        && std::abs(point.y - m_ptDragStart.y) <= ::GetSystemMetrics(SM_CYDRAG))
        return;
    m_bDragArmed = FALSE;
    if (GetCapture() == this)
        ::ReleaseCapture();
    // The mini frame comes up under the cursor, holding its caption where the pane's was held.
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    // Only the horizontal offset is used. If the pane's left edge is at 300 and it was grabbed at
    // 350, a cursor at 360 puts the mini frame at 310. Vertically the cursor lands halfway down
    // the small caption.
    const CPoint grab = m_ptDragStart - rectWindow.TopLeft();
    const int cyCaption = ::GetSystemMetrics(SM_CYSMCAPTION);
    const CPoint topLeft(point.x - grab.x, point.y - cyCaption / 2);
    if (!FloatControlBar(CRect(topLeft, rectWindow.Size()), DM_MOUSE))
        return;
    // The mini frame can be looked up only now, since it becomes the pane's parent through the
    // floating above.
    if (CBCGPMiniFrameWnd* pMini = GetParentMiniFrame())
        pMini->StartDrag(point);
}

void CBCGPDockingControlBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_bDragArmed) {
        CBCGPBaseControlBar::OnLButtonUp(nFlags, point);
        return;
    }
    m_bDragArmed = FALSE;
    if (GetCapture() == this)
        ::ReleaseCapture();
}

void CBCGPDockingControlBar::OnCaptureChanged(CWnd* pWnd)
{
    // Covers capture being taken by another window in mid-drag; a flag left set would float the
    // pane on a later move.
    m_bDragArmed = FALSE;
    CBCGPBaseControlBar::OnCaptureChanged(pWnd);
}

void CBCGPDockingControlBar::OnNcLButtonDblClk(UINT nHitTest, CPoint point)
{
    if (nHitTest == HTCAPTION && (m_dwBCGStyle & CBRS_BCGP_FLOAT) && IsDocked()) {
        CRect rect;
        GetWindowRect(&rect);
        // The shift of 30 pixels each way keeps the floating pane from lying exactly over its
        // docked place.
        rect.OffsetRect(30, 30);
        FloatControlBar(rect, DM_DBL_CLICK);
        return;
    }
    CBCGPBaseControlBar::OnNcLButtonDblClk(nHitTest, point);
}

void CBCGPDockingControlBar::OnPressCloseButton()
{
    CBCGPMDIFrameWnd* pFrame = KitFrameOf(GetDockingFrame());
    // The frame can veto the close by returning FALSE. Otherwise the pane is hidden, not
    // destroyed, and can be shown again.
    if (pFrame && !pFrame->OnCloseDockingBar(this))
        return;
    ShowControlBar(FALSE, FALSE, FALSE);
}

BOOL CBCGPDockingControlBar::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    CBCGPVisualManager::GetInstance()->OnFillTasksPaneBackground(pDC, client);
    return TRUE;
}

void CBCGPDockingControlBar::OnSize(UINT nType, int cx, int cy)
{
    CBCGPBaseControlBar::OnSize(nType, cx, cy);
    AdjustLayout();
}

CSize CBCGPDockingControlBar::CalcFixedLayout(BOOL, BOOL)
{
    return m_sizeDefault;
}

void CBCGPDockingControlBar::SetIcon(HICON hIcon, BOOL bRedraw)
{
    // The handle is kept as given, so it must stay valid for as long as the caption is drawn with
    // it. Null removes the icon and moves the title back to the left.
    m_hIcon = hIcon;
    if (bRedraw && m_hWnd)
        SendMessage(WM_NCPAINT, 1, 0);
}

CBCGPSlider* CBCGPDockingControlBar::GetDefaultSlider() const
{
    CBCGPMDIFrameWnd* pFrame = KitFrameOf(m_pDockSite);
    return pFrame ? pFrame->GetDockManager()->GetSliderOf(this) : nullptr;
}

BOOL CBCGPDockingControlBar::DockToWindow(CBCGPDockingControlBar* pTargetWindow, DWORD dwAlignment,
                                          LPCRECT)
{
    CBCGPMDIFrameWnd* pFrame = KitFrameOf(GetDockingFrame());
    if (!pFrame || !pTargetWindow)
        return FALSE;
    if (CBCGPTabbedControlBar* pGroup = GetParentTabbedBar())
        pGroup->RemoveTab(this);
    if (CBCGPMiniFrameWnd* pMini = GetParentMiniFrame()) {
        // The pane is detached and reparented before the mini frame goes, because destroying a
        // window also destroys its child windows.
        pMini->m_pBar = nullptr;
        ::SetParent(m_hWnd, pFrame->m_hWnd);
        pMini->DestroyWindow();
    }
    if (!pFrame->GetDockManager()->DockToWindow(this, pTargetWindow, dwAlignment))
        return FALSE;
    pFrame->RecalcLayout();
    return TRUE;
}

CBCGPDockingControlBar*
CBCGPDockingControlBar::AttachToTabWnd(CBCGPDockingControlBar* pTabControlBarAttachTo,
                                       BCGP_DOCK_METHOD, BOOL bSetActive,
                                       CBCGPDockingControlBar** ppTabbedControlBar)
{
    CBCGPMDIFrameWnd* pFrame = KitFrameOf(GetDockingFrame());
    if (!pFrame || !pTabControlBarAttachTo || pTabControlBarAttachTo == this)
        return nullptr;
    // The target may be a group itself or a pane inside one; only when neither holds is a new
    // group made.
    auto* pGroup = dynamic_cast<CBCGPTabbedControlBar*>(pTabControlBarAttachTo);
    if (!pGroup)
        pGroup = pTabControlBarAttachTo->GetParentTabbedBar();
    if (!pGroup) {
        // A new group takes the target's place; the target becomes its first tab.
        pGroup = new CBCGPTabbedControlBar;
        pGroup->m_bAutoDelete = TRUE;
        CRect rect;
        pTabControlBarAttachTo->GetWindowRect(&rect);
        if (!pGroup->Create("", pFrame, pTabControlBarAttachTo->m_sizeDefault, TRUE,
                            AFX_IDW_CONTROLBAR_FIRST + 0x80 + pFrame->m_listControlBars.GetCount(),
                            WS_CHILD | WS_VISIBLE | CBRS_LEFT, CBRS_BCGP_REGULAR_TABS,
                            pTabControlBarAttachTo->m_dwBCGStyle)) {
            delete pGroup;
            return nullptr;
        }
        // The swap comes first, while the target still holds the place that the group is to take
        // over.
        pFrame->GetDockManager()->ReplaceBar(pTabControlBarAttachTo, pGroup);
        pGroup->AddTab(pTabControlBarAttachTo, TRUE, TRUE);
    }
    UndockFromFrame();
    if (CBCGPMiniFrameWnd* pMini = GetParentMiniFrame()) {
        pMini->m_pBar = nullptr;
        ::SetParent(m_hWnd, pFrame->m_hWnd);
        pMini->DestroyWindow();
    }
    pGroup->AddTab(this, TRUE, bSetActive);
    if (ppTabbedControlBar)
        *ppTabbedControlBar = pGroup;
    pFrame->RecalcLayout();
    // The result is the group, not the attached pane, and is the same pointer that
    // ppTabbedControlBar receives.
    return pGroup;
}

BOOL CBCGPDockingControlBar::SetAutoHideMode(BOOL bMode, DWORD dwAlignment)
{
    CBCGPMDIFrameWnd* pFrame = KitFrameOf(GetDockingFrame());
    if (!pFrame)
        return FALSE;
    // With no side given, the remembered one comes first, then the current alignment, then left. A
    // pane last hidden on the right therefore goes back there when 0 is passed.
    if (!dwAlignment)
        dwAlignment = m_dwAutoHideSide ? m_dwAutoHideSide : GetCurrentAlignment();
    if (!dwAlignment)
        dwAlignment = CBRS_ALIGN_LEFT;
    const BOOL bDone = pFrame->GetDockManager()->SetAutoHide(this, bMode, dwAlignment);
    pFrame->RecalcLayout();
    return bDone;
}

void CBCGPDockingControlBar::Slide(BOOL bSlideOut)
{
    // The values are compared as integers, so pass exactly TRUE or FALSE.
    if (!m_bAutoHideMode || bSlideOut == m_bSlidOut)
        return;
    // The flag changes before RecalcLayout so that the layout sees the new state. SW_SHOWNA shows
    // the pane without activating it.
    m_bSlidOut = bSlideOut;
    ShowWindow(bSlideOut ? SW_SHOWNA : SW_HIDE);
    if (CFrameWnd* pFrame = GetDockingFrame())
        pFrame->RecalcLayout();
}

BOOL CBCGPDockingControlBar::IsVisible() const
{
    if (!m_hWnd)
        return FALSE;
    // An auto-hidden pane counts as visible even while its window is slid in and hidden.
    if (m_bAutoHideMode)
        return !m_bTabHidden; // its tab is on the strip
    if (CBCGPTabbedControlBar* pGroup = GetParentTabbedBar())
        return pGroup->IsTabShown(this) && pGroup->IsVisible();
    return CBCGPBaseControlBar::IsVisible();
}

void CBCGPDockingControlBar::ShowControlBar(BOOL bShow, BOOL bDelay, BOOL bActivate)
{
    if (!m_hWnd)
        return;
    if (CBCGPTabbedControlBar* pGroup = GetParentTabbedBar()) {
        // Showing a grouped pane always asks for activation too, whatever bActivate says. bDelay
        // has an effect only on the base class path below.
        pGroup->ShowTab(this, bShow, bActivate || bShow);
        return;
    }
    if (m_bAutoHideMode) {
        if (bShow) {
            // Its tab comes back; the bar itself stays in until the tab is clicked.
            m_bTabHidden = FALSE;
        } else {
            Slide(FALSE);
            // Unless this class-wide switch is on, hiding only slides the pane in and its tab
            // stays on the strip.
            if (m_bHideInAutoHideMode)
                m_bTabHidden = TRUE;
        }
        if (CBCGPMDIFrameWnd* pFrame = KitFrameOf(GetDockingFrame())) {
            pFrame->GetDockManager()->SetAutoHide(this, TRUE, m_dwAutoHideSide);
            pFrame->RecalcLayout();
        }
        return;
    }
    CBCGPBaseControlBar::ShowControlBar(bShow, bDelay, bActivate);
}

void CBCGPDockingControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
    // The pane is active while the focus is in it.
    HWND hFocus = ::GetFocus();
    // IsChild also covers controls nested deeper in the pane. GetFocus gives null when another
    // thread's window has the focus, which makes the pane inactive.
    const BOOL bActive = hFocus && (hFocus == m_hWnd || ::IsChild(m_hWnd, hFocus));
    if (bActive != m_bActive) {
        m_bActive = bActive;
        if (GetCaptionHeight() > 0)
            SendMessage(WM_NCPAINT, 1, 0);
    }
}

BOOL CBCGPDockingControlBar::LoadState(LPCTSTR lpszProfileName, int nIndex, UINT uiID)
{
    if (!CBCGPBaseControlBar::LoadState(lpszProfileName, nIndex, uiID))
        return FALSE;
    CWinApp* pApp = AfxGetApp();
    const CString section = GetStateSection(lpszProfileName, "BCGPControlBar", nIndex, uiID);
    const int cx = static_cast<int>(pApp->GetProfileInt(section, "DockedWidth", 0));
    const int cy = static_cast<int>(pApp->GetProfileInt(section, "DockedHeight", 0));
    // A missing value reads as 0, and unless both are positive the earlier size stays.
    if (cx > 0 && cy > 0)
        m_savedPlace.size = CSize(cx, cy);
    m_savedPlace.bValid = TRUE;
    // The mask keeps only alignment bits. Zero means that the pane was not auto-hidden when saved;
    // this records the side but does not switch the mode.
    m_dwAutoHideSide = pApp->GetProfileInt(section, "AutoHide", 0) & CBRS_ALIGN_ANY;
    return TRUE;
}

BOOL CBCGPDockingControlBar::SaveState(LPCTSTR lpszProfileName, int nIndex, UINT uiID)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp || !CBCGPBaseControlBar::SaveState(lpszProfileName, nIndex, uiID))
        return FALSE;
    const CString section = GetStateSection(lpszProfileName, "BCGPControlBar", nIndex, uiID);
    pApp->WriteProfileInt(section, "DockedWidth", m_sizeDefault.cx);
    pApp->WriteProfileInt(section, "DockedHeight", m_sizeDefault.cy);
    // Zero is written for a pane that is not auto-hidden, replacing a side left from an earlier
    // save.
    pApp->WriteProfileInt(section, "AutoHide",
                          m_bAutoHideMode ? static_cast<int>(m_dwAutoHideSide) : 0);
    return TRUE;
}
