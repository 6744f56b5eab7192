// CMDIFrameWnd and CMDIChildWnd: document frames inside the main frame's MDI client, the menu
// of the active child's template, and routing through the active child first.

#include "afxext.h"
#include "afxwin.h"

#include <windows.h>
#include <winuser_mdimenu.h>

#include <vector>

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

namespace {

// First command id of the child windows: the MDI client numbers them upwards from here, and
// OnCommand uses the same limit to recognise picks from the window list.
constexpr UINT kFirstMDIChild = 0xFF00;

} // namespace

// The arranging commands share one handler that tells them apart by id. New Window has its own
// handler but the same update handler, as it too needs an active child.
BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
ON_COMMAND_EX(ID_WINDOW_ARRANGE, OnMDIWindowCmd)
ON_COMMAND_EX(ID_WINDOW_CASCADE, OnMDIWindowCmd)
ON_COMMAND_EX(ID_WINDOW_TILE_HORZ, OnMDIWindowCmd)
ON_COMMAND_EX(ID_WINDOW_TILE_VERT, OnMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW, OnUpdateMDIWindowCmd)
END_MESSAGE_MAP()

HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar)
{
    // The window menu is the popup before the last (Help) by convention; a maximised child's
    // system menu and buttons in the bar are no menus of the frame's own.
    if (!hMenuBar)
        return nullptr;
    // Collects the popups in menu bar order, leaving out plain commands and the system menu of a
    // maximised child.
    std::vector<HMENU> popups;
    for (int i = 0, count = ::GetMenuItemCount(hMenuBar); i < count; ++i) {
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        // The bitmap is requested because it alone identifies the system menu, which has a submenu
        // like the others.
        info.fMask = MIIM_BITMAP | MIIM_SUBMENU;
        if (::GetMenuItemInfo(hMenuBar, static_cast<UINT>(i), TRUE, &info) && info.hSubMenu
            && info.hbmpItem != HBMMENU_SYSTEM)
            popups.push_back(info.hSubMenu);
    }
    // File, Edit, Window, Help gives four popups, and index 2 is Window. With fewer than two there
    // is no window menu.
    return popups.size() >= 2 ? popups[popups.size() - 2] : nullptr;
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu* pWindowMenu)
{
    CLIENTCREATESTRUCT ccs{};
    ccs.hWindowMenu = pWindowMenu ? pWindowMenu->GetSafeHmenu() : nullptr;
    ccs.idFirstChild = kFirstMDIChild;
    // Created without a size; the frame's layout places it later. MDIS_ALLCHILDSTYLES lets
    // children keep the styles they ask for instead of a set enforced by the client.
    m_hWndMDIClient = ::CreateWindowEx(
        WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | MDIS_ALLCHILDSTYLES, 0, 0, 0, 0,
        m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)),
        AfxGetInstanceHandle(), &ccs);
    return m_hWndMDIClient != nullptr;
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*)
{
    // Reads the menu from the window, so the frame must already have its menu bar at this point.
    // Without a window popup the client simply keeps no window list.
    HMENU hWindowMenu = GetWindowMenuPopup(::GetMenu(m_hWnd));
    return CreateClient(lpcs, hWindowMenu ? CMenu::FromHandle(hWindowMenu) : nullptr);
}

BOOL CMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                             CCreateContext* pContext)
{
    if (!CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext))
        return FALSE;
    // Remembered once the base class has created the frame; this is the menu that returns when the
    // last child goes.
    m_hMenuDefault = ::GetMenu(m_hWnd);
    return TRUE;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    // Stays FALSE without a client, so a caller that passes a pointer always gets a defined
    // answer.
    BOOL bMaximized = FALSE;
    HWND hActive = m_hWndMDIClient ? reinterpret_cast<HWND>(::SendMessage(
                       m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&bMaximized)))
                                   : nullptr;
    if (pbMaximized)
        *pbMaximized = bMaximized;
    // Null also when the active window has no permanent wrapper or is not a CMDIChildWnd, so
    // callers have to test for it even while children are open.
    return dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(hActive));
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate)
{
    ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE,
                  reinterpret_cast<WPARAM>(pWndActivate ? pWndActivate->GetSafeHwnd() : nullptr),
                  0);
}

// A zero wParam counts from the active child; lParam 0 goes to the next one, and 1, as in MDIPrev,
// to the previous.
void CMDIFrameWnd::MDINext()
{
    ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 0);
}

void CMDIFrameWnd::MDIPrev()
{
    ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 1);
}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd)
{
    ::SendMessage(m_hWndMDIClient, WM_MDIMAXIMIZE,
                  reinterpret_cast<WPARAM>(pWnd ? pWnd->GetSafeHwnd() : nullptr), 0);
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd)
{
    ::SendMessage(m_hWndMDIClient, WM_MDIRESTORE,
                  reinterpret_cast<WPARAM>(pWnd ? pWnd->GetSafeHwnd() : nullptr), 0);
}

void CMDIFrameWnd::MDICascade()
{
    ::SendMessage(m_hWndMDIClient, WM_MDICASCADE, 0, 0);
}

void CMDIFrameWnd::MDITile(int nType)
{
    ::SendMessage(m_hWndMDIClient, WM_MDITILE, static_cast<WPARAM>(nType), 0);
}

void CMDIFrameWnd::MDIIconArrange()
{
    ::SendMessage(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0);
}

CMenu* CMDIFrameWnd::MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu)
{
    // The client answers with the frame menu it replaced. The menu bar is not redrawn by this
    // message, so the caller follows up with DrawMenuBar.
    auto hOld = reinterpret_cast<HMENU>(::SendMessage(
        m_hWndMDIClient, WM_MDISETMENU,
        reinterpret_cast<WPARAM>(pFrameMenu ? pFrameMenu->GetSafeHmenu() : nullptr),
        reinterpret_cast<LPARAM>(pWindowMenu ? pWindowMenu->GetSafeHmenu() : nullptr)));
    return CMenu::FromHandle(hOld);
}

// Falls back to the frame itself, so the result is never null.
CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* pActive = MDIGetActive();
    return pActive ? static_cast<CFrameWnd*>(pActive) : this;
}

void CMDIFrameWnd::RecalcLayout(BOOL bNotify)
{
    CFrameWnd::RecalcLayout(bNotify);
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    // Frames without FWS_ADDTOTITLE keep the title they have.
    if ((GetStyle() & FWS_ADDTOTITLE) == 0)
        return;
    CMDIChildWnd* pActive = MDIGetActive();
    CDocument* pDocument = pActive ? pActive->GetActiveDocument() : nullptr;
    if (bAddToTitle && pDocument) {
        CString title = pDocument->GetTitle();
        // Numbered only when the document has several windows, giving for example "Name:2".
        if (pActive->m_nWindow > 0)
            title.AppendFormat(":%d", pActive->m_nWindow);
        // The title already carries the child's number, so the frame's own is set to 0 during the
        // call and restored after it.
        const int nWindow = m_nWindow;
        m_nWindow = 0;
        UpdateFrameTitleForDocument(title);
        m_nWindow = nWindow;
    } else {
        UpdateFrameTitleForDocument(nullptr);
    }
}

void CMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    // With a child active the choice of menu is the child's, so the request is passed on; the
    // frame uses its own menu only when there is none.
    if (CMDIChildWnd* pActive = MDIGetActive()) {
        pActive->OnUpdateFrameMenu(TRUE, pActive, hMenuAlt);
        return;
    }
    HMENU hMenu = hMenuAlt ? hMenuAlt : m_hMenuDefault;
    if (hMenu)
        ::SendMessage(m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(hMenu),
                      reinterpret_cast<LPARAM>(GetWindowMenuPopup(hMenu)));
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // A TRUE from the child ends the routing, so the frame's own handlers see only what the active
    // child left unhandled.
    if (CMDIChildWnd* pActive = MDIGetActive();
        pActive && pActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The active child sees the command first, so its subclasses and hooks get it as a message.
    if (CMDIChildWnd* pActive = MDIGetActive(); pActive && !lParam) {
        // A zero lParam marks a menu or accelerator command; notifications from controls skip the
        // child. A nonzero result means the child has dealt with it.
        if (AfxCallWndProc(pActive, pActive->m_hWnd, WM_COMMAND, wParam, lParam) != 0)
            return TRUE;
    }
    // An entry of the window list, such as 0xFF01 for the second child. DefWindowProc hands it to
    // DefFrameProc, which activates that child.
    if (LOWORD(wParam) >= kFirstMDIChild && !lParam) {
        DefWindowProc(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return CFrameWnd::OnCommand(wParam, lParam);
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The MDI client is laid out with the bars, not stretched over the whole frame.
    if (message == WM_SIZE)
        return ::DefWindowProc(m_hWnd, message, wParam, lParam);
    // The default frame procedure needs the client's handle to carry out the MDI part of commands
    // and keys.
    return ::DefFrameProc(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

// Opens another frame on the active child's document through the document's template. If there is
// no child, document or template, nothing happens.
void CMDIFrameWnd::OnWindowNew()
{
    CMDIChildWnd* pActive = MDIGetActive();
    CDocument* pDocument = pActive ? pActive->GetActiveDocument() : nullptr;
    CDocTemplate* pTemplate = pDocument ? pDocument->GetDocTemplate() : nullptr;
    if (!pTemplate)
        return;
    CFrameWnd* pFrame = pTemplate->CreateNewFrame(pDocument, pActive);
    if (!pFrame)
        return;
    // The views get their first update only after the frame is complete.
    pTemplate->InitialUpdateFrame(pFrame, pDocument);
}

// TRUE ends the routing of the command; FALSE for an unknown id lets it go on to other handlers.
BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT nID)
{
    switch (nID) {
    case ID_WINDOW_ARRANGE:
        MDIIconArrange();
        return TRUE;
    case ID_WINDOW_CASCADE:
        MDICascade();
        return TRUE;
    case ID_WINDOW_TILE_HORZ:
        MDITile(MDITILE_HORIZONTAL);
        return TRUE;
    case ID_WINDOW_TILE_VERT:
        MDITile(MDITILE_VERTICAL);
        return TRUE;
    default:
        return FALSE;
    }
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI)
{
    // Without an active child there is nothing to arrange or duplicate, so the items are greyed.
    pCmdUI->Enable(MDIGetActive() != nullptr);
}

// CMDIChildWnd

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
ON_WM_MDIACTIVATE()
END_MESSAGE_MAP()

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // An MDI child has to be a child window, whatever style the caller or a derived class chose.
    cs.style |= WS_CHILD;
    return CFrameWnd::PreCreateWindow(cs);
}

BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                          const RECT& rect, CMDIFrameWnd* pParentWnd, CCreateContext* pContext)
{
    // Falls back to the main window, but only if that is an MDI frame with its client already
    // created.
    if (!pParentWnd)
        pParentWnd = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (!pParentWnd || !pParentWnd->m_hWndMDIClient)
        return FALSE;
    m_strTitle = lpszWindowName ? lpszWindowName : "";

    // Filled so that PreCreateWindow can adjust the request. Class, title, instance, style and
    // explicit position are then carried over to the MDICREATESTRUCT that the client expects.
    CREATESTRUCT cs{};
    cs.style = dwStyle | WS_CHILD;
    cs.dwExStyle = WS_EX_MDICHILD;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.hwndParent = pParentWnd->m_hWndMDIClient;
    // The default rectangle holds CW_USEDEFAULT, whose extent would overflow.
    if (rect.left == CW_USEDEFAULT) {
        cs.x = cs.y = cs.cx = cs.cy = CW_USEDEFAULT;
    } else {
        cs.x = rect.left;
        cs.y = rect.top;
        cs.cx = rect.right - rect.left;
        cs.cy = rect.bottom - rect.top;
    }
    cs.hInstance = AfxGetInstanceHandle();
    if (!PreCreateWindow(cs))
        return FALSE;

    MDICREATESTRUCT mcs{};
    mcs.szClass = cs.lpszClass;
    mcs.szTitle = cs.lpszName;
    mcs.hOwner = cs.hInstance;
    // Tests the original rectangle again, so a default placement stays CW_USEDEFAULT whatever
    // PreCreateWindow put in the coordinates.
    if (rect.left == CW_USEDEFAULT) {
        mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
    } else {
        mcs.x = cs.x;
        mcs.y = cs.y;
        mcs.cx = cs.cx;
        mcs.cy = cs.cy;
    }
    // The child is made hidden and unmaximised; the maximise request is still read from cs.style
    // below, and ActivateFrame shows a child whose style lacks WS_VISIBLE.
    mcs.style = cs.style & ~(WS_MAXIMIZE | WS_VISIBLE);
    // The client passes this structure on as creation data, so the context is available while the
    // child handles its creation messages.
    mcs.lParam = reinterpret_cast<LPARAM>(pContext);

    // The client makes the window inside WM_MDICREATE, so the hook is what ties this object to the
    // new handle in time for its first messages. It must come directly before the send.
    AfxHookWindowCreate(this);
    auto hWnd = reinterpret_cast<HWND>(::SendMessage(pParentWnd->m_hWndMDIClient, WM_MDICREATE, 0,
                                                     reinterpret_cast<LPARAM>(&mcs)));
    // PostNcDestroy may delete this object, so the failure path uses no member after it.
    if (!AfxUnhookWindowCreate())
        PostNcDestroy(); // creation failed before the window was attached
    if (!hWnd)
        return FALSE;
    // PreCreateWindow may have asked for a maximised child too.
    if (cs.style & WS_MAXIMIZE)
        MDIMaximize();
    return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                             CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    char buffer[1024];
    AfxLoadString(nIDResource, buffer, sizeof buffer);
    // The resource string holds several fields separated by newlines and only the first is the
    // title: "Sheet\nBook" gives "Sheet".
    CString title = buffer;
    if (const int nl = title.Find('\n'); nl >= 0)
        title = title.Left(nl);
    // The child shows its template's menu and keys on the main frame while it is active.
    if (pContext && pContext->m_pNewDocTemplate) {
        // Copied before Create, because creating the child can activate it at once, and
        // OnUpdateFrameMenu then already needs the shared menu.
        m_hMenuShared = pContext->m_pNewDocTemplate->m_hMenuShared;
        m_hAccelTable = pContext->m_pNewDocTemplate->m_hAccelTable;
    }
    HINSTANCE hIconInst = AfxFindResourceHandle(MAKEINTRESOURCE(nIDResource), RT_GROUP_ICON);
    HICON hIcon = ::LoadIcon(hIconInst, MAKEINTRESOURCE(nIDResource));
    if (!Create(nullptr, title, dwDefaultStyle, rectDefault,
                dynamic_cast<CMDIFrameWnd*>(pParentWnd), pContext))
        return FALSE;
    if (hIcon)
        SetIcon(hIcon, TRUE);
    // With a context the initial update is left to the code that supplied it, as OnWindowNew does
    // with InitialUpdateFrame; without one it has to be sent here.
    if (!pContext)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

BOOL CMDIChildWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    // Goes through the client so that it can activate another child and update its window list.
    // The object may be gone on return, so no member is used after it.
    MDIDestroy();
    return TRUE;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    // Two steps up: the child's parent is the MDI client, and the client's parent is the frame.
    // Null if either is missing or the frame is not a CMDIFrameWnd.
    HWND hClient = ::GetParent(m_hWnd);
    HWND hFrame = hClient ? ::GetParent(hClient) : nullptr;
    return dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(hFrame));
}

void CMDIChildWnd::MDIActivate()
{
    if (HWND hClient = ::GetParent(m_hWnd))
        ::SendMessage(hClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

// The fallback names CWnd explicitly, since the virtual DestroyWindow of this class would call
// straight back here.
void CMDIChildWnd::MDIDestroy()
{
    HWND hClient = ::GetParent(m_hWnd);
    if (hClient)
        ::SendMessage(hClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
    else
        CWnd::DestroyWindow();
}

void CMDIChildWnd::MDIMaximize()
{
    if (HWND hClient = ::GetParent(m_hWnd))
        ::SendMessage(hClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIRestore()
{
    if (HWND hClient = ::GetParent(m_hWnd))
        ::SendMessage(hClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::ActivateFrame(int nCmdShow)
{
    // The value -1 means no particular state was asked for; other values are used as they are.
    if (nCmdShow == -1) {
        // A maximised child, or one shown while the active one is maximised, stays maximised;
        // its own style tells whether it was shown, since a child made before the main window
        // shows is not visible with it yet.
        BOOL bMaximized = FALSE;
        if (CMDIFrameWnd* pFrame = GetMDIFrame())
            pFrame->MDIGetActive(&bMaximized);
        const DWORD style = GetStyle();
        if (bMaximized || (style & WS_MAXIMIZE))
            nCmdShow = SW_SHOWMAXIMIZED;
        else if (!(style & WS_VISIBLE))
            nCmdShow = SW_SHOWNORMAL;
    }
    // Still -1 for a child that is visible and not maximised; leaving out ShowWindow keeps its
    // present state, for instance minimised.
    if (nCmdShow != -1)
        ShowWindow(nCmdShow);
    MDIActivate();
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CDocument* pDocument = GetActiveDocument();
    if (bAddToTitle && pDocument) {
        CString title = pDocument->GetTitle();
        if (m_nWindow > 0)
            title.AppendFormat(":%d", m_nWindow);
        // Setting the caption only when it differs spares a repaint on each repeated update.
        CString current;
        GetWindowText(current);
        if (current != title)
            SetWindowText(title);
    }
    // The frame builds its title from the active child, which need not be this one.
    if (CMDIFrameWnd* pFrame = GetMDIFrame())
        pFrame->OnUpdateFrameTitle(bAddToTitle);
}

// Installs the menu that fits the change of activation, together with its window popup, so that
// the client moves its window list into the new menu.
void CMDIChildWnd::OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt)
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (!pFrame)
        return;
    // Stays null when another child takes over, because that child installs its own menu.
    // Activation picks the alternative or shared menu, and deactivation with no successor picks
    // the frame's default.
    HMENU hMenu = nullptr;
    if (bActivate)
        hMenu = hMenuAlt ? hMenuAlt : m_hMenuShared;
    else if (!pActivateWnd)
        hMenu = pFrame->m_hMenuDefault; // the last child went: back to the frame's own menu
    if (!hMenu)
        return;
    ::SendMessage(pFrame->m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(hMenu),
                  reinterpret_cast<LPARAM>(pFrame->GetWindowMenuPopup(hMenu)));
}

// On a switch both children get this message, the one losing activation as well as the one gaining
// it.
void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd*)
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    // Skipped for the child that gives way to another, so the menu changes once per switch.
    if (bActivate || !pActivateWnd)
        OnUpdateFrameMenu(bActivate, pActivateWnd, nullptr);
    if (pFrame) {
        // Replacing the menu does not repaint the bar, so this has to follow the update above.
        pFrame->DrawMenuBar();
        pFrame->OnUpdateFrameTitle(TRUE);
    }
    // The view is told of both gain and loss of activation.
    if (CView* pView = GetActiveView())
        pView->OnActivateView(bActivate, pView, pView);
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // An MDI child needs this default procedure in place of the ordinary one, as it handles
    // maximising, child menu keys and activation together with the client.
    return ::DefMDIChildProc(m_hWnd, message, wParam, lParam);
}
