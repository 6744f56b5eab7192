#include "app/MainFrame.h"

#include "app/MindMapApp.h"
#include "app/OptionsDlg.h"
#include "document/MindMapDoc.h"
#include "res/resource.h"

#include <commctrl.h>
#include <shellapi.h>

CMainFrame* g_pMainFrame = nullptr;

IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
ON_WM_CREATE()
ON_COMMAND(ID_HELP_FINDER, OnHelpFinder)
ON_COMMAND(ID_HELP, OnHelp)
ON_COMMAND(ID_DEFAULT_HELP, OnHelpFinder)
ON_MESSAGE(WM_NODARA_ZOOM, OnZoomRequest)
ON_MESSAGE(WM_NODARA_CHILD_MOVED, OnChildMoved)
ON_WM_DESTROY()
ON_WM_CLOSE()
ON_WM_DROPFILES()
ON_WM_COPYDATA()
ON_MESSAGE(WM_NODARA_CHILD_ACTIVATED, OnChildActivated)
ON_COMMAND(ID_FULL_SCREEN, OnFullScreen)
ON_COMMAND(ID_TOOLS_OPTIONS, OnToolsOptions)
ON_UPDATE_COMMAND_UI(ID_TOOLS_OPTIONS, OnUpdateAlwaysEnabled)
ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

namespace {

struct ToolBarInfo
{
    UINT id;
    UINT name;
};

// In the order they are created.
const ToolBarInfo kToolBars[] = {
    {IDR_TB_DISPLAY, IDS_TB_DISPLAY},       {IDR_TB_STANDARD, IDS_TB_STANDARD},
    {IDR_TB_FORMATTING, IDS_TB_FORMATTING}, {IDR_TB_OBJECT, IDS_TB_OBJECT},
    {IDR_TB_TIMELINE, IDS_TB_TIMELINE},     {IDR_TB_FILTER, IDS_TB_FILTER},
    {IDR_TB_GANTT, IDS_TB_GANTT},
};
enum { kDisplay, kStandard, kFormatting, kObject, kTimeline, kFilter, kGantt };

// The commands the advanced layout adds to the "&Panels" menu, once.
struct PanelItem
{
    UINT text;
    UINT command;
};
const PanelItem kPanelItems[] = {
    {IDS_MENU_TASKINFO, ID_VIEW_TASKINFO},
    {IDS_MENU_PROPERTIES, ID_VIEW_PROPERTIES},
    {IDS_MENU_OBJECTLIST, ID_VIEW_OBJECTLIST},
    {IDS_MENU_MULTIMEDIA, ID_VIEW_MULTIMEDIA},
    {IDS_MENU_ICONS, ID_VIEW_ICONS},
    {IDS_MENU_TIMELINE_OUTLINE, ID_VIEW_TIMELINE_OUTLINE},
};

} // namespace

void AddAdvancedPanelItems(HMENU hMenu)
{
    if (!hMenu)
        return;
    const int viewPos = GetMenuItemCount(hMenu) > 4 ? 2 : 1;
    HMENU hView = GetSubMenu(hMenu, viewPos);
    HMENU hPanels = hView ? GetSubMenu(hView, 1) : nullptr;
    if (!hPanels || GetMenuItemCount(hPanels) >= 4)
        return;
    for (const PanelItem& item : kPanelItems) {
        CString text;
        text.LoadString(item.text);
        AppendMenu(hPanels, MF_STRING, item.command, text);
    }
}

CMainFrame::CMainFrame()
{
    g_pMainFrame = this;
}

CMainFrame::~CMainFrame()
{
    delete m_pOptions;
    if (g_pMainFrame == this)
        g_pMainFrame = nullptr;
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = NODARA_MAIN_FRAME_CLASS;
    if (!AfxRegisterClass(&wc))
        return FALSE;
    cs.lpszClass = NODARA_MAIN_FRAME_CLASS;
    return CMDIFrameWnd::PreCreateWindow(cs);
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    COptionsDlg* pOptions = GetOptionsDialog(this);
    m_bAdvancedDocking = pOptions->m_bAdvancedDocking;
    if (CMDIFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    m_dropTarget.Register(this);
    DragAcceptFiles(FALSE);

    if (m_bAdvancedDocking) {
        AddAdvancedPanelItems(::GetMenu(m_hWnd));
        CWinApp* pApp = AfxGetApp();
        POSITION pos = pApp->GetFirstDocTemplatePosition();
        while (pos) {
            auto* pTemplate = dynamic_cast<CMultiDocTemplate*>(pApp->GetNextDocTemplate(pos));
            if (pTemplate)
                AddAdvancedPanelItems(pTemplate->m_hMenuShared);
        }
    }

    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                                      ID_INDICATOR_SCRL};
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 4))
        return -1;
    if (!CreateToolBars())
        return -1;

    // The frame owns the one options object from here on.
    m_pOptions = pOptions;

    EnableDocking(CBRS_ALIGN_ANY);
    // The top row reads Standard, Display, Formatting, Object, Filter.
    for (int index : {kStandard, kDisplay, kFormatting, kObject, kFilter, kTimeline, kGantt}) {
        DockControlBar(&m_wndToolBars[index], AFX_IDW_DOCKBAR_TOP);
        // Docked bars line up in window order: put each after the ones docked before it.
        ::SetWindowPos(m_wndToolBars[index].m_hWnd, HWND_BOTTOM, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    ShowControlBar(&m_wndToolBars[kGantt], FALSE, FALSE);
    ShowControlBar(&m_wndToolBars[kTimeline], FALSE, FALSE);

    ShowTimelinePanels(13);
    if (CMindMapApp* pApp = GetMindMapApp(); pApp && !pApp->GetRegistryBase().IsEmpty())
        LoadBarState(pApp->GetRegistryBase());
    return 0;
}

bool CMainFrame::CreateToolBars()
{
    for (int i = 0; i < static_cast<int>(std::size(kToolBars)); ++i) {
        CToolBar& bar = m_wndToolBars[i];
        if (!bar.CreateEx(this, 0, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS,
                          CRect(1, 1, 1, 1), kToolBars[i].id)
            || !bar.LoadToolBar(kToolBars[i].id))
            return false;
        CString name;
        name.LoadString(kToolBars[i].name);
        bar.SetWindowText(name);
        bar.EnableDocking(CBRS_ALIGN_TOP);
    }
    return true;
}

void CMainFrame::OnDestroy()
{
    CMDIFrameWnd::OnDestroy();
}

void CMainFrame::OnClose()
{
    // Each document decides about saving; the frame only goes when none stays open.
    CWinApp* pApp = AfxGetApp();
    if (pApp && !pApp->SaveAllModified())
        return;
    if (pApp)
        pApp->CloseAllDocuments(FALSE);
    if (pApp && pApp->GetOpenDocumentCount() > 0)
        return;
    SaveBarState();
    CMDIFrameWnd::OnClose();
}

CMindMapDoc* CMainFrame::GetActiveMindMapDoc()
{
    CMDIChildWnd* pChild = MDIGetActive();
    if (!pChild)
        return nullptr;
    return dynamic_cast<CMindMapDoc*>(pChild->GetActiveDocument());
}

BOOL CMainFrame::HasActiveView()
{
    CFrameWnd* pFrame = GetActiveFrame();
    return pFrame && pFrame != this && pFrame->GetActiveView() != nullptr;
}

CView* CMainFrame::FindEnabledView(CRuntimeClass* pClass)
{
    CMindMapDoc* pDoc = GetActiveMindMapDoc();
    if (!pDoc)
        return nullptr;
    POSITION pos = pDoc->GetFirstViewPosition();
    while (pos) {
        CView* pView = pDoc->GetNextView(pos);
        if (pView && pView->IsKindOf(pClass) && pView->IsWindowEnabled())
            return pView;
    }
    return nullptr;
}

void CMainFrame::SetZoomComboText(LPCTSTR text)
{
    m_strZoomText = text;
}

int CMainFrame::ClampZoom(int value)
{
    if (value == 0)
        return 1;
    if (value > 400 || value < 0)
        return 400;
    return value;
}

int CMainFrame::GetZoomComboValue()
{
    return ClampZoom(static_cast<int>(StringToLong(m_strZoomText)));
}

void CMainFrame::SaveBarState()
{
    CMindMapApp* pApp = GetMindMapApp();
    if (pApp && !pApp->GetRegistryBase().IsEmpty())
        CMDIFrameWnd::SaveBarState(pApp->GetRegistryBase());
}

void CMainFrame::ShowTimelinePanels(UINT)
{
    // Time-line maps come with the map styles; until then the time-line bar stays hidden.
    if (m_wndToolBars[kTimeline].GetSafeHwnd() && m_wndToolBars[kTimeline].IsWindowVisible())
        ShowControlBar(&m_wndToolBars[kTimeline], FALSE, FALSE);
}

BOOL CMainFrame::IsDockedPanelVisible(CWnd* pPanel)
{
    CWnd* pParent = pPanel ? pPanel->GetParent() : nullptr;
    return pParent && pParent->IsWindowVisible();
}

void CMainFrame::ShowPanel(CWnd* pPanel, BOOL show)
{
    CWnd* pParent = pPanel ? pPanel->GetParent() : nullptr;
    if (pParent)
        pParent->SendMessage(WM_NODARA_SHOW_PANEL, reinterpret_cast<WPARAM>(pPanel), show);
}

LRESULT CMainFrame::OnZoomRequest(WPARAM wParam, LPARAM lParam)
{
    CFrameWnd* pFrame = GetActiveFrame();
    CView* pView = pFrame ? pFrame->GetActiveView() : nullptr;
    if (pView)
        pView->PostMessage(WM_NODARA_ZOOM, wParam, lParam);
    return 0;
}

LRESULT CMainFrame::OnChildMoved(WPARAM, LPARAM)
{
    return 1;
}

LRESULT CMainFrame::OnChildActivated(WPARAM, LPARAM)
{
    CMindMapDoc* pCandidate = GetActiveMindMapDoc();
    if (pCandidate == m_pCurrentDoc)
        return 0;
    m_pCurrentDoc = pCandidate;
    NotifyObservers(13);
    ShowTimelinePanels(13);
    return 0;
}

void CMainFrame::OnNotify(unsigned int code)
{
    switch (code) {
    case 3:
    case 5:
    case 9:
    case 12:
    case 13:
    case 15:
    case 17:
        ShowTimelinePanels(code);
        if (m_pCurrentDoc)
            ShowControlBar(&m_wndToolBars[kGantt], m_pCurrentDoc->GetCurrentView() == 2, FALSE);
        else
            ShowControlBar(&m_wndToolBars[kGantt], FALSE, FALSE);
        break;
    default:
        break;
    }
}

BOOL CMainFrame::OpenHandOverText(const CString& text)
{
    CString path;
    CString objectId;
    SplitHandOverText(text, path, objectId);
    CWinApp* pApp = AfxGetApp();
    // Selecting the object named after the tab comes with the map view's selection.
    if (pApp)
        pApp->OpenDocumentFile(path);
    return TRUE;
}

BOOL CMainFrame::OnCopyData(CWnd*, COPYDATASTRUCT* pData)
{
    const CString text = ReadCopyDataText(pData);
    if (text.IsEmpty())
        return static_cast<BOOL>(Default());
    return OpenHandOverText(text);
}

void CMainFrame::OnDropFiles(HDROP)
{
    // Files arrive through the drop target instead.
}

bool CMainFrame::IsOpenableFile(const CString& path)
{
    const int dot = path.ReverseFind('.');
    if (dot < 0)
        return false;
    const CString extension = path.Mid(dot);
    return extension.CompareNoCase(".ndp") == 0 || extension.CompareNoCase(".ndt") == 0;
}

std::vector<CString> CMainFrame::OpenableFiles(COleDataObject* pDataObject)
{
    std::vector<CString> files;
    if (!pDataObject || !pDataObject->IsDataAvailable(CF_HDROP))
        return files;
    HGLOBAL hData = pDataObject->GetGlobalData(CF_HDROP);
    if (!hData)
        return files;
    auto hDrop = static_cast<HDROP>(GlobalLock(hData));
    const UINT count = hDrop ? DragQueryFile(hDrop, 0xFFFFFFFF, nullptr, 0) : 0;
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFile(hDrop, i, nullptr, 0);
        CString name;
        DragQueryFile(hDrop, i, name.GetBuffer(static_cast<int>(length) + 1), length + 1);
        name.ReleaseBuffer();
        if (IsOpenableFile(name))
            files.push_back(name);
    }
    GlobalUnlock(hData);
    GlobalFree(hData);
    return files;
}

DROPEFFECT CMainFrame::OnDragEnter(CWnd*, COleDataObject* pDataObject, DWORD, CPoint)
{
    m_bAcceptDrop = !OpenableFiles(pDataObject).empty();
    return m_bAcceptDrop ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

void CMainFrame::OnDragLeave(CWnd*)
{
    m_bAcceptDrop = false;
}

DROPEFFECT CMainFrame::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return m_bAcceptDrop ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

BOOL CMainFrame::OnDrop(CWnd*, COleDataObject* pDataObject, DROPEFFECT, CPoint)
{
    const std::vector<CString> files = OpenableFiles(pDataObject);
    m_bAcceptDrop = false;
    CWinApp* pApp = AfxGetApp();
    for (const CString& file : files)
        pApp->OpenDocumentFile(file);
    return !files.empty();
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYUP && pMsg->wParam == VK_ESCAPE && m_bFullScreen) {
        OnFullScreen();
        return TRUE;
    }
    return CMDIFrameWnd::PreTranslateMessage(pMsg);
}

void CMainFrame::OnFullScreen()
{
    BeginWaitCursor();
    SaveBarState();
    m_bFullScreen = !m_bFullScreen;
    CMindMapApp* pApp = GetMindMapApp();
    if (pApp) {
        CString base = pApp->GetRegistryBase();
        if (m_bFullScreen && base.Find("FullScreenState") < 0)
            base += "\\FullScreenState";
        else if (!m_bFullScreen)
            base.Replace("\\FullScreenState", "");
        pApp->SetRegistryBase(base);
    }
    SwitchFullScreen();
    EndWaitCursor();
}

void CMainFrame::SwitchFullScreen()
{
    CMindMapApp* pApp = GetMindMapApp();
    if (pApp)
        LoadBarState(pApp->GetRegistryBase());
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
        screen.InflateRect(border, border + GetSystemMetrics(SM_CYCAPTION), border,
                           border + status.Height());
        m_nSavedShow = IsZoomed() ? SW_MAXIMIZE : SW_RESTORE;
        if (IsZoomed())
            ShowWindow(SW_RESTORE);
        GetWindowRect(&m_rectSaved);
        SetWindowPos(nullptr, screen.left, screen.top, screen.Width(), screen.Height(),
                     SWP_NOZORDER);
    } else {
        ShowWindow(SW_RESTORE);
        SetWindowPos(nullptr, m_rectSaved.left, m_rectSaved.top, m_rectSaved.Width(),
                     m_rectSaved.Height(), SWP_NOZORDER);
        ShowWindow(m_nSavedShow ? m_nSavedShow : SW_RESTORE);
    }
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* pInfo)
{
    if (!m_bFullScreen) {
        CMDIFrameWnd::OnGetMinMaxInfo(pInfo);
        return;
    }
    HMONITOR hMonitor = MonitorFromPoint(CPoint(0, 0), MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    CRect screen(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    if (hMonitor && GetMonitorInfo(hMonitor, &info))
        screen = info.rcMonitor;
    pInfo->ptMaxSize.x = pInfo->ptMaxTrackSize.x = screen.Width() + 20;
    pInfo->ptMaxSize.y = pInfo->ptMaxTrackSize.y = 8888;
}

void CMainFrame::OnHelpFinder()
{
    AfxGetApp()->WinHelp(0, 0x000B /* HELP_FINDER */);
}

void CMainFrame::OnHelp()
{
    AfxGetApp()->WinHelp(7);
}

void CMainFrame::OnToolsOptions()
{
    if (!m_pOptions)
        return;
    if (m_pOptions->DoModal() == IDOK)
        m_pOptions->SaveSettings();
    else
        m_pOptions->LoadSettings();
}

void CMainFrame::OnUpdateAlwaysEnabled(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
}
