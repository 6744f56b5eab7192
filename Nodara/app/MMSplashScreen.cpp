/*
 * Shows the start picture in a topmost popup that has no parent window, and takes it down on a
 * timer, a key, a click or a call to HideSplashScreen. s_pCurrent remembers the latest splash so
 * that static call can find it. Once the window exists it owns the object: each way of closing
 * ends in DestroyWindow, and PostNcDestroy then deletes the object, so it must come from new and
 * nobody may touch it afterwards.
 */
#include "app/MMSplashScreen.h"

#include "res/resource.h"

CMMSplashScreen* CMMSplashScreen::s_pCurrent = nullptr;

BEGIN_MESSAGE_MAP(CMMSplashScreen, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_SHOWWINDOW()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CMMSplashScreen::CMMSplashScreen(int durationMs)
    : m_nDuration(durationMs)
{
    s_pCurrent = this;
}

CMMSplashScreen::~CMMSplashScreen()
{
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
}

BOOL CMMSplashScreen::Create(bool show)
{
    m_bShow = show;
    // The language module's picture first, through the resource chain, then the fallback.
    if (!m_picture.LoadBitmap(IDB_SPLASH))
        m_picture.LoadBitmap(IDB_SPLASH_FALLBACK);
    // If neither bitmap loads, both sizes stay 0 and a small empty window still appears.
    BITMAP info = {};
    if (m_picture.GetSafeHandle() && m_picture.GetBitmap(&info)) {
        m_nImageWidth = info.bmWidth;
        m_nImageHeight = info.bmHeight;
    }
    const CString className = AfxRegisterWndClass(CS_CLASSDC);
    const BOOL created =
        CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, className, "", WS_POPUP | WS_DLGFRAME, 0, 0,
                 m_nImageWidth + 16, m_nImageHeight + 16, nullptr, nullptr);
    if (!created)
        return FALSE;
    // No main window exists yet: centre on the screen.
    CRect window;
    GetWindowRect(&window);
    // A 400 by 300 picture gives a window 416 wide; on a 1920 wide screen x is (1920 - 416) / 2 =
    // 752.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - window.Width()) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - window.Height()) / 2;
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(SW_SHOW);
    // Paints at once, without waiting for a message loop to deliver WM_PAINT.
    UpdateWindow();
    if (m_nDuration != 0)
        m_nTimer = SetTimer(1, static_cast<UINT>(m_nDuration), nullptr);
    m_bVisible = true;
    ShowWindow(m_bShow ? SW_SHOW : SW_HIDE);
    return created;
}

void CMMSplashScreen::HideSplashScreen()
{
    // Without a window no PostNcDestroy will come, so the object is deleted directly; deleting
    // null does nothing.
    if (s_pCurrent && s_pCurrent->GetSafeHwnd())
        s_pCurrent->DestroyWindow();
    else
        delete s_pCurrent;
}

int CMMSplashScreen::OnCreate(LPCREATESTRUCT lpcs)
{
    return CWnd::OnCreate(lpcs) == -1 ? -1 : 0;
}

void CMMSplashScreen::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    if (!m_picture.GetSafeHandle())
        return;
    CDC memDC;
    memDC.CreateCompatibleDC(&dc);
    CBitmap* pOld = memDC.SelectObject(&m_picture);
    dc.BitBlt(5, 5, m_nImageWidth, m_nImageHeight, &memDC, 0, 0, SRCCOPY);
    memDC.SelectObject(pOld);
}

BOOL CMMSplashScreen::OnEraseBkgnd(CDC* pDC)
{
    return CWnd::OnEraseBkgnd(pDC);
}

void CMMSplashScreen::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != m_nTimer) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    KillTimer(m_nTimer);
    // Cleared first, because DestroyWindow deletes this object.
    m_nTimer = 0;
    DestroyWindow();
}

void CMMSplashScreen::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CWnd::OnShowWindow(bShow, nStatus);
    // Holding the mouse lets a click anywhere reach the splash and close it.
    if (bShow)
        SetCapture();
    else if (GetCapture() == this)
        ReleaseCapture();
    m_bVisible = bShow != FALSE;
}

void CMMSplashScreen::Close()
{
    if (GetCapture() == this)
        ReleaseCapture();
    if (m_nTimer) {
        KillTimer(m_nTimer);
        m_nTimer = 0;
    }
    m_bVisible = false;
    DestroyWindow();
}

BOOL CMMSplashScreen::PreTranslateMessage(MSG* pMsg)
{
    switch (pMsg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        // Close deletes the object, so the handler returns at once without reading a member or
        // calling the base class.
        if (pMsg->hwnd == m_hWnd) {
            Close();
            return TRUE;
        }
        break;
    default:
        break;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

void CMMSplashScreen::PostNcDestroy()
{
    delete this;
}
