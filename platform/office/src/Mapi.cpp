// The messaging interface over the user's address book: buffers, a session and the Address
// dialog.

#include "Mapi.h"

#include "AddressBook.h"

#include <mapitags.h>
#include <mapiutil.h>
#include <windows.h>

#include <winapi/internal/DialogPlacement.h>
#include <winapi/internal/TemplateWriter.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// Every buffer starts with this header; a MAPIAllocateMore buffer hangs off its first buffer.
struct alignas(16) MapiBlock
{
    // Tells a first buffer from a further one; MAPIAllocateMore and MAPIFreeBuffer act only on a
    // first one.
    unsigned magic;
    MapiBlock* pNextMore; // the first buffer's chain of further buffers
};

constexpr unsigned kMapiBufferMagic = 0x4D415042; // a buffer of MAPIAllocateBuffer
constexpr unsigned kMapiMoreMagic = 0x4D41504D;   // a buffer of MAPIAllocateMore

// Callers hold the address just behind the header, so the header lies sizeof(MapiBlock) bytes
// before it. lpBuffer must be null or come from MapiNewBlock, because the callers go on to read
// the magic there.
MapiBlock* MapiBlockOf(LPVOID lpBuffer)
{
    return lpBuffer ? reinterpret_cast<MapiBlock*>(static_cast<char*>(lpBuffer) - sizeof(MapiBlock))
                    : nullptr;
}

// Returns the address behind the header, or null when memory runs out. The memory is zeroed, so
// fields a caller has not filled in read as 0, and the header's size, a multiple of 16, keeps the
// caller's part as well aligned as the block itself.
void* MapiNewBlock(ULONG cbSize, unsigned magic)
{
    void* p = std::calloc(1, sizeof(MapiBlock) + cbSize);
    if (!p)
        return nullptr;
    auto* pBlock = new (p) MapiBlock{magic, nullptr};
    return pBlock + 1;
}

// Successful MapiInitialize calls not yet undone; MapiLogonEx refuses while it is 0.
std::atomic<int> g_mapiInitCount{0};

} // namespace

SCODE MAPIAllocateBuffer(ULONG cbSize, LPVOID* lppBuffer)
{
    if (!lppBuffer)
        return MAPI_E_INVALID_PARAMETER;
    *lppBuffer = MapiNewBlock(cbSize, kMapiBufferMagic);
    return *lppBuffer ? S_OK : MAPI_E_NOT_ENOUGH_MEMORY;
}

SCODE MAPIAllocateMore(ULONG cbSize, LPVOID lpObject, LPVOID* lppBuffer)
{
    if (!lppBuffer)
        return MAPI_E_INVALID_PARAMETER;
    *lppBuffer = nullptr;
    MapiBlock* pParent = MapiBlockOf(lpObject);
    // Only a first buffer is taken as the parent, so each further buffer hangs off the one whose
    // release frees it.
    if (!pParent || pParent->magic != kMapiBufferMagic)
        return MAPI_E_INVALID_PARAMETER;
    void* p = MapiNewBlock(cbSize, kMapiMoreMagic);
    if (!p)
        return MAPI_E_NOT_ENOUGH_MEMORY;
    MapiBlock* pBlock = MapiBlockOf(p);
    pBlock->pNextMore = pParent->pNextMore;
    pParent->pNextMore = pBlock;
    *lppBuffer = p;
    return S_OK;
}

ULONG MAPIFreeBuffer(LPVOID lpBuffer)
{
    MapiBlock* pBlock = MapiBlockOf(lpBuffer);
    // A further buffer goes with its first one, not alone.
    if (!pBlock || pBlock->magic != kMapiBufferMagic)
        return 0;
    for (MapiBlock* pMore = pBlock->pNextMore; pMore;) {
        // The link is read before the block is freed, since it goes with the block.
        MapiBlock* pNext = pMore->pNextMore;
        pMore->magic = 0;
        std::free(pMore);
        pMore = pNext;
    }
    pBlock->magic = 0;
    std::free(pBlock);
    return 0;
}

// Frees each row's properties before the row set, since the set holds the pointers to them. Each
// lpProps must be a first buffer of its own; one from MAPIAllocateMore is passed over here and
// goes with its parent.
void FreeProws(LPSRowSet lpRows)
{
    if (!lpRows)
        return;
    for (ULONG i = 0; i < lpRows->cRows; ++i)
        MAPIFreeBuffer(lpRows->aRow[i].lpProps);
    MAPIFreeBuffer(lpRows);
}

void FreePadrlist(LPADRLIST lpAdrList)
{
    // ADRLIST and SRowSet share one layout, a count followed by entries that each hold a reserved
    // field, a count and a property pointer, so one routine frees both.
    FreeProws(reinterpret_cast<LPSRowSet>(lpAdrList));
}

LPSPropValue PpropFindProp(LPSPropValue lpPropArray, ULONG cValues, ULONG ulPropTag)
{
    if (!lpPropArray)
        return nullptr;
    // The whole tag is compared, property type included, so the 8-bit and the Unicode form of a
    // property do not match each other.
    for (ULONG i = 0; i < cValues; ++i)
        if (lpPropArray[i].ulPropTag == ulPropTag)
            return &lpPropArray[i];
    return nullptr;
}

namespace platform::office {

namespace {

struct AddressState
{
    // Borrowed from the caller of Address and needed for as long as the modal dialog runs.
    const ADRPARM* pParams = nullptr;
    std::vector<Contact> people;
    std::vector<Contact> well; // the destination well's people, in the order added
};

// The address tells apart people of the same name. A person known only by address has it as the
// name too, so it is not shown twice.
std::string AddressPersonLabel(const Contact& person)
{
    if (person.emailAddress.empty() || person.emailAddress == person.displayName)
        return person.displayName;
    return person.displayName + "  <" + person.emailAddress + ">";
}

// Rebuilds the list from state.well so that row i is again well[i]. AddressRemoveChosen counts on
// that, so the list box must stay unsorted.
void AddressFillWell(HWND hDlg, const AddressState& state)
{
    HWND hWell = GetDlgItem(hDlg, kAddressWellList);
    SendMessageA(hWell, LB_RESETCONTENT, 0, 0);
    for (const Contact& person : state.well)
        SendMessageA(hWell, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(person.displayName.c_str()));
    EnableWindow(GetDlgItem(hDlg, kAddressRemoveButton), state.well.empty() ? FALSE : TRUE);
}

void AddressAddChosen(HWND hDlg, AddressState& state)
{
    HWND hPeople = GetDlgItem(hDlg, kAddressPeopleList);
    const auto count = SendMessageA(hPeople, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        if (SendMessageA(hPeople, LB_GETSEL, static_cast<WPARAM>(i), 0) <= 0)
            continue;
        const auto index =
            static_cast<size_t>(SendMessageA(hPeople, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        // LB_ERR turned into size_t is a huge number, so a failed query is skipped here as well.
        if (index >= state.people.size())
            continue;
        const Contact& person = state.people[index];
        bool bThere = false;
        // Name and address must both be equal to count as a duplicate, so two people with one name
        // can both be added.
        for (const Contact& chosen : state.well)
            bThere = bThere || chosen == person;
        if (!bThere)
            state.well.push_back(person);
    }
    AddressFillWell(hDlg, state);
}

void AddressRemoveChosen(HWND hDlg, AddressState& state)
{
    HWND hWell = GetDlgItem(hDlg, kAddressWellList);
    // Goes from the last row to the first, because the list box keeps its old rows until the
    // refill: with rows 1 and 3 chosen, erasing 3 leaves person 1 in place, whereas erasing 1
    // first would move person 3 to index 2.
    for (auto i = static_cast<LRESULT>(state.well.size()) - 1; i >= 0; --i)
        if (SendMessageA(hWell, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
            state.well.erase(state.well.begin() + i);
    AddressFillWell(hDlg, state);
}

INT_PTR CALLBACK AddressDialogProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        // Stored in the dialog's own slot for WM_COMMAND to find again. The state is a local of
        // Address, which outlasts the modal dialog.
        SetWindowLongPtrA(hDlg, DWLP_USER, lParam);
        auto* pState = reinterpret_cast<AddressState*>(lParam);
        HWND hPeople = GetDlgItem(hDlg, kAddressPeopleList);
        for (size_t i = 0; i < pState->people.size(); ++i) {
            const std::string label = AddressPersonLabel(pState->people[i]);
            const auto row =
                SendMessageA(hPeople, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label.c_str()));
            // The row carries its index into `people`, so that AddressAddChosen gets from a row to
            // its person without parsing the label; `people` must not change while the dialog is
            // open.
            SendMessageA(hPeople, LB_SETITEMDATA, static_cast<WPARAM>(row), static_cast<LPARAM>(i));
        }
        AddressFillWell(hDlg, *pState);
        platform::internal::CentreOnOwner(hDlg);
        SetFocus(hPeople);
        // FALSE tells the dialog manager that the focus is already set; with TRUE it would set the
        // focus itself.
        return FALSE;
    }
    case WM_COMMAND: {
        auto* pState = reinterpret_cast<AddressState*>(GetWindowLongPtrA(hDlg, DWLP_USER));
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        // A double click on a person adds it only where there is a well to add to.
        if (id == kAddressAddButton
            || (id == kAddressPeopleList && code == LBN_DBLCLK && pState->pParams->cDestFields)) {
            AddressAddChosen(hDlg, *pState);
            return TRUE;
        }
        if (id == kAddressRemoveButton || (id == kAddressWellList && code == LBN_DBLCLK)) {
            AddressRemoveChosen(hDlg, *pState);
            return TRUE;
        }
        if (id == IDOK || id == IDCANCEL) {
            // The id becomes the result of DialogBoxIndirectParamA, by which Address decides
            // whether the well is used. Escape and the close box arrive as IDCANCEL too.
            EndDialog(hDlg, id);
            return TRUE;
        }
        break;
    }
    default:
        break;
    }
    return FALSE;
}

std::string AddressText(LPCSTR text, const char* fallback)
{
    return text && *text ? std::string(text) : std::string(fallback);
}

INT_PTR AddressShowDialog(HWND hOwner, AddressState& state)
{
    const ADRPARM& params = *state.pParams;
    const bool bWell = params.cDestFields == 1;
    const std::string caption = AddressText(params.lpszCaption, "Address Book");
    const std::string wellTitle =
        AddressText(bWell && params.lppszDestTitles ? params.lppszDestTitles[0] : nullptr, "To");
    internal::TemplateWriter w;
    // The item count must equal the number of Item calls below: label, people list, OK and Cancel
    // make 4, and the well's two buttons, label and list bring it to 8.
    w.Header(DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, bWell ? 8 : 4, 340,
             180, caption);
    w.Item(SS_LEFT, 7, 7, 170, 9, -1, 0x0082, "&Name:");
    w.Item(LBS_NOTIFY | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER
               | WS_TABSTOP,
           7, 18, 170, 134, kAddressPeopleList, 0x0083, "");
    if (bWell) {
        w.Item(BS_PUSHBUTTON | WS_TABSTOP, 183, 18, 56, 14, kAddressAddButton, 0x0080,
               wellTitle + " ->");
        w.Item(BS_PUSHBUTTON | WS_TABSTOP, 183, 36, 56, 14, kAddressRemoveButton, 0x0080,
               "&Remove");
        w.Item(SS_LEFT, 245, 7, 88, 9, -1, 0x0082,
               AddressText(params.lpszDestWellsTitle, "Chosen:"));
        w.Item(LBS_NOTIFY | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER
                   | WS_TABSTOP,
               245, 18, 88, 134, kAddressWellList, 0x0083, "");
    }
    w.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 229, 159, 50, 14, IDOK, 0x0080, "OK");
    w.Item(BS_PUSHBUTTON | WS_TABSTOP, 283, 159, 50, 14, IDCANCEL, 0x0080, "Cancel");
    return DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(w.Bytes().data()),
                                   hOwner, AddressDialogProc, reinterpret_cast<LPARAM>(&state));
}

std::string AddressPropText(const ADRENTRY& entry, ULONG tag)
{
    LPSPropValue pProp = PpropFindProp(entry.rgPropVals, entry.cValues, tag);
    return pProp && pProp->Value.lpszA ? std::string(pProp->Value.lpszA) : std::string();
}

// The copy, terminator included, belongs to pOwner's buffer and is freed with it; pOwner must be a
// first buffer.
HRESULT AddressCopyText(const std::string& text, LPVOID pOwner, LPSTR* ppText)
{
    LPVOID p = nullptr;
    const HRESULT hr = MAPIAllocateMore(static_cast<ULONG>(text.size() + 1), pOwner, &p);
    if (FAILED(hr))
        return hr;
    std::memcpy(p, text.c_str(), text.size() + 1);
    *ppText = static_cast<LPSTR>(p);
    return S_OK;
}

/// The well's people as an address list, each entry's properties one buffer.
HRESULT AddressMakeList(const std::vector<Contact>& people, LPADRLIST* ppList)
{
    LPVOID pList = nullptr;
    HRESULT hr = MAPIAllocateBuffer(static_cast<ULONG>(CbNewADRLIST(people.size())), &pList);
    if (FAILED(hr))
        return hr;
    auto* pAdrList = static_cast<LPADRLIST>(pList);
    pAdrList->cEntries = 0;
    for (const Contact& person : people) {
        constexpr ULONG kProps = 4;
        LPVOID pProps = nullptr;
        hr = MAPIAllocateBuffer(kProps * sizeof(SPropValue), &pProps);
        if (FAILED(hr))
            break;
        // The entry is counted as soon as it has its property buffer, so that FreePadrlist frees
        // that buffer too if a text below cannot be copied.
        ADRENTRY& entry = pAdrList->aEntries[pAdrList->cEntries++];
        entry.cValues = kProps;
        entry.rgPropVals = static_cast<LPSPropValue>(pProps);
        LPSPropValue v = entry.rgPropVals;
        v[0].ulPropTag = PR_DISPLAY_NAME;
        v[1].ulPropTag = PR_EMAIL_ADDRESS;
        v[2].ulPropTag = PR_ADDRTYPE;
        v[3].ulPropTag = PR_RECIPIENT_TYPE;
        v[3].Value.l = MAPI_TO;
        if (FAILED(hr = AddressCopyText(person.displayName, pProps, &v[0].Value.lpszA))
            || FAILED(hr = AddressCopyText(person.emailAddress, pProps, &v[1].Value.lpszA))
            || FAILED(hr = AddressCopyText("SMTP", pProps, &v[2].Value.lpszA)))
            break;
    }
    // For an empty well hr is still the success of the list's own allocation, and the caller gets
    // a list with no entries.
    if (FAILED(hr)) {
        FreePadrlist(pAdrList);
        return hr;
    }
    *ppList = pAdrList;
    return S_OK;
}

class MapiAddressBook final : public ComObject<IAddrBook>
{
public:
    // With one destination field the caller's list fills the well and on OK is replaced by the
    // well's people; with none the dialog only shows the book. Cancelling or failing leaves the
    // caller's list as it was.
    HRESULT STDMETHODCALLTYPE Address(ULONG_PTR* lpulUIParam, LPADRPARM lpAdrParms,
                                      LPADRLIST* lppAdrList) override
    {
        if (!lpulUIParam || !lpAdrParms)
            return MAPI_E_INVALID_PARAMETER;
        // One modal dialog with 8-bit texts and at most one well is all this book shows.
        if (!(lpAdrParms->ulFlags & DIALOG_MODAL) || (lpAdrParms->ulFlags & MAPI_UNICODE)
            || lpAdrParms->cDestFields > 1)
            return MAPI_E_NO_SUPPORT;
        const bool bWell = lpAdrParms->cDestFields == 1;
        if (bWell && !lppAdrList)
            return MAPI_E_INVALID_PARAMETER;
        AddressState state;
        state.pParams = lpAdrParms;
        state.people = AddressBook(AddressBook::DefaultFolder()).GetContacts();
        if (bWell && *lppAdrList)
            for (ULONG i = 0; i < (*lppAdrList)->cEntries; ++i) {
                const ADRENTRY& entry = (*lppAdrList)->aEntries[i];
                Contact person{AddressPropText(entry, PR_DISPLAY_NAME),
                               AddressPropText(entry, PR_EMAIL_ADDRESS)};
                if (!person.displayName.empty())
                    state.well.push_back(std::move(person));
            }
        const INT_PTR answer =
            AddressShowDialog(reinterpret_cast<HWND>(*lpulUIParam), state); // NOLINT
        if (answer == -1)
            return MAPI_E_CALL_FAILED;
        if (answer != IDOK)
            return MAPI_E_USER_CANCEL;
        if (!bWell)
            return S_OK;
        LPADRLIST pList = nullptr;
        const HRESULT hr = AddressMakeList(state.well, &pList);
        if (FAILED(hr))
            return hr;
        // The old list is freed only after the new one is complete, so running out of memory
        // leaves the caller with a valid list. It must be null or built from MAPIAllocateBuffer
        // buffers.
        FreePadrlist(*lppAdrList);
        *lppAdrList = pList;
        return S_OK;
    }
};

class MapiSession final : public ComObject<IMAPISession>
{
public:
    HRESULT STDMETHODCALLTYPE OpenAddressBook(ULONG_PTR, LPCIID lpInterface, ULONG,
                                              LPADRBOOK* lppAdrBook) override
    {
        if (!lppAdrBook)
            return MAPI_E_INVALID_PARAMETER;
        *lppAdrBook = nullptr;
        if (m_bLoggedOff)
            return MAPI_E_LOGON_FAILED;
        // Each call makes a new book. QueryInterface takes the caller's reference and Release
        // drops the one from creation, so a book that lacks the requested interface is destroyed
        // here at once.
        auto* pBook = new MapiAddressBook;
        const HRESULT hr = pBook->QueryInterface(lpInterface ? *lpInterface : IID_IAddrBook,
                                                 reinterpret_cast<void**>(lppAdrBook));
        pBook->Release();
        return hr;
    }
    // Only stops later OpenAddressBook calls; books already handed out go on working, and the
    // session object itself lives until its last reference is released.
    HRESULT STDMETHODCALLTYPE Logoff(ULONG_PTR, ULONG, ULONG) override
    {
        m_bLoggedOff = true;
        return S_OK;
    }

private:
    bool m_bLoggedOff = false;
};

} // namespace

// Null is accepted as having no version to check. A refused call is not counted, so it must not be
// paired with MapiUninitialize.
HRESULT MapiInitialize(LPVOID lpMapiInit)
{
    if (auto* pInit = static_cast<LPMAPIINIT_0>(lpMapiInit);
        pInit && pInit->ulVersion != MAPI_INIT_VERSION)
        return MAPI_E_INVALID_PARAMETER;
    ++g_mapiInitCount;
    return S_OK;
}

void MapiUninitialize()
{
    // The count is checked and lowered in one atomic step. A failed exchange reloads `count` and
    // the loop tests it again, so surplus or concurrent calls never take it below 0.
    int count = g_mapiInitCount.load();
    while (count > 0 && !g_mapiInitCount.compare_exchange_weak(count, count - 1)) {
    }
}

HRESULT MapiLogonEx(ULONG_PTR, LPTSTR, LPTSTR, ULONG, LPMAPISESSION* lppSession)
{
    if (!lppSession)
        return MAPI_E_INVALID_PARAMETER;
    *lppSession = nullptr;
    // The count matters only at logon: a session already handed out does not look at it again.
    if (g_mapiInitCount.load() <= 0)
        return MAPI_E_NOT_INITIALIZED;
    // One profile: the user's own address book, which needs no password.
    *lppSession = new MapiSession;
    return S_OK;
}

} // namespace platform::office
