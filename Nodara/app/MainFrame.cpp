#include "app/MainFrame.h"

#include "app/BCGFullScreenToolbar.h"
#include "app/ExportStarter.h"
#include "app/MindMapApp.h"
#include "app/OptionsDlg.h"
#include "app/PackNGoDlg.h"
#include "app/ProgressDialog.h"
#include "app/SaveAsTemplateDlg.h"
#include "app/UndoButton.h"
#include "document/LookupHookT.h"
#include "document/MindMapDoc.h"
#include "editing/FindReplaceDlg.h"
#include "exchange/PowerPoint.h"
#include "exchange/PowerPointExportDlg.h"
#include "exchange/PowerPointImport.h"
#include "exchange/RtfExport.h"
#include "exchange/RtfExportDlg.h"
#include "exchange/Word.h"
#include "exchange/WordExport.h"
#include "exchange/WordExportDialog.h"
#include "exchange/WordImport.h"
#include "exchange/XMLFileBrowser.h"
#include "exchange/XMLFilterEntry.h"
#include "exchange/XMLImportJob.h"
#include "res/EditingRes.h"
#include "res/ShellRes.h"
#include "res/StatesRes.h"
#include "res/TasksRes.h"
#include "res/WordRes.h"
#include "res/resource.h"
#include "states/MindMapView.h"
#include "states/StateIcons.h"
#include "tasks/CalendarDlg.h"
#include "tasks/CalendarOptionsDlg.h"
#include "tasks/MSProject.h"
#include "tasks/Outlook.h"
#include "tasks/PmGeneralPropertiesDlg.h"
#include "tasks/ResourcesDlg.h"
#include "tasks/TaskInfoDlg.h"
#include "tasks/TimeTypeTaskManagement.h"
#include "timeline/TimeLineDocumentNode.h"
#include "web/HtmlExportWizard.h"

#include <Barkit/Popup.h>
#include <Inspector/PropertyChangeRequest.h>
#include <NdBase/DisplayableObject.h>
#include <NdBase/ExportModule.h>
#include <NdBase/Node.h>
#include <NdBase/ObjectDot.h>
#include <NdBase/ProjectBase.h>
#include <NdBase/PropertyIds.h>
#include <NdBase/TextNote.h>
#include <NdBase/TimeType.h>
#include <Speller/ScOptionsDlg.h>
#include <Speller/SpellerApp.h>
#include <Vault/GuidText.h>
#include <Vault/UndoManager.h>

#include <comdef.h>
#include <commctrl.h>
#include <shellapi.h>

#include <platform/TypeName.h>

#include <algorithm>
#include <typeinfo>
#include <vector>

CMainFrame* g_pMainFrame = nullptr;

namespace {

// The find and replace dialog's notices to its owner.
const UINT kMainFrameFindMessage = ::RegisterWindowMessageA(FINDMSGSTRINGA);

} // namespace

IMPLEMENT_DYNAMIC(CMainFrame, CBCGPMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CBCGPMDIFrameWnd)
ON_WM_CREATE()
ON_COMMAND(ID_HELP_FINDER, OnHelpFinder)
ON_COMMAND(ID_HELP, OnHelp)
ON_COMMAND(ID_DEFAULT_HELP, OnHelpFinder)
ON_MESSAGE(WM_NODARA_ZOOM, OnZoomRequest)
ON_MESSAGE(WM_NODARA_CHILD_MOVED, OnChildMoved)
ON_WM_DESTROY()
ON_WM_CLOSE()
ON_WM_QUERYENDSESSION()
ON_WM_ENDSESSION()
ON_WM_DROPFILES()
ON_WM_COPYDATA()
ON_REGISTERED_MESSAGE(BCGM_RESETTOOLBAR, OnResetToolbar)
ON_REGISTERED_MESSAGE(BCGM_TOOLBARMENU, OnToolbarMenu)
ON_REGISTERED_MESSAGE(kMainFrameFindMessage, OnFindReplace)
ON_COMMAND(ID_SAVE_AS_TEMPLATE, OnSaveAsTemplate)
ON_UPDATE_COMMAND_UI(ID_SAVE_AS_TEMPLATE, OnUpdateSaveAsTemplate)
ON_COMMAND(ID_PACK_AND_GO, OnPackAndGo)
ON_UPDATE_COMMAND_UI(ID_PACK_AND_GO, OnUpdateSaveAsTemplate)
ON_COMMAND_EX(ID_VIEW_TB_STANDARD, OnToolbarSwitch)
ON_COMMAND_EX(ID_VIEW_TB_DISPLAY, OnToolbarSwitch)
ON_COMMAND_EX(ID_VIEW_TB_FORMATTING, OnToolbarSwitch)
ON_COMMAND_EX(ID_VIEW_TB_OBJECT, OnToolbarSwitch)
ON_COMMAND_EX(ID_VIEW_TB_FILTER, OnToolbarSwitch)
ON_COMMAND_EX(ID_VIEW_TB_TIMELINE, OnToolbarSwitch)
ON_COMMAND_EX(ID_VIEW_TB_GANTT, OnToolbarSwitch)
ON_UPDATE_COMMAND_UI(ID_VIEW_TB_STANDARD, OnUpdateToolbarSwitch)
ON_UPDATE_COMMAND_UI(ID_VIEW_TB_DISPLAY, OnUpdateToolbarSwitch)
ON_UPDATE_COMMAND_UI(ID_VIEW_TB_FORMATTING, OnUpdateToolbarSwitch)
ON_UPDATE_COMMAND_UI(ID_VIEW_TB_OBJECT, OnUpdateToolbarSwitch)
ON_UPDATE_COMMAND_UI(ID_VIEW_TB_FILTER, OnUpdateToolbarSwitch)
ON_UPDATE_COMMAND_UI(ID_VIEW_TB_TIMELINE, OnUpdateToolbarSwitch)
ON_UPDATE_COMMAND_UI(ID_VIEW_TB_GANTT, OnUpdateToolbarSwitch)
ON_MESSAGE(WM_THEMECHANGED, OnThemeChanged)
ON_COMMAND(ID_EDIT_UNDO_LIST, OnUndoList)
ON_COMMAND(ID_EDIT_REDO_LIST, OnRedoList)
ON_MESSAGE(WM_NODARA_CHILD_ACTIVATED, OnChildActivated)
ON_COMMAND(ID_FULL_SCREEN, OnFullScreen)
ON_COMMAND(ID_TOOLS_OPTIONS, OnToolsOptions)
ON_COMMAND(ID_XML_IMPORT, OnXmlImport)
ON_COMMAND(ID_MSPROJECT_IMPORT, OnMSProjectImport)
ON_UPDATE_COMMAND_UI(ID_MSPROJECT_IMPORT, OnUpdateMSProjectImport)
ON_COMMAND(ID_OUTLOOK_IMPORT, OnOutlookImport)
ON_UPDATE_COMMAND_UI(ID_OUTLOOK_IMPORT, OnUpdateOutlookImport)
ON_COMMAND(ID_TOOLS_SPELLING_OPTIONS, OnSpellingOptions)
ON_UPDATE_COMMAND_UI(ID_TOOLS_OPTIONS, OnUpdateAlwaysEnabled)
ON_COMMAND(ID_HELP_SHORTCUTS, OnShortcuts)
ON_COMMAND(ID_HELP_ONLINE_SUPPORT, OnOnlineSupport)
ON_COMMAND(ID_HELP_HOME_PAGE, OnHomePage)
ON_COMMAND(ID_RESET_INTERFACE, OnResetInterface)
ON_COMMAND(ID_DEFAULT_CALENDAR, OnDefaultCalendar)
ON_UPDATE_COMMAND_UI(ID_DEFAULT_CALENDAR, OnUpdateAlwaysEnabled)
ON_COMMAND(ID_PROJECT_CALENDAR, OnProjectCalendar)
ON_UPDATE_COMMAND_UI(ID_PROJECT_CALENDAR, OnUpdateProjectCalendar)
ON_COMMAND(ID_PROJECT_INFORMATION, OnProjectInformation)
ON_UPDATE_COMMAND_UI(ID_PROJECT_INFORMATION, OnUpdateProjectCalendar)
ON_COMMAND(ID_TASK_INFORMATION, OnTaskInformation)
ON_UPDATE_COMMAND_UI(ID_TASK_INFORMATION, OnUpdateTaskInformation)
ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

namespace {

struct ToolBarInfo
{
    CMainFrame::ToolBar bar;
    UINT id;
    UINT name;
};

// In the order they are created.
const ToolBarInfo kToolBars[] = {
    {CMainFrame::kDisplay, IDR_TB_DISPLAY, IDS_TB_DISPLAY},
    {CMainFrame::kStandard, IDR_TB_STANDARD, IDS_TB_STANDARD},
    {CMainFrame::kFormatting, IDR_TB_FORMATTING, IDS_TB_FORMATTING},
    {CMainFrame::kObject, IDR_TB_OBJECT, IDS_TB_OBJECT},
    {CMainFrame::kTimeline, IDR_TB_TIMELINE, IDS_TB_TIMELINE},
    {CMainFrame::kFilter, IDR_TB_FILTER, IDS_TB_FILTER},
    {CMainFrame::kGantt, IDR_TB_GANTT, IDS_TB_GANTT},
};

// The toolbar each switch of the toolbar list shows and hides.
const struct
{
    UINT nID;
    CMainFrame::ToolBar bar;
} kToolBarSwitches[] = {
    {ID_VIEW_TB_STANDARD, CMainFrame::kStandard},     {ID_VIEW_TB_DISPLAY, CMainFrame::kDisplay},
    {ID_VIEW_TB_FORMATTING, CMainFrame::kFormatting}, {ID_VIEW_TB_OBJECT, CMainFrame::kObject},
    {ID_VIEW_TB_FILTER, CMainFrame::kFilter},         {ID_VIEW_TB_TIMELINE, CMainFrame::kTimeline},
    {ID_VIEW_TB_GANTT, CMainFrame::kGantt},
};

int SwitchedToolBar(UINT nID)
{
    for (const auto& entry : kToolBarSwitches)
        if (entry.nID == nID)
            return entry.bar;
    return -1;
}

struct PanelInfo
{
    UINT caption;
    UINT barId;
};

// By CMainFrame::Panel.
const PanelInfo kPanels[] = {
    {IDS_PANEL_TIMELINE_OUTLINE, ID_VIEW_TIMELINE_OUTLINE},
    {IDS_PANEL_PROPERTIES, ID_BAR_PROPERTIES},
    {IDS_PANEL_OBJECTLIST, ID_BAR_OBJECTLIST},
    {IDS_PANEL_TASKINFO, ID_VIEW_TASKINFO},
    {IDS_PANEL_MULTIMEDIA, ID_BAR_MULTIMEDIA},
    {IDS_PANEL_ICONS, ID_BAR_ICONS},
    {IDS_PANEL_OVERVIEW, ID_VIEW_OVERVIEW},
    {IDS_PANEL_TEXTNOTE, ID_VIEW_TEXTNOTE},
};

const DWORD kHolderTabStyle = 0x20;
const DWORD kHolderBarStyle = 0x4B;

} // namespace

CString CMainFrame::LoadText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

namespace {

// A topic marker's picture: the bitmap with a pixel of room around it, its white transparent.
Gdiplus::Image* LoadMarkerPicture(UINT nID)
{
    HBITMAP hBitmap =
        ::LoadBitmap(AfxFindResourceHandle(MAKEINTRESOURCE(nID), RT_BITMAP), MAKEINTRESOURCE(nID));
    if (!hBitmap)
        return nullptr;
    Gdiplus::Bitmap source(hBitmap, nullptr);
    ::DeleteObject(hBitmap);
    const int nWidth = static_cast<int>(source.GetWidth());
    const int nHeight = static_cast<int>(source.GetHeight());
    if (nWidth == 0 || nHeight == 0)
        return nullptr;
    Gdiplus::Bitmap picture(nWidth + 2, nHeight + 2, Gdiplus::PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&picture);
        Gdiplus::ImageAttributes attributes;
        attributes.SetColorKey(Gdiplus::Color(0x00FFFFFF), Gdiplus::Color(0xFFFFFFFF));
        graphics.DrawImage(&source, Gdiplus::Rect(1, 1, nWidth, nHeight), 0, 0, nWidth, nHeight,
                           Gdiplus::UnitPixel, &attributes);
    }
    return picture.Clone();
}

} // namespace

CMainFrame::CMainFrame()
{
    g_pMainFrame = this;
    IMapFrame::Install(this);
    // Shared by every map view's object dots and comment markers.
    if (!CObjectDot::m_pImage)
        CObjectDot::m_pImage = LoadMarkerPicture(IDB_OBJECT_DOT);
    if (!CTextNote::m_pImage)
        CTextNote::m_pImage = LoadMarkerPicture(IDB_TEXT_NOTE);
}

CMainFrame::~CMainFrame()
{
    delete m_pFullScreenToolbar;
    delete m_pOptions;
    if (GetBCGColors() == m_pColors)
        SetBCGColors(nullptr);
    delete m_pColors;
    delete CObjectDot::m_pImage;
    CObjectDot::m_pImage = nullptr;
    delete CTextNote::m_pImage;
    CTextNote::m_pImage = nullptr;
    if (g_pMainFrame == this)
        g_pMainFrame = nullptr;
    IMapFrame::Uninstall(this);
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
    return CBCGPMDIFrameWnd::PreCreateWindow(cs);
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    COptionsDlg* pOptions = GetOptionsDialog(this);
    m_bAdvancedDocking = pOptions->m_bAdvancedDocking;
    m_wndMenuBar.m_bAdvancedDocking = m_bAdvancedDocking;
    if (CBCGPMDIFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager2003));
    EnableMDITabs(TRUE, FALSE, CBCGPTabWnd::LOCATION_TOP, FALSE, CBCGPTabWnd::STYLE_3D_SCROLLED);
    m_pColors = new CBCGColors;
    SetBCGColors(m_pColors);
    m_pColors->Refresh(this);
    m_dropTarget.Register(this);
    DragAcceptFiles(FALSE);

    if (!m_wndMenuBar.Create(this))
        return -1;
    m_wndMenuBar.SetBarStyle(m_wndMenuBar.GetBarStyle() | CBRS_SIZE_DYNAMIC | CBRS_TOOLTIPS
                             | CBRS_FLYBY);

    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                                      ID_INDICATOR_SCRL};
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 4))
        return -1;
    if (!CreateToolBars())
        return -1;

    // The frame owns the one options object from here on.
    m_pOptions = pOptions;

    if (!(m_bAdvancedDocking ? CreateAdvancedPanels() : CreateSimplePanels()))
        return -1;
    // Before any map loads: topics find their icons in the picture cache by name.
    m_wndIcons.LoadIcons(AfxGetApp()->GetProfileString("Options", "ResourceImagePath", "")
                         + "icons/");

    EnableDocking(CBRS_ALIGN_ANY);
    m_wndMenuBar.EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndMenuBar);
    // The top row reads Standard, Display, Formatting, Object, Filter, then Timeline while a
    // time line is active and Gantt while a Gantt window is: floating, either bar would lie over
    // the map or the task list.
    DockControlBar(&m_wndToolBars[kGantt]);
    DockControlBarLeftOf(&m_wndToolBars[kTimeline], &m_wndToolBars[kGantt]);
    DockControlBarLeftOf(&m_wndToolBars[kFilter], &m_wndToolBars[kTimeline]);
    DockControlBarLeftOf(&m_wndToolBars[kObject], &m_wndToolBars[kFilter]);
    DockControlBarLeftOf(&m_wndToolBars[kFormatting], &m_wndToolBars[kObject]);
    DockControlBarLeftOf(&m_wndToolBars[kDisplay], &m_wndToolBars[kFormatting]);
    DockControlBarLeftOf(&m_wndToolBars[kStandard], &m_wndToolBars[kDisplay]);
    ShowControlBar(&m_wndToolBars[kGantt], FALSE, FALSE, FALSE);
    ShowControlBar(&m_wndToolBars[kTimeline], FALSE, FALSE, FALSE);

    if (m_bAdvancedDocking) {
        DockControlBar(&m_wndHolders[kProperties], AFX_IDW_DOCKBAR_LEFT);
        m_wndHolders[kObjectList].DockToWindow(&m_wndHolders[kProperties], CBRS_ALIGN_BOTTOM);
        m_wndHolders[kTimelineOutline].DockToWindow(&m_wndHolders[kProperties], CBRS_ALIGN_LEFT);
        DockControlBar(&m_wndHolders[kMultimedia], AFX_IDW_DOCKBAR_RIGHT);
        m_wndHolders[kIcons].AttachToTabWnd(&m_wndHolders[kMultimedia], DM_SHOW);
        DockControlBar(&m_wndHolders[kTaskInfo], AFX_IDW_DOCKBAR_RIGHT);
        EnableAutoHideBars(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    } else {
        DockControlBar(&m_wndPanelGroup, AFX_IDW_DOCKBAR_RIGHT);
        DockControlBar(&m_wndOutlineGroup, AFX_IDW_DOCKBAR_LEFT);
    }
    m_wndOverview.FloatControlBar(CRect(50, 50, 200, 200));
    ShowControlBar(&m_wndOverview, FALSE, FALSE, FALSE);
    DockControlBar(&m_wndTextNote, AFX_IDW_DOCKBAR_BOTTOM, CRect(0, 0, 200, 200));

    // The menu bar has no gripper.
    m_wndMenuBar.SetBarStyle(m_wndMenuBar.GetBarStyle() & ~CBRS_GRIPPER);
    EnableFullScreenMainMenu(TRUE);
    ShowTimelinePanels(CMindMapBaseDoc::NOTICE_ACTIVATED);
    return 0;
}

CWnd& CMainFrame::PanelWnd(int nPanel)
{
    if (nPanel == kMultimedia)
        return m_wndShelf;
    if (nPanel == kObjectList)
        return m_wndObjects;
    if (nPanel == kTimelineOutline)
        return m_wndOutlinePanel;
    if (nPanel == kIcons)
        return m_wndIcons;
    if (nPanel == kTaskInfo)
        return m_wndTimeInfo;
    return nPanel == kProperties ? m_wndProperties : m_wndPanels[nPanel];
}

CWnd* CMainFrame::GetPanelWindow(int nPanel)
{
    if (nPanel < 0 || nPanel >= kHolderCount || !PanelWnd(nPanel).GetSafeHwnd())
        return nullptr;
    return &PanelWnd(nPanel);
}

void CMainFrame::SetPropertyTarget(CView* pView)
{
    m_pPropertyTarget = pView;
    m_wndProperties.SetTarget(pView);
}

void CMainFrame::ClearPropertiesPanel()
{
    m_wndProperties.SetPropertiesDocument(nullptr);
    m_wndProperties.RebuildTabs();
}

bool CMainFrame::CreatePanelWindow(int nPanel, CWnd* pParent)
{
    const CString windowClass = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW),
                                                    reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    // The icon library scrolls when its grid is taller than the panel.
    const DWORD style = WS_CHILD | WS_VISIBLE | (nPanel == kIcons ? WS_VSCROLL : 0);
    return PanelWnd(nPanel).CreateEx(0, windowClass, LoadText(kPanels[nPanel].caption), style,
                                     CRect(0, 0, 200, 200), pParent, kPanels[nPanel].barId)
           != FALSE;
}

bool CMainFrame::CreateAdvancedPanels()
{
    for (int i = 0; i < kHolderCount; ++i) {
        CAdvancedPanelHolder& holder = m_wndHolders[i];
        if (!holder.Create(LoadText(kPanels[i].caption), this, CRect(0, 0, 200, 200), TRUE,
                           kPanels[i].barId, WS_CHILD | WS_VISIBLE | CBRS_LEFT, kHolderTabStyle,
                           kHolderBarStyle)
            || !CreatePanelWindow(i, &holder))
            return false;
        holder.EnableDocking(CBRS_ALIGN_ANY);
        holder.m_pPanel = &PanelWnd(i);
    }
    for (int i = kOverview; i < kPanelCount; ++i) {
        CBCGPDockingControlBar& bar =
            i == kOverview ? static_cast<CBCGPDockingControlBar&>(m_wndOverview) : m_wndTextNote;
        if (!bar.Create(LoadText(kPanels[i].caption), this, CRect(0, 0, 200, 200), TRUE,
                        kPanels[i].barId, WS_CHILD | WS_VISIBLE | CBRS_LEFT, kHolderTabStyle,
                        kHolderBarStyle))
            return false;
        bar.EnableDocking(CBRS_ALIGN_ANY);
    }
    return true;
}

bool CMainFrame::CreateSimplePanels()
{
    if (!m_wndOutlineGroup.Create(LoadText(IDS_PANEL_TIMELINE_OUTLINE), this, CSize(200, 200),
                                  FALSE, ID_BAR_OUTLINE_GROUP, WS_CHILD | CBRS_LEFT)
        || !m_wndPanelGroup.Create(LoadText(IDS_PANEL_GENERAL), this, CSize(200, 200), FALSE,
                                   ID_BAR_PANEL_GROUP, WS_CHILD | WS_VISIBLE | CBRS_RIGHT))
        return false;
    m_wndOutlineGroup.EnableDocking(CBRS_ALIGN_LEFT);
    m_wndPanelGroup.EnableDocking(CBRS_ALIGN_RIGHT);

    const int outline = m_wndOutlineGroup.AddTab(IDS_PANEL_TIMELINE_OUTLINE);
    const int general = m_wndPanelGroup.AddTab(IDS_PANEL_GENERAL);
    const int multimedia = m_wndPanelGroup.AddTab(IDS_PANEL_MULTIMEDIA);
    const int taskInfo = m_wndPanelGroup.AddTab(IDS_PANEL_TASKINFO);
    const struct
    {
        Panel panel;
        CTabToolbar* pGroup;
        int tab;
        UINT title;
    } panels[] = {
        {kTimelineOutline, &m_wndOutlineGroup, outline, IDS_PANEL_TIMELINE_OUTLINE},
        {kObjectList, &m_wndPanelGroup, general, IDS_PANEL_OBJECTLIST},
        {kProperties, &m_wndPanelGroup, general, IDS_PANEL_PROPERTIES},
        {kMultimedia, &m_wndPanelGroup, multimedia, IDS_PANEL_CATALOGUE},
        {kIcons, &m_wndPanelGroup, multimedia, IDS_PANEL_ICONS},
        {kTaskInfo, &m_wndPanelGroup, taskInfo, IDS_PANEL_TASKINFO},
    };
    for (const auto& entry : panels) {
        if (!CreatePanelWindow(entry.panel, entry.pGroup))
            return false;
        PanelWnd(entry.panel).ShowWindow(SW_HIDE);
        entry.pGroup->AddPanel(entry.tab, &PanelWnd(entry.panel), entry.title);
    }
    const CString base = RegistryBase();
    m_wndOutlineGroup.LoadPanelLayout(ID_BAR_OUTLINE_GROUP, base);
    m_wndPanelGroup.LoadPanelLayout(ID_BAR_PANEL_GROUP, base);

    if (!m_wndOverview.Create(LoadText(IDS_PANEL_OVERVIEW), this, CRect(500, 500, 700, 700), TRUE,
                              ID_VIEW_OVERVIEW, WS_CHILD | WS_VISIBLE | CBRS_LEFT)
        || !m_wndTextNote.Create(LoadText(IDS_PANEL_TEXTNOTE), this, CRect(0, 0, 200, 200), TRUE,
                                 ID_VIEW_TEXTNOTE, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM))
        return false;
    m_wndOverview.EnableDocking(CBRS_ALIGN_ANY);
    m_wndTextNote.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    return true;
}

CString CMainFrame::RegistryBase()
{
    CBCGPWorkspace* pWorkspace = CBCGPWorkspace::GetCurrent();
    return pWorkspace ? CString(pWorkspace->GetRegistryBase()) : CString();
}

bool CMainFrame::CreateToolBars()
{
    for (const ToolBarInfo& info : kToolBars) {
        CBCGPToolBar& bar = m_wndToolBars[info.bar];
        if (!bar.CreateEx(this, TBSTYLE_FLAT,
                          WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY,
                          CRect(1, 1, 1, 1), info.id)
            || !bar.LoadToolBar(info.id))
            return false;
        bar.SetWindowText(LoadText(info.name));
        bar.EnableDocking(CBRS_ALIGN_TOP);
    }
    return true;
}

LRESULT CMainFrame::OnToolbarMenu(WPARAM, LPARAM lParam)
{
    HMENU hMenus = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_STATE_POPUPS));
    if (!hMenus)
        hMenus = ::LoadMenu(::GetModuleHandleA(nullptr), MAKEINTRESOURCE(IDR_STATE_POPUPS));
    HMENU hList = hMenus ? ::GetSubMenu(hMenus, IDR_STATE_POPUP_TOOLBARS) : nullptr;
    if (hList) {
        // The kit's customisation dialog is not offered.
        ::DeleteMenu(hList, ID_VIEW_TB_CUSTOMIZE, MF_BYCOMMAND);
        const int nLast = ::GetMenuItemCount(hList) - 1;
        if (nLast >= 0
            && (::GetMenuState(hList, static_cast<UINT>(nLast), MF_BYPOSITION) & MF_SEPARATOR))
            ::DeleteMenu(hList, static_cast<UINT>(nLast), MF_BYPOSITION);
        auto* pPopup = new CBCGPPopupMenu;
        pPopup->Create(this, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)),
                       hList, FALSE, FALSE);
    }
    if (hMenus)
        ::DestroyMenu(hMenus);
    return 0;
}

BOOL CMainFrame::OnToolbarSwitch(UINT nID)
{
    const int nBar = SwitchedToolBar(nID);
    if (nBar < 0 || !m_wndToolBars[nBar].GetSafeHwnd())
        return FALSE;
    CBCGPToolBar& bar = m_wndToolBars[nBar];
    ShowControlBar(&bar, !bar.IsVisible(), FALSE, FALSE);
    // The time-line switch lets the command go on to whoever else takes it.
    return nID == ID_VIEW_TB_TIMELINE ? FALSE : TRUE;
}

void CMainFrame::OnUpdateToolbarSwitch(CCmdUI* pCmdUI)
{
    const int nBar = SwitchedToolBar(pCmdUI->m_nID);
    if (nBar < 0 || !m_wndToolBars[nBar].GetSafeHwnd()) {
        pCmdUI->Enable(FALSE);
        return;
    }
    BOOL bEnable = TRUE;
    if (nBar == kTimeline) {
        bEnable = FALSE; // time-line maps come with the map styles
    } else if (nBar == kGantt) {
        CMindMapDoc* pDoc = GetActiveMindMapDoc();
        bEnable = pDoc && pDoc->GetCurrentView() == IDocumentView::VIEW_GANTT;
    }
    pCmdUI->Enable(bEnable);
    pCmdUI->SetCheck(m_wndToolBars[nBar].IsVisible() ? 1 : 0);
}

LRESULT CMainFrame::OnResetToolbar(WPARAM wParam, LPARAM)
{
    switch (static_cast<UINT>(wParam)) {
    case IDR_TB_STANDARD:
        m_wndToolBars[kStandard].ReplaceButton(ID_EDIT_UNDO_STEP,
                                               CUndoButton(ID_EDIT_UNDO_STEP, LoadText(IDS_UNDO)));
        m_wndToolBars[kStandard].ReplaceButton(ID_EDIT_REDO_STEP,
                                               CUndoButton(ID_EDIT_REDO_STEP, LoadText(IDS_REDO)));
        break;
    case IDR_TB_FORMATTING: {
        CBCGPToolbarFontCombo font(ID_FONT_COMBO, -1, TRUETYPE_FONTTYPE, DEFAULT_CHARSET,
                                   CBS_DROPDOWN);
        m_wndToolBars[kFormatting].ReplaceButton(ID_FONT_COMBO, font);
        m_fontNames.clear();
        for (int i = 0; i < font.GetCount(); ++i)
            m_fontNames.emplace_back(font.GetItem(i));
        CBCGPToolbarFontSizeCombo size(ID_FONT_SIZE_COMBO, -1, CBS_DROPDOWN, 50);
        for (const char* item : {"6", "8", "10", "12", "14", "16", "24", "36", "48"})
            size.AddItem(item);
        m_wndToolBars[kFormatting].ReplaceButton(ID_FONT_SIZE_COMBO, size);
        break;
    }
    case IDR_TB_DISPLAY: {
        CBCGPToolbarComboBoxButton zoom(ID_ZOOM_COMBO, -1, CBS_DROPDOWN, 60);
        for (const char* item :
             {"10%", "25%", "50%", "75%", "100%", "150%", "200%", "300%", "400%"})
            zoom.AddItem(item);
        m_wndToolBars[kDisplay].ReplaceButton(ID_ZOOM_COMBO, zoom);
        break;
    }
    default:
        break;
    }
    return 0;
}

LRESULT CMainFrame::OnThemeChanged(WPARAM, LPARAM)
{
    if (m_pColors)
        m_pColors->Refresh(this);
    return 1;
}

void CMainFrame::OnUndoList()
{
    ShowUndoList(false);
}

void CMainFrame::OnRedoList()
{
    ShowUndoList(true);
}

void CMainFrame::ShowUndoList(bool bRedo)
{
    CBCGPToolBar& bar = m_wndToolBars[kStandard];
    const int index = bar.CommandToIndex(bRedo ? ID_EDIT_REDO_STEP : ID_EDIT_UNDO_STEP);
    CFrameWnd* pChild = GetActiveFrame();
    CView* pView = pChild && pChild != this ? pChild->GetActiveView() : nullptr;
    if (index < 0 || !pView)
        return;
    CRect anchor = bar.GetButton(index)->Rect();
    bar.ClientToScreen(&anchor);
    anchor.OffsetRect(0, anchor.Height() - 2);
    CUndoView& list = bRedo ? m_wndRedoList : m_wndUndoList;
    if (!list.GetSafeHwnd()
        && !list.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD, CRect(0, 0, 10, 10), this,
                          bRedo ? ID_EDIT_REDO_LIST : ID_EDIT_UNDO_LIST))
        return;
    list.SetTarget(pView, bRedo ? WM_NODARA_REDO_STEPS : WM_NODARA_UNDO_STEPS);
    list.DeleteAllItems();
    CStringArray descriptions;
    if (auto* pUndo = dynamic_cast<CUndoManager*>(pView->GetDocument())) {
        if (bRedo)
            pUndo->GetRedoDescription(descriptions);
        else
            pUndo->GetUndoDescription(descriptions);
    }
    for (INT_PTR i = 0; i < descriptions.GetSize(); ++i)
        list.InsertItem(static_cast<int>(i), descriptions[i]);
    list.SetText(LoadText(bRedo ? IDS_REDO_ACTIONS : IDS_UNDO_ACTIONS));
    list.UpdateSize();
    auto* pPopup = new CPopup;
    pPopup->Display(&list, pView, anchor, list.GetSink(), 0, 0);
}

CBCGPToolbarComboBoxButton* CMainFrame::FindCombo(UINT nID)
{
    CObList buttons;
    CBCGPToolBar::GetCommandButtons(nID, buttons);
    for (POSITION pos = buttons.GetHeadPosition(); pos;)
        if (auto* pCombo = dynamic_cast<CBCGPToolbarComboBoxButton*>(buttons.GetNext(pos)))
            return pCombo;
    return nullptr;
}

void CMainFrame::OnDestroy()
{
    DestroyFullScreenToolbar();
    if (m_pFindReplaceDlg && m_pFindReplaceDlg->GetSafeHwnd())
        m_pFindReplaceDlg->DestroyWindow();
    m_pFindReplaceDlg = nullptr;
    // Maps still open must not notify a frame that is gone.
    if (CWinApp* pApp = AfxGetApp()) {
        for (POSITION tpl = pApp->GetFirstDocTemplatePosition(); tpl;) {
            CDocTemplate* pTemplate = pApp->GetNextDocTemplate(tpl);
            for (POSITION pos = pTemplate->GetFirstDocPosition(); pos;)
                if (auto* pDoc = dynamic_cast<CMindMapDoc*>(pTemplate->GetNextDoc(pos)))
                    pDoc->RemoveObserver(this);
        }
    }
    m_pCurrentDoc = nullptr;
    // Both groups keep their tab and sizes for the next start.
    if (!m_bAdvancedDocking && m_wndOutlineGroup.GetSafeHwnd()) {
        m_wndOutlineGroup.SavePanelLayout(RegistryBase());
        m_wndPanelGroup.SavePanelLayout(RegistryBase());
    }
    CBCGPMDIFrameWnd::OnDestroy();
}

namespace {

std::vector<CDocument*> OpenDocuments(CWinApp& app)
{
    std::vector<CDocument*> documents;
    for (POSITION tpl = app.GetFirstDocTemplatePosition(); tpl;) {
        CDocTemplate* pTemplate = app.GetNextDocTemplate(tpl);
        for (POSITION pos = pTemplate->GetFirstDocPosition(); pos;)
            documents.push_back(pTemplate->GetNextDoc(pos));
    }
    return documents;
}

} // namespace

bool CMainFrame::CloseModifiedDocuments()
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return true;
    std::vector<CDocument*> modified;
    for (CDocument* pDoc : OpenDocuments(*pApp))
        if (pDoc->IsModified())
            modified.push_back(pDoc);
    for (CDocument* pDoc : modified) {
        pDoc->OnCloseDocument();
        const std::vector<CDocument*> open = OpenDocuments(*pApp);
        if (std::find(open.begin(), open.end(), pDoc) != open.end())
            return false; // kept: the user cancelled, or the save failed
    }
    return true;
}

void CMainFrame::OnClose()
{
    // Each document decides about saving; the frame only goes when none stays open. The maps
    // with changes are asked about first, so that a Cancel leaves every map open.
    CWinApp* pApp = AfxGetApp();
    if (pApp && !pApp->SaveAllModified())
        return;
    if (!CloseModifiedDocuments())
        return;
    if (pApp)
        pApp->CloseAllDocuments(FALSE);
    if (pApp && pApp->GetOpenDocumentCount() > 0)
        return;
    CBCGPMDIFrameWnd::OnClose();
}

// The session ends (log-off, a plain kill): the system gives a few seconds and no answer to a
// question would be heard, whatever dialog is open. Nothing is asked; every map's changes wait
// in its recovery copy for the next start.
BOOL CMainFrame::OnQueryEndSession()
{
    return TRUE;
}

void CMainFrame::OnEndSession(BOOL bEnding)
{
    if (!bEnding)
        return;
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    // The documents stay: closing one would delete the copy just written.
    for (POSITION pos = pApp->GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* pTemplate = pApp->GetNextDocTemplate(pos);
        for (POSITION docPos = pTemplate->GetFirstDocPosition(); docPos;)
            if (auto* pMap = dynamic_cast<CMindMapDoc*>(pTemplate->GetNextDoc(docPos)))
                pMap->KeepForNextStart();
    }
    pApp->ExitInstance();
}

void CMainFrame::UpdatePanels(UINT nFlags)
{
    CMindMapDoc* pDocument = GetActiveMindMapDoc();
    if (!pDocument)
        return;
    if ((nFlags & kUpdateOverview) && m_wndOverview.GetSafeHwnd()
        && m_wndOverview.GetDocument() == pDocument)
        m_wndOverview.RedrawMap();
    if ((nFlags & kUpdateProperties) && m_pCurrentMapView && m_wndProperties.GetSafeHwnd())
        m_wndProperties.RebuildTabs();
    if ((nFlags & kUpdateObjects) && m_wndObjects.GetSafeHwnd()) {
        m_wndObjects.SetDocument(pDocument);
        m_wndObjects.UpdateObjectList(pDocument);
    }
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

CFindReplaceDlg* CMainFrame::GetFindReplaceDlg(BOOL bCreate)
{
    if (m_pFindReplaceDlg || !bCreate)
        return m_pFindReplaceDlg;
    auto* pDialog = new CFindReplaceDlg;
    pDialog->m_fr.lpTemplateName = MAKEINTRESOURCE(IDD_FIND_REPLACE);
    if (!pDialog->Create(FALSE, "", "", FR_HIDEUPDOWN | FR_ENABLETEMPLATE, this)) {
        delete pDialog; // never made a window, so it cannot delete itself
        return nullptr;
    }
    m_pFindReplaceDlg = pDialog;
    return m_pFindReplaceDlg;
}

void CMainFrame::OnSaveAsTemplate()
{
    CMindMapDoc* pDoc = GetActiveMindMapDoc();
    if (!pDoc)
        return;
    CSaveAsTemplateDlg dialog(this);
    dialog.SetDocument(pDoc);
    dialog.DoModal();
}

void CMainFrame::OnPackAndGo()
{
    CMindMapDoc* pDoc = GetActiveMindMapDoc();
    if (!pDoc)
        return;
    pDoc->SetHoverObject(nullptr);
    CPackNGoDlg dialog(this);
    dialog.SetDocument(pDoc);
    dialog.DoModal();
}

void CMainFrame::OnUpdateSaveAsTemplate(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetActiveMindMapDoc() != nullptr);
}

LRESULT CMainFrame::OnFindReplace(WPARAM wParam, LPARAM lParam)
{
    CFindReplaceDialog* pDialog = CFindReplaceDialog::GetNotifier(lParam);
    if (CMindMapDoc* pDoc = GetActiveMindMapDoc())
        if (CWnd* pView = pDoc->GetFirstEnabledView())
            pView->SendMessage(WM_NODARA_FIND_REPLACE, wParam, lParam);
    if (pDialog && pDialog == m_pFindReplaceDlg && pDialog->IsTerminating())
        m_pFindReplaceDlg = nullptr;
    return 0;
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
    // Every copy of the box shows it: the Display toolbar's and any other bar's.
    CObList buttons;
    CBCGPToolBar::GetCommandButtons(ID_ZOOM_COMBO, buttons);
    for (POSITION pos = buttons.GetHeadPosition(); pos;)
        if (auto* pZoom = dynamic_cast<CBCGPToolbarComboBoxButton*>(buttons.GetNext(pos)))
            pZoom->SetText(text);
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
    const CBCGPToolbarComboBoxButton* pZoom = FindCombo(ID_ZOOM_COMBO);
    return ClampZoom(static_cast<int>(StringToLong(pZoom ? pZoom->GetText() : m_strZoomText)));
}

void CMainFrame::SaveBarState()
{
    if (CBCGPWorkspace* pWorkspace = CBCGPWorkspace::GetCurrent())
        pWorkspace->SaveState(this);
    if (!m_bAdvancedDocking) {
        m_wndOutlineGroup.SavePanelLayout(RegistryBase());
        m_wndPanelGroup.SavePanelLayout(RegistryBase());
    }
}

void CMainFrame::ShowTimelinePanels(UINT code)
{
    if (m_pCurrentDoc && GetTimeLineDocumentNode(m_pCurrentDoc)) {
        // Only a change of map, view, style, time type or undo step brings them back, so a
        // person who closed them keeps them closed while editing.
        switch (code) {
        case CMindMapBaseDoc::NOTICE_AFTER_UNDO:
        case CMindMapBaseDoc::NOTICE_AFTER_REDO:
        case CMindMapBaseDoc::NOTICE_AFTER_DOCUMENT_NODE:
        case CMindMapBaseDoc::NOTICE_OPENED:
        case CMindMapBaseDoc::NOTICE_ACTIVATED:
        case CMindMapBaseDoc::NOTICE_AFTER_TIME_TYPE:
        case CMindMapBaseDoc::NOTICE_AFTER_VIEW_SWITCH:
            break;
        default:
            return;
        }
        if (m_bAdvancedDocking)
            ShowPanel(&PanelWnd(kTimelineOutline), TRUE);
        else if (m_wndOutlineGroup.GetSafeHwnd() && !m_wndOutlineGroup.IsWindowVisible())
            ShowControlBar(&m_wndOutlineGroup, TRUE, FALSE, FALSE);
        if (m_wndToolBars[kTimeline].GetSafeHwnd())
            ShowControlBar(&m_wndToolBars[kTimeline], TRUE, FALSE, FALSE);
    } else {
        if (m_bAdvancedDocking)
            ShowPanel(&PanelWnd(kTimelineOutline), FALSE);
        else if (m_wndOutlineGroup.GetSafeHwnd() && m_wndOutlineGroup.IsWindowVisible())
            ShowControlBar(&m_wndOutlineGroup, FALSE, FALSE, FALSE);
        if (m_wndToolBars[kTimeline].GetSafeHwnd() && m_wndToolBars[kTimeline].IsWindowVisible())
            ShowControlBar(&m_wndToolBars[kTimeline], FALSE, FALSE, FALSE);
    }
    if (m_wndOutlinePanel.GetSafeHwnd())
        m_wndOutlinePanel.PostMessage(WM_NODARA_REFRESH_OUTLINE_PANEL);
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
    if (m_wndOverview.GetSafeHwnd()) {
        m_wndOverview.SetDocument(m_pCurrentDoc);
        m_wndOverview.UpdateView();
    }
    if (m_pCurrentDoc) {
        POSITION pos = m_pCurrentDoc->GetFirstViewPosition();
        while (pos) {
            CView* pView = m_pCurrentDoc->GetNextView(pos);
            if (pView && pView->IsWindowEnabled()) {
                pView->PostMessage(WM_NODARA_ZOOM,
                                   static_cast<WPARAM>(m_pCurrentDoc->GetZoomFactor()));
                break;
            }
        }
        if (!m_pCurrentDoc->IsObserver(this))
            m_pCurrentDoc->AddObserver(this);
        m_pCurrentDoc->NotifyObservers(CMindMapBaseDoc::NOTICE_ACTIVATED);
    }
    NotifyObservers(CMindMapBaseDoc::NOTICE_ACTIVATED);
    ShowTimelinePanels(CMindMapBaseDoc::NOTICE_ACTIVATED);
    return 0;
}

void CMainFrame::OnNotify(unsigned int code)
{
    // The time info panel shows the selected branch's values, which any recorded change, undo
    // or redo may have changed, also one made in a dialog such as the task information.
    if ((code == CMindMapBaseDoc::NOTICE_MODIFIED || code == CMindMapBaseDoc::NOTICE_AFTER_UNDO
         || code == CMindMapBaseDoc::NOTICE_AFTER_REDO)
        && m_wndTimeInfo.GetSafeHwnd() && m_wndTimeInfo.IsWindowVisible())
        m_wndTimeInfo.PostMessage(CSelectSet::WM_SELECTION_NOTICE, CSelectSet::SELECTION_SET_NOW);
    switch (code) {
    case CMindMapBaseDoc::NOTICE_AFTER_UNDO:
    case CMindMapBaseDoc::NOTICE_AFTER_REDO:
    case CMindMapBaseDoc::NOTICE_AFTER_DOCUMENT_NODE:
    case CMindMapBaseDoc::NOTICE_OPENED:
    case CMindMapBaseDoc::NOTICE_ACTIVATED:
    case CMindMapBaseDoc::NOTICE_AFTER_TIME_TYPE:
    case CMindMapBaseDoc::NOTICE_AFTER_VIEW_SWITCH:
        ShowTimelinePanels(code);
        if (m_pCurrentDoc) {
            CString zoom;
            zoom.Format("%d%s", m_pCurrentDoc->GetZoomFactor(), "%");
            SetZoomComboText(zoom);
            ShowControlBar(&m_wndToolBars[kGantt],
                           m_pCurrentDoc->GetCurrentView() == IDocumentView::VIEW_GANTT, FALSE,
                           FALSE);
        } else {
            ShowControlBar(&m_wndToolBars[kGantt], FALSE, FALSE, FALSE);
        }
        break;
    case CMindMapBaseDoc::NOTICE_CLOSING:
        // A map is closing: it may be the current one, which must not be read once it is gone;
        // the current map is found again after the close.
        m_pCurrentDoc = nullptr;
        if (m_wndOverview.GetSafeHwnd())
            m_wndOverview.SetDocument(nullptr);
        // Its Gantt tools go with it; the map found next shows them again when it has a Gantt
        // window. With no map left nothing else would put them away.
        if (m_wndToolBars[kGantt].GetSafeHwnd())
            ShowControlBar(&m_wndToolBars[kGantt], FALSE, FALSE, FALSE);
        if (m_hWnd)
            PostMessage(WM_NODARA_CHILD_ACTIVATED);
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
    auto* pDoc = dynamic_cast<CMindMapDoc*>(pApp ? pApp->OpenDocumentFile(path) : nullptr);
    GUID id{};
    if (pDoc && !objectId.IsEmpty() && vault::GuidFromString(objectId, id)) {
        if (auto* pObject = dynamic_cast<CDisplayableObject*>(pDoc->GetObjectA(id))) {
            pDoc->CSelectSet::Clear(false);
            pDoc->ToggleSelect(pObject, true);
        }
    }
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
    // The drop handle is the block itself, not its locked bytes.
    auto hDrop = static_cast<HDROP>(hData);
    const UINT count = DragQueryFile(hDrop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFile(hDrop, i, nullptr, 0);
        CString name;
        DragQueryFile(hDrop, i, name.GetBuffer(static_cast<int>(length) + 1), length + 1);
        name.ReleaseBuffer();
        if (IsOpenableFile(name))
            files.push_back(name);
    }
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

void CMainFrame::SetFontComboText(LPCTSTR face)
{
    auto* pFont = dynamic_cast<CBCGPToolbarFontCombo*>(FindCombo(ID_FONT_COMBO));
    // Setting the box's text, even to what it shows, takes the keyboard from the map's editor.
    if (!pFont || pFont->IsDroppedDown() || pFont->GetText() == (face ? face : ""))
        return;
    if (!face || !*face)
        pFont->SetText("");
    else if (!pFont->SetFont(face, DEFAULT_CHARSET))
        pFont->SetText(face); // a face this machine lacks is still the topic's font
}

void CMainFrame::SetFontSizeComboText(LPCTSTR text)
{
    CBCGPToolbarComboBoxButton* pSize = FindCombo(ID_FONT_SIZE_COMBO);
    // What a person types into the box stays there until Enter applies it.
    if (pSize && !pSize->IsDroppedDown() && !pSize->IsOwnerOf(::GetFocus())
        && pSize->GetText() != (text ? text : ""))
        pSize->SetText(text);
}

void CMainFrame::ApplyFontSizeCombo()
{
    if (const CBCGPToolbarComboBoxButton* pSize = FindCombo(ID_FONT_SIZE_COMBO)) {
        const long size = StringToLong(pSize->GetText());
        if (size >= 5 && size <= 99)
            SendPropertyChange(PROP_FONT_SIZE, FormatDecimal(static_cast<int>(size)));
    }
}

void CMainFrame::SendPropertyChange(LPCTSTR key, const CString& value)
{
    CFrameWnd* pChild = GetActiveFrame();
    CView* pView = pChild && pChild != this ? pChild->GetActiveView() : nullptr;
    if (!pView)
        return;
    CPropertyChangeRequest request;
    request.name = key;
    request.value = value;
    pView->SendMessage(WM_NODARA_PROPERTY_CHANGE, reinterpret_cast<WPARAM>(&request), 0);
}

CView* CMainFrame::GetActiveChildView()
{
    CFrameWnd* pChild = GetActiveFrame();
    return pChild && pChild != this ? pChild->GetActiveView() : nullptr;
}

bool CMainFrame::RouteFrameCommand(UINT nID, int nCode, CCmdUI* pCmdUI, bool& bContinue)
{
    const bool bUpdate = nCode == CN_UPDATE_COMMAND_UI;
    if (bUpdate && !pCmdUI)
        return false;
    bContinue = true;
    static const struct
    {
        UINT nID;
        ToolBar bar;
    } toolBars[] = {{ID_VIEW_TB_DISPLAY, kDisplay},
                    {ID_VIEW_TB_OBJECT, kObject},
                    {ID_VIEW_TB_FORMATTING, kFormatting},
                    {ID_VIEW_TB_FILTER, kFilter},
                    {ID_VIEW_TB_STANDARD, kStandard}};
    for (const auto& entry : toolBars) {
        if (entry.nID != nID)
            continue;
        CBCGPToolBar& bar = m_wndToolBars[entry.bar];
        const bool bVisible = bar.GetSafeHwnd() && bar.IsWindowVisible();
        if (bUpdate) {
            pCmdUI->Enable(TRUE);
            pCmdUI->SetCheck(bVisible ? 1 : 0);
        } else if (bar.GetSafeHwnd()) {
            ShowControlBar(&bar, !bVisible, FALSE, FALSE);
        }
        bContinue = false;
        return true;
    }
    CView* pView = GetActiveChildView();
    if (nID == ID_POWERPOINT_IMPORT) {
        auto* pApp = dynamic_cast<CMindMapApp*>(AfxGetApp());
        if (bUpdate) {
            pCmdUI->Enable(GetPowerPointVersion() > 8);
        } else if (pApp && pApp->m_pDocManager) {
            pApp->SetNewDocumentTemplate(pApp->GetProfileString("Options", "TemplatePath", "")
                                         + "Clean Mindmap.ndt");
            pApp->m_pDocManager->OnFileNew();
            CMindMapDoc* pDocument = GetActiveMindMapDoc();
            if (pDocument && !CPowerPointImport::ImportIntoMap(pDocument, nullptr))
                pDocument->OnCloseDocument();
        }
        bContinue = false;
        return true;
    }
    if (nID == ID_WORD_IMPORT && !bUpdate) {
        // The import makes a new map of its own from the clean template; one it could not
        // fill is closed again.
        auto* pApp = dynamic_cast<CMindMapApp*>(AfxGetApp());
        if (pApp && pApp->m_pDocManager) {
            pApp->SetNewDocumentTemplate(pApp->GetProfileString("Options", "TemplatePath", "")
                                         + "Clean Mindmap.ndt");
            pApp->m_pDocManager->OnFileNew();
            CMindMapDoc* pDocument = GetActiveMindMapDoc();
            if (pDocument && !CWordImport::ImportIntoMap(pDocument, nullptr, nullptr))
                pDocument->OnCloseDocument();
        }
        bContinue = false;
        return true;
    }
    if (IsExportCommand(nID)) {
        // The starters come with their engines; until then the commands only answer disabled.
        if (bUpdate) {
            ExportCommandState state;
            state.bViewActive = pView != nullptr;
            CMindMapDoc* pDoc = GetActiveMindMapDoc();
            CDisplayableObject* pRoot = pDoc ? pDoc->GetDocumentNode() : nullptr;
            state.bTimeLineMap =
                pRoot && CString(platform::TypeName(typeid(*pRoot))) == "CTimeLineDocumentNode";
            state.bMapOrGanttView =
                FindEnabledView(RUNTIME_CLASS(CMindMapView)) || (pDoc && pDoc->GetGanttView());
            state.nEngines = kPictureEngine;
            if (nID == ID_HTML_QUICK_EXPORT || nID == ID_HTML_EXPORT_WIZARD)
                state.nEngines |= kHtmlEngine;
            if (nID == ID_WORD_QUICK_EXPORT || nID == ID_WORD_ADVANCED_EXPORT
                || nID == ID_WORD_IMPORT) {
                state.nEngines |= kWordEngine;
                state.nWordVersion = GetInstalledWordVersion();
            }
            if (nID == ID_RTF_QUICK_EXPORT || nID == ID_RTF_ADVANCED_EXPORT)
                state.nEngines |= kRtfEngine;
            if (nID == ID_POWERPOINT_QUICK_EXPORT || nID == ID_POWERPOINT_ADVANCED_EXPORT) {
                state.nEngines |= kPowerPointEngine;
                state.nPowerPointVersion = GetPowerPointVersion();
            }
            pCmdUI->Enable(IsExportCommandEnabled(nID, state));
        } else {
            StartExport(nID);
        }
        bContinue = false;
        return true;
    }
    switch (nID) {
    case ID_FONT_SIZE_COMBO:
        // The map views enable the box; its command applies what it shows, and the keyboard
        // goes back to the map.
        if (bUpdate) {
            bContinue = true;
            return false;
        }
        ApplyFontSizeCombo();
        if (pView)
            pView->SetFocus();
        bContinue = false;
        return true;
    case ID_ZOOM_FIT:
        if (bUpdate)
            pCmdUI->Enable(pView != nullptr);
        else if (pView)
            pView->PostMessage(WM_NODARA_ZOOM, 0, 1);
        return true;
    case ID_ZOOM_COMBO: {
        CMindMapDoc* pDoc = GetActiveMindMapDoc();
        if (bUpdate)
            pCmdUI->Enable(pDoc && !pDoc->GetGanttView());
        else if (pView)
            pView->PostMessage(WM_NODARA_ZOOM, static_cast<WPARAM>(GetZoomComboValue()), 0);
        return true;
    }
    case ID_VIEW_OVERVIEW: {
        const bool bVisible = m_wndOverview.GetSafeHwnd() && m_wndOverview.IsWindowVisible();
        if (bUpdate) {
            const bool bMap = FindEnabledView(RUNTIME_CLASS(CMindMapView)) != nullptr;
            if (!bMap && bVisible)
                ShowControlBar(&m_wndOverview, FALSE, FALSE, FALSE);
            pCmdUI->Enable(bMap);
            pCmdUI->SetCheck(bMap && bVisible ? 1 : 0);
        } else if (m_wndOverview.GetSafeHwnd()) {
            ShowControlBar(&m_wndOverview, !bVisible, FALSE, FALSE);
            // A hidden panel left its picture alone; it catches up as it shows.
            if (!bVisible)
                m_wndOverview.UpdateView();
            m_wndOverview.RedrawWindow();
        }
        return true;
    }
    case ID_VIEW_TIMELINE_OUTLINE:
        // The bar's own toggle runs on; the panel fills once it shows.
        if (!bUpdate && m_wndOutlinePanel.GetSafeHwnd())
            m_wndOutlinePanel.PostMessage(WM_NODARA_REFRESH_OUTLINE_PANEL);
        bContinue = true;
        return false;
    case ID_VIEW_TEXTNOTE: {
        const bool bVisible = m_wndTextNote.GetSafeHwnd() && m_wndTextNote.IsWindowVisible();
        if (bUpdate) {
            pCmdUI->Enable(TRUE);
            pCmdUI->SetCheck(bVisible ? 1 : 0);
        } else if (m_wndTextNote.GetSafeHwnd()) {
            ShowControlBar(&m_wndTextNote, !bVisible, FALSE, FALSE);
        }
        return true;
    }
    default:
        return false;
    }
}

void CMainFrame::StartExport(UINT nID)
{
    CMindMapDoc* pDoc = GetActiveChildView() ? GetActiveMindMapDoc() : nullptr;
    if (!pDoc)
        return;
    if (nID == ID_PICTURE_EXPORT) {
        CExportStarter::PictureExport(pDoc);
        return;
    }
    if (nID == ID_WORD_ADVANCED_EXPORT || nID == ID_RTF_ADVANCED_EXPORT) {
        StartAdvancedExport(nID, pDoc);
        return;
    }
    if (nID == ID_POWERPOINT_ADVANCED_EXPORT) {
        CPowerPointExportDlg::AdvancedExport(this, pDoc);
        return;
    }
    if (nID == ID_HTML_QUICK_EXPORT) {
        CExportStarter::QuickHtmlExport(this, pDoc);
        return;
    }
    if (nID == ID_HTML_EXPORT_WIZARD) {
        CHtmlExportWizard::Run(this, pDoc);
        return;
    }
    const char* pszModule = nullptr;
    void (*start)(CWnd*, CMindMapDoc*, CExportStarter::IExportEngine&) = nullptr;
    switch (nID) {
    case ID_WORD_QUICK_EXPORT:
        pszModule = "CWordExport";
        start = &CExportStarter::QuickWordExport;
        break;
    case ID_POWERPOINT_QUICK_EXPORT:
        pszModule = "CPowerPointExport";
        start = &CExportStarter::QuickPowerPointExport;
        break;
    case ID_RTF_QUICK_EXPORT:
        pszModule = "CRtfExport";
        start = &CExportStarter::QuickRtfExport;
        break;
    default:
        return;
    }
    // An engine that has not joined the creator gives no module, and its command does nothing.
    auto* pEngine =
        dynamic_cast<CExportStarter::IExportEngine*>(pDoc->GetExportModule(pszModule, true));
    if (pEngine)
        start(this, pDoc, *pEngine);
}

void CMainFrame::StartAdvancedExport(UINT nID, CMindMapDoc* pDoc)
{
    const bool bWord = nID == ID_WORD_ADVANCED_EXPORT;
    CExportModule* pModule = pDoc->GetExportModule(bWord ? "CWordExport" : "CRtfExport", true);
    auto* pWord = bWord ? dynamic_cast<CWordExport*>(pModule) : nullptr;
    auto* pRtf = bWord ? nullptr : dynamic_cast<CRtfExport*>(pModule);
    if (!pWord && !pRtf)
        return;
    CNode* pNode = CExportStarter::PrepareExport(this, pDoc);
    if (!pNode)
        return;
    // Only a map view can give the map's picture.
    const bool bMapImage = FindEnabledView(RUNTIME_CLASS(CMindMapView)) != nullptr;
    if (pWord) {
        pWord->m_bMapImageAllowed = bMapImage;
        pWord->SetExportNode(pNode);
        if (::GetFileAttributesA(pWord->GetTemplateFile()) == INVALID_FILE_ATTRIBUTES)
            pWord->SetTemplateFile(AfxGetApp()->GetProfileString("Options", "ResourcePath", "")
                                   + "Word/Template 1_word.dot");
        CWordExportDialog dialog(pWord, pNode, this);
        if (dialog.DoModal() != IDOK)
            return;
        pDoc->SaveState(pDoc->GetAppString(IDS_WORD_SETTINGS_SAVED));
        dialog.RunExport(this);
        return;
    }
    pRtf->m_bMapImageAllowed = bMapImage;
    pRtf->SetExportNode(pNode);
    CRtfExportDlg dialog(pRtf, pDoc->CDocument::GetTitle(), this);
    if (dialog.DoModal() == IDOK)
        dialog.RunExport(this);
}

bool CMainFrame::IsExportCommand(UINT nID)
{
    switch (nID) {
    case ID_HTML_QUICK_EXPORT:
    case ID_HTML_EXPORT_WIZARD:
    case ID_WORD_QUICK_EXPORT:
    case ID_WORD_ADVANCED_EXPORT:
    case ID_WORD_EXPORT_BUTTON:
    case ID_POWERPOINT_QUICK_EXPORT:
    case ID_POWERPOINT_ADVANCED_EXPORT:
    case ID_POWERPOINT_EXPORT_BUTTON:
    case ID_RTF_QUICK_EXPORT:
    case ID_RTF_ADVANCED_EXPORT:
    case ID_PICTURE_EXPORT:
    case ID_WORD_IMPORT:
    case ID_PRESENTATION_IMPORT:
        return true;
    default:
        return false;
    }
}

bool CMainFrame::IsExportCommandEnabled(UINT nID, const ExportCommandState& state)
{
    // Word 8 and older cannot take the documents the export writes.
    constexpr int kFirstOfficeVersion = 9;
    const auto has = [&state](ExportEngine engine) { return (state.nEngines & engine) != 0; };
    switch (nID) {
    case ID_HTML_QUICK_EXPORT:
    case ID_HTML_EXPORT_WIZARD:
        return state.bViewActive && has(kHtmlEngine);
    case ID_WORD_QUICK_EXPORT:
    case ID_WORD_ADVANCED_EXPORT:
    case ID_WORD_EXPORT_BUTTON:
        return !state.bTimeLineMap && state.bViewActive && state.nWordVersion >= kFirstOfficeVersion
               && has(kWordEngine);
    case ID_POWERPOINT_QUICK_EXPORT:
    case ID_POWERPOINT_ADVANCED_EXPORT:
    case ID_POWERPOINT_EXPORT_BUTTON:
        return !state.bTimeLineMap && state.bViewActive
               && state.nPowerPointVersion >= kFirstOfficeVersion && has(kPowerPointEngine);
    case ID_RTF_QUICK_EXPORT:
    case ID_RTF_ADVANCED_EXPORT:
        return !state.bTimeLineMap && has(kRtfEngine);
    case ID_PICTURE_EXPORT:
        return state.bMapOrGanttView && has(kPictureEngine);
    case ID_WORD_IMPORT:
        return state.nWordVersion >= kFirstOfficeVersion && has(kWordEngine);
    case ID_PRESENTATION_IMPORT:
        return has(kPresentationEngine);
    default:
        return false;
    }
}

void CMainFrame::OnShortcuts()
{
    AfxGetApp()->WinHelp(8);
}

void CMainFrame::OnOnlineSupport()
{
    ::ShellExecuteA(m_hWnd, "open", "iexplore.exe", LoadText(IDS_SUPPORT_ADDRESS), nullptr,
                    SW_SHOWNORMAL);
}

void CMainFrame::OnHomePage()
{
    ::ShellExecuteA(m_hWnd, "open", "iexplore.exe", LoadText(IDS_HOME_PAGE_ADDRESS), nullptr,
                    SW_SHOWNORMAL);
}

void CMainFrame::OnResetInterface()
{
    if (MessageBox(LoadText(IDS_RESET_INTERFACE_WARNING), LoadText(IDS_WARNING),
                   MB_ICONWARNING | MB_OKCANCEL)
        != IDOK)
        return;
    AfxGetApp()->WriteProfileInt("Options", "ResetToolbars", 1);
    AfxMessageBox(IDS_RESTART_FOR_DOCKING);
}

BOOL CMainFrame::OnDrawMenuImage(CDC* pDC, const CBCGPToolbarMenuButton* pMenuButton,
                                 const CRect& rectImage)
{
    auto* pView = dynamic_cast<CMindMapView*>(m_pCurrentMapView);
    auto* pIcons = pView ? LookupHookT<CStateIcons>(pView) : nullptr;
    if (pIcons && pMenuButton && pIcons->DrawIconItem(pDC, pMenuButton->m_nID, rectImage))
        return TRUE;
    return CBCGPMDIFrameWnd::OnDrawMenuImage(pDC, pMenuButton, rectImage);
}

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The map's resource list, for any map.
    if (nID == ID_RESOURCES && !pHandlerInfo) {
        CMindMapDoc* pDocument = GetActiveMindMapDoc();
        if (nCode == CN_UPDATE_COMMAND_UI) {
            static_cast<CCmdUI*>(pExtra)->Enable(pDocument != nullptr);
            return TRUE;
        }
        if (nCode == CN_COMMAND && pDocument) {
            CResourcesDlg dialog(nullptr, pDocument);
            dialog.DoModal();
            return TRUE;
        }
    }
    bool bContinue = true;
    if (!pHandlerInfo && (nCode == CN_COMMAND || nCode == CN_UPDATE_COMMAND_UI)
        && RouteFrameCommand(nID, nCode, static_cast<CCmdUI*>(pExtra), bContinue)) {
        if (bContinue)
            CBCGPMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
        return TRUE;
    }
    if (CBCGPMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_mapCommands.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_COMMAND && HIWORD(pMsg->wParam) == CBN_SELCHANGE
        && LOWORD(pMsg->wParam) == ID_FONT_SIZE_COMBO) {
        ApplyFontSizeCombo();
        return TRUE;
    }
    if (pMsg->message == WM_COMMAND && HIWORD(pMsg->wParam) == CBN_SELCHANGE
        && LOWORD(pMsg->wParam) == ID_FONT_COMBO) {
        if (auto* pFont = dynamic_cast<CBCGPToolbarFontCombo*>(FindCombo(ID_FONT_COMBO))) {
            const CString face = pFont->GetText();
            pFont->SetFont(face, DEFAULT_CHARSET);
            SendPropertyChange(PROP_FONT_FACE, face);
        }
        return TRUE;
    }
    if (pMsg->message == WM_COMMAND && HIWORD(pMsg->wParam) == CBN_SELCHANGE
        && LOWORD(pMsg->wParam) == ID_ZOOM_COMBO) {
        const CBCGPToolbarComboBoxButton* pZoom = FindCombo(ID_ZOOM_COMBO);
        CFrameWnd* pChild = GetActiveFrame();
        CView* pView = pChild && pChild != this ? pChild->GetActiveView() : nullptr;
        if (pZoom && pView && pZoom->GetComboBox()
            && reinterpret_cast<HWND>(pMsg->lParam) == pZoom->GetComboBox()->m_hWnd)
            pView->PostMessage(WM_NODARA_ZOOM, static_cast<WPARAM>(GetZoomComboValue()));
        return TRUE;
    }
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        // Enter in the zoom box's field runs the box's command with the typed value.
        CBCGPToolbarComboBoxButton* pZoom = FindCombo(ID_ZOOM_COMBO);
        if (pZoom && !pZoom->IsDroppedDown() && pZoom->IsOwnerOf(pMsg->hwnd)) {
            SendMessage(WM_COMMAND, ID_ZOOM_COMBO);
            return TRUE;
        }
        // Likewise a size typed into the font-size box.
        CBCGPToolbarComboBoxButton* pSize = FindCombo(ID_FONT_SIZE_COMBO);
        if (pSize && !pSize->IsDroppedDown() && pSize->IsOwnerOf(pMsg->hwnd)) {
            SendMessage(WM_COMMAND, ID_FONT_SIZE_COMBO);
            return TRUE;
        }
    }
    if (pMsg->message == WM_KEYUP && pMsg->wParam == VK_ESCAPE && m_bFullScreen) {
        OnFullScreen();
        return TRUE;
    }
    return CBCGPMDIFrameWnd::PreTranslateMessage(pMsg);
}

void CMainFrame::OnFullScreen()
{
    BeginWaitCursor();
    SaveBarState();
    m_bFullScreen = !m_bFullScreen;
    if (CBCGPWorkspace* pWorkspace = CBCGPWorkspace::GetCurrent()) {
        CString base = pWorkspace->GetRegistryBase();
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
        screen.InflateRect(border, border + GetSystemMetrics(SM_CYCAPTION), border,
                           border + status.Height());
        GetWindowRect(&m_rectSaved);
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

void CMainFrame::OnDefaultCalendar()
{
    CCalendarDlg dialog(nullptr, this);
    dialog.DoModal();
}

void CMainFrame::OnProjectCalendar()
{
    CMindMapDoc* pDocument = GetActiveMindMapDoc();
    CProjectBase* pProject = pDocument ? pDocument->GetProject() : nullptr;
    if (!pProject)
        return;
    CCalendarOptionsDlg dialog(pDocument->GetFirstEnabledView(), IDD_CALENDAR_OPTIONS);
    dialog.m_pProject = pProject;
    dialog.m_strDocumentTitle = pDocument->CDocument::GetTitle();
    if (dialog.DoModal() == IDOK && pDocument->IsUndoEnabled())
        pDocument->SaveState(pDocument->GetAppString(IDS_CAL_CHANGED));
}

void CMainFrame::OnUpdateProjectCalendar(CCmdUI* pCmdUI)
{
    CMindMapDoc* pDocument = GetActiveMindMapDoc();
    pCmdUI->Enable(pDocument && pDocument->GetProject());
}

void CMainFrame::OnProjectInformation()
{
    CMindMapDoc* pDocument = GetActiveMindMapDoc();
    CProjectBase* pProject = pDocument ? pDocument->GetProject() : nullptr;
    if (!pProject)
        return;
    CPmGeneralPropertiesDlg dialog(pProject);
    if (dialog.DoModal() == IDOK && pDocument->HasPendingChanges()) {
        pDocument->UpdateDirtyObjects();
        pDocument->SaveState(pDocument->GetAppString(IDS_PMPROP_CHANGED));
    }
}

bool CMainFrame::CanEditTaskInformation(CMindMapDoc* pDocument)
{
    return pDocument && pDocument->GetCount() > 0
           && dynamic_cast<CTimeTypeTaskManagement*>(pDocument->GetTimeType());
}

void CMainFrame::OnTaskInformation()
{
    CMindMapDoc* pDocument = GetActiveMindMapDoc();
    if (!CanEditTaskInformation(pDocument))
        return;
    CTaskInfoDlg dialog(nullptr, pDocument);
    dialog.DoModal();
}

void CMainFrame::OnUpdateTaskInformation(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanEditTaskInformation(GetActiveMindMapDoc()));
}

void CMainFrame::OnSpellingOptions()
{
    // The dialog and its texts are the spelling library's; they are looked up there first.
    const HINSTANCE hResources = AfxGetResourceHandle();
    if (CSpellerApp* pSpeller = CSpellerApp::GetThis())
        AfxSetResourceHandle(pSpeller->m_hInstance);
    CScOptionsDlg dialog(this, nullptr);
    dialog.DoModal();
    AfxSetResourceHandle(hResources);
    if (CView* pView = FindEnabledView(RUNTIME_CLASS(CView)))
        pView->PostMessage(WM_NODARA_SPELLING_CHANGED);
}

void CMainFrame::OnUpdateAlwaysEnabled(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
}

void CMainFrame::OnUpdateMSProjectImport(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CMSProject::IsProjectAvailable());
}

void CMainFrame::OnMSProjectImport()
{
    auto* pApp = dynamic_cast<CMindMapApp*>(AfxGetApp());
    if (!pApp || !pApp->m_pDocManager)
        return;
    CString filter;
    filter.LoadString(IDS_MSPROJECT_FILTER);
    CFileDialog dialog(TRUE, ".mpp", nullptr, OFN_HIDEREADONLY, filter, this);
    dialog.m_ofn.nFilterIndex = CMSProject::kProjectXmlFilter;
    if (dialog.DoModal() != IDOK)
        return;
    BeginWaitCursor();
    pApp->SetNewDocumentTemplate(pApp->GetProfileString("Options", "TemplatePath", "")
                                 + "Clean Mindmap.ndt");
    pApp->m_pDocManager->OnFileNew();
    CMindMapDoc* pDocument = GetActiveMindMapDoc();
    int result = 0;
    bool bFailed = false;
    if (pDocument) {
        pDocument->EnableUndo(false);
        try {
            result = CMapCommands::ImportMSProject(*pDocument, dialog.GetPathName());
        } catch (const _com_error&) {
            bFailed = true;
        }
    }
    EndWaitCursor();
    if (!pDocument)
        return;
    if (bFailed)
        AfxMessageBox(IDS_MSPROJECT_IMPORT_FAILED, MB_ICONERROR);
    if (bFailed || !result) {
        pDocument->OnCloseDocument();
        return;
    }
    pDocument->UpdateAllViews(nullptr);
    pDocument->EnableUndo(pApp->GetProfileInt("Options", "UndoEnabled", 1) != 0);
    CFrameWnd* pFrame = GetActiveFrame();
    if (CView* pView = pFrame ? pFrame->GetActiveView() : nullptr)
        pView->PostMessage(WM_COMMAND, ID_VIEW_AS_GANTT, 0);
    SetForegroundWindow();
    AfxMessageBox(IDS_MSPROJECT_IMPORT_COMPLETE, MB_ICONINFORMATION);
}

void CMainFrame::OnUpdateOutlookImport(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(COutlook::IsOutlookAvailable());
}

void CMainFrame::OnOutlookImport()
{
    auto* pApp = dynamic_cast<CMindMapApp*>(AfxGetApp());
    if (!pApp || !pApp->m_pDocManager)
        return;
    pApp->SetNewDocumentTemplate(pApp->GetProfileString("Options", "TemplatePath", "")
                                 + "Clean Mindmap.ndt");
    pApp->m_pDocManager->OnFileNew();
    CMindMapDoc* pDocument = GetActiveMindMapDoc();
    if (!pDocument)
        return;
    if (auto* pType =
            pDocument->CreateTypedObject<CTimeType>("CTimeTypeTaskManagement", ID_NULL_OBJECT))
        pDocument->SetTimeType(pType);
    if (!CMapCommands::ImportOutlook(*pDocument)) {
        pDocument->OnCloseDocument();
        return;
    }
    pDocument->UpdateAllViews(nullptr);
    AfxMessageBox(IDS_OUTLOOK_IMPORT_COMPLETE, MB_ICONINFORMATION);
}

void CMainFrame::OnXmlImport()
{
    auto* pApp = dynamic_cast<CMindMapApp*>(AfxGetApp());
    if (!pApp || !pApp->m_pDocManager)
        return;
    CXMLFileBrowser dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, this);
    if (dialog.DoModal() != IDOK)
        return;
    CString path = dialog.GetPathName();
    const CString converter = dialog.GetSelectedConverter();
    CString converted;
    if (!converter.IsEmpty()) {
        converted = RunXmlConverter(converter, path);
        if (converted.IsEmpty()) {
            AfxMessageBox(IDS_XML_IMPORT_FAILED, MB_ICONERROR);
            return;
        }
        path = converted;
    }
    pApp->SetNewDocumentTemplate(pApp->GetProfileString("Options", "TemplatePath", "")
                                 + "Clean Mindmap.ndt");
    pApp->m_pDocManager->OnFileNew();
    if (CMindMapDoc* pDocument = GetActiveMindMapDoc()) {
        CXMLImportJob job(pDocument, path, dialog.GetSelectedXsl());
        CString description;
        description.LoadString(IDS_XML_IMPORTING);
        job.SetProgressDescription(description);
        CProgressDialog progress(&job);
        progress.DoModal();
        if (progress.GetResult() == 0) {
            CTimeType* pType = pDocument->GetTimeType();
            CFrameWnd* pFrame = GetActiveFrame();
            CView* pView = pFrame ? pFrame->GetActiveView() : nullptr;
            if (pType && pType->GetType() == "CTimeTypeProjectManagement" && pView)
                pView->PostMessage(WM_COMMAND, ID_VIEW_AS_GANTT, 0);
        } else {
            if (!job.WasCancelled())
                AfxMessageBox(IDS_XML_IMPORT_FAILED, MB_ICONERROR);
            pDocument->OnCloseDocument();
        }
    }
    if (!converted.IsEmpty())
        DeleteFile(converted);
}
