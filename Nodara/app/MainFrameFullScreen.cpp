/*
 * Switches the frame between its normal layout and full screen on the primary monitor.
 * OnFullScreen saves the bars, flips m_bFullScreen and moves the registry base to or from the
 * FullScreenState subkey; SwitchFullScreen then loads the bars from there, so each mode keeps its
 * own layout. m_rectSaved and m_nSavedShow carry the normal placement across the switch, and
 * OnGetMinMaxInfo lifts the size limits meanwhile.
 */
#include "app/BCGFullScreenToolbar.h"
#include "app/MainFrame.h"
#include "app/MindMapApp.h"
#include "res/resource.h"

void CMainFrame::OnFullScreen()
{
    BeginWaitCursor();
    // Has to come before the flag and the base change; otherwise the layout being left would
    // overwrite the one about to be loaded.
    SaveBarState();
    m_bFullScreen = !m_bFullScreen;
    if (CBCGPWorkspace* pWorkspace = CBCGPWorkspace::GetCurrent()) {
        CString base = pWorkspace->GetRegistryBase();
        // A base of "Bars" becomes "Bars\FullScreenState" on entry and "Bars" again on exit. The
        // Find test keeps the suffix from being added twice.
        if (m_bFullScreen && base.Find("FullScreenState") < 0)
            base += "\\FullScreenState";
        else if (!m_bFullScreen)
            base.Replace("\\FullScreenState", "");
        pWorkspace->SetRegistryBase(base);
    }
    SwitchFullScreen();
    EndWaitCursor();
}

void CMainFrame::SwitchFullScreen()
{
    if (CBCGPWorkspace* pWorkspace = CBCGPWorkspace::GetCurrent())
        pWorkspace->LoadState(this);
    if (!m_bAdvancedDocking) {
        m_wndPanelGroup.LoadPanelLayout(ID_BAR_PANEL_GROUP, RegistryBase());
        m_wndOutlineGroup.LoadPanelLayout(ID_BAR_OUTLINE_GROUP, RegistryBase());
    }
    if (m_bFullScreen) {
        HMONITOR hMonitor = MonitorFromPoint(CPoint(0, 0), MONITOR_DEFAULTTOPRIMARY);
        MONITORINFO info = {};
        info.cbSize = sizeof(info);
        CRect screen;
        if (hMonitor && GetMonitorInfo(hMonitor, &info))
            screen = info.rcMonitor;
        else
            SystemParametersInfo(SPI_GETWORKAREA, 0, &screen, 0);
        const int border = GetSystemMetrics(SM_CXFRAME);
        CRect status;
        if (m_wndStatusBar.GetSafeHwnd())
            m_wndStatusBar.GetWindowRect(&status);
        // Pushes the border, caption and status bar past the screen edges. With a border of 4, a
        // caption of 23 and a status bar of 20, a 1920 by 1080 screen gives left -4, top -27,
        // right 1924 and bottom 1104.
        screen.InflateRect(border, border + GetSystemMetrics(SM_CYCAPTION), border,
                           border + status.Height());
        GetWindowRect(&m_rectSaved);
        // Read while the window is still maximised. The rectangle is taken again after the
        // restore, so that it holds the normal size and not the maximised one.
        m_nSavedShow = IsZoomed() ? SW_MAXIMIZE : SW_RESTORE;
        if (IsZoomed()) {
            ShowWindow(SW_RESTORE);
            GetWindowRect(&m_rectSaved);
        }
        // Without its bar the frame stays where it is; Escape and F9 still switch back.
        if (!CreateFullScreenToolbar())
            return;
        SetWindowPos(nullptr, screen.left, screen.top, screen.Width(), screen.Height(),
                     SWP_NOZORDER);
    } else {
        DestroyFullScreenToolbar();
        // The normal rectangle is set on a restored window and maximising comes last, so a later
        // restore still returns to m_rectSaved.
        ShowWindow(SW_RESTORE);
        SetWindowPos(nullptr, m_rectSaved.left, m_rectSaved.top, m_rectSaved.Width(),
                     m_rectSaved.Height(), SWP_NOZORDER);
        ShowWindow(m_nSavedShow ? m_nSavedShow : SW_RESTORE);
    }
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

CString CMainFrame::LoadKitText(UINT nID) const
{
    CString text;
    const auto* pApp = GetMindMapApp();
    HINSTANCE hKit = pApp ? pApp->GetKitLanguage() : nullptr;
    // The kit's language module is asked first and the program's own resources second. LoadStringA
    // cuts longer text to the 255 characters that fit beside the terminator.
    char buffer[256] = {};
    if (hKit && ::LoadStringA(hKit, nID, buffer, sizeof buffer) > 0)
        text = buffer;
    else
        text.LoadString(nID);
    return text;
}

bool CMainFrame::CreateFullScreenToolbar()
{
    DestroyFullScreenToolbar();
    m_pFullScreenToolbar = new CBCGFullScreenToolbar;
    if (!m_pFullScreenToolbar->Create(
            this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY, AFX_IDW_TOOLBAR)) {
        delete m_pFullScreenToolbar;
        m_pFullScreenToolbar = nullptr;
        return false;
    }
    CBCGPToolbarButton button(ID_FULL_SCREEN, -1, LoadKitText(IDS_KIT_FULLSCREEN_CLOSE));
    button.m_bText = TRUE;
    button.m_bImage = FALSE;
    m_pFullScreenToolbar->InsertButton(button);
    m_pFullScreenToolbar->EnableDocking(0);
    m_pFullScreenToolbar->SetWindowPos(nullptr, 5, 50, 120, 100, SWP_NOZORDER | SWP_NOACTIVATE);
    m_pFullScreenToolbar->SetWindowText(LoadKitText(IDS_KIT_FULLSCREEN_TITLE));
    m_pFullScreenToolbar->FloatControlBar(CRect(5, 50, 120, 100));
    return true;
}

void CMainFrame::DestroyFullScreenToolbar()
{
    if (!m_pFullScreenToolbar)
        return;
    // A floating bar is a child of a mini frame, so destroying that frame takes the bar's window
    // with it. The object itself is deleted after its window has gone.
    if (CBCGPMiniFrameWnd* pMini = m_pFullScreenToolbar->GetParentMiniFrame())
        pMini->DestroyWindow();
    else if (m_pFullScreenToolbar->GetSafeHwnd())
        m_pFullScreenToolbar->DestroyWindow();
    delete m_pFullScreenToolbar;
    m_pFullScreenToolbar = nullptr;
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* pInfo)
{
    if (!m_bFullScreen) {
        CBCGPMDIFrameWnd::OnGetMinMaxInfo(pInfo);
        return;
    }
    HMONITOR hMonitor = MonitorFromPoint(CPoint(0, 0), MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    CRect screen(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    if (hMonitor && GetMonitorInfo(hMonitor, &info))
        screen = info.rcMonitor;
    // Windows holds a window to its track size, which would cut the oversized rectangle from
    // SwitchFullScreen. A 1920 wide screen allows 1940, enough for the 1928 that borders of 4
    // need.
    pInfo->ptMaxSize.x = pInfo->ptMaxTrackSize.x = screen.Width() + 20;
    pInfo->ptMaxSize.y = pInfo->ptMaxTrackSize.y = 8888;
}
