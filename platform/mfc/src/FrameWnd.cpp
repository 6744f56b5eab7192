// CFrameWnd: the frame's view, title, menu, accelerators and command routing, the layout of its
// control bars, their docking and floating, and their state in the profile.

#include "afxext.h"
#include "afxpriv.h"
#include "afxwin.h"

#include <windows.h>

#include <algorithm>
#include <tuple>
#include <vector>

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)
IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

namespace {

// Returns the resource string whole, newlines included. LoadFrame and OnSetMessageString each keep
// the part before the first newline.
CString LoadFrameText(UINT nID)
{
    char buffer[1024];
    AfxLoadString(nID, buffer, sizeof buffer);
    return buffer;
}

// A mask with several sides gives the first match in the order top, bottom, left, right; a mask
// without a side gives 0.
UINT DockBarOf(DWORD dwAlign)
{
    if (dwAlign & CBRS_ALIGN_TOP)
        return AFX_IDW_DOCKBAR_TOP;
    if (dwAlign & CBRS_ALIGN_BOTTOM)
        return AFX_IDW_DOCKBAR_BOTTOM;
    if (dwAlign & CBRS_ALIGN_LEFT)
        return AFX_IDW_DOCKBAR_LEFT;
    if (dwAlign & CBRS_ALIGN_RIGHT)
        return AFX_IDW_DOCKBAR_RIGHT;
    return 0;
}

// The reverse of DockBarOf. An id that is no dock bar gives 0, which tells DockControlBar to
// choose a side itself.
DWORD AlignOf(UINT nDockBarID)
{
    switch (nDockBarID) {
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

// Finds the dock bar among the frame's children by its id. The result is null for id 0, for a
// frame without a window and for a child that is no CDockBar, so callers can use it as a test for
// whether that side has one.
CDockBar* FrameDockBar(const CFrameWnd* pFrame, UINT nID)
{
    if (!nID || !pFrame->m_hWnd)
        return nullptr;
    return dynamic_cast<CDockBar*>(
        CWnd::FromHandlePermanent(::GetDlgItem(pFrame->m_hWnd, static_cast<int>(nID))));
}

// The order is a priority: CanDock and DockControlBar take the first side that suits.
constexpr DWORD kSides[] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};

} // namespace

CFrameWnd* CWnd::GetParentFrame() const
{
    if (!GetSafeHwnd())
        return nullptr;
    // The search starts at the parent, so a frame does not return itself. Windows without a
    // permanent C++ object are passed over, and IsFrameWnd is what makes the static_cast valid.
    for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
        CWnd* pWnd = CWnd::FromHandlePermanent(h);
        if (pWnd && pWnd->IsFrameWnd())
            return static_cast<CFrameWnd*>(pWnd);
    }
    return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const
{
    if (!GetSafeHwnd())
        return nullptr;
    // Starts with this window itself if it is a frame, then climbs to the outermost parent frame.
    // A frame without a parent frame returns itself; a window that is no frame and lies in none
    // returns null.
    CWnd* pSelf = CWnd::FromHandlePermanent(m_hWnd);
    CFrameWnd* pFrame = pSelf && pSelf->IsFrameWnd() ? static_cast<CFrameWnd*>(pSelf) : nullptr;
    for (CFrameWnd* pParent = GetParentFrame(); pParent; pParent = pParent->GetParentFrame())
        pFrame = pParent;
    return pFrame;
}

// Shares out the client area among the child bars. Each bar in the id range takes a strip off the
// common rectangle in child window order, and the nIDLeftOver window gets the rest. With
// reposQuery nothing moves: the remaining rectangle is just computed and stored in lpRectParam.
void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlags,
                          LPRECT lpRectParam, LPCRECT lpRectClient, BOOL bStretch)
{
    AFX_SIZEPARENTPARAMS layout{};
    layout.bStretch = bStretch;
    if (lpRectClient)
        layout.rect = *lpRectClient;
    else
        ::GetClientRect(m_hWnd, &layout.rect);
    // Bars move themselves at once: nothing waits on a deferred batch.
    layout.hDWP = nullptr;
    const bool bQuery = (nFlags & reposQuery) != 0;
    HWND hWndLeftOver = nullptr;
    for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        const UINT nID = static_cast<UINT>(::GetDlgCtrlID(hChild));
        // Tested before the range, because the pane's id may lie inside it: RecalcLayout passes 0
        // to 0xFFFF. Otherwise the pane would be treated as a bar.
        if (nID == nIDLeftOver)
            hWndLeftOver = hChild;
        else if (nID >= nIDFirst && nID <= nIDLast && !bQuery)
            ::SendMessage(hChild, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
        else if (nID >= nIDFirst && nID <= nIDLast && CWnd::FromHandlePermanent(hChild)) {
            // A query lets each bar take its part without moving it.
            auto* pBar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(hChild));
            // Hidden bars take no space. A visible bar shrinks the rectangle on its own side: with
            // a client area from 0 to 600 and a top bar 30 high, the next bar starts from top 30.
            if (pBar && pBar->IsVisible()) {
                const DWORD align = pBar->m_dwStyle & CBRS_ALIGN_ANY;
                const CSize size = pBar->CalcFixedLayout(bStretch, (align & CBRS_ORIENT_HORZ) != 0);
                if (align & CBRS_ALIGN_TOP)
                    layout.rect.top += size.cy;
                else if (align & CBRS_ALIGN_BOTTOM)
                    layout.rect.bottom -= size.cy;
                else if (align & CBRS_ALIGN_LEFT)
                    layout.rect.left += size.cx;
                else if (align & CBRS_ALIGN_RIGHT)
                    layout.rect.right -= size.cx;
            }
        }
    }
    // A query ends before the pane is touched.
    if (bQuery) {
        if (lpRectParam)
            *lpRectParam = layout.rect;
        return;
    }
    if (hWndLeftOver) {
        // Bars can take more than a small window offers. The edges are then pulled together, so
        // the pane gets a size of 0 rather than a negative one.
        CRect rc(layout.rect);
        if (rc.right < rc.left)
            rc.right = rc.left;
        if (rc.bottom < rc.top)
            rc.bottom = rc.top;
        ::SetWindowPos(hWndLeftOver, nullptr, rc.left, rc.top, rc.Width(), rc.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// The three ID_VIEW_ commands share one pair of handlers, which use the command id as the id of
// the bar to show or hide. The three key indicators share one handler in the same way.
BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_CLOSE()
ON_WM_QUERYENDSESSION()
ON_WM_ENDSESSION()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_ACTIVATE()
ON_WM_ERASEBKGND()
ON_WM_MENUSELECT()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
ON_UPDATE_COMMAND_UI(ID_VIEW_REBAR, OnUpdateControlBarMenu)
ON_COMMAND_EX(ID_VIEW_REBAR, OnBarCheck)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateKeyIndicator)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateKeyIndicator)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd()
{
    m_bAutoMenuEnable = TRUE;
}

CFrameWnd::~CFrameWnd()
{
    // Bars that outlive their frame must not point back at it.
    POSITION pos = m_listControlBars.GetHeadPosition();
    // Clears back pointers without freeing the bars: the list does not own them.
    while (pos) {
        auto* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        if (pBar->m_pDockSite == this)
            pBar->m_pDockSite = nullptr;
    }
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // The shared frame class is registered just when the caller named none.
    if (!cs.lpszClass) {
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        // Win32 takes a system colour in place of a brush if 1 is added to its index.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = AFX_WNDFRAMEORVIEW;
        if (!AfxRegisterClass(&wc))
            return FALSE;
        cs.lpszClass = AFX_WNDFRAMEORVIEW;
    }
    // The document's name comes first in the caption ("Plan - Program").
    if (cs.style & FWS_ADDTOTITLE)
        cs.style |= FWS_PREFIXTITLE;
    return TRUE;
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                       const RECT& rect, CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle,
                       CCreateContext* pContext)
{
    // Kept apart from the window text, because OnUpdateFrameTitle later joins it with the
    // document's name.
    m_strTitle = lpszWindowName ? lpszWindowName : "";
    HMENU hMenu = nullptr;
    if (lpszMenuName) {
        HINSTANCE hInst = AfxFindResourceHandle(lpszMenuName, RT_MENU);
        hMenu = ::LoadMenu(hInst, lpszMenuName);
    }
    int x = rect.left;
    int y = rect.top;
    int cx = rect.right - rect.left;
    int cy = rect.bottom - rect.top;
    // rectDefault marks the request for a default place in its left edge. Windows is then left to
    // choose both position and size, so the values computed above are replaced.
    if (rect.left == CW_USEDEFAULT) {
        x = y = cx = cy = CW_USEDEFAULT;
    }
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, cx, cy,
                  pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, hMenu, pContext)) {
        // A menu belongs to the window once that exists. If creation fails no window will free it,
        // so it is destroyed here.
        if (hMenu)
            ::DestroyMenu(hMenu);
        return FALSE;
    }
    return TRUE;
}

// Builds the frame from resources that share one id: title string, menu, accelerators and icon. It
// returns FALSE if the window cannot be created.
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                          CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    CString title = LoadFrameText(nIDResource);
    // The string may hold several parts separated by newlines; the first is the window title.
    // "Program\nPlan" gives "Program".
    if (const int nl = title.Find('\n'); nl >= 0)
        title = title.Left(nl);
    HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE(nIDResource), RT_MENU);
    // Looked up beforehand, so that a resource id without a menu creates a frame without one.
    const bool bHasMenu = ::FindResource(hInst, MAKEINTRESOURCE(nIDResource), RT_MENU) != nullptr;
    if (!Create(nullptr, title, dwDefaultStyle, rectDefault, pParentWnd,
                bHasMenu ? MAKEINTRESOURCE(nIDResource) : nullptr, 0, pContext))
        return FALSE;
    // The frame's own menu, which OnUpdateFrameMenu returns to and OnDestroy puts back after
    // another menu was shown.
    m_hMenuDefault = ::GetMenu(m_hWnd);
    // A table that is already set is kept.
    if (!m_hAccelTable) {
        HINSTANCE hAccelInst = AfxFindResourceHandle(MAKEINTRESOURCE(nIDResource), RT_ACCELERATOR);
        m_hAccelTable = ::LoadAccelerators(hAccelInst, MAKEINTRESOURCE(nIDResource));
    }
    HINSTANCE hIconInst = AfxFindResourceHandle(MAKEINTRESOURCE(nIDResource), RT_GROUP_ICON);
    if (HICON hIcon = ::LoadIcon(hIconInst, MAKEINTRESOURCE(nIDResource)))
        SetIcon(hIcon, TRUE);
    // Without a context the views get their first update now. With one, this is left to
    // InitialUpdateFrame, which sends the same message.
    if (!pContext)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    CCreateContext* pContext = nullptr;
    // An ordinary frame receives the context directly as its creation parameter. For an MDI child
    // the parameter is an MDICREATESTRUCT, and the context sits in its lParam.
    if (lpcs && lpcs->lpCreateParams) {
        if (lpcs->dwExStyle & WS_EX_MDICHILD)
            pContext = reinterpret_cast<CCreateContext*>(
                static_cast<MDICREATESTRUCT*>(lpcs->lpCreateParams)->lParam);
        else
            pContext = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    }
    // Returning -1 makes the window creation fail. The layout follows after the client exists, so
    // that the view gets its size.
    if (!OnCreateClient(lpcs, pContext))
        return -1;
    RecalcLayout();
    return 0;
}

// A missing view class is no error: the frame then simply has no view of its own.
BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (pContext && pContext->m_pNewViewClass)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    if (!pContext || !pContext->m_pNewViewClass)
        return nullptr;
    CObject* pObject = pContext->m_pNewViewClass->CreateObject();
    // The runtime class may name something that is no window; such an object is freed and the call
    // fails.
    auto* pView = dynamic_cast<CWnd*>(pObject);
    if (!pView) {
        delete pObject;
        return nullptr;
    }
    // The empty rectangle is enough, because RecalcLayout gives the view its place. That works for
    // the id AFX_IDW_PANE_FIRST, which OnCreateClient passes.
    if (!pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, nID,
                       pContext)) {
        // A view whose window never existed was never handed to PostNcDestroy.
        if (!pView->m_hWnd)
            delete pView;
        return nullptr;
    }
    return pView;
}

// Finishes a frame after its document is ready: picks an active view if there is none, updates the
// views, shows the frame and sets its title. pDoc may be null.
void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    CView* pView = GetActiveView();
    if (!pView) {
        CWnd* pPane = GetDlgItem(AFX_IDW_PANE_FIRST);
        pView = pPane ? dynamic_cast<CView*>(CWnd::FromHandlePermanent(pPane->m_hWnd)) : nullptr;
        if (!pView) {
            // A splitter holds its views one level down.
            if (pDoc) {
                // Looks through the document's views for the first one whose parent frame is this
                // one, since the document may also be shown in other frames.
                POSITION pos = pDoc->GetFirstViewPosition();
                while (pos && !pView) {
                    CView* pCandidate = pDoc->GetNextView(pos);
                    if (pCandidate->GetParentFrame() == this)
                        pView = pCandidate;
                }
            }
        }
        // Set without notification; the activation call further down follows once the views are
        // updated and the frame is shown.
        if (pView)
            SetActiveView(pView, FALSE);
    }
    if (bMakeVisible) {
        // Sent before the frame is shown, so the views have their contents when they first paint.
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        int nCmdShow = -1;
        if (CWinApp* pApp = AfxGetApp(); pApp && pApp->m_pMainWnd == this) {
            nCmdShow = pApp->m_nCmdShow;
            pApp->m_nCmdShow = -1; // only the first show takes the program's show state
        }
        ActivateFrame(nCmdShow);
        if (pView)
            pView->OnActivateView(TRUE, pView, pView);
    }
    // The window numbers are refreshed before the title, which may include them.
    if (pDoc)
        pDoc->UpdateFrameCounts();
    OnUpdateFrameTitle(TRUE);
}

// With -1 the frame decides: a hidden one is shown, a minimised one restored. A frame that is
// visible and not minimised stays at -1 and is left as it is, not even brought to the top.
void CFrameWnd::ActivateFrame(int nCmdShow)
{
    if (nCmdShow == -1) {
        if (!IsWindowVisible())
            nCmdShow = SW_SHOWNORMAL;
        else if (IsIconic())
            nCmdShow = SW_RESTORE;
    }
    if (nCmdShow != -1) {
        ShowWindow(nCmdShow);
        BringWindowToTop();
    }
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* pView = GetActiveView();
    return pView ? pView->GetDocument() : nullptr;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld)
        return;
    // Changed before the notifications, so a view that asks for the active view during them
    // already sees the new one. The old view is told first; either may be null.
    m_pViewActive = pViewNew;
    if (bNotify && pViewOld)
        pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    if (bNotify && pViewNew)
        pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

// Offers a command to the active view, then to the frame, then to the application, and stops at
// the first that handles it. A view can therefore override a command of the frame or the program.
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CView* pView = GetActiveView(); pView && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    return CWnd::OnCommand(wParam, lParam);
}

LRESULT CFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CWnd::DefWindowProc(message, wParam, lParam);
}

HACCEL CFrameWnd::GetDefaultAccelerator()
{
    return m_hAccelTable;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    // Accelerators apply to keyboard messages, and the frame's own table is used even when the
    // command goes to the top-level frame.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        HACCEL hAccel = GetDefaultAccelerator();
        // An MDI child's keys become commands of the main frame, which routes them back.
        CFrameWnd* pTarget = (GetStyle() & WS_CHILD) ? GetTopLevelFrame() : this;
        if (hAccel && pTarget && ::TranslateAccelerator(pTarget->m_hWnd, hAccel, pMsg))
            return TRUE;
    }
    return FALSE;
}

// Three cases: a floating bar's window is merely hidden, the main window closes all documents, and
// another frame closes its document if it shows the last views of it. CanCloseFrame or
// SaveAllModified can stop the close.
void CFrameWnd::OnClose()
{
    // Closing a floating bar's window hides the bar; the frame may show it again.
    if (IsKindOf(RUNTIME_CLASS(CMiniFrameWnd))) {
        // Looks at the first child. Hiding both windows keeps the objects, so ShowControlBar can
        // bring them back.
        if (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD)) {
            if (auto* pBar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(hChild))) {
                pBar->ShowWindow(SW_HIDE);
                ShowWindow(SW_HIDE);
                return;
            }
        }
    }
    CDocument* pDocument = GetActiveDocument();
    if (pDocument && !pDocument->CanCloseFrame(this))
        return;
    // Kept in a local because closing the documents may destroy the frame, and PostNcDestroy then
    // deletes this object. After CloseAllDocuments no member may be used until IsWindow has
    // confirmed the window.
    HWND hWnd = m_hWnd;
    CWinApp* pApp = AfxGetApp();
    if (pApp && pApp->m_pMainWnd == this) {
        // An active document was already asked through CanCloseFrame; without one, the application
        // asks for its documents.
        if (!pDocument && !pApp->SaveAllModified())
            return;
        pApp->CloseAllDocuments(FALSE);
        // Closing the documents may have closed this frame with them.
        if (::IsWindow(hWnd))
            DestroyWindow();
        return;
    }
    if (pDocument && pDocument->m_bAutoDelete) {
        // Looks for a view of the document outside this frame. If there is one, the document must
        // stay open and just this frame goes.
        BOOL bOtherFrame = FALSE;
        POSITION pos = pDocument->GetFirstViewPosition();
        while (pos && !bOtherFrame) {
            CView* pView = pDocument->GetNextView(pos);
            bOtherFrame = pView->GetParentFrame() != this;
        }
        if (!bOtherFrame) {
            // Closing the document takes its frames with it, so the function returns without using
            // this object again.
            pDocument->OnCloseDocument();
            return;
        }
        pDocument->PreCloseFrame(this);
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy()
{
    // The menu the frame shows may belong to a template; only the frame's own goes with it.
    if (m_hMenuDefault && ::GetMenu(m_hWnd) != m_hMenuDefault)
        ::SetMenu(m_hWnd, m_hMenuDefault);
    // Floating bars live in windows of their own: close them with the frame.
    POSITION pos = m_listControlBars.GetHeadPosition();
    while (pos) {
        auto* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        // A drag in progress would go on using a bar whose frame is disappearing.
        if (pBar->m_pDockContext)
            pBar->m_pDockContext->CancelDrag();
        HWND hParent = ::GetParent(pBar->m_hWnd);
        // Docked bars and direct children are destroyed along with the frame and need no special
        // handling.
        if (!pBar->IsFloating() || !hParent || hParent == m_hWnd)
            continue;
        // Fetched before SetParent below, after which the bar's parent frame would be this one.
        // The bar moves back to this frame first, so that destroying the floating window does not
        // take it along.
        CFrameWnd* pMini = pBar->GetParentFrame();
        if (auto* pDock = dynamic_cast<CDockBar*>(CWnd::FromHandlePermanent(hParent)))
            pDock->RemoveControlBar(pBar);
        ::SetParent(pBar->m_hWnd, m_hWnd);
        if (pMini && pMini != this)
            pMini->DestroyWindow();
        else
            ::DestroyWindow(hParent);
    }
    CWnd::OnDestroy();
}

// The frame deletes itself when its window is gone, so it has to be created with new and not used
// afterwards.
void CFrameWnd::PostNcDestroy()
{
    delete this;
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A minimised window has no useful client area; laying out would squeeze the bars and the view
    // to nothing.
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    // The frame passes the focus on, so that keys reach the active view.
    if (m_pViewActive && m_pViewActive->m_hWnd)
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    if (nState != WA_INACTIVE && !bMinimized && m_pViewActive)
        m_pViewActive->OnActivateFrame(nState, this);
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC)
{
    // The view covers the client area; only a frame without one paints its background.
    if (m_pViewActive)
        return TRUE;
    return CWnd::OnEraseBkgnd(pDC);
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
{
    // Windows sends 0xFFFF with no menu handle when a menu closes; the idle text returns then.
    if (nFlags == 0xFFFF && !hSysMenu) {
        SetMessageText(AFX_IDS_IDLEMESSAGE);
        return;
    }
    // Separators and submenus are no commands and have no prompt, so the current text stays.
    if (nItemID && !(nFlags & (MF_SEPARATOR | MF_POPUP)))
        SetMessageText(nItemID);
}

// A text in lParam wins over a string id in wParam. With neither, or without a status bar, nothing
// changes.
LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    CWnd* pBar = GetMessageBar();
    if (!pBar)
        return 0;
    if (lParam)
        pBar->SetWindowText(reinterpret_cast<LPCTSTR>(lParam));
    else if (wParam) {
        CString text = LoadFrameText(static_cast<UINT>(wParam));
        // Prompts carry their tooltip after a newline.
        if (const int nl = text.Find('\n'); nl >= 0)
            text = text.Left(nl);
        pBar->SetWindowText(text);
    }
    return 0;
}

CWnd* CFrameWnd::GetMessageBar()
{
    return GetDlgItem(AFX_IDW_STATUS_BAR);
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText)
{
    // NULL becomes an empty string, because a zero lParam would make the handler look for an id
    // and leave the old text standing.
    SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(lpszText ? lpszText : ""));
}

void CFrameWnd::SetMessageText(UINT nID)
{
    SendMessage(WM_SETMESSAGESTRING, nID, 0);
}

// Carries out the work put off until idle time. The flags are cleared together afterwards, so
// repeated requests since the last idle pass cost one update.
LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    if (m_nIdleFlags & idleTitle)
        OnUpdateFrameTitle(TRUE);
    if (m_nIdleFlags & idleLayout)
        RecalcLayout(m_nIdleFlags & idleNotify);
    if (m_nIdleFlags & idleMenu)
        OnUpdateFrameMenu(nullptr);
    m_nIdleFlags = 0;
    // Floating bars are not among the frame's descendants.
    POSITION pos = m_listControlBars.GetHeadPosition();
    // wParam is handed on to the bars unchanged. Hidden floating bars are skipped, as their state
    // cannot be seen.
    while (pos) {
        auto* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        if (pBar->IsFloating() && pBar->m_hWnd && pBar->IsWindowVisible())
            pBar->OnUpdateCmdUI(this, static_cast<BOOL>(wParam));
    }
    return 0;
}

void CFrameWnd::RecalcLayout(BOOL)
{
    // Moving the bars and the pane can send size messages that lead back here; the flag cuts that
    // recursion off.
    if (m_bInRecalcLayout || !m_hWnd)
        return;
    m_bInRecalcLayout = TRUE;
    // The range covers every possible 16-bit id, and the pane is told apart by its own id.
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
    m_bInRecalcLayout = FALSE;
}

void CFrameWnd::DelayRecalcLayout(BOOL bNotify)
{
    // The bits are added to those already waiting; the layout itself runs in OnIdleUpdateCmdUI.
    m_nIdleFlags |= idleLayout | (bNotify ? idleNotify : 0);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    // A frame without this style keeps the title it was given.
    if ((GetStyle() & FWS_ADDTOTITLE) == 0)
        return;
    CDocument* pDocument = GetActiveDocument();
    if (bAddToTitle && pDocument)
        UpdateFrameTitleForDocument(pDocument->GetTitle());
    else
        UpdateFrameTitleForDocument(nullptr);
}

// With the document "Plan", the title "Program" and window number 2, a frame with FWS_PREFIXTITLE
// shows "Plan:2 - Program", one without it "Program - Plan:2". The number is left out when it is 0
// or less, and the separator when one part is empty.
void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR lpszDocName)
{
    CString title;
    if (GetStyle() & FWS_PREFIXTITLE) {
        if (lpszDocName && *lpszDocName) {
            title = lpszDocName;
            if (m_nWindow > 0)
                title.AppendFormat(":%d", m_nWindow);
            if (!m_strTitle.IsEmpty())
                title += " - " + m_strTitle;
        } else {
            title = m_strTitle;
        }
    } else {
        title = m_strTitle;
        if (lpszDocName && *lpszDocName) {
            title += title.IsEmpty() ? "" : " - ";
            title += lpszDocName;
            if (m_nWindow > 0)
                title.AppendFormat(":%d", m_nWindow);
        }
    }
    CString current;
    GetWindowText(current);
    // Writing an unchanged title would repaint the caption for nothing on each idle update.
    if (current != title)
        SetWindowText(title);
}

void CFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    // A null argument means the frame's own menu. SetMenu does not destroy the menu it replaces,
    // so that one remains with its owner.
    HMENU hMenu = hMenuAlt ? hMenuAlt : m_hMenuDefault;
    if (hMenu && ::GetMenu(m_hWnd) != hMenu)
        ::SetMenu(m_hWnd, hMenu);
}

// Finds a bar by the id of its window, docked or floating. Bars without a window are skipped.
CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    POSITION pos = m_listControlBars.GetHeadPosition();
    while (pos) {
        auto* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        if (pBar->m_hWnd && static_cast<UINT>(::GetDlgCtrlID(pBar->m_hWnd)) == nID)
            return pBar;
    }
    return nullptr;
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    // A docked bar is shown or hidden itself. For a floating one the surrounding window must
    // change as well, or an empty frame would stay on the screen.
    CWnd* pShown = pBar;
    if (pBar->IsFloating()) {
        if (CWnd* pParent = pBar->GetParentFrame(); pParent && pParent != this)
            pShown = pParent;
        pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    }
    pShown->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    if (bDelay)
        DelayRecalcLayout();
    else
        RecalcLayout();
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    CControlBar* pBar = GetControlBar(pCmdUI->m_nID);
    if (!pBar) {
        // Without such a bar the update passes on, so that another handler may deal with the item.
        pCmdUI->ContinueRouting();
        return;
    }
    pCmdUI->SetCheck(pBar->IsVisible());
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI)
{
    int vk = 0;
    switch (pCmdUI->m_nID) {
    case ID_INDICATOR_CAPS:
        vk = VK_CAPITAL;
        break;
    case ID_INDICATOR_NUM:
        vk = VK_NUMLOCK;
        break;
    case ID_INDICATOR_SCRL:
        vk = VK_SCROLL;
        break;
    default:
        pCmdUI->ContinueRouting();
        return;
    }
    // The low bit of GetKeyState is the toggle state, not whether the key is held down.
    pCmdUI->Enable(::GetKeyState(vk) & 1);
}

BOOL CFrameWnd::OnBarCheck(UINT nID)
{
    CControlBar* pBar = GetControlBar(nID);
    // FALSE lets the command go on to other handlers, matching the ContinueRouting in
    // OnUpdateControlBarMenu.
    if (!pBar)
        return FALSE;
    ShowControlBar(pBar, !pBar->IsVisible(), FALSE);
    return TRUE;
}

// May be called repeatedly: the allowed sides add up, and a side that already has a dock bar is
// skipped.
void CFrameWnd::EnableDocking(DWORD dwDockStyle)
{
    m_dwDockStyle |= dwDockStyle & CBRS_ALIGN_ANY;
    for (DWORD side : kSides) {
        if (!(dwDockStyle & side) || FrameDockBar(this, DockBarOf(side)))
            continue;
        auto* pDockBar = new CDockBar;
        // With this flag the dock bar frees itself together with its window. The explicit delete
        // below is for one that failed to be created.
        pDockBar->m_bAutoDelete = TRUE;
        if (!pDockBar->Create(this, WS_CHILD | WS_VISIBLE | side, DockBarOf(side))) {
            delete pDockBar;
            continue;
        }
        // Dock bars hold bars; they are none of the frame's own.
        if (POSITION pos = m_listControlBars.Find(pDockBar))
            m_listControlBars.RemoveAt(pos);
        pDockBar->m_pDockSite = nullptr;
    }
}

// Returns the first side whose visible dock bar overlaps rect, or 0. rect must be in screen
// coordinates, as the dock bars are compared by their window rectangles.
DWORD CFrameWnd::CanDock(CRect rect, DWORD dwDockStyle, CDockBar** ppDockBar)
{
    for (DWORD side : kSides) {
        if (!(dwDockStyle & side))
            continue;
        CDockBar* pDockBar = FrameDockBar(this, DockBarOf(side));
        if (!pDockBar || !pDockBar->IsWindowVisible())
            continue;
        // An empty dock bar is a line along its side: touching it counts.
        CRect bar;
        // IntersectRect finds no overlap with an empty rectangle, so a bar without height at y 60
        // is widened to 60 to 61 for the test.
        pDockBar->GetWindowRect(&bar);
        if (bar.Width() == 0)
            ++bar.right;
        if (bar.Height() == 0)
            ++bar.bottom;
        CRect overlap;
        if (overlap.IntersectRect(&bar, &rect)) {
            if (ppDockBar)
                *ppDockBar = pDockBar;
            return side;
        }
    }
    if (ppDockBar)
        *ppDockBar = nullptr;
    return 0;
}

// Docks a bar at the side named by nDockBarID, or at a side of its own choosing for 0 or an
// unknown id. If that side has no dock bar, the bar becomes a direct child of the frame.
void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    DWORD align = AlignOf(nDockBarID);
    if (!align) {
        // The first side both the bar and the frame allow, top first.
        const DWORD allowed =
            pBar->m_dwDockStyle & (m_dwDockStyle ? m_dwDockStyle : CBRS_ALIGN_ANY);
        // A frame without docking styles sets no limit of its own. If no side is allowed by both,
        // the bar keeps its present side, or goes to the top if it has none.
        for (DWORD side : kSides) {
            if (allowed & side) {
                align = side;
                break;
            }
        }
        if (!align)
            align = pBar->m_dwStyle & CBRS_ALIGN_ANY ? pBar->m_dwStyle & CBRS_ALIGN_ANY
                                                     : CBRS_ALIGN_TOP;
    }
    if (CDockBar* pDockBar = FrameDockBar(this, DockBarOf(align))) {
        DockControlBar(pBar, pDockBar, lpRect);
        return;
    }
    // A frame without dock bars lays the bar out as its own child.
    HWND hOldParent = ::GetParent(pBar->m_hWnd);
    // Read before the bar changes its parent, so that a visible bar can be shown again and a
    // hidden one stays hidden.
    const bool bWasVisible = pBar->IsVisible();
    if (hOldParent != m_hWnd) {
        // The floating window has to be found while the bar is still inside it. It is destroyed
        // after the bar has left, so the bar survives.
        CFrameWnd* pMini = pBar->IsFloating() ? pBar->GetParentFrame() : nullptr;
        if (auto* pDock = dynamic_cast<CDockBar*>(CWnd::FromHandlePermanent(hOldParent)))
            pDock->RemoveControlBar(pBar);
        ::SetParent(pBar->m_hWnd, m_hWnd);
        if (pMini && pMini != this)
            pMini->DestroyWindow();
    }
    pBar->m_pDockSite = this;
    // The old side and the floating mark are removed before the new side is set, so the style
    // holds a single state.
    pBar->SetBarStyle((pBar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | align);
    if (bWasVisible)
        pBar->ShowWindow(SW_SHOWNA);
    RecalcLayout();
}

void CFrameWnd::DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect)
{
    if (!pBar || !pBar->m_hWnd || !pDockBar || !pDockBar->m_hWnd)
        return;
    const bool bWasVisible = pBar->IsVisible();
    pBar->m_pDockSite = this;
    // A rectangle places the bar where it was dropped. Without one the row index equals the number
    // of rows, which starts a new row at position 0.
    if (lpRect) {
        pDockBar->DockControlBar(pBar, lpRect);
    } else {
        // A row of its own after the others.
        pDockBar->DockControlBar(pBar, pDockBar->GetRowCount(), 0);
    }
    if (bWasVisible)
        pBar->ShowWindow(SW_SHOWNA);
    RecalcLayout();
}

// Moves a bar into a small window of its own at the screen position point, or moves the window it
// already floats in. dwStyle gives the side that decides its orientation.
void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    // Where a dragged-out bar was docked, for its way back.
    if (auto* pDock = dynamic_cast<CDockBar*>(pBar->GetParent());
        pDock && !pDock->m_bFloating && pBar->m_pDockContext) {
        pBar->m_pDockContext->m_uMRUDockID = static_cast<UINT>(pDock->GetDlgCtrlID());
        pBar->GetWindowRect(&pBar->m_pDockContext->m_rectMRUDockPos);
    }
    pBar->m_ptFloat = point;
    auto* pMini =
        pBar->IsFloating() ? dynamic_cast<CMiniDockFrameWnd*>(pBar->GetParentFrame()) : nullptr;
    // A window is created just for a bar that does not float in a dock frame yet; otherwise the
    // existing one is reused.
    if (!pMini) {
        CRuntimeClass* pClass =
            m_pFloatingFrameClass ? m_pFloatingFrameClass : RUNTIME_CLASS(CMiniDockFrameWnd);
        CObject* pObject = pClass->CreateObject();
        pMini = dynamic_cast<CMiniDockFrameWnd*>(pObject);
        // The frame's floating class may be set by the program. If it yields no CMiniDockFrameWnd,
        // its object is freed and the standard class is used.
        if (!pMini) {
            delete pObject;
            pMini = new CMiniDockFrameWnd;
        }
        // On failure the bar has not been moved yet and stays in its old parent.
        if (!pMini->Create(this, dwStyle)) {
            delete pMini;
            return;
        }
        // The old parent and its frame are noted before DockControlBar moves the bar. The old
        // window may vanish during that move, hence the IsWindow test before it is destroyed.
        const HWND hOldParent = ::GetParent(pBar->m_hWnd);
        CFrameWnd* pOldMini = pBar->IsFloating() ? pBar->GetParentFrame() : nullptr;
        pMini->m_wndDockBar.DockControlBar(pBar);
        // A bar that floated in a frame of another kind leaves it empty.
        if (pOldMini && pOldMini != this && pOldMini != pMini && ::IsWindow(hOldParent))
            pOldMini->DestroyWindow();
    }
    pBar->m_pDockSite = this;
    pBar->SetBarStyle((pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | (dwStyle & CBRS_ALIGN_ANY)
                      | CBRS_FLOATING);
    // Top, bottom or no side at all gives a horizontal bar; left or right a vertical one.
    const BOOL bHorz = (dwStyle & CBRS_ORIENT_HORZ) != 0 || !(dwStyle & CBRS_ALIGN_ANY);
    const CSize size = pBar->CalcFixedLayout(FALSE, bHorz);
    // The bar gets its size before its window lays itself out. The window is given just a position
    // here, as SWP_NOSIZE leaves its size alone.
    pBar->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    pMini->SetWindowPos(nullptr, point.x, point.y, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    pMini->RecalcLayout();
    pBar->ShowWindow(SW_SHOWNA);
    pMini->ShowWindow(SW_SHOWNA);
    RecalcLayout();
}

// Writes one profile section per bar and a summary with their number. For the name "Main" and two
// bars these are Main-Bar0, Main-Bar1 and Main-Summary with Bars = 2.
void CFrameWnd::SaveBarState(LPCTSTR lpszProfileName) const
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp || !lpszProfileName)
        return;
    int nBars = 0;
    POSITION pos = m_listControlBars.GetHeadPosition();
    while (pos) {
        auto* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        // Skipped before the counter moves on, so the section numbers have no gaps and
        // LoadBarState can count from 0 to Bars - 1.
        if (!pBar->m_hWnd || dynamic_cast<CDockBar*>(pBar))
            continue;
        CString section;
        section.Format("%s-Bar%d", lpszProfileName, nBars++);
        pApp->WriteProfileInt(section, "BarID", ::GetDlgCtrlID(pBar->m_hWnd));
        pApp->WriteProfileInt(section, "Visible", pBar->IsVisible() ? 1 : 0);
        pApp->WriteProfileInt(section, "Floating", pBar->IsFloating() ? 1 : 0);
        pApp->WriteProfileInt(section, "Align", static_cast<int>(pBar->m_dwStyle & CBRS_ALIGN_ANY));
        CPoint ptFloat = pBar->m_ptFloat;
        // The user may have moved the floating window since m_ptFloat was set, so its present
        // corner is saved instead.
        if (CFrameWnd* pMini = pBar->IsFloating() ? pBar->GetParentFrame() : nullptr) {
            CRect rc;
            pMini->GetWindowRect(&rc);
            ptFloat = rc.TopLeft();
        }
        pApp->WriteProfileInt(section, "XPos", ptFloat.x);
        pApp->WriteProfileInt(section, "YPos", ptFloat.y);
        // A docked bar's row in its dock bar and its place along the side.
        if (auto* pDock = dynamic_cast<CDockBar*>(pBar->GetParent());
            pDock && !pDock->m_bFloating) {
            CRect rc;
            pBar->GetWindowRect(&rc);
            // The position is stored relative to the dock bar, so it does not depend on where the
            // frame stands on the screen.
            pDock->ScreenToClient(&rc);
            pApp->WriteProfileInt(section, "DockRow", pDock->GetBarRow(pBar));
            pApp->WriteProfileInt(section, "DockPos",
                                  (pDock->m_dwStyle & CBRS_ORIENT_HORZ) ? rc.left : rc.top);
        }
    }
    CString summary;
    summary.Format("%s-Summary", lpszProfileName);
    pApp->WriteProfileInt(summary, "Bars", nBars);
}

// Restores what SaveBarState wrote, in passes: read the entries of known bars, sort them, take the
// docked ones out of their dock bars, then put them back in order. The bars must already exist, as
// they are found by their ids.
void CFrameWnd::LoadBarState(LPCTSTR lpszProfileName)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp || !lpszProfileName)
        return;
    CString summary;
    summary.Format("%s-Summary", lpszProfileName);
    const int nBars = static_cast<int>(pApp->GetProfileInt(summary, "Bars", 0));
    // One bar's saved state, held until the whole list can be sorted.
    struct Saved
    {
        CControlBar* pBar;
        BOOL bVisible;
        BOOL bFloating;
        DWORD align;
        CPoint pt;
        int nRow;
        int nPos;
    };
    std::vector<Saved> saved;
    for (int i = 0; i < nBars; ++i) {
        CString section;
        section.Format("%s-Bar%d", lpszProfileName, i);
        const UINT nID = pApp->GetProfileInt(section, "BarID", 0);
        CControlBar* pBar = nID ? GetControlBar(nID) : nullptr;
        if (!pBar || dynamic_cast<CDockBar*>(pBar))
            continue; // a bar the program no longer has
        // Missing values have defaults: top side, visible, not floating, row and position 0.
        // Negative rows and positions are raised to 0.
        const DWORD align = pApp->GetProfileInt(section, "Align", CBRS_ALIGN_TOP) & CBRS_ALIGN_ANY;
        saved.push_back(
            {pBar, pApp->GetProfileInt(section, "Visible", 1) != 0,
             pApp->GetProfileInt(section, "Floating", 0) != 0,
             align ? align : static_cast<DWORD>(CBRS_ALIGN_TOP),
             CPoint(static_cast<int>(pApp->GetProfileInt(section, "XPos", 0)),
                    static_cast<int>(pApp->GetProfileInt(section, "YPos", 0))),
             std::max(0, static_cast<int>(pApp->GetProfileInt(section, "DockRow", 0))),
             std::max(0, static_cast<int>(pApp->GetProfileInt(section, "DockPos", 0)))});
    }
    // Docked bars go back row by row, each row from its start, so rows come out as they were.
    std::stable_sort(saved.begin(), saved.end(), [](const Saved& a, const Saved& b) {
        // FALSE sorts before TRUE, so docked bars come before floating ones; among them side, row
        // and position decide in that order.
        return std::tuple(a.bFloating, a.align, a.nRow, a.nPos)
               < std::tuple(b.bFloating, b.align, b.nRow, b.nPos);
    });
    // Out of their dock bars first, so that the rows left behind close up before any returns.
    for (const Saved& s : saved)
        if (CDockBar* pDock = s.bFloating ? nullptr : FrameDockBar(this, DockBarOf(s.align)))
            pDock->RemoveControlBar(s.pBar);
    // Rows restored so far per side: saved row number to the dock bar's.
    std::vector<std::tuple<DWORD, int, int>> rows;
    for (const Saved& s : saved) {
        CDockBar* pDock = s.bFloating ? nullptr : FrameDockBar(this, DockBarOf(s.align));
        if (s.bFloating) {
            FloatControlBar(s.pBar, s.pt, s.align);
        } else if (pDock) {
            // Maps a saved row to the row it now has. With an empty dock bar, saved rows 2, 2 and
            // 5 come back as 0, 0 and 1: the first bar of a row opens a new one at the end, and
            // the next with the same number joins it.
            int nRow = -1;
            for (const auto& [align, savedRow, row] : rows)
                if (align == s.align && savedRow == s.nRow)
                    nRow = row;
            if (nRow < 0) {
                nRow = pDock->GetRowCount();
                rows.emplace_back(s.align, s.nRow, nRow);
            }
            const bool bWasVisible = s.pBar->IsVisible();
            s.pBar->m_pDockSite = this;
            pDock->DockControlBar(s.pBar, nRow, s.nPos);
            if (bWasVisible)
                s.pBar->ShowWindow(SW_SHOWNA);
        } else {
            // The side has no dock bar now, so the general function is used, which makes the bar a
            // child of the frame.
            DockControlBar(s.pBar, DockBarOf(s.align));
        }
        // Applied after docking or floating, both of which may have shown the bar, so the saved
        // visibility has the last word.
        ShowControlBar(s.pBar, s.bVisible, FALSE);
    }
    RecalcLayout();
}

// CMiniFrameWnd

BOOL CMiniFrameWnd::Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle,
                           const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // nID matters for child windows alone; CreateEx drops it for the others.
    return CreateEx(0, lpClassName, lpWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL CMiniFrameWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName,
                             DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Stored as CFrameWnd::Create does it, since the title update reads this member.
    m_strTitle = lpWindowName ? lpWindowName : "";
    // A popup's "menu" argument is no id: only children carry one.
    HMENU hMenu =
        (dwStyle & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)) : nullptr;
    // Calls CWnd directly, without the menu and context handling of CFrameWnd::Create, and adds
    // the tool window style to whatever the caller asks for.
    return CWnd::CreateEx(dwExStyle | WS_EX_TOOLWINDOW, lpClassName, lpWindowName, dwStyle,
                          rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                          pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, hMenu);
}
