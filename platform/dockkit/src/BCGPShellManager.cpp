// The folder browser.

#include "BCGCBProInc.h"

#include <shlobj.h>

// Lets the user pick a folder in the shell's own dialog and returns its path. BrowseForFolder
// passes the initial folder through lParam to BrowseCallback, which selects it once the dialog is
// ready.
CBCGPShellManager* g_pShellManager = nullptr;

namespace {

int CALLBACK BrowseCallback(HWND hwnd, UINT uMsg, LPARAM, LPARAM lpData)
{
    // TRUE says that lpData is a path string, not an item id list.
    if (uMsg == BFFM_INITIALIZED && lpData)
        ::SendMessage(hwnd, BFFM_SETSELECTIONA, TRUE, lpData);
    return 0;
}

} // namespace

BOOL CBCGPShellManager::BrowseForFolder(CString& strOutFolder, CWnd* pWndParent,
                                        LPCTSTR lplszInitialFolder, LPCTSTR lpszTitle, UINT ulFlags,
                                        LPINT piFolderImage)
{
    char display[MAX_PATH] = {};
    BROWSEINFOA bi{};
    bi.hwndOwner = pWndParent ? pWndParent->GetSafeHwnd() : nullptr;
    bi.pszDisplayName = display;
    bi.lpszTitle = lpszTitle;
    bi.ulFlags = ulFlags;
    bi.lpfn = BrowseCallback;
    bi.lParam = reinterpret_cast<LPARAM>(lplszInitialFolder);
    PIDLIST_ABSOLUTE pidl = ::SHBrowseForFolderA(&bi);
    if (!pidl)
        return FALSE;
    char path[MAX_PATH] = {};
    // The id list is freed before the result is tested, so both outcomes release it.
    const BOOL bOK = ::SHGetPathFromIDListA(pidl, path);
    ::CoTaskMemFree(pidl);
    if (!bOK)
        return FALSE;
    // The outputs are written only on success; a cancelled dialog leaves the caller's values
    // alone.
    strOutFolder = path;
    if (piFolderImage)
        *piFolderImage = bi.iImage;
    return TRUE;
}
