// Context menus by name, shown as the kit's popup menus.

#include "BCGCBProInc.h"

// Loads each menu resource once, keeps its handle by resource ID and maps names to those IDs, so
// several names can share one menu. Menus are added first and then shown by ID or by handle,
// either modelessly or tracked in a message loop that returns the chosen command. The loaded
// handles belong to the manager and are destroyed with it.
CBCGPContextMenuManager* g_pContextMenuManager = nullptr;

CBCGPContextMenuManager::CBCGPContextMenuManager() = default;

CBCGPContextMenuManager::~CBCGPContextMenuManager()
{
    for (auto& [id, hMenu] : m_menus)
        ::DestroyMenu(hMenu);
    // Another instance going away must not clear the pointer to the registered one.
    if (g_pContextMenuManager == this)
        g_pContextMenuManager = nullptr;
}

BOOL CBCGPContextMenuManager::AddMenu(LPCTSTR lpszName, UINT uiMenuResId)
{
    if (!lpszName)
        return FALSE;
    if (!m_menus.count(uiMenuResId)) {
        HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE(uiMenuResId), RT_MENU);
        HMENU hMenu = ::LoadMenu(hInst, MAKEINTRESOURCE(uiMenuResId));
        if (!hMenu)
            return FALSE;
        m_menus[uiMenuResId] = hMenu;
    }
    // A name added again now means the new resource; the menu it meant before stays loaded under
    // its ID.
    m_names[lpszName] = uiMenuResId;
    return TRUE;
}

BOOL CBCGPContextMenuManager::AddMenu(UINT uiMenuNameResId, UINT uiMenuResId)
{
    CString name;
    if (!name.LoadString(uiMenuNameResId))
        return FALSE;
    return AddMenu(name, uiMenuResId);
}

HMENU CBCGPContextMenuManager::GetMenuById(UINT nMenuResId) const
{
    auto it = m_menus.find(nMenuResId);
    return it == m_menus.end() ? nullptr : it->second;
}

HMENU CBCGPContextMenuManager::GetMenuByName(LPCTSTR lpszName, UINT* puiOrigResID) const
{
    auto it = lpszName ? m_names.find(lpszName) : m_names.end();
    if (it == m_names.end())
        return nullptr;
    if (puiOrigResID)
        *puiOrigResID = it->second;
    // This is the loaded top-level menu; its popup is still one GetSubMenu step away, as in
    // ShowPopupMenu by ID.
    return GetMenuById(it->second);
}

BOOL CBCGPContextMenuManager::ShowPopupMenu(UINT uiMenuResId, int x, int y, CWnd* pWndOwner,
                                            BOOL bOwnMessage, BOOL bRightAlign)
{
    HMENU hMenu = GetMenuById(uiMenuResId);
    HMENU hPopup = hMenu ? ::GetSubMenu(hMenu, 0) : nullptr;
    return hPopup && ShowPopupMenu(hPopup, x, y, pWndOwner, bOwnMessage, TRUE, bRightAlign);
}

CBCGPPopupMenu* CBCGPContextMenuManager::ShowPopupMenu(HMENU hmenuPopup, int x, int y,
                                                       CWnd* pWndOwner, BOOL bOwnMessage, BOOL,
                                                       BOOL)
{
    if (!hmenuPopup)
        return nullptr;
    auto* pPopupMenu = new CBCGPPopupMenu;
    if (!pPopupMenu->Create(pWndOwner, x, y, hmenuPopup, FALSE, bOwnMessage))
        return nullptr; // the menu deleted itself
    return pPopupMenu;
}

UINT CBCGPContextMenuManager::TrackPopupMenu(HMENU hmenuPopup, int x, int y, CWnd* pWndOwner, BOOL)
{
    if (!hmenuPopup)
        return 0;
    auto* pPopupMenu = new CBCGPPopupMenu;
    pPopupMenu->m_bTrackMode = TRUE;
    // The result is static, so it is cleared before the menu opens; a menu closed without a choice
    // then yields 0.
    CBCGPPopupMenu::m_uiTrackResult = 0;
    if (!pPopupMenu->Create(pWndOwner, x, y, hmenuPopup, FALSE, TRUE))
        return 0;
    // The loop tests the handle and not the object, which may no longer exist once its window is
    // gone.
    HWND hWnd = pPopupMenu->GetSafeHwnd();
    // A loop of its own until the menu is gone; the menu records the command instead of sending.
    MSG msg;
    while (::IsWindow(hWnd)) {
        // GetMessage gives 0 for WM_QUIT. It is posted again with its exit code so that the outer
        // message loop ends too.
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        CWnd* pTarget = CWnd::FromHandlePermanent(msg.hwnd);
        if (pTarget && pTarget->PreTranslateMessage(&msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    return CBCGPPopupMenu::m_uiTrackResult;
}
