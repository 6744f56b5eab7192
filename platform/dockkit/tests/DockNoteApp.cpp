/*
 * Builds an MDI test program on the docking kit and records what its frames see. InitInstance
 * loads the main frame, whose OnCreate makes the bars and panes and then docks them; bars that
 * others are placed against have to be docked first. The child frame, main frame and application
 * share one route handler, DockRoute, which logs who was asked and decides whether the command
 * stops there. Toolbar resets, toolbar menu points and combo selections go into the single
 * FrameLog behind Log().
 */
#include "DockNoteApp.h"

#include <algorithm>

namespace docknotes {

// The log is made on the first call and handed out by reference, so the handlers add to the same
// object. Nothing here empties it: entries pile up until a caller clears them.
FrameLog& Log()
{
    static FrameLog log;
    return log;
}

namespace {

// Logs the name before looking it up, so a handler that declines still shows in the route.
// ON_COMMAND_EX reads the result: FALSE lets the command travel on, TRUE ends it. With "main" as
// the one taker, the child frame's call returns FALSE and the main frame's returns TRUE.
BOOL DockRoute(const char* name)
{
    notes::RouteLog().push_back(name);
    const auto& takers = notes::RouteTakers();
    return std::find(takers.begin(), takers.end(), name) != takers.end();
}

} // namespace

// CNotePane

BEGIN_MESSAGE_MAP(CNotePane, CBCGPDockingControlBar)
ON_WM_CREATE()
END_MESSAGE_MAP()

int CNotePane::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CBCGPDockingControlBar::OnCreate(lpcs) == -1)
        return -1;
    // The 10 by 10 rectangle is a placeholder; AdjustLayout gives the edit its real size.
    if (!m_wndEdit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 10, 10), this, 1))
        return -1;
    return 0;
}

void CNotePane::AdjustLayout()
{
    // A layout call can come before OnCreate has made the edit, and then there is no window to
    // size.
    if (!m_wndEdit.m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    m_wndEdit.SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE);
}

// CDockNoteChildFrame

IMPLEMENT_DYNCREATE(CDockNoteChildFrame, CBCGPMDIChildWnd)

BEGIN_MESSAGE_MAP(CDockNoteChildFrame, CBCGPMDIChildWnd)
ON_COMMAND_EX(ID_NOTE_ROUTE, OnRoute)
END_MESSAGE_MAP()

BOOL CDockNoteChildFrame::OnRoute(UINT)
{
    return DockRoute("child");
}

// CDockNoteMainFrame

IMPLEMENT_DYNCREATE(CDockNoteMainFrame, CBCGPMDIFrameWnd)

BEGIN_MESSAGE_MAP(CDockNoteMainFrame, CBCGPMDIFrameWnd)
ON_WM_CREATE()
ON_COMMAND_EX(ID_NOTE_ROUTE, OnRoute)
ON_REGISTERED_MESSAGE(BCGM_RESETTOOLBAR, OnResetToolbar)
ON_REGISTERED_MESSAGE(BCGM_TOOLBARMENU, OnToolbarMenu)
END_MESSAGE_MAP()

int CDockNoteMainFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CBCGPMDIFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager2003));
    EnableMDITabs(TRUE, FALSE, CBCGPTabWnd::LOCATION_TOP, FALSE, CBCGPTabWnd::STYLE_3D_SCROLLED);
    // Read before the bars are made, so a reset that arrives from here on finds the choice;
    // changing the application's flag later does not reach this frame.
    m_bZoomCombo = static_cast<CDockNoteApp*>(AfxGetApp())->m_bZoomCombo;
    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_WORDS, ID_INDICATOR_CAPS};
    if (!m_wndMenuBar.Create(this)
        || !m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, AFX_DEFAULT_TOOLBAR_STYLE | CBRS_TOOLTIPS)
        || !m_wndToolBar.LoadToolBar(IDR_MAINFRAME) || !m_wndFixedBar.CreateEx(this)
        || !m_wndFixedBar.LoadToolBar(IDR_MAINFRAME) || !m_wndStatusBar.Create(this)
        || !m_wndStatusBar.SetIndicators(indicators, 3))
        return -1;
    // Both toolbars were created without an id of their own, so the second takes the next one to
    // stay distinct.
    m_wndFixedBar.SetDlgCtrlID(AFX_IDW_TOOLBAR + 1);
    m_wndToolBar.SetWindowText("Standard");
    m_wndFixedBar.SetWindowText("Fixed");
    if (!m_wndNotes.Create("Notes", this, CSize(160, 200), TRUE, ID_PANE_NOTES,
                           WS_CHILD | WS_VISIBLE | CBRS_LEFT)
        || !m_wndOutline.Create("Outline", this, CSize(160, 200), TRUE, ID_PANE_OUTLINE,
                                WS_CHILD | WS_VISIBLE | CBRS_LEFT)
        || !m_wndSearch.Create("Search", this, CSize(140, 200), TRUE, ID_PANE_SEARCH,
                               WS_CHILD | WS_VISIBLE | CBRS_RIGHT))
        return -1;
    m_wndMenuBar.SetBarStyle(m_wndMenuBar.GetBarStyle() | CBRS_SIZE_DYNAMIC | CBRS_TOOLTIPS);
    EnableDocking(CBRS_ALIGN_ANY);
    EnableAutoHideBars(CBRS_ALIGN_ANY);
    m_wndMenuBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndFixedBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndNotes.EnableDocking(CBRS_ALIGN_ANY);
    m_wndOutline.EnableDocking(CBRS_ALIGN_ANY);
    m_wndSearch.EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndMenuBar);
    DockControlBar(&m_wndFixedBar);
    // Placed relative to the fixed bar, which therefore has to be docked already.
    DockControlBarLeftOf(&m_wndToolBar, &m_wndFixedBar);
    DockControlBar(&m_wndNotes, AFX_IDW_DOCKBAR_LEFT);
    // The outline shares the left side with the notes pane, below it, so the notes pane docks
    // first.
    m_wndOutline.DockToWindow(&m_wndNotes, CBRS_ALIGN_BOTTOM);
    DockControlBar(&m_wndSearch, AFX_IDW_DOCKBAR_RIGHT);
    return 0;
}

LRESULT CDockNoteMainFrame::OnResetToolbar(WPARAM wParam, LPARAM)
{
    Log().resetToolbars.push_back(static_cast<UINT>(wParam));
    // Only the first bar loaded from the resource gets the combo.
    if (m_bZoomCombo && wParam == IDR_MAINFRAME && m_wndToolBar.m_hWnd
        && m_wndToolBar.CommandToIndex(ID_NOTE_BOLD) >= 0) {
        CBCGPToolbarComboBoxButton zoom(ID_NOTE_ZOOM, -1, CBS_DROPDOWN, 60);
        for (const char* item : {"50%", "100%", "200%"})
            zoom.AddItem(item);
        m_wndToolBar.ReplaceButton(ID_NOTE_BOLD, zoom);
    }
    return 0;
}

LRESULT CDockNoteMainFrame::OnToolbarMenu(WPARAM, LPARAM lParam)
{
    // The casts to short keep the sign: a low word of 0xFFF6 is x = -10, a point on a monitor left
    // of the primary one.
    Log().toolbarMenus.emplace_back(static_cast<short>(LOWORD(lParam)),
                                    static_cast<short>(HIWORD(lParam)));
    return 0;
}

BOOL CDockNoteMainFrame::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_COMMAND && HIWORD(pMsg->wParam) == CBN_SELCHANGE
        && LOWORD(pMsg->wParam) == ID_NOTE_ZOOM) {
        CObList buttons;
        CBCGPToolBar::GetCommandButtons(ID_NOTE_ZOOM, buttons);
        auto* pCombo = buttons.IsEmpty()
                           ? nullptr
                           : dynamic_cast<CBCGPToolbarComboBoxButton*>(buttons.GetHead());
        const bool bFromCombo =
            pCombo && pCombo->GetComboBox()
            && reinterpret_cast<HWND>(pMsg->lParam) == pCombo->GetComboBox()->m_hWnd;
        // A notice whose sender is not the first zoom button's combo is logged as "?"; either way
        // TRUE keeps the message from being dispatched.
        Log().comboNotices.push_back(bFromCombo ? std::string(pCombo->GetText()) : "?");
        return TRUE;
    }
    return CBCGPMDIFrameWnd::PreTranslateMessage(pMsg);
}

BOOL CDockNoteMainFrame::OnRoute(UINT)
{
    return DockRoute("main");
}

// CDockNoteApp

BEGIN_MESSAGE_MAP(CDockNoteApp, CWinApp)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND_EX(ID_NOTE_ROUTE, OnRoute)
END_MESSAGE_MAP()

CDockNoteApp::CDockNoteApp()
    : CWinApp("DockNotes")
{}

BOOL CDockNoteApp::InitInstance()
{
    SetRegistryKey("Nodara Tests");
    SetRegistryBase("DockWorkspace");
    InitContextMenuManager();
    InitKeyboardManager();
    LoadStdProfileSettings(4);
    m_pTemplate =
        new CMultiDocTemplate(IDR_NOTETYPE, RUNTIME_CLASS(notes::CNoteDoc),
                              RUNTIME_CLASS(CDockNoteChildFrame), RUNTIME_CLASS(notes::CNoteView));
    AddDocTemplate(m_pTemplate);
    auto* pMainFrame = new CDockNoteMainFrame;
    if (!pMainFrame->LoadFrame(IDR_MAINFRAME)) {
        if (!pMainFrame->m_hWnd)
            delete pMainFrame;
        return FALSE;
    }
    m_pMainWnd = pMainFrame;
    pMainFrame->ShowWindow(SW_SHOW);
    return TRUE;
}

int CDockNoteApp::ExitInstance()
{
    BCGCBProCleanUp();
    return CWinApp::ExitInstance();
}

BOOL CDockNoteApp::OnRoute(UINT)
{
    return DockRoute("app");
}

} // namespace docknotes
