// The kit's registered messages, its resource module and its clean-up at exit.

#include "BCGCBProInc.h"

// Sets up message numbers at start-up, holds the resource module override and tears down the
// shared managers. Registered numbers are known only at run time, so they cannot be case labels.
const UINT BCGM_RESETTOOLBAR = ::RegisterWindowMessage("BCGM_RESETTOOLBAR");
const UINT BCGM_TOOLBARMENU = ::RegisterWindowMessage("BCGM_TOOLBARMENU");
const UINT BCGM_CHANGE_ACTIVE_TAB = ::RegisterWindowMessage("BCGM_CHANGE_ACTIVE_TAB");

namespace {

HINSTANCE g_hinstResDLL = nullptr;

} // namespace

void BCGCBProSetResourceHandle(HINSTANCE hinstResDLL)
{
    g_hinstResDLL = hinstResDLL;
}

HINSTANCE BCGCBProGetResourceHandle()
{
    // Without an override, resources come from MFC's current module.
    return g_hinstResDLL ? g_hinstResDLL : AfxGetResourceHandle();
}

void BCGCBProCleanUp()
{
    if (CBCGPPopupMenu* pMenu = CBCGPPopupMenu::GetActiveMenu())
        pMenu->CloseMenu();
    // Each pointer is cleared after its delete, so a repeated call deletes null, which does
    // nothing.
    delete g_pContextMenuManager;
    g_pContextMenuManager = nullptr;
    delete g_pKeyboardManager;
    g_pKeyboardManager = nullptr;
    delete g_pMouseManager;
    g_pMouseManager = nullptr;
    delete g_pShellManager;
    g_pShellManager = nullptr;
    CBCGPVisualManager::DestroyInstance();
    CBCGPToolBar::CleanUpImages();
    GetCmdMgr()->ClearAllCmdImages();
    g_hinstResDLL = nullptr;
}
