#pragma once

#include "BCGPGlobals.h"

#include <map>

/// The views the user can give a double-click command, and those commands, kept in the
/// workspace's profile.
class DOCKKIT_EXPORT CBCGPMouseManager : public CObject
{
public:
    CBCGPMouseManager() = default;
    ~CBCGPMouseManager() override = default;

    BOOL AddView(int iViewId, LPCTSTR lpszViewName, UINT uiIconId = 0);
    BOOL AddView(int iViewId, UINT uiViewNameResId, UINT uiIconId = 0);
    /// The view's id by its name, -1 when unknown.
    int GetViewIdByName(LPCTSTR lpszName) const;
    void GetViewNames(CStringList& listOfNames) const;
    UINT GetViewIconId(int iViewId) const;
    /// The command a double click in the view sends (0 for none).
    UINT GetViewDblClickCommand(int iId) const;
    void SetCommandForDblClk(int iViewId, UINT uiCmd);

    BOOL LoadState(LPCTSTR lpszProfileName = nullptr);
    BOOL SaveState(LPCTSTR lpszProfileName = nullptr);

protected:
    struct View
    {
        CString strName;
        UINT uiIconId = 0;
        UINT uiDblClkCmd = 0;
    };
    std::map<int, View> m_views;
};

extern DOCKKIT_EXPORT CBCGPMouseManager* g_pMouseManager;
