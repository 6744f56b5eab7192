// Views and their double-click commands, kept in the profile.

#include "BCGCBProInc.h"

// Keeps a table of views by id, each with a name, an icon id and a double-click command, and
// stores the commands in the application's profile. Views have to be added before LoadState, which
// reads entries only for ids already in the table. Names and icons are not saved.
CBCGPMouseManager* g_pMouseManager = nullptr;

BOOL CBCGPMouseManager::AddView(int iViewId, LPCTSTR lpszViewName, UINT uiIconId)
{
    // Both id and name must be new, since GetViewIdByName returns a single id. A rejected call
    // leaves the table unchanged.
    if (!lpszViewName || m_views.count(iViewId) || GetViewIdByName(lpszViewName) != -1)
        return FALSE;
    m_views[iViewId] = View{lpszViewName, uiIconId, 0};
    return TRUE;
}

BOOL CBCGPMouseManager::AddView(int iViewId, UINT uiViewNameResId, UINT uiIconId)
{
    CString name;
    // A missing string resource fails here, before anything is added.
    return name.LoadString(uiViewNameResId) && AddView(iViewId, name, uiIconId);
}

int CBCGPMouseManager::GetViewIdByName(LPCTSTR lpszName) const
{
    for (const auto& [id, view] : m_views)
        if (lpszName && view.strName == lpszName)
            return id;
    return -1;
}

void CBCGPMouseManager::GetViewNames(CStringList& listOfNames) const
{
    listOfNames.RemoveAll();
    for (const auto& [id, view] : m_views)
        listOfNames.AddTail(view.strName);
}

UINT CBCGPMouseManager::GetViewIconId(int iViewId) const
{
    auto it = m_views.find(iViewId);
    return it == m_views.end() ? 0 : it->second.uiIconId;
}

UINT CBCGPMouseManager::GetViewDblClickCommand(int iId) const
{
    auto it = m_views.find(iId);
    // 0 means either an unknown view or one with no command set.
    return it == m_views.end() ? 0 : it->second.uiDblClkCmd;
}

void CBCGPMouseManager::SetCommandForDblClk(int iViewId, UINT uiCmd)
{
    // An unknown id is ignored; find, unlike indexing, does not create an entry for it.
    if (auto it = m_views.find(iViewId); it != m_views.end())
        it->second.uiDblClkCmd = uiCmd;
}

namespace {

CString MouseSection(LPCTSTR lpszProfileName)
{
    CString section = lpszProfileName ? lpszProfileName : "";
    if (!section.IsEmpty() && section.Right(1) != "\\")
        section += "\\";
    return section + "MouseManager";
}

} // namespace

BOOL CBCGPMouseManager::LoadState(LPCTSTR lpszProfileName)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return FALSE;
    const CString section = MouseSection(lpszProfileName);
    for (auto& [id, view] : m_views) {
        CString entry;
        entry.Format("View-%d", id);
        // The current command serves as the default, so a view without a stored entry keeps what
        // it had. View 3 is read from View-3.
        view.uiDblClkCmd = pApp->GetProfileInt(section, entry, static_cast<int>(view.uiDblClkCmd));
    }
    return TRUE;
}

BOOL CBCGPMouseManager::SaveState(LPCTSTR lpszProfileName)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return FALSE;
    const CString section = MouseSection(lpszProfileName);
    for (const auto& [id, view] : m_views) {
        CString entry;
        entry.Format("View-%d", id);
        pApp->WriteProfileInt(section, entry, static_cast<int>(view.uiDblClkCmd));
    }
    return TRUE;
}
