/*
 * Runs the main MDI window: it builds and docks the bars and panels, routes commands to the active
 * map, and closes or preserves the open documents when the program ends. OnCreate sets the window
 * up in a fixed order, and OnDestroy detaches the frame from the maps before the base class
 * finishes. In between, m_pCurrentDoc is the map last found active: OnChildActivated sets it and
 * subscribes the frame, and OnNotify answers the notices by updating panels, toolbars and the zoom
 * box. Commands enter through OnCmdMsg, which tries RouteFrameCommand, then the base class, then
 * m_mapCommands.
 */
#include "app/MainFrame.h"

#include "app/BCGFullScreenToolbar.h"
#include "app/MindMapApp.h"
#include "app/OptionsDlg.h"
#include "app/PackNGoDlg.h"
#include "app/SaveAsTemplateDlg.h"
#include "document/LookupHookT.h"
#include "document/MindMapDoc.h"
#include "editing/FindReplaceDlg.h"
#include "exchange/PowerPoint.h"
#include "exchange/PowerPointImport.h"
#include "exchange/Word.h"
#include "exchange/WordImport.h"
#include "presentation/Px8Import.h"
#include "res/EditingRes.h"
#include "res/PresentationRes.h"
#include "res/ShellRes.h"
#include "res/StatesRes.h"
#include "res/TasksRes.h"
#include "res/WordRes.h"
#include "res/resource.h"
#include "states/MindMapView.h"
#include "states/StateIcons.h"
#include "tasks/ResourcesDlg.h"

#include <NdBase/DisplayableObject.h>
#include <NdBase/ObjectDot.h>
#include <NdBase/PropertyIds.h>
#include <NdBase/TextNote.h>
#include <Speller/ScOptionsDlg.h>
#include <Speller/SpellerApp.h>

#include <afxdlgs.h>
#include <commctrl.h>
#include <shellapi.h>

#include <platform/TypeName.h>

#include <algorithm>
#include <typeinfo>
#include <vector>

// Set by the constructor and cleared by the destructor, so it can be non-null while the frame has
// no window yet, or no longer has one.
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
ON_MESSAGE(WM_NODARA_TIMELINE_NOTICE, OnTimeLineNotice)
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

CString CMainFrame::LoadText(UINT nID)
{
    // A missing string resource leaves the text empty; callers get no other sign of it.
    CString text;
    text.LoadString(nID);
    return text;
}

namespace {

// A topic marker's picture: the bitmap with a pixel of room around it, its white transparent.
Gdiplus::Image* LoadMarkerPicture(UINT nID)
{
    // Looks for the module in the resource chain that holds the bitmap, since that need not be the
    // program file itself.
    HBITMAP hBitmap =
        ::LoadBitmap(AfxFindResourceHandle(MAKEINTRESOURCE(nID), RT_BITMAP), MAKEINTRESOURCE(nID));
    if (!hBitmap)
        return nullptr;
    Gdiplus::Bitmap source(hBitmap, nullptr);
    ::DeleteObject(hBitmap);
    const int nWidth = static_cast<int>(source.GetWidth());
    const int nHeight = static_cast<int>(source.GetHeight());
    // GDI+ also reports a size of 0 for a bitmap it could not build, so this covers that failure
    // too.
    if (nWidth == 0 || nHeight == 0)
        return nullptr;
    // A 16 by 16 marker becomes 18 by 18. The drawing starts at (1, 1), which leaves one
    // untouched, transparent pixel on each side.
    Gdiplus::Bitmap picture(nWidth + 2, nHeight + 2, Gdiplus::PixelFormat32bppARGB);
    {
        // The inner block ends the Graphics object before the picture is cloned, so no drawing is
        // still pending on it.
        Gdiplus::Graphics graphics(&picture);
        Gdiplus::ImageAttributes attributes;
        // The two keys differ only in alpha, so pure white of any opacity turns transparent, while
        // a near white such as (254, 255, 255) is drawn.
        attributes.SetColorKey(Gdiplus::Color(0x00FFFFFF), Gdiplus::Color(0xFFFFFFFF));
        graphics.DrawImage(&source, Gdiplus::Rect(1, 1, nWidth, nHeight), 0, 0, nWidth, nHeight,
                           Gdiplus::UnitPixel, &attributes);
    }
    // The clone lives on the heap and belongs to the caller; the local bitmap goes when the
    // function returns.
    return picture.Clone();
}

} // namespace

// Runs before the window exists. GDI+ must already be started here, because the marker pictures
// are made at once, and must still be running in the destructor, which deletes them.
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
    // The colours are registered globally. They are withdrawn before the delete, or later drawing
    // would use a freed object; another object registered meanwhile is left alone.
    if (GetBCGColors() == m_pColors)
        SetBCGColors(nullptr);
    delete m_pColors;
    delete CObjectDot::m_pImage;
    // Null again, so that a frame made later loads the picture anew through the test in the
    // constructor.
    CObjectDot::m_pImage = nullptr;
    delete CTextNote::m_pImage;
    CTextNote::m_pImage = nullptr;
    if (g_pMainFrame == this)
        g_pMainFrame = nullptr;
    IMapFrame::Uninstall(this);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    // Registers the frame under a fixed class name instead of one generated by MFC, so the window
    // can be looked up by its class. AfxRegisterClass also succeeds when the class is already
    // registered.
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    // Windows takes a system colour index plus one in place of a brush handle here.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = NODARA_MAIN_FRAME_CLASS;
    if (!AfxRegisterClass(&wc))
        return FALSE;
    cs.lpszClass = NODARA_MAIN_FRAME_CLASS;
    return CBCGPMDIFrameWnd::PreCreateWindow(cs);
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    // The docking mode is read before anything is created: it is handed to the menu bar and later
    // decides which set of panels is made, so it must not change during the set-up.
    COptionsDlg* pOptions = GetOptionsDialog(this);
    m_bAdvancedDocking = pOptions->m_bAdvancedDocking;
    m_wndMenuBar.m_bAdvancedDocking = m_bAdvancedDocking;
    // Returning -1 here or further down makes the creation of the window fail.
    if (CBCGPMDIFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    CBCGPVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGPVisualManager2003));
    EnableMDITabs(TRUE, FALSE, CBCGPTabWnd::LOCATION_TOP, FALSE, CBCGPTabWnd::STYLE_3D_SCROLLED);
    m_pColors = new CBCGColors;
    SetBCGColors(m_pColors);
    m_pColors->Refresh(this);
    m_dropTarget.Register(this);
    // Drops arrive through the OLE drop target registered above, so the older WM_DROPFILES way is
    // switched off for this window.
    DragAcceptFiles(FALSE);

    if (!m_wndMenuBar.Create(this))
        return -1;
    m_wndMenuBar.SetBarStyle(m_wndMenuBar.GetBarStyle() | CBRS_SIZE_DYNAMIC | CBRS_TOOLTIPS
                             | CBRS_FLYBY);

    // The count passed to SetIndicators must match this array. The leading separator is the pane
    // for messages; the other three show the keyboard locks.
    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                                      ID_INDICATOR_SCRL};
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 4))
        return -1;
    if (!CreateToolBars())
        return -1;

    // The frame owns the one options object from here on.
    m_pOptions = pOptions;

    // Only one of the two panel sets is created, so the docking code below has to branch on the
    // same flag and leave the other set's windows alone.
    if (!(m_bAdvancedDocking ? CreateAdvancedPanels() : CreateSimplePanels()))
        return -1;
    // Before any map loads: topics find their icons in the picture cache by name.
    m_wndIcons.LoadIcons(AfxGetApp()->GetProfileString("Options", "ResourceImagePath", "")
                         + "icons/");

    // The frame must allow docking before any bar is docked to it.
    EnableDocking(CBRS_ALIGN_ANY);
    m_wndMenuBar.EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndMenuBar);
    // The top row reads Standard, Display, Formatting, Object, Filter, then Timeline while a
    // time line is active and Gantt while a Gantt window is: floating, either bar would lie over
    // the map or the task list.
    DockControlBar(&m_wndToolBars[kGantt]);
    // The row is built from right to left: each call needs the bar to its right already docked.
    // Standard is placed last and so ends up leftmost; a new bar has to be fitted into this chain.
    DockControlBarLeftOf(&m_wndToolBars[kTimeline], &m_wndToolBars[kGantt]);
    DockControlBarLeftOf(&m_wndToolBars[kFilter], &m_wndToolBars[kTimeline]);
    DockControlBarLeftOf(&m_wndToolBars[kObject], &m_wndToolBars[kFilter]);
    DockControlBarLeftOf(&m_wndToolBars[kFormatting], &m_wndToolBars[kObject]);
    DockControlBarLeftOf(&m_wndToolBars[kDisplay], &m_wndToolBars[kFormatting]);
    DockControlBarLeftOf(&m_wndToolBars[kStandard], &m_wndToolBars[kDisplay]);
    // Both bars are docked first and hidden afterwards, so that each has its place in the row when
    // it is shown later.
    ShowControlBar(&m_wndToolBars[kGantt], FALSE, FALSE, FALSE);
    ShowControlBar(&m_wndToolBars[kTimeline], FALSE, FALSE, FALSE);

    if (m_bAdvancedDocking) {
        // Properties and multimedia are docked before the holders that refer to them: the object
        // list and the time line outline dock to the properties holder, and the icons become a tab
        // of the multimedia holder.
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
    // The overview starts as a floating 150 by 150 window, hidden until ID_VIEW_OVERVIEW shows it.
    m_wndOverview.FloatControlBar(CRect(50, 50, 200, 200));
    ShowControlBar(&m_wndOverview, FALSE, FALSE, FALSE);
    DockControlBar(&m_wndTextNote, AFX_IDW_DOCKBAR_BOTTOM, CRect(0, 0, 200, 200));

    // The menu bar has no gripper.
    m_wndMenuBar.SetBarStyle(m_wndMenuBar.GetBarStyle() & ~CBRS_GRIPPER);
    EnableFullScreenMainMenu(TRUE);
    // Takes the same path as a map's activation, so the panels get their first state while no map
    // is current yet.
    ShowTimelinePanels(CMindMapBaseDoc::NOTICE_ACTIVATED);
    return 0;
}

LRESULT CMainFrame::OnThemeChanged(WPARAM, LPARAM)
{
    // The colours exist only once OnCreate has made them, and the message may come earlier.
    if (m_pColors)
        m_pColors->Refresh(this);
    return 1;
}

void CMainFrame::OnDestroy()
{
    DestroyFullScreenToolbar();
    // Like any MFC find and replace dialog it deletes itself when its window is destroyed, so the
    // pointer is only cleared afterwards, not deleted.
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
    // The maps no longer report their closing to the frame from here on, so the pointer would go
    // stale unnoticed.
    m_pCurrentDoc = nullptr;
    // Both groups keep their tab and sizes for the next start.
    if (!m_bAdvancedDocking && m_wndOutlineGroup.GetSafeHwnd()) {
        // Saved before the base class's OnDestroy, while the panel windows still exist to be asked
        // for their layout.
        m_wndOutlineGroup.SavePanelLayout(RegistryBase());
        m_wndPanelGroup.SavePanelLayout(RegistryBase());
    }
    CBCGPMDIFrameWnd::OnDestroy();
}

namespace {

// Copies the pointers of every template's open documents, so that callers can close documents
// while they loop; the templates' own lists change with each close. A pointer in the copy is good
// only until its document closes.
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

// Closes the documents that count as modified, one after the other, and stops at the first that
// stays open. True means that none of them is left; unmodified documents are not touched.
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
        // A closed document is normally deleted, so pDoc may dangle now. Its address is only
        // compared with a fresh list and must not be dereferenced.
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
    // Each step can call off the close. SaveAllModified asks about changes, CloseModifiedDocuments
    // closes those that still count as modified, and CloseAllDocuments takes the rest. The count
    // at the end catches a document that stayed open all the same, before the base class destroys
    // the frame.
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
    // FALSE means that the session goes on after all, for example because another program refused,
    // so nothing may be shut down.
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
    // Called directly because Windows may end the process as soon as this message has been
    // answered, so the message loop might never get to its normal exit.
    pApp->ExitInstance();
}

CMindMapDoc* CMainFrame::GetActiveMindMapDoc()
{
    // Null when no child window is active or its document is not a mind map; every caller has to
    // test for that.
    CMDIChildWnd* pChild = MDIGetActive();
    if (!pChild)
        return nullptr;
    return dynamic_cast<CMindMapDoc*>(pChild->GetActiveDocument());
}

BOOL CMainFrame::HasActiveView()
{
    // With no child active, MFC's GetActiveFrame returns the main frame itself, which is why it is
    // compared with this. GetActiveChildView and PreTranslateMessage make the same test.
    CFrameWnd* pFrame = GetActiveFrame();
    return pFrame && pFrame != this && pFrame->GetActiveView() != nullptr;
}

CFindReplaceDlg* CMainFrame::GetFindReplaceDlg(BOOL bCreate)
{
    // There is one dialog at a time. An open one is returned whatever bCreate says, and FALSE only
    // asks for it, so the result may be null.
    if (m_pFindReplaceDlg || !bCreate)
        return m_pFindReplaceDlg;
    auto* pDialog = new CFindReplaceDlg;
    // The template must be set before Create, which uses it because of FR_ENABLETEMPLATE. The
    // FALSE passed first asks for the replace form rather than find alone.
    pDialog->m_fr.lpTemplateName = MAKEINTRESOURCE(IDD_FIND_REPLACE);
    if (!pDialog->Create(FALSE, "", "", FR_HIDEUPDOWN | FR_ENABLETEMPLATE, this)) {
        delete pDialog; // never made a window, so it cannot delete itself
        return nullptr;
    }
    // Stored only after Create has succeeded, so a non-null pointer stands for a dialog that has a
    // window.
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
    // The hover mark is dropped before the modal dialog takes the mouse away from the map.
    pDoc->SetHoverObject(nullptr);
    CPackNGoDlg dialog(this);
    dialog.SetDocument(pDoc);
    dialog.DoModal();
}

void CMainFrame::OnUpdateSaveAsTemplate(CCmdUI* pCmdUI)
{
    // Serves ID_PACK_AND_GO as well as ID_SAVE_AS_TEMPLATE; both handlers do nothing without an
    // active map, and this keeps the menu in step with them.
    pCmdUI->Enable(GetActiveMindMapDoc() != nullptr);
}

LRESULT CMainFrame::OnFindReplace(WPARAM wParam, LPARAM lParam)
{
    // lParam points to the dialog's own FINDREPLACE data. The view therefore gets the message by
    // SendMessage and is done with it on return; a posted message could find the data gone.
    CFindReplaceDialog* pDialog = CFindReplaceDialog::GetNotifier(lParam);
    if (CMindMapDoc* pDoc = GetActiveMindMapDoc())
        if (CWnd* pView = pDoc->GetFirstEnabledView())
            pView->SendMessage(WM_NODARA_FIND_REPLACE, wParam, lParam);
    // A terminating dialog is about to delete itself. Forgetting it here lets the next
    // GetFindReplaceDlg make a new one.
    if (pDialog && pDialog == m_pFindReplaceDlg && pDialog->IsTerminating())
        m_pFindReplaceDlg = nullptr;
    return 0;
}

CView* CMainFrame::FindEnabledView(CRuntimeClass* pClass)
{
    CMindMapDoc* pDoc = GetActiveMindMapDoc();
    if (!pDoc)
        return nullptr;
    // Takes the first enabled view in the document's order. IsKindOf also accepts derived classes,
    // so asking for CView, as OnSpellingOptions does, finds an enabled view of any sort.
    POSITION pos = pDoc->GetFirstViewPosition();
    while (pos) {
        CView* pView = pDoc->GetNextView(pos);
        if (pView && pView->IsKindOf(pClass) && pView->IsWindowEnabled())
            return pView;
    }
    return nullptr;
}

LRESULT CMainFrame::OnZoomRequest(WPARAM wParam, LPARAM lParam)
{
    CFrameWnd* pFrame = GetActiveFrame();
    CView* pView = pFrame ? pFrame->GetActiveView() : nullptr;
    // Both parameters go on unchanged to the active child's view. With no view the request is
    // dropped.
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
    // Activating the same map again changes nothing. After NOTICE_CLOSING has cleared
    // m_pCurrentDoc, any map found here counts as new and the panels are filled again; with no map
    // left both pointers are null and the work ends here.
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
                // Gives the first enabled view the zoom kept by the map itself. It is posted, so
                // the view applies it after this activation is through.
                pView->PostMessage(WM_NODARA_ZOOM,
                                   static_cast<WPARAM>(m_pCurrentDoc->GetZoomFactor()));
                break;
            }
        }
        // The test avoids a second subscription when a map comes back to the front. The frame does
        // not unsubscribe from the map it leaves, so OnNotify can also hear from maps in the
        // background.
        if (!m_pCurrentDoc->IsObserver(this))
            m_pCurrentDoc->AddObserver(this);
        // Comes after AddObserver, so the frame's own OnNotify receives it as well and sets the
        // zoom box and the Gantt bar. The call after this block tells the frame's observers
        // instead of the map's.
        m_pCurrentDoc->NotifyObservers(CMindMapBaseDoc::NOTICE_ACTIVATED);
    }
    NotifyObservers(CMindMapBaseDoc::NOTICE_ACTIVATED);
    ShowTimelinePanels(CMindMapBaseDoc::NOTICE_ACTIVATED);
    return 0;
}

// Answers a notice in three independent parts: the time info panel, the time line message, and the
// switch for toolbars and the closing of a map. One code can trigger several of them:
// NOTICE_AFTER_UNDO runs the first two and the switch. The code does not name its sender, so the
// switch reads m_pCurrentDoc.
void CMainFrame::OnNotify(unsigned int code)
{
    // The time info panel shows the selected branch's values, which any recorded change, undo
    // or redo may have changed, also one made in a dialog such as the task information.
    if ((code == CMindMapBaseDoc::NOTICE_MODIFIED || code == CMindMapBaseDoc::NOTICE_AFTER_UNDO
         || code == CMindMapBaseDoc::NOTICE_AFTER_REDO)
        && m_wndTimeInfo.GetSafeHwnd() && m_wndTimeInfo.IsWindowVisible())
        m_wndTimeInfo.PostMessage(CSelectSet::WM_SELECTION_NOTICE, CSelectSet::SELECTION_SET_NOW);
    // The time line notes its notice while it is notified too, maybe after this frame.
    if (m_hWnd
        && (code == CMindMapBaseDoc::NOTICE_BEFORE_STEP
            || code == CMindMapBaseDoc::NOTICE_AFTER_UNDO
            || code == CMindMapBaseDoc::NOTICE_AFTER_REDO || code == CMindMapBaseDoc::NOTICE_OPENED
            || code == CMindMapBaseDoc::NOTICE_ACTIVATED))
        PostMessage(WM_NODARA_TIMELINE_NOTICE);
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
            // The percent sign is passed as an argument so that Format does not read it as a
            // format character; a factor of 150 gives "150%".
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
        // The overview drops the map too, so that it does not draw a document that is going away.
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

CView* CMainFrame::GetActiveChildView()
{
    CFrameWnd* pChild = GetActiveFrame();
    return pChild && pChild != this ? pChild->GetActiveView() : nullptr;
}

// Returns true when the frame has dealt with the command or its update; bContinue then says
// whether OnCmdMsg also passes it to the base class. On false the normal routing goes on, whatever
// bContinue holds.
bool CMainFrame::RouteFrameCommand(UINT nID, int nCode, CCmdUI* pCmdUI, bool& bContinue)
{
    const bool bUpdate = nCode == CN_UPDATE_COMMAND_UI;
    // An update request without its CCmdUI could not be answered; from here on bUpdate means that
    // pCmdUI is valid.
    if (bUpdate && !pCmdUI)
        return false;
    bContinue = true;
    // The Timeline and Gantt switches are not in this table, so they go on to the handlers in the
    // message map.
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
            // Each command toggles its bar: a visible one is hidden and a hidden one shown.
            ShowControlBar(&bar, !bVisible, FALSE, FALSE);
        }
        bContinue = false;
        return true;
    }
    CView* pView = GetActiveChildView();
    if (nID == ID_POWERPOINT_IMPORT) {
        auto* pApp = dynamic_cast<CMindMapApp*>(AfxGetApp());
        if (bUpdate) {
            // Version 9 enables the command; version 8 or a result of 0 leaves it disabled.
            pCmdUI->Enable(GetPowerPointVersion() > 8);
        } else if (pApp && pApp->m_pDocManager) {
            // The template is set before OnFileNew so that the new map is made from it. That map
            // is then picked up as the active one, and it is closed again when the import returns
            // false.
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
    // An update request for this command is left to the export part below, which counts
    // ID_WORD_IMPORT among the commands that need the Word engine.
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
    if (nID == ID_PRESENTATION_IMPORT && !bUpdate) {
        // A new map of the clean template takes the presentation; one that could not be read
        // is closed again.
        auto* pApp = dynamic_cast<CMindMapApp*>(AfxGetApp());
        CString filter;
        filter.LoadString(IDS_PX8_FILTER);
        CFileDialog dialog(TRUE, "px8", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter,
                           this);
        // The file is chosen before the map is made, so a Cancel leaves no empty map behind.
        if (pApp && pApp->m_pDocManager && dialog.DoModal() == IDOK) {
            pApp->SetNewDocumentTemplate(pApp->GetProfileString("Options", "TemplatePath", "")
                                         + "Clean Mindmap.ndt");
            pApp->m_pDocManager->OnFileNew();
            CMindMapDoc* pDocument = GetActiveMindMapDoc();
            if (pDocument && !CPx8Import::ImportIntoMap(pDocument, dialog.GetPathName())) {
                AfxMessageBox(IDS_PX8_IMPORT_FAILED);
                pDocument->OnCloseDocument();
            }
        }
        bContinue = false;
        return true;
    }
    if (IsExportCommand(nID)) {
        // The starters come with their engines; until then the commands only answer disabled.
        if (bUpdate) {
            // Collects what IsExportCommandEnabled needs to know. Update requests come often, so
            // the Word and PowerPoint versions are looked up only for the commands that depend on
            // them.
            ExportCommandState state;
            state.bViewActive = pView != nullptr;
            CMindMapDoc* pDoc = GetActiveMindMapDoc();
            CDisplayableObject* pRoot = pDoc ? pDoc->GetDocumentNode() : nullptr;
            // Compares the name of the object's exact type: a class derived from it would not
            // match, and renaming the class means changing this text too. pRoot is tested first
            // because typeid on a null pointer's target throws.
            state.bTimeLineMap =
                pRoot && CString(platform::TypeName(typeid(*pRoot))) == "CTimeLineDocumentNode";
            state.bMapOrGanttView =
                FindEnabledView(RUNTIME_CLASS(CMindMapView)) || (pDoc && pDoc->GetGanttView());
            // These two engines are always reported; the others are added only for their own
            // commands.
            state.nEngines = kPictureEngine | kPresentationEngine;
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
            // Returning false lets the normal routing carry the update request on to the map
            // views.
            bContinue = true;
            return false;
        }
        ApplyFontSizeCombo();
        if (pView)
            pView->SetFocus();
        bContinue = false;
        return true;
    case ID_ZOOM_FIT:
        // Zoom requests carry a factor in wParam with lParam 0; here lParam 1 with no factor asks
        // for the fit. bContinue is still true, so the base class sees the command afterwards.
        if (bUpdate)
            pCmdUI->Enable(pView != nullptr);
        else if (pView)
            pView->PostMessage(WM_NODARA_ZOOM, 0, 1);
        return true;
    case ID_ZOOM_COMBO: {
        CMindMapDoc* pDoc = GetActiveMindMapDoc();
        // The box is disabled while the map has a Gantt view, as well as when no map is active.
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
            // The update handler also acts: once no enabled map view is left, it hides the
            // overview, which would have nothing to show.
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

void CMainFrame::OnShortcuts()
{
    // AfxGetApp is never null while the frame handles commands, so the result is used without a
    // test.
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
    // Nothing is reset at once. The flag is stored in the profile, and the message afterwards
    // tells the user that a restart is needed.
    AfxGetApp()->WriteProfileInt("Options", "ResetToolbars", 1);
    AfxMessageBox(IDS_RESTART_FOR_DOCKING);
}

BOOL CMainFrame::OnDrawMenuImage(CDC* pDC, const CBCGPToolbarMenuButton* pMenuButton,
                                 const CRect& rectImage)
{
    // Each step may yield null: no current map view, one of another type, or no icon hook on it.
    // The menu item is then drawn by the base class, as is one that DrawIconItem does not take.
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
            // pExtra is a CCmdUI only for CN_UPDATE_COMMAND_UI, so the cast belongs inside this
            // test.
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
    // With pHandlerInfo set, MFC only asks who would handle the command, so nothing may be run
    // then. For CN_COMMAND the cast pointer is no real CCmdUI; RouteFrameCommand reads it only for
    // updates.
    if (!pHandlerInfo && (nCode == CN_COMMAND || nCode == CN_UPDATE_COMMAND_UI)
        && RouteFrameCommand(nID, nCode, static_cast<CCmdUI*>(pExtra), bContinue)) {
        // The base class's answer is ignored: the frame has already dealt with the command, and
        // this only gives other handlers their turn.
        if (bContinue)
            CBCGPMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
        return TRUE;
    }
    if (CBCGPMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Last in line, so m_mapCommands gets only what neither the frame nor the base class's routing
    // has taken.
    return m_mapCommands.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg)
{
    // For a control's notice the high word of wParam is the notification and the low word the
    // control's identifier. Only messages from the queue pass through here; a notice sent directly
    // goes to the window procedure instead.
    if (pMsg->message == WM_COMMAND && HIWORD(pMsg->wParam) == CBN_SELCHANGE
        && LOWORD(pMsg->wParam) == ID_FONT_SIZE_COMBO) {
        ApplyFontSizeCombo();
        return TRUE;
    }
    if (pMsg->message == WM_COMMAND && HIWORD(pMsg->wParam) == CBN_SELCHANGE
        && LOWORD(pMsg->wParam) == ID_FONT_COMBO) {
        // The cast yields null when the button is missing or of another type. The message is still
        // consumed, but no font change is sent.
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
        // The handle in lParam must be this box's own control before its value is applied. The
        // notice is consumed in any case.
        if (pZoom && pView && pZoom->GetComboBox()
            && reinterpret_cast<HWND>(pMsg->lParam) == pZoom->GetComboBox()->m_hWnd)
            pView->PostMessage(WM_NODARA_ZOOM, static_cast<WPARAM>(GetZoomComboValue()));
        return TRUE;
    }
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        // Enter in the zoom box's field runs the box's command with the typed value.
        CBCGPToolbarComboBoxButton* pZoom = FindCombo(ID_ZOOM_COMBO);
        // While the list is open, Enter keeps its usual job of choosing the entry. IsOwnerOf
        // limits this to keys typed in the box, so Enter elsewhere in the window is not taken.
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
    // Taken on release, so the key press itself still reaches the focused window. Outside full
    // screen Escape passes through untouched.
    if (pMsg->message == WM_KEYUP && pMsg->wParam == VK_ESCAPE && m_bFullScreen) {
        OnFullScreen();
        return TRUE;
    }
    return CBCGPMDIFrameWnd::PreTranslateMessage(pMsg);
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
    // The dialog object lives as long as the frame and holds the options in its members. After a
    // Cancel they are read back from the stored settings, or the abandoned edits would stay in
    // force.
    if (m_pOptions->DoModal() == IDOK)
        m_pOptions->SaveSettings();
    else
        m_pOptions->LoadSettings();
}

void CMainFrame::OnSpellingOptions()
{
    // The dialog and its texts are the spelling library's; they are looked up there first.
    const HINSTANCE hResources = AfxGetResourceHandle();
    // The resource handle is shared state of the program: while it is switched, other lookups
    // start in the spelling library too. The old handle must be put back as soon as the dialog is
    // done; without a speller it never changes.
    if (CSpellerApp* pSpeller = CSpellerApp::GetThis())
        AfxSetResourceHandle(pSpeller->m_hInstance);
    CScOptionsDlg dialog(this, nullptr);
    dialog.DoModal();
    AfxSetResourceHandle(hResources);
    // Sent after a Cancel as well, since the dialog's result is not looked at. With no active map
    // or enabled view nobody is told.
    if (CView* pView = FindEnabledView(RUNTIME_CLASS(CView)))
        pView->PostMessage(WM_NODARA_SPELLING_CHANGED);
}

void CMainFrame::OnUpdateAlwaysEnabled(CCmdUI* pCmdUI)
{
    // Used by commands that need no open map, such as the options and the default calendar.
    pCmdUI->Enable(TRUE);
}
