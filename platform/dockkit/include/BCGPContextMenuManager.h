#pragma once

#include "BCGPGlobals.h"

#include <map>

class CBCGPPopupMenu;

/// Context menus by name or resource id, shown as the kit's popup menus.
class DOCKKIT_EXPORT CBCGPContextMenuManager : public CObject
{
public:
    CBCGPContextMenuManager();
    ~CBCGPContextMenuManager() override;

    /// Registers the menu resource under the name; FALSE when it is missing.
    BOOL AddMenu(LPCTSTR lpszName, UINT uiMenuResId);
    BOOL AddMenu(UINT uiMenuNameResId, UINT uiMenuResId);
    HMENU GetMenuById(UINT nMenuResId) const;
    HMENU GetMenuByName(LPCTSTR lpszName, UINT* puiOrigResID = nullptr) const;
    /// Shows the first submenu of the registered menu at the screen point; TRUE when shown.
    virtual BOOL ShowPopupMenu(UINT uiMenuResId, int x, int y, CWnd* pWndOwner,
                               BOOL bOwnMessage = FALSE, BOOL bRightAlign = FALSE);
    /// Shows hmenuPopup itself at the point; the open menu (it deletes itself when it closes).
    virtual CBCGPPopupMenu* ShowPopupMenu(HMENU hmenuPopup, int x, int y, CWnd* pWndOwner,
                                          BOOL bOwnMessage = FALSE, BOOL bAutoDestroy = TRUE,
                                          BOOL bRightAlign = FALSE);
    /// Runs the menu until it closes and returns the command chosen (0 for none); the command is
    /// not sent.
    virtual UINT TrackPopupMenu(HMENU hmenuPopup, int x, int y, CWnd* pWndOwner,
                                BOOL bRightAlign = FALSE);

    BOOL LoadState(LPCTSTR lpszProfileName = nullptr) { return TRUE; }
    BOOL SaveState(LPCTSTR lpszProfileName = nullptr) { return TRUE; }

protected:
    std::map<CString, UINT> m_names;
    std::map<UINT, HMENU> m_menus;
};

extern DOCKKIT_EXPORT CBCGPContextMenuManager* g_pContextMenuManager;
