/*
 * Lets the user choose people from the account database in a modal list box and hands the choice
 * back as a COM data object. Initialize must succeed before InvokeDialog, because it records
 * whether users were asked for and whether several may be chosen. InvokeDialog gathers the
 * accounts, runs the dialog on a PickerState of its own and moves the chosen accounts into a
 * SelectionDataObject, which builds a new list block for each successful GetData. The account
 * source is process-wide, guarded by a mutex and replaceable.
 */
#include "ObjectPicker.h"

#include <pwd.h>
#include <strings.h>
#include <windows.h>

#include <platform/Text.h>
#include <winapi/internal/DialogPlacement.h>
#include <winapi/internal/TemplateWriter.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

std::mutex g_pickerAccountsMutex;
// While this is empty, ComputerUserAccounts falls back to PickerReadPasswd.
std::function<std::vector<PasswdEntry>()> g_pickerAccounts;

std::vector<PasswdEntry> PickerReadPasswd()
{
    std::vector<PasswdEntry> entries;
    // getpwent walks one cursor shared by the whole process, so it is rewound before the loop and
    // closed after it.
    setpwent();
    // The record belongs to the C library and the next call may overwrite it, so its texts are
    // copied at once.
    while (const passwd* pw = getpwent())
        entries.push_back({pw->pw_name ? pw->pw_name : "", static_cast<std::uint32_t>(pw->pw_uid),
                           pw->pw_gecos ? pw->pw_gecos : ""});
    endpwent();
    return entries;
}

} // namespace

void SetObjectPickerAccounts(std::function<std::vector<PasswdEntry>()> source)
{
    std::lock_guard<std::mutex> lock(g_pickerAccountsMutex);
    g_pickerAccounts = std::move(source);
}

} // namespace platform

namespace platform::office {

namespace {

constexpr std::uint32_t kPickerFirstUserId = 1000;
constexpr std::uint32_t kPickerNobodyId = 65534;

// Strips spaces and tabs from both ends. For "  Ann B " the first other character is at 2 and the
// last at 6, so substr(2, 5) gives "Ann B". Blank text gives an empty string, which UserAccountsOf
// treats as having no full name.
std::string PickerTrim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Holds the accounts by value, so it stays usable after the dialog state is gone. It offers one
// format, in global memory.
class SelectionDataObject final : public ComObject<IDataObject>
{
public:
    SelectionDataObject(std::vector<UserAccount> accounts, std::string computer)
        : m_accounts(std::move(accounts))
        , m_computer(std::move(computer))
        , m_format(RegisterClipboardFormatA(CFSTR_DSOP_DS_SELECTION_LIST))
    {}

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* pFormat, STGMEDIUM* pMedium) override
    {
        if (!pFormat || !pMedium)
            return E_INVALIDARG;
        const HRESULT hr = QueryGetData(pFormat);
        if (hr != S_OK)
            return hr;
        // A block of its own each time: its texts are pointed at from inside it.
        HGLOBAL hList = NewSelectionList(m_accounts, m_computer);
        if (!hList)
            return E_OUTOFMEMORY;
        pMedium->tymed = TYMED_HGLOBAL;
        pMedium->hGlobal = hList;
        // With no release object, ReleaseStgMedium frees the block itself, so the block belongs to
        // the caller.
        pMedium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* pFormat) override
    {
        if (!pFormat)
            return E_INVALIDARG;
        if (pFormat->cfFormat != m_format)
            return DV_E_FORMATETC;
        // tymed is a bit set: a caller that accepts several media passes as long as global memory
        // is among them.
        if (!(pFormat->tymed & TYMED_HGLOBAL))
            return DV_E_TYMED;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* pOut) override
    {
        if (pOut)
            pOut->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }

private:
    std::vector<UserAccount> m_accounts;
    std::string m_computer;
    UINT m_format;
};

// Owned by InvokeDialog; PickerDialogProc reads accounts and fills chosen.
struct PickerState
{
    std::vector<UserAccount> accounts;
    std::vector<UserAccount> chosen;
};

// Turns list box rows back into accounts by index. This holds because the box is created without
// LBS_SORT, so row i stays accounts[i].
INT_PTR CALLBACK PickerDialogProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        // WM_COMMAND carries no pointer to the state, so it is kept with the window for later
        // messages.
        SetWindowLongPtrA(hDlg, DWLP_USER, lParam);
        auto* pState = reinterpret_cast<PickerState*>(lParam);
        HWND hList = GetDlgItem(hDlg, kObjectPickerList);
        for (const UserAccount& account : pState->accounts)
            SendMessageA(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(account.name.c_str()));
        platform::internal::CentreOnOwner(hDlg);
        SetFocus(hList);
        // FALSE keeps the focus just set; TRUE would let the dialog manager set its own.
        return FALSE;
    }
    case WM_COMMAND: {
        auto* pState = reinterpret_cast<PickerState*>(GetWindowLongPtrA(hDlg, DWLP_USER));
        const bool bChosen =
            LOWORD(wParam) == IDOK
            || (LOWORD(wParam) == kObjectPickerList && HIWORD(wParam) == LBN_DBLCLK);
        if (bChosen) {
            HWND hList = GetDlgItem(hDlg, kObjectPickerList);
            // LB_GETSEL works for single and multiple selection alike. With no row selected,
            // chosen stays empty and InvokeDialog answers S_FALSE.
            for (size_t i = 0; i < pState->accounts.size(); ++i)
                if (SendMessageA(hList, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
                    pState->chosen.push_back(pState->accounts[i]);
            EndDialog(hDlg, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(hDlg, IDCANCEL);
            return TRUE;
        }
        break;
    }
    default:
        break;
    }
    return FALSE;
}

class ObjectPicker final : public ComObject<IDsObjectPicker>
{
public:
    // The flags are stored after the loop, so a bad scope leaves an earlier setup in force. Users
    // count as asked for when at least one scope names them.
    HRESULT STDMETHODCALLTYPE Initialize(PDSOP_INIT_INFO pInitInfo) override
    {
        if (!pInitInfo || pInitInfo->cbSize != sizeof(DSOP_INIT_INFO)
            || pInitInfo->cDsScopeInfos == 0 || !pInitInfo->aDsScopeInfos)
            return E_INVALIDARG;
        bool bUsers = false;
        for (ULONG i = 0; i < pInitInfo->cDsScopeInfos; ++i) {
            DSOP_SCOPE_INIT_INFO& scope = pInitInfo->aDsScopeInfos[i];
            if (scope.cbSize != sizeof(DSOP_SCOPE_INIT_INFO))
                return E_INVALIDARG;
            const DSOP_UPLEVEL_FILTER_FLAGS& up = scope.FilterFlags.Uplevel;
            // Downlevel filter values share their top bit, so a plain AND would also match other
            // kinds; comparing with the whole value tests for users themselves.
            bUsers =
                bUsers
                || ((up.flBothModes | up.flMixedModeOnly | up.flNativeModeOnly) & DSOP_FILTER_USERS)
                || (scope.FilterFlags.flDownlevel & DSOP_DOWNLEVEL_FILTER_USERS)
                       == DSOP_DOWNLEVEL_FILTER_USERS;
            scope.hr = S_OK;
        }
        m_bInitialized = true;
        m_bUsers = bUsers;
        m_bMultiSelect = (pInitInfo->flOptions & DSOP_FLAG_MULTISELECT) != 0;
        return S_OK;
    }

    // S_OK comes with a data object for the caller to release. Cancelling, or confirming with
    // nothing selected, gives S_FALSE and a null pointer.
    HRESULT STDMETHODCALLTYPE InvokeDialog(HWND hwndParent, IDataObject** ppdoSelections) override
    {
        if (!ppdoSelections)
            return E_POINTER;
        *ppdoSelections = nullptr;
        if (!m_bInitialized)
            return E_UNEXPECTED;
        PickerState state;
        // Only people are kept in the account database the picker reads.
        if (m_bUsers)
            state.accounts = ComputerUserAccounts();
        internal::TemplateWriter w;
        // The 4 must match the number of Item calls that follow.
        w.Header(DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, 4, 220, 170,
                 "Select Users");
        w.Item(SS_LEFT, 7, 7, 206, 9, -1, 0x0082, "&Users of this computer:");
        // LBS_NOTIFY makes the box report the double click that PickerDialogProc waits for.
        w.Item(LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP
                   | (m_bMultiSelect ? LBS_EXTENDEDSEL : 0),
               7, 18, 206, 124, kObjectPickerList, 0x0083, "");
        w.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 109, 149, 50, 14, IDOK, 0x0080, "OK");
        w.Item(BS_PUSHBUTTON | WS_TABSTOP, 163, 149, 50, 14, IDCANCEL, 0x0080, "Cancel");
        const INT_PTR answer =
            DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(w.Bytes().data()),
                                    hwndParent, PickerDialogProc, reinterpret_cast<LPARAM>(&state));
        if (answer == -1)
            return E_FAIL;
        if (answer != IDOK || state.chosen.empty())
            return S_FALSE;
        char computer[256] = {};
        DWORD size = sizeof(computer);
        if (!GetComputerNameA(computer, &size))
            computer[0] = '\0';
        *ppdoSelections = new SelectionDataObject(std::move(state.chosen), computer);
        return S_OK;
    }

private:
    bool m_bInitialized = false;
    bool m_bUsers = false;
    bool m_bMultiSelect = false;
};

} // namespace

// The comment field "Test User,Room 4" with login "test" gives the name "Test User"; with ",Room
// 4" the name is blank and "test" stands in.
std::vector<UserAccount> UserAccountsOf(const std::vector<PasswdEntry>& entries)
{
    std::vector<UserAccount> accounts;
    for (const PasswdEntry& entry : entries) {
        // Converted to 32 bits, -1 is the largest id, which POSIX uses for "no id". The login is
        // compared too, since nobody may have another id.
        if (entry.uid < kPickerFirstUserId || entry.uid == kPickerNobodyId
            || entry.uid == static_cast<std::uint32_t>(-1) || entry.login.empty()
            || entry.login == "nobody")
            continue;
        std::string name = PickerTrim(entry.gecos.substr(0, entry.gecos.find(',')));
        accounts.push_back({name.empty() ? entry.login : name, entry.login});
    }
    // Case is ignored, and the stable sort keeps equal names in database order.
    std::stable_sort(accounts.begin(), accounts.end(),
                     [](const UserAccount& a, const UserAccount& b) {
                         return strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
                     });
    return accounts;
}

// The source is copied under the lock but called after its release, so a source that itself calls
// SetObjectPickerAccounts does not deadlock.
std::vector<UserAccount> ComputerUserAccounts()
{
    std::function<std::vector<PasswdEntry>()> source;
    {
        std::lock_guard<std::mutex> lock(g_pickerAccountsMutex);
        source = g_pickerAccounts;
    }
    return UserAccountsOf(source ? source() : PickerReadPasswd());
}

// Measures the texts, allocates once, then fills the block. The entries hold addresses inside the
// block, so a byte copy of it would still point into the original. The caller owns the handle;
// null means the allocation or the lock failed.
HGLOBAL NewSelectionList(const std::vector<UserAccount>& accounts, const std::string& computer)
{
    struct Texts
    {
        std::u16string name, path, cls, upn;
    };
    std::vector<Texts> texts;
    // The structure already declares one entry, so counting starts at the array's offset; an empty
    // list still gets room for that entry.
    size_t size = offsetof(DS_SELECTION_LIST, aDsSelection)
                  + std::max<size_t>(accounts.size(), 1) * sizeof(DS_SELECTION);
    for (const UserAccount& account : accounts) {
        texts.push_back({Utf16FromUtf8(account.name),
                         Utf16FromUtf8("WinNT://" + computer + "/" + account.login), u"user", u""});
        const Texts& t = texts.back();
        size += (t.name.size() + t.path.size() + t.cls.size() + t.upn.size() + 4) * sizeof(WCHAR);
    }
    HGLOBAL hList = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* pList = hList ? static_cast<PDS_SELECTION_LIST>(GlobalLock(hList)) : nullptr;
    if (!pList) {
        if (hList)
            GlobalFree(hList);
        return nullptr;
    }
    pList->cItems = static_cast<ULONG>(accounts.size());
    pList->cFetchedAttributes = 0;
    auto* pText = reinterpret_cast<WCHAR*>(reinterpret_cast<char*>(pList)
                                           + offsetof(DS_SELECTION_LIST, aDsSelection)
                                           + accounts.size() * sizeof(DS_SELECTION));
    // Copies one text with its zero, moves pText past it and returns where it began. The calls
    // below must place the same texts that were measured above, or they would run past the block.
    const auto place = [&pText](const std::u16string& text) {
        WCHAR* pStart = pText;
        std::memcpy(pStart, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
        pText += text.size() + 1;
        return pStart;
    };
    for (size_t i = 0; i < accounts.size(); ++i) {
        DS_SELECTION& item = pList->aDsSelection[i];
        item.pwzName = place(texts[i].name);
        item.pwzADsPath = place(texts[i].path);
        item.pwzClass = place(texts[i].cls);
        item.pwzUPN = place(texts[i].upn);
        item.pvarFetchedAttributes = nullptr;
        item.flScopeType = DSOP_SCOPE_TYPE_TARGET_COMPUTER;
    }
    GlobalUnlock(hList);
    return hList;
}

// QueryInterface adds the caller's reference and Release drops the one from creation, so a refused
// riid destroys the picker here.
HRESULT CreateObjectPicker(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    auto* pPicker = new ObjectPicker;
    const HRESULT hr = pPicker->QueryInterface(riid, ppv);
    pPicker->Release();
    return hr;
}

} // namespace platform::office
