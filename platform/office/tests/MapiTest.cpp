/*
 * Drives the MAPI library as a client program would: it loads the DLL, fetches the entry points by
 * ordinal, logs on, opens the address book and runs its modal Address dialog. That dialog blocks
 * its caller, so a test hands over a script which a timer runs from inside the dialog's message
 * loop; the script chooses rows, presses buttons and has to close the dialog, or the call would
 * not return. The fixture holds the library, session, book and owner window and releases them in
 * TearDown. The buffer test at the end works without the fixture.
 */
#include <mapitags.h>
#include <mapiutil.h>
#include <mapix.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Set by Address before it starts the timer and read by the timer callback, whose signature has no
// room for user data. It holds one script at a time.
std::function<void(HWND)> g_mapiDialogScript;

void CALLBACK MapiRunDialogScript(HWND, UINT, UINT_PTR id, DWORD)
{
    // A timer repeats until it is killed, so it is stopped before the script runs; otherwise the
    // script would be due again every 10 ms.
    KillTimer(nullptr, id);
    // The callback runs on the dialog's own thread, where the active window is the modal dialog.
    g_mapiDialogScript(GetActiveWindow());
}

std::string WindowText(HWND hWnd)
{
    // Longer texts are cut to 255 bytes and a terminator, which is ample for the captions compared
    // here.
    char text[256] = {};
    GetWindowTextA(hWnd, text, sizeof(text));
    return text;
}

using Person = std::pair<std::string, std::string>; // display name, address

/// "mapi32.dll" loaded by name, logged on, with the user's address book made of the vCard
/// fixture.
class MapiTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Must name a directory meant for tests alone: the contacts folder below it is deleted and
        // replaced here, and deleted again in TearDown.
        const char* data = std::getenv("XDG_DATA_HOME");
        ASSERT_TRUE(data);
        m_contacts = fs::path(data) / "contacts";
        // fs::copy without options reports an error for a file that already exists, so leftovers
        // have to go first.
        fs::remove_all(m_contacts);
        fs::copy(fs::path(NODARA_OFFICE_TEST_DATA) / "contacts", m_contacts);

        m_hMapi = LoadLibraryA("mapi32.dll");
        ASSERT_TRUE(m_hMapi);
        // MAKEINTRESOURCEA passes the ordinal in place of a name. The three numbers have to match
        // the library's export table, because a wrong one would give null or a function with
        // another signature.
        m_initialize = reinterpret_cast<LPMAPIINITIALIZE>(
            reinterpret_cast<void*>(GetProcAddress(m_hMapi, MAKEINTRESOURCEA(21))));
        m_uninitialize = reinterpret_cast<LPMAPIUNINITIALIZE>(
            reinterpret_cast<void*>(GetProcAddress(m_hMapi, MAKEINTRESOURCEA(23))));
        m_logon = reinterpret_cast<LPMAPILOGONEX>(
            reinterpret_cast<void*>(GetProcAddress(m_hMapi, MAKEINTRESOURCEA(11))));
        ASSERT_TRUE(m_initialize && m_uninitialize && m_logon);

        m_owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 120, 90, 700, 500,
                                  nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(m_owner);
    }
    // gtest calls this even when an assertion in SetUp failed, so each step first checks that its
    // object exists. The order matters: book and session go before MAPI is uninitialised, and the
    // library is unloaded last because the code of the others lives in it.
    void TearDown() override
    {
        if (m_pBook)
            m_pBook->Release();
        if (m_pSession)
            m_pSession->Release();
        if (m_bInitialized)
            m_uninitialize();
        if (m_owner)
            DestroyWindow(m_owner);
        if (m_hMapi)
            FreeLibrary(m_hMapi);
        fs::remove_all(m_contacts);
    }

    void OpenBook()
    {
        ASSERT_EQ(m_initialize(nullptr), S_OK);
        // Noted straight after the success, so that TearDown balances this call even when the
        // logon or the address book fails below.
        m_bInitialized = true;
        ASSERT_EQ(m_logon(reinterpret_cast<ULONG_PTR>(m_owner), nullptr, nullptr,
                          MAPI_LOGON_UI | MAPI_ALLOW_OTHERS | MAPI_FORCE_DOWNLOAD, &m_pSession),
                  S_OK);
        ASSERT_EQ(
            m_pSession->OpenAddressBook(reinterpret_cast<ULONG_PTR>(m_owner), nullptr, 0, &m_pBook),
            S_OK);
        ASSERT_TRUE(m_pBook);
    }

    /// The Address dialog as the resources dialog asks for it, answered by the script.
    HRESULT Address(std::function<void(HWND)> script, LPADRLIST* ppList)
    {
        ADRPARM params{};
        params.ulFlags = DIALOG_MODAL;
        char caption[] = "Add human resource";
        char title[] = "Add";
        LPSTR titles[] = {title};
        params.lpszCaption = caption;
        // One destination field goes with one entry in the titles array; the two have to change
        // together.
        params.cDestFields = 1;
        params.lppszDestTitles = titles;
        ULONG_PTR owner = reinterpret_cast<ULONG_PTR>(m_owner);
        g_mapiDialogScript = std::move(script);
        // Without a window this is a thread timer, whose messages are dispatched by the dialog's
        // modal loop. It has to start before Address is called, since that call returns only once
        // the dialog is closed.
        SetTimer(nullptr, 0, 10, MapiRunDialogScript);
        return m_pBook->Address(&owner, &params, ppList);
    }

    // A null list gives no people, so cancelled calls can be compared like the others. A missing
    // property shows as "?", which keeps it apart from an empty text.
    static std::vector<Person> People(LPADRLIST pList)
    {
        std::vector<Person> people;
        for (ULONG i = 0; pList && i < pList->cEntries; ++i) {
            const ADRENTRY& entry = pList->aEntries[i];
            LPSPropValue pName = PpropFindProp(entry.rgPropVals, entry.cValues, PR_DISPLAY_NAME);
            LPSPropValue pMail = PpropFindProp(entry.rgPropVals, entry.cValues, PR_EMAIL_ADDRESS);
            people.emplace_back(pName ? pName->Value.lpszA : "?", pMail ? pMail->Value.lpszA : "?");
        }
        return people;
    }

    static void Choose(HWND hDialog, std::initializer_list<int> rows)
    {
        HWND hPeople = GetDlgItem(hDialog, platform::kAddressPeopleList);
        // Index -1 addresses every row of a multiple-selection list box, so this clears what an
        // earlier call selected and only the given rows are added.
        SendMessageA(hPeople, LB_SETSEL, FALSE, -1);
        for (int row : rows)
            SendMessageA(hPeople, LB_SETSEL, TRUE, row);
        // The high word of the parameter is 0, which is BN_CLICKED, so the dialog sees an ordinary
        // button click.
        SendMessageA(hDialog, WM_COMMAND, platform::kAddressAddButton, 0);
    }

    fs::path m_contacts;
    HMODULE m_hMapi = nullptr;
    LPMAPIINITIALIZE m_initialize = nullptr;
    LPMAPIUNINITIALIZE m_uninitialize = nullptr;
    LPMAPILOGONEX m_logon = nullptr;
    bool m_bInitialized = false;
    HWND m_owner = nullptr;
    LPMAPISESSION m_pSession = nullptr;
    LPADRBOOK m_pBook = nullptr;
};

TEST_F(MapiTest, TheLibraryAnswersByOrdinalAndLogsOnOnlyWhileInitialised)
{
    // Decorated names are not exported: a caller falls back on the ordinals.
    EXPECT_EQ(GetProcAddress(m_hMapi, "MAPIInitialize@4"), nullptr);
    EXPECT_EQ(GetProcAddress(m_hMapi, "MAPILogonEx@20"), nullptr);

    // The pointer starts as non-null rubbish to show that a failed logon clears it.
    LPMAPISESSION pSession = reinterpret_cast<LPMAPISESSION>(1);
    EXPECT_EQ(m_logon(0, nullptr, nullptr, MAPI_LOGON_UI, &pSession), MAPI_E_NOT_INITIALIZED);
    EXPECT_EQ(pSession, nullptr);

    // A refused initialisation must not be counted. Two calls succeed below and two Uninitialize
    // calls follow, so the last logon finds the library uninitialised; had this one counted, that
    // logon would succeed.
    MAPIINIT_0 wrongVersion = {7, 0};
    EXPECT_EQ(m_initialize(&wrongVersion), MAPI_E_INVALID_PARAMETER);
    ASSERT_EQ(m_initialize(nullptr), S_OK);
    ASSERT_EQ(m_initialize(nullptr), S_OK); // counted: one Uninitialize leaves it initialised
    m_uninitialize();
    ASSERT_EQ(m_logon(0, nullptr, nullptr, MAPI_LOGON_UI, &pSession), S_OK);
    ASSERT_TRUE(pSession);
    LPADRBOOK pBook = nullptr;
    IID other = IID_IMAPISession;
    // Only the address book's own interface may be asked for by id; OpenBook passes null instead
    // and gets the same interface.
    EXPECT_EQ(pSession->OpenAddressBook(0, &other, 0, &pBook), E_NOINTERFACE);
    EXPECT_EQ(pSession->OpenAddressBook(0, &IID_IAddrBook, 0, &pBook), S_OK);
    ASSERT_TRUE(pBook);
    pBook->Release();
    pSession->Release();
    m_uninitialize();
    EXPECT_EQ(m_logon(0, nullptr, nullptr, MAPI_LOGON_UI, &pSession), MAPI_E_NOT_INITIALIZED);
}

TEST_F(MapiTest, AddressHandsBackTheWellsPeopleOrNothingOnCancel)
{
    OpenBook();
    const Person juergen = {"Dr. J\xC3\xBCrgen M\xC3\xBCller", "juergen@example.de"};
    const Person ada = {"Ada Lovelace", "ada@work.example"};
    const Person nobody = {"nobody@example.org", "nobody@example.org"};
    const struct
    {
        const char* what;
        std::function<void(HWND)> script;
        HRESULT hr;
        std::vector<Person> people;
    } cases[] = {
        {"cancelled",
         [](HWND hDialog) {
             // Somebody is already in the well when the dialog is cancelled, to show that the
             // choice is dropped.
             Choose(hDialog, {0});
             SendMessageA(hDialog, WM_COMMAND, IDCANCEL, 0);
         },
         MAPI_E_USER_CANCEL,
         {}},
        {"two people, one of them twice",
         [](HWND hDialog) {
             Choose(hDialog, {2, 0});
             Choose(hDialog, {0});
             SendMessageA(hDialog, WM_COMMAND, IDOK, 0);
         },
         S_OK,
         {juergen, nobody}},
        {"added and removed again",
         [](HWND hDialog) {
             Choose(hDialog, {1, 2});
             SendDlgItemMessageA(hDialog, platform::kAddressWellList, LB_SETSEL, TRUE, 1);
             SendMessageA(hDialog, WM_COMMAND, platform::kAddressRemoveButton, 0);
             SendMessageA(hDialog, WM_COMMAND, IDOK, 0);
         },
         S_OK,
         {ada}},
        {"nobody chosen",
         [](HWND hDialog) { SendMessageA(hDialog, WM_COMMAND, IDOK, 0); },
         S_OK,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LPADRLIST pList = nullptr;
        EXPECT_EQ(Address(c.script, &pList), c.hr);
        EXPECT_EQ(People(pList), c.people);
        if (pList) {
            for (ULONG i = 0; i < pList->cEntries; ++i) {
                const ADRENTRY& entry = pList->aEntries[i];
                // The call names no recipient class for its one destination field, so the entries
                // have to come back as MAPI_TO.
                LPSPropValue pType =
                    PpropFindProp(entry.rgPropVals, entry.cValues, PR_RECIPIENT_TYPE);
                ASSERT_TRUE(pType);
                EXPECT_EQ(pType->Value.l, MAPI_TO);
            }
        }
        // A list comes back exactly when the call succeeds: pressing OK with an empty well gives a
        // list of no entries, not null.
        EXPECT_EQ(c.hr == S_OK, pList != nullptr);
        // ADRLIST and SRowSet share one layout, so FreeProws frees the entries' properties
        // together with the list. After a cancelled call it gets null.
        FreeProws(reinterpret_cast<LPSRowSet>(pList));
    }
}

TEST_F(MapiTest, TheDialogShowsThePeopleAndTheCallersTextsCentredOnItsOwner)
{
    OpenBook();
    std::vector<std::string> rows;
    std::string caption, add;
    RECT owner{}, dialog{};
    LPADRLIST pList = nullptr;
    // The script only collects what it sees, because the windows can be read only while the dialog
    // is open; the checks follow after the call. Capturing locals by reference works since the
    // script runs before Address returns.
    EXPECT_EQ(Address(
                  [&](HWND hDialog) {
                      caption = WindowText(hDialog);
                      add = WindowText(GetDlgItem(hDialog, platform::kAddressAddButton));
                      HWND hPeople = GetDlgItem(hDialog, platform::kAddressPeopleList);
                      for (LRESULT i = 0; i < SendMessageA(hPeople, LB_GETCOUNT, 0, 0); ++i) {
                          char text[256] = {};
                          SendMessageA(hPeople, LB_GETTEXT, static_cast<WPARAM>(i),
                                       reinterpret_cast<LPARAM>(text));
                          rows.emplace_back(text);
                      }
                      GetWindowRect(m_owner, &owner);
                      GetWindowRect(hDialog, &dialog);
                      SendMessageA(hDialog, WM_COMMAND, IDCANCEL, 0);
                  },
                  &pList),
              MAPI_E_USER_CANCEL);
    EXPECT_EQ(caption, "Add human resource");
    // The caller's title "Add" gets an arrow appended on the button.
    EXPECT_EQ(add, "Add ->");
    // A person whose name equals the address is shown once, without the part in angle brackets.
    EXPECT_EQ(rows,
              (std::vector<std::string>{"Dr. J\xC3\xBCrgen M\xC3\xBCller  <juergen@example.de>",
                                        "Ada Lovelace  <ada@work.example>", "nobody@example.org"}));
    // Halving the sums drops a fraction, so a difference of one pixel is allowed. An owner at 120,
    // 90 sized 700 by 500 has its centre at 470, 340.
    EXPECT_NEAR((dialog.left + dialog.right) / 2, (owner.left + owner.right) / 2, 1);
    EXPECT_NEAR((dialog.top + dialog.bottom) / 2, (owner.top + owner.bottom) / 2, 1);
}

TEST_F(MapiTest, AListPassedInStartsInTheWellAndIsReplaced)
{
    OpenBook();
    LPADRLIST pList = nullptr;
    ASSERT_EQ(Address(
                  [](HWND hDialog) {
                      Choose(hDialog, {1});
                      SendMessageA(hDialog, WM_COMMAND, IDOK, 0);
                  },
                  &pList),
              S_OK);
    // No list box count can be confused with this start value unless the script did not run or the
    // message failed.
    int wellRows = -1;
    ASSERT_EQ(Address(
                  [&](HWND hDialog) {
                      wellRows = static_cast<int>(SendDlgItemMessageA(
                          hDialog, platform::kAddressWellList, LB_GETCOUNT, 0, 0));
                      Choose(hDialog, {2});
                      SendMessageA(hDialog, WM_COMMAND, IDOK, 0);
                  },
                  &pList),
              S_OK);
    EXPECT_EQ(wellRows, 1);
    // The person passed in stays and the new one follows. The second call put its result in the
    // same pointer, so one list is left to free.
    EXPECT_EQ(People(pList), (std::vector<Person>{{"Ada Lovelace", "ada@work.example"},
                                                  {"nobody@example.org", "nobody@example.org"}}));
    FreePadrlist(pList);
}

TEST_F(MapiTest, AddressRefusesWhatItCannotShow)
{
    OpenBook();
    ULONG_PTR owner = reinterpret_cast<ULONG_PTR>(m_owner);
    LPADRLIST pList = nullptr;
    ADRPARM modeless{};
    modeless.ulFlags = DIALOG_SDI;
    modeless.cDestFields = 1;
    ADRPARM wide{};
    wide.ulFlags = DIALOG_MODAL;
    wide.cDestFields = 2;
    ADRPARM unicode{};
    unicode.ulFlags = DIALOG_MODAL | MAPI_UNICODE;
    ADRPARM modal{};
    modal.ulFlags = DIALOG_MODAL;
    modal.cDestFields = 1;
    // No script or timer is set up here: these calls have to return without opening a dialog,
    // which nobody would close.
    EXPECT_EQ(m_pBook->Address(&owner, &modeless, &pList), MAPI_E_NO_SUPPORT);
    EXPECT_EQ(m_pBook->Address(&owner, &wide, &pList), MAPI_E_NO_SUPPORT);
    EXPECT_EQ(m_pBook->Address(&owner, &unicode, &pList), MAPI_E_NO_SUPPORT);
    EXPECT_EQ(m_pBook->Address(&owner, nullptr, &pList), MAPI_E_INVALID_PARAMETER);
    EXPECT_EQ(m_pBook->Address(&owner, &modal, nullptr), MAPI_E_INVALID_PARAMETER);
    // None of the refused calls may leave a list behind.
    EXPECT_EQ(pList, nullptr);
}

TEST(MapiBuffers, FurtherBuffersGoWithTheirFirstAndOthersAreRefused)
{
    // These functions are linked directly and not fetched by ordinal, and they are used without
    // initialising MAPI first.
    LPVOID pFirst = nullptr;
    ASSERT_EQ(MAPIAllocateBuffer(16, &pFirst), S_OK);
    LPVOID pMore = nullptr;
    ASSERT_EQ(MAPIAllocateMore(32, pFirst, &pMore), S_OK);
    LPVOID pEvenMore = nullptr;
    // Only a first buffer takes further ones.
    EXPECT_EQ(MAPIAllocateMore(8, pMore, &pEvenMore), MAPI_E_INVALID_PARAMETER);
    EXPECT_EQ(MAPIAllocateMore(8, nullptr, &pEvenMore), MAPI_E_INVALID_PARAMETER);
    EXPECT_EQ(pEvenMore, nullptr);
    EXPECT_EQ(MAPIFreeBuffer(pMore), 0u); // left for its first buffer to free
    EXPECT_EQ(MAPIFreeBuffer(pFirst), 0u);
    EXPECT_EQ(MAPIFreeBuffer(nullptr), 0u);
    FreeProws(nullptr);
}

} // namespace
