// The kit's part of the application: the registry base, the program-wide managers and the saved
// layout of a frame's bars.

#include "BCGCBProInc.h"

// Keeps the application's registry path, creates the program-wide managers on demand, and saves,
// restores or deletes the layout of a frame's bars. SaveState and LoadState build the same path
// with GetRegSectionPath and hand each kit bar its control ID, so a bar needs the same ID in both
// runs. Loading has two stages: the bars read their saved places, then the dock manager applies
// them together. Keyboard and mouse settings take part only if their managers exist by then.
CBCGPWorkspace* CBCGPWorkspace::m_pCurrent = nullptr;

CBCGPWorkspace::CBCGPWorkspace(BOOL bResourceSmartUpdate)
    : m_strRegSection("Workspace")
    , m_bResourceSmartUpdate(bResourceSmartUpdate)
{
    // The workspace built last is the current one; the destructor clears the pointer only while it
    // is still its own.
    m_pCurrent = this;
}

CBCGPWorkspace::~CBCGPWorkspace()
{
    if (m_pCurrent == this)
        m_pCurrent = nullptr;
}

CBCGPWorkspace* CBCGPWorkspace::GetCurrent()
{
    return m_pCurrent;
}

LPCTSTR CBCGPWorkspace::SetRegistryBase(LPCTSTR lpszSectionName)
{
    // Holds the old name after the member is overwritten, so the returned pointer outlives this
    // call. The next call on the same thread replaces the text.
    static thread_local CString previous;
    previous = m_strRegSection;
    m_strRegSection = lpszSectionName ? lpszSectionName : "";
    return previous;
}

CString CBCGPWorkspace::GetRegSectionPath(LPCTSTR lpszSectionName) const
{
    CString path = m_strRegSection;
    if (lpszSectionName && *lpszSectionName) {
        // "Workspace" and "Bars" give "Workspace\Bars". A base that already ends in a backslash
        // gets no second one, and a null or empty section gives the base alone.
        if (!path.IsEmpty() && path.Right(1) != "\\")
            path += "\\";
        path += lpszSectionName;
    }
    return path;
}

BOOL CBCGPWorkspace::InitContextMenuManager()
{
    if (!g_pContextMenuManager)
        g_pContextMenuManager = new CBCGPContextMenuManager;
    return TRUE;
}

BOOL CBCGPWorkspace::InitKeyboardManager()
{
    if (!g_pKeyboardManager)
        g_pKeyboardManager = new CBCGPKeyboardManager;
    return TRUE;
}

BOOL CBCGPWorkspace::InitMouseManager()
{
    if (!g_pMouseManager)
        g_pMouseManager = new CBCGPMouseManager;
    return TRUE;
}

BOOL CBCGPWorkspace::InitShellManager()
{
    if (!g_pShellManager)
        g_pShellManager = new CBCGPShellManager;
    return TRUE;
}

CBCGPContextMenuManager* CBCGPWorkspace::GetContextMenuManager()
{
    InitContextMenuManager();
    return g_pContextMenuManager;
}

CBCGPKeyboardManager* CBCGPWorkspace::GetKeyboardManager()
{
    InitKeyboardManager();
    return g_pKeyboardManager;
}

CBCGPMouseManager* CBCGPWorkspace::GetMouseManager()
{
    InitMouseManager();
    return g_pMouseManager;
}

CBCGPShellManager* CBCGPWorkspace::GetShellManager()
{
    InitShellManager();
    return g_pShellManager;
}

namespace {

// Every kit bar of the frame, its floating ones included.
std::vector<CBCGPBaseControlBar*> KitBarsOf(CFrameWnd* pFrame)
{
    std::vector<CBCGPBaseControlBar*> bars;
    POSITION pos = pFrame->m_listControlBars.GetHeadPosition();
    while (pos) {
        auto* pBar = dynamic_cast<CBCGPBaseControlBar*>(
            static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos)));
        // Bars without a window and popup menus have no place to keep. The result is a copy, so
        // the callers' loops do not depend on the frame's list staying as it is.
        if (pBar && pBar->m_hWnd && !dynamic_cast<CBCGPPopupMenuBar*>(pBar))
            bars.push_back(pBar);
    }
    return bars;
}

} // namespace

BOOL CBCGPWorkspace::LoadState(CFrameWnd* pFrame, LPCTSTR lpszSectionName)
{
    // The flag refuses a load started from within a load.
    if (!pFrame || !pFrame->m_hWnd || m_bLoadingState)
        return FALSE;
    const CString profile = GetRegSectionPath(lpszSectionName);
    m_bLoadingState = TRUE;
    PreLoadState();
    for (CBCGPBaseControlBar* pBar : KitBarsOf(pFrame)) {
        // Wiped first, so a bar with nothing in this profile does not keep the place an earlier
        // load gave it.
        pBar->m_savedPlace = CBCGPBaseControlBar::SavedPlace{};
        pBar->LoadState(profile, -1, static_cast<UINT>(::GetDlgCtrlID(pBar->m_hWnd)));
    }
    // Runs once all bars have read their places, since a bar's place can depend on its neighbours.
    if (auto* pMDIFrame = dynamic_cast<CBCGPMDIFrameWnd*>(pFrame))
        pMDIFrame->GetDockManager()->ApplySavedPlaces();
    if (g_pKeyboardManager)
        g_pKeyboardManager->LoadState(profile, pFrame);
    if (g_pMouseManager)
        g_pMouseManager->LoadState(profile);
    LoadCustomState();
    m_bLoadingState = FALSE;
    pFrame->RecalcLayout();
    return TRUE;
}

BOOL CBCGPWorkspace::SaveState(CFrameWnd* pFrame, LPCTSTR lpszSectionName)
{
    if (!pFrame || !pFrame->m_hWnd)
        return FALSE;
    const CString profile = GetRegSectionPath(lpszSectionName);
    PreSaveState();
    for (CBCGPBaseControlBar* pBar : KitBarsOf(pFrame))
        pBar->SaveState(profile, -1, static_cast<UINT>(::GetDlgCtrlID(pBar->m_hWnd)));
    if (g_pKeyboardManager)
        g_pKeyboardManager->SaveState(profile, pFrame);
    if (g_pMouseManager)
        g_pMouseManager->SaveState(profile);
    SaveCustomState();
    return TRUE;
}

BOOL CBCGPWorkspace::CleanState(LPCTSTR lpszSectionName)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return FALSE;
    HKEY hAppKey = pApp->GetAppRegistryKey();
    if (!hAppKey)
        return FALSE;
    const CString path = GetRegSectionPath(lpszSectionName);
    const LONG result = ::RegDeleteTreeA(hAppKey, path);
    ::RegCloseKey(hAppKey);
    // A section that was not there counts as cleaned.
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

BOOL CBCGPWorkspace::IsStateExists(LPCTSTR lpszSectionName) const
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return FALSE;
    HKEY hAppKey = pApp->GetAppRegistryKey();
    if (!hAppKey)
        return FALSE;
    HKEY hKey = nullptr;
    const BOOL bExists =
        ::RegOpenKeyExA(hAppKey, GetRegSectionPath(lpszSectionName), 0, KEY_READ, &hKey)
        == ERROR_SUCCESS;
    if (hKey)
        ::RegCloseKey(hKey);
    ::RegCloseKey(hAppKey);
    return bExists;
}
