// Accelerator texts for menus and the frames' accelerator tables in the profile.

#include "BCGCBProInc.h"

#include <vector>

// Turns accelerator entries into menu text and keeps a frame's accelerator table in the profile.
// FindDefaultAccelerator gathers the tables that apply to a frame and formats matches with
// FormatKey. SaveState writes the table as raw ACCEL entries, and LoadState checks their length
// and passes them to UpdateAcellTable, which installs a new table on the frame.
CBCGPKeyboardManager* g_pKeyboardManager = nullptr;
BOOL CBCGPKeyboardManager::m_bAllAccelerators = FALSE;

CBCGPKeyboardManager::CBCGPKeyboardManager() = default;

CBCGPKeyboardManager::~CBCGPKeyboardManager()
{
    // Destroying a second instance must not clear a pointer that refers to another one.
    if (g_pKeyboardManager == this)
        g_pKeyboardManager = nullptr;
}

namespace {

std::vector<ACCEL> TableOf(HACCEL hAccel)
{
    std::vector<ACCEL> table;
    // With a null buffer CopyAcceleratorTable returns the number of entries, which sizes the
    // vector for the second call. A null handle gives an empty table.
    const int n = hAccel ? ::CopyAcceleratorTable(hAccel, nullptr, 0) : 0;
    if (n > 0) {
        table.resize(static_cast<size_t>(n));
        ::CopyAcceleratorTable(hAccel, table.data(), n);
    }
    return table;
}

CFrameWnd* FrameOrMain(CFrameWnd* pFrame)
{
    // The result can still be null, when there is no main window or it is not a frame.
    return pFrame ? pFrame : dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
}

} // namespace

CString CBCGPKeyboardManager::FormatKey(const ACCEL& accel)
{
    CString text;
    if (accel.fVirt & FCONTROL)
        text += "Ctrl+";
    if (accel.fVirt & FSHIFT)
        text += "Shift+";
    if (accel.fVirt & FALT)
        text += "Alt+";
    // Without FVIRTKEY the key is a character code, so it is appended as it is.
    if (!(accel.fVirt & FVIRTKEY)) {
        text += static_cast<char>(accel.key);
        return text;
    }
    const WORD key = accel.key;
    // Virtual key codes of digits and letters equal their ASCII codes. Ctrl and Shift with 'S'
    // gives "Ctrl+Shift+S".
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) {
        text += static_cast<char>(key);
    } else if (key >= VK_F1 && key <= VK_F24) {
        // VK_F5 lies 4 above VK_F1, so adding 1 gives "F5".
        text.AppendFormat("F%d", key - VK_F1 + 1);
    } else {
        static const struct
        {
            WORD vk;
            const char* name;
        } names[] = {{VK_DELETE, "Del"},  {VK_INSERT, "Ins"},     {VK_RETURN, "Enter"},
                     {VK_ESCAPE, "Esc"},  {VK_TAB, "Tab"},        {VK_BACK, "Backspace"},
                     {VK_SPACE, "Space"}, {VK_HOME, "Home"},      {VK_END, "End"},
                     {VK_PRIOR, "PgUp"},  {VK_NEXT, "PgDn"},      {VK_LEFT, "Left"},
                     {VK_RIGHT, "Right"}, {VK_UP, "Up"},          {VK_DOWN, "Down"},
                     {VK_ADD, "Num +"},   {VK_SUBTRACT, "Num -"}, {VK_MULTIPLY, "Num *"},
                     {VK_DIVIDE, "Num /"}};
        bool found = false;
        for (const auto& n : names) {
            if (n.vk == key) {
                text += n.name;
                found = true;
                break;
            }
        }
        // A key without a name still gets a text, such as "#186" for code 186.
        if (!found)
            text.AppendFormat("#%d", key);
    }
    return text;
}

BOOL CBCGPKeyboardManager::FindDefaultAccelerator(UINT uiCmd, CString& str, CFrameWnd* pWndFrame,
                                                  BOOL bIsDefaultFrame)
{
    str.Empty();
    // The order sets the priority: the given frame, then the MDI main frame for a child, then the
    // application's main window. The same table may be listed twice without harm, because the
    // search ends at the first table that has a match.
    std::vector<HACCEL> tables;
    if (pWndFrame && pWndFrame->m_hAccelTable)
        tables.push_back(pWndFrame->m_hAccelTable);
    if (pWndFrame && !bIsDefaultFrame) {
        if (auto* pChild = dynamic_cast<CMDIChildWnd*>(pWndFrame)) {
            if (CMDIFrameWnd* pMain = pChild->GetMDIFrame(); pMain && pMain->m_hAccelTable)
                tables.push_back(pMain->m_hAccelTable);
        }
    }
    if (CFrameWnd* pMain = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()); pMain && pMain->m_hAccelTable)
        tables.push_back(pMain->m_hAccelTable);
    for (HACCEL hAccel : tables) {
        for (const ACCEL& accel : TableOf(hAccel)) {
            if (accel.cmd != uiCmd)
                continue;
            // A text already present means this is a further match. It ends the search unless all
            // accelerators are wanted, when the result reads like "Ctrl+C, Ctrl+Ins".
            if (!str.IsEmpty()) {
                if (!m_bAllAccelerators)
                    return TRUE;
                str += ", ";
            }
            str += FormatKey(accel);
        }
        if (!str.IsEmpty())
            return TRUE;
    }
    return !str.IsEmpty();
}

BOOL CBCGPKeyboardManager::IsKeyPrintable(UINT nChar)
{
    // Control codes below the space and the delete code 0x7F are excluded: 0x41 passes, 0x0D does
    // not.
    return nChar >= 0x20 && nChar != 0x7F;
}

void CBCGPKeyboardManager::ShowAllAccelerators(BOOL bShowAll, LPCTSTR)
{
    // The setting is static, so it applies to every later lookup.
    m_bAllAccelerators = bShowAll;
}

BOOL CBCGPKeyboardManager::SaveState(LPCTSTR lpszProfileName, CFrameWnd* pDefaultFrame)
{
    CWinApp* pApp = AfxGetApp();
    CFrameWnd* pFrame = FrameOrMain(pDefaultFrame);
    if (!pApp || !pFrame || !pFrame->m_hAccelTable)
        return FALSE;
    std::vector<ACCEL> table = TableOf(pFrame->m_hAccelTable);
    CString section;
    // Profile "App" and frame ID 128 give "App\Keyboard-128"; without a profile name it is
    // "Keyboard-128". LoadState builds the name the same way, so both must change together.
    section.Format("%s%sKeyboard-%u", lpszProfileName ? lpszProfileName : "",
                   lpszProfileName && *lpszProfileName ? "\\" : "", pFrame->m_nIDHelp);
    return pApp->WriteProfileBinary(section, "Accelerators", reinterpret_cast<LPBYTE>(table.data()),
                                    static_cast<UINT>(table.size() * sizeof(ACCEL)));
}

BOOL CBCGPKeyboardManager::LoadState(LPCTSTR lpszProfileName, CFrameWnd* pDefaultFrame)
{
    CWinApp* pApp = AfxGetApp();
    CFrameWnd* pFrame = FrameOrMain(pDefaultFrame);
    if (!pApp || !pFrame)
        return FALSE;
    CString section;
    section.Format("%s%sKeyboard-%u", lpszProfileName ? lpszProfileName : "",
                   lpszProfileName && *lpszProfileName ? "\\" : "", pFrame->m_nIDHelp);
    LPBYTE pData = nullptr;
    UINT nBytes = 0;
    if (!pApp->GetProfileBinary(section, "Accelerators", &pData, &nBytes) || !pData)
        return FALSE;
    // A damaged value (not a whole number of entries) leaves the frame's table alone.
    BOOL bResult = FALSE;
    if (nBytes > 0 && nBytes % sizeof(ACCEL) == 0) {
        // With 6-byte entries, 18 bytes make 3 accelerators, while 20 bytes fail the test above.
        const int n = static_cast<int>(nBytes / sizeof(ACCEL));
        bResult = UpdateAcellTable(nullptr, reinterpret_cast<LPACCEL>(pData), n, pFrame);
    }
    // GetProfileBinary allocates this buffer and leaves it to the caller. It can go now because
    // the new table holds its own copy of the entries.
    delete[] pData;
    return bResult;
}

BOOL CBCGPKeyboardManager::UpdateAcellTable(CMultiDocTemplate*, LPACCEL lpAccel, int nSize,
                                            CFrameWnd* pDefaultFrame)
{
    CFrameWnd* pFrame = FrameOrMain(pDefaultFrame);
    if (!pFrame || !lpAccel || nSize <= 0)
        return FALSE;
    // The table is created before the frame is touched, so a failure leaves the frame with its
    // present one.
    HACCEL hAccel = ::CreateAcceleratorTable(lpAccel, nSize);
    if (!hAccel)
        return FALSE;
    // The frame's table from its resource is shared; only tables made here are ours to free.
    pFrame->m_hAccelTable = hAccel;
    return TRUE;
}

void CBCGPKeyboardManager::ResetAll() {}
