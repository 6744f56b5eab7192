#pragma once

#include "BCGPGlobals.h"

/// The desktop's folder services: the folder browser.
class DOCKKIT_EXPORT CBCGPShellManager : public CObject
{
public:
    CBCGPShellManager() = default;
    ~CBCGPShellManager() override = default;

    /// Lets the user choose a folder, starting in lpszInitialFolder; TRUE with the folder in
    /// strOutFolder, FALSE when cancelled.
    BOOL BrowseForFolder(CString& strOutFolder, CWnd* pWndParent = nullptr,
                         LPCTSTR lpszInitialFolder = nullptr, LPCTSTR lpszTitle = nullptr,
                         UINT ulFlags = BIF_RETURNONLYFSDIRS, LPINT piFolderImage = nullptr);
};

extern DOCKKIT_EXPORT CBCGPShellManager* g_pShellManager;
