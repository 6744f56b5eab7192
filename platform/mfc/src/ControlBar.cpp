// CControlBar: a bar's place in its frame's layout and its idle update; CDialogBar and CReBar.

#include "afxext.h"
#include "afxpriv.h"
#include "afxwin.h"

#include <windows.h>

IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)
IMPLEMENT_DYNAMIC(CReBar, CControlBar)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
ON_WM_NCHITTEST()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_NCLBUTTONDOWN()
END_MESSAGE_MAP()

CControlBar::CControlBar() = default;

CControlBar::~CControlBar()
{
    delete m_pDockContext;
    m_pDockContext = nullptr;
    // Leaving the list first keeps the frame from finding a bar that is half destroyed. If the
    // window went earlier, OnDestroy has already cleared m_pDockSite and this is skipped.
    if (m_pDockSite) {
        if (POSITION pos = m_pDockSite->m_listControlBars.Find(this))
            m_pDockSite->m_listControlBars.RemoveAt(pos);
    }
    if (m_hWnd)
        DestroyWindow();
}

// Creates the window with zero size; OnSizeParent gives it a real rectangle at the frame's next
// layout. The CBRS_ bits go to m_dwStyle and the rest become window style.
BOOL CControlBar::CreateBar(LPCTSTR lpszClassName, DWORD dwStyle, CWnd* pParentWnd, UINT nID)
{
    if (!lpszClassName) {
        WNDCLASS wc{};
        // Without CS_DBLCLKS Windows sends no double-click messages, and OnLButtonDblClk could not
        // toggle docking.
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        // Win32 takes a system colour index plus one as a class brush, so that index 0 does not
        // read as no brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = AFX_WNDCONTROLBAR;
        if (!AfxRegisterClass(&wc))
            return FALSE;
        lpszClassName = AFX_WNDCONTROLBAR;
    }
    m_dwStyle = dwStyle & CBRS_ALL;
    // The CBRS_ bits are the bar's, not the window's.
    const DWORD wndStyle = (dwStyle & ~CBRS_ALL) | WS_CHILD;
    // Null when the parent is not a frame; the bar then joins no list and GetDockingFrame falls
    // back to the parent frame.
    m_pDockSite = dynamic_cast<CFrameWnd*>(pParentWnd);
    if (!CWnd::CreateEx(0, lpszClassName, nullptr, wndStyle, 0, 0, 0, 0,
                        pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID))))
        return FALSE;
    if (m_pDockSite)
        m_pDockSite->m_listControlBars.AddTail(this);
    SetOwner(pParentWnd);
    return TRUE;
}

void CControlBar::OnDestroy()
{
    if (m_pDockSite) {
        if (POSITION pos = m_pDockSite->m_listControlBars.Find(this))
            m_pDockSite->m_listControlBars.RemoveAt(pos);
        // Cleared so that the destructor, which runs later, does not search the frame's list
        // again.
        m_pDockSite = nullptr;
    }
    CWnd::OnDestroy();
}

// Nothing may touch the bar after this when m_bAutoDelete is set, and such a bar must have been
// created with new.
void CControlBar::PostNcDestroy()
{
    if (m_bAutoDelete)
        delete this;
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // While the bar is dragged its mouse and keys belong to the drag.
    if (m_pDockContext && m_pDockContext->IsDragging()
        && m_pDockContext->Track(message, wParam, lParam))
        return 0;
    // Commands and notices of the bar's controls belong to the frame that owns the bar.
    if ((message == WM_COMMAND || message == WM_NOTIFY || message == WM_DRAWITEM
         || message == WM_MEASUREITEM)) {
        LRESULT lResult = 0;
        // The bar's own message map is tried first. Only what it leaves unhandled goes to the
        // owner, and without an owner window the default handling below applies.
        if (OnWndMsg(message, wParam, lParam, &lResult))
            return lResult;
        if (CWnd* pOwner = GetOwner(); pOwner && pOwner->m_hWnd)
            return pOwner->SendMessage(message, wParam, lParam);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// 32767 asks for all the room there is; OnSizeParent cuts it to the space available. A horizontal
// stretch gives (32767, 0), so a derived bar has to supply its own thickness.
CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize size;
    size.cx = (bStretch && bHorz ? 32767 : 0);
    size.cy = (bStretch && !bHorz ? 32767 : 0);
    return size;
}

// Only the two mode bits count, and the length is ignored: nMode 0x05 becomes
// CalcFixedLayout(TRUE, TRUE).
CSize CControlBar::CalcDynamicLayout(int, DWORD nMode)
{
    constexpr DWORD kLMStretch = 0x01;
    constexpr DWORD kLMHorz = 0x04;
    return CalcFixedLayout((nMode & kLMStretch) != 0, (nMode & kLMHorz) != 0);
}

// Queues a repaint only; changed alignment bits take effect at the next layout.
void CControlBar::SetBarStyle(DWORD dwStyle)
{
    if (m_dwStyle != dwStyle) {
        m_dwStyle = dwStyle;
        if (m_hWnd)
            Invalidate();
    }
}

void CControlBar::EnableDocking(DWORD dwDockStyle)
{
    // Even a bar that docks nowhere can be dragged out to float.
    m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
    // Created once and then kept. The mouse handlers test this pointer to decide whether the bar
    // can be dragged at all.
    if (!m_pDockContext)
        m_pDockContext = new CDockContext(this);
}

// The base bar can be grabbed anywhere. Overrides receive the point in client coordinates.
BOOL CControlBar::IsDragPoint(CPoint) const
{
    return TRUE;
}

LRESULT CControlBar::OnNcHitTest(CPoint point)
{
    // Borders and gripper are part of what a press grabs.
    const LRESULT hit = CWnd::OnNcHitTest(point);
    // Calling the border client area makes a press there arrive as WM_LBUTTONDOWN and start a
    // drag. Both the point and the window rectangle are in screen coordinates.
    if (m_pDockContext && hit != HTCLIENT && hit != HTTRANSPARENT) {
        CRect window;
        GetWindowRect(&window);
        if (window.PtInRect(point))
            return HTCLIENT;
    }
    return hit;
}

void CControlBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_pDockContext && IsDragPoint(point)) {
        // IsDragPoint works in client coordinates and StartDrag in screen coordinates, so the
        // conversion has to come between them.
        ClientToScreen(&point);
        m_pDockContext->StartDrag(point);
        return;
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void CControlBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (m_pDockContext && IsDragPoint(point)) {
        m_pDockContext->ToggleDocking();
        return;
    }
    CWnd::OnLButtonDblClk(nFlags, point);
}

void CControlBar::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    if (m_pDockContext) {
        // Nonclient mouse messages already carry screen coordinates, so the point is passed on
        // unconverted.
        m_pDockContext->StartDrag(point);
        return;
    }
    CWnd::OnNcLButtonDown(nHitTest, point);
}

// CBRS_ORIENT_HORZ covers the top and bottom alignments. A bar with no alignment, such as one
// inside a rebar band, also counts as horizontal.
BOOL CControlBar::IsHorz() const
{
    return (m_dwStyle & CBRS_ORIENT_HORZ) != 0 || (m_dwStyle & CBRS_ALIGN_ANY) == 0;
}

BOOL CControlBar::IsVisible() const
{
    // A docked bar is judged by its own style bit, so it counts as visible even while the frame
    // around it is hidden.
    if (!m_hWnd || !(GetStyle() & WS_VISIBLE))
        return FALSE;
    // A floating bar shows as long as its floating frame does.
    if (IsFloating())
        return ::IsWindowVisible(m_hWnd);
    return TRUE;
}

CFrameWnd* CControlBar::GetDockingFrame() const
{
    return m_pDockSite ? m_pDockSite : GetParentFrame();
}

void CControlBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom)
{
    m_cxLeftBorder = cxLeft;
    m_cyTopBorder = cyTop;
    m_cxRightBorder = cxRight;
    m_cyBottomBorder = cyBottom;
}

// Answers the frame's layout pass. The bar takes a strip from its side of lpLayout->rect and
// leaves the smaller rectangle to whatever is laid out next. With 800 by 600 free and a stretched
// top bar 30 high, the bar gets rows 0 to 30 and rect.top becomes 30.
LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    auto* lpLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    // Hidden and floating bars take no space from the frame.
    if (!lpLayout || IsFloating() || !(GetStyle() & WS_VISIBLE))
        return 0;
    const DWORD align = m_dwStyle & CBRS_ALIGN_ANY;
    const BOOL bHorz = (align & CBRS_ORIENT_HORZ) != 0;
    CRect rect(lpLayout->rect);
    const CSize avail = rect.Size();
    CSize size = CalcFixedLayout(lpLayout->bStretch, bHorz);
    // Cuts the 32767 of a stretched bar down to the free width or height.
    size.cx = std::min(size.cx, avail.cx);
    size.cy = std::min(size.cy, avail.cy);
    if (align & CBRS_ALIGN_TOP) {
        rect.bottom = rect.top + size.cy;
        lpLayout->rect.top += size.cy;
    } else if (align & CBRS_ALIGN_BOTTOM) {
        rect.top = rect.bottom - size.cy;
        lpLayout->rect.bottom -= size.cy;
    } else if (align & CBRS_ALIGN_LEFT) {
        rect.right = rect.left + size.cx;
        lpLayout->rect.left += size.cx;
    } else if (align & CBRS_ALIGN_RIGHT) {
        rect.left = rect.right - size.cx;
        lpLayout->rect.right -= size.cx;
    } else {
        // A bar without alignment bits is not the frame's to place, so the rectangle stays whole.
        return 0;
    }
    // Without stretching the bar covers only its own length along the side, although the whole
    // strip has already been taken from the layout.
    if (bHorz && !lpLayout->bStretch)
        rect.right = rect.left + size.cx;
    if (!bHorz && !lpLayout->bStretch)
        rect.bottom = rect.top + size.cy;
    SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    if (!(GetStyle() & WS_VISIBLE))
        return 0;
    // Updates go to the owner when it is a frame, since WindowProc sends the bar's commands there
    // too; otherwise the docking frame answers for them.
    CFrameWnd* pTarget = dynamic_cast<CFrameWnd*>(GetOwner());
    if (!pTarget)
        pTarget = GetDockingFrame();
    if (pTarget)
        OnUpdateCmdUI(pTarget, static_cast<BOOL>(wParam));
    return 0;
}

BOOL CControlBar::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
    // TRUE tells Windows that the background has been painted.
    return TRUE;
}

// CDialogBar

namespace {

INT_PTR CALLBACK DialogBarProc(HWND, UINT message, WPARAM, LPARAM)
{
    // Returning TRUE for WM_INITDIALOG lets the dialog manager set the initial focus; every other
    // message gets FALSE and its default handling.
    return message == WM_INITDIALOG;
}

} // namespace

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID)
{
    return Create(pParentWnd, MAKEINTRESOURCE(nIDTemplate), nStyle, nID);
}

// Builds the template as a modeless dialog, turns that window into a plain child and then
// subclasses it. The bar joins the frame's list only after subclassing succeeds, so a failure has
// nothing to undo there.
BOOL CDialogBar::Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, UINT nID)
{
    HINSTANCE hInst = AfxFindResourceHandle(lpszTemplateName, RT_DIALOG);
    HWND hWnd =
        ::CreateDialogParam(hInst, lpszTemplateName,
                            pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, DialogBarProc, 0);
    if (!hWnd)
        return FALSE;
    CRect rc;
    ::GetWindowRect(hWnd, &rc);
    // Measured while the template's own border styles are still set; CalcFixedLayout uses this
    // size from now on.
    m_sizeDefault = rc.Size();
    ::SetWindowLongA(hWnd, GWL_STYLE,
                     (::GetWindowLongA(hWnd, GWL_STYLE)
                      & ~(WS_POPUP | WS_CAPTION | WS_BORDER | WS_THICKFRAME | WS_SYSMENU))
                         | WS_CHILD | (nStyle & WS_VISIBLE));
    // Its place among the frame's children decides its place among the bars.
    if (::GetParent(hWnd) != (pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr))
        ::SetParent(hWnd, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr);
    ::SetWindowLongPtrA(hWnd, GWLP_ID, static_cast<LONG_PTR>(nID));
    // From here the window's messages reach this object, so its message map and OnDestroy work. On
    // failure no object owns the window, and it has to be destroyed here.
    if (!SubclassWindow(hWnd)) {
        ::DestroyWindow(hWnd);
        return FALSE;
    }
    m_dwStyle = nStyle & CBRS_ALL;
    m_pDockSite = dynamic_cast<CFrameWnd*>(pParentWnd);
    if (m_pDockSite)
        m_pDockSite->m_listControlBars.AddTail(this);
    SetOwner(pParentWnd);
    // SW_SHOWNA shows the bar without taking activation from the current window.
    if (nStyle & WS_VISIBLE)
        ShowWindow(SW_SHOWNA);
    return TRUE;
}

// Only the stretched direction is replaced: a template of 200 by 40 gives (32767, 40) when
// stretched horizontally.
CSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    if (bStretch)
        return bHorz ? CSize(32767, m_sizeDefault.cy) : CSize(m_sizeDefault.cx, 32767);
    return m_sizeDefault;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

LRESULT CDialogBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The dialog manager would answer these for a dialog; a bar hands its controls' notices on.
    if (message == WM_INITDIALOG)
        return TRUE;
    return CControlBar::WindowProc(message, wParam, lParam);
}

// CReBar

BEGIN_MESSAGE_MAP(CReBar, CControlBar)
ON_WM_SIZE()
ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

// Added to every visible band's height. CalcFixedLayout, LayoutBands and OnPaint must all step by
// height plus this gap, or labels and separator lines drift away from the band windows.
constexpr int kBandGap = 2;
// Left margin kept free for the gripper; a band's label starts right after it.
constexpr int kGripperWidth = 8;

} // namespace

BOOL CReBar::Create(CWnd* pParentWnd, DWORD, DWORD dwStyle, UINT nID)
{
    return CreateBar(nullptr, dwStyle, pParentWnd, nID);
}

BOOL CReBar::AddBar(CWnd* pBar, LPCTSTR pszText, CBitmap*, DWORD)
{
    if (!pBar || !pBar->m_hWnd)
        return FALSE;
    ::SetParent(pBar->m_hWnd, m_hWnd);
    // A bar inside a band is laid out by the rebar, not by the frame.
    if (auto* pControlBar = dynamic_cast<CControlBar*>(pBar)) {
        // Without these bits OnSizeParent returns before it takes any space from the frame.
        pControlBar->m_dwStyle &= ~CBRS_ALIGN_ANY;
        pControlBar->SetOwner(GetOwner());
    }
    // The band keeps the window handle rather than the CWnd, so a window destroyed later is caught
    // by IsWindow and skipped.
    m_bands.push_back(Band{pBar->m_hWnd, pszText ? pszText : ""});
    LayoutBands();
    // The rebar's height depends on its bands, so the frame has to lay out again to make room for
    // the new one.
    if (CFrameWnd* pFrame = GetDockingFrame())
        pFrame->RecalcLayout();
    return TRUE;
}

BOOL CReBar::AddBar(CWnd* pBar, COLORREF, COLORREF, LPCTSTR pszText, DWORD dwStyle)
{
    return AddBar(pBar, pszText, nullptr, dwStyle);
}

CWnd* CReBar::GetBand(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetBandCount())
        return nullptr;
    // For a window without a permanent CWnd, FromHandle returns a temporary object, which must not
    // be stored.
    return CWnd::FromHandle(m_bands[static_cast<size_t>(nIndex)].hWnd);
}

int CReBar::BandHeight(const Band& band) const
{
    // Only the permanent map holds the real C++ object, which dynamic_cast needs to recognise a
    // control bar. Any other window simply keeps its current height.
    if (auto* pBar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(band.hWnd)))
        return pBar->CalcFixedLayout(FALSE, TRUE).cy;
    CRect rc;
    ::GetWindowRect(band.hWnd, &rc);
    return rc.Height();
}

// Sums the visible bands: heights of 22 and 30 give 24 + 32 = 56. Bands that are hidden or whose
// window is gone take no height.
CSize CReBar::CalcFixedLayout(BOOL bStretch, BOOL)
{
    int cy = 0;
    for (const Band& band : m_bands) {
        if (::IsWindow(band.hWnd) && (::GetWindowLongA(band.hWnd, GWL_STYLE) & WS_VISIBLE))
            cy += BandHeight(band) + kBandGap;
    }
    return CSize(bStretch ? 32767 : 0, cy);
}

// Stacks the visible bands from the top. Bands 22 and 30 high get their windows at y 1 and 25,
// because each step adds the gap and half of it lies above the window.
void CReBar::LayoutBands()
{
    CRect client;
    GetClientRect(&client);
    int y = 0;
    for (const Band& band : m_bands) {
        if (!::IsWindow(band.hWnd) || !(::GetWindowLongA(band.hWnd, GWL_STYLE) & WS_VISIBLE))
            continue;
        const int cy = BandHeight(band);
        int x = kGripperWidth;
        if (!band.strText.IsEmpty()) {
            CClientDC dc(this);
            // OnPaint draws with this same font; measuring with another would let the label run
            // under the band's window.
            CFont* pOld = dc.SelectObject(
                CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
            // With a label 40 wide the window starts at 8 + 40 + 6 = 54.
            x += dc.GetTextExtent(band.strText).cx + 6;
            dc.SelectObject(pOld);
        }
        ::SetWindowPos(band.hWnd, nullptr, x, y + kBandGap / 2, std::max(0, client.Width() - x), cy,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        y += cy + kBandGap;
    }
}

void CReBar::OnSize(UINT nType, int cx, int cy)
{
    CControlBar::OnSize(nType, cx, cy);
    // Band widths follow the client width, so they are set anew on each size change.
    LayoutBands();
}

// Draws only what lies around the band windows: background, grippers, labels and separators. It
// walks the bands as LayoutBands does, skipping the same ones.
void CReBar::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    int y = 0;
    // Keeps DrawText from filling a box of the DC's background colour behind the label.
    dc.SetBkMode(TRANSPARENT);
    CFont* pOld =
        dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
    for (const Band& band : m_bands) {
        if (!::IsWindow(band.hWnd) || !(::GetWindowLongA(band.hWnd, GWL_STYLE) & WS_VISIBLE))
            continue;
        const int cy = BandHeight(band);
        // A gripper of two raised lines, then the band's label.
        CRect grip(2, y + 3, 5, y + cy - 1);
        dc.Draw3dRect(&grip, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
        if (!band.strText.IsEmpty()) {
            CRect text(kGripperWidth, y, client.right, y + cy);
            dc.DrawText(band.strText, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        }
        y += cy + kBandGap;
        // y already points at the next band, so the line falls in the last row of the gap. For a
        // first band 22 high, y is 24 and the line is at row 23, just under a window covering rows
        // 1 to 22.
        dc.FillSolidRect(0, y - 1, client.Width(), 1, ::GetSysColor(COLOR_BTNSHADOW));
    }
    // Puts the original font back before CPaintDC ends the painting.
    dc.SelectObject(pOld);
}

// Passes the update on to the control bars in the bands with the same target, hidden ones
// included; other windows are passed over.
void CReBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    for (const Band& band : m_bands) {
        if (auto* pBar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(band.hWnd)))
            pBar->OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
    }
}
