/*
 * Checks the user picker in three stages: choosing accounts from password entries, laying them out
 * as a selection list in one memory block, and the COM object with its dialog. The fixture
 * replaces the password database by a fixed table, so the results do not depend on the machine's
 * users. InvokeDialog blocks until the dialog closes, so a timer runs a script inside its message
 * loop that reads the rows, chooses and presses a button. Initialize has to succeed before
 * InvokeDialog does anything useful.
 */
#include "ObjectPicker.h"

#include <objsel.h>
#include <ole2.h>
#include <windows.h>

#include <gtest/gtest.h>
#include <platform/Text.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using platform::PasswdEntry;
using platform::office::UserAccount;

// Passed this way because a timer callback takes no user data; Invoke fills it before the timer
// starts.
std::function<void(HWND)> g_pickerScript;

void CALLBACK PickerRunScript(HWND, UINT, UINT_PTR id, DWORD)
{
    // Stopped first, since the timer would otherwise keep firing after its one script.
    KillTimer(nullptr, id);
    g_pickerScript(GetActiveWindow());
}

// Null gets a text of its own, so that the checks can tell it from an empty string.
std::string Narrow(const WCHAR* text)
{
    return text ? platform::Utf8FromUtf16(text) : std::string("(null)");
}

// The entries try the limits of who counts as a person. Ids 0, 1 and 999 are left out while 1000
// is kept, and so are the two nobody ids, 65534 and 4294967295. The third field gives the full
// name up to its first comma, without outer spaces; when that is empty, as for bob and for cy with
// ",,,", the login name stands in.
const std::vector<PasswdEntry> kPasswd = {
    {"root", 0, "root"},
    {"daemon", 1, "daemon"},
    {"zoe", 1001, "Zoe Young,Room 4,555-1234,,"},
    {"nobody", 65534, "nobody"},
    {"nfsnobody", 4294967295u, "Anonymous NFS User"},
    {"bob", 1002, ""},
    {"ann", 1000, "  Ann Smith  "},
    {"svc", 999, "A service"},
    {"cy", 1003, ",,,"},
};

TEST(ObjectPickerAccounts, OnlyPeopleByTheirFullNamesInNameOrder)
{
    // The order goes by the shown name regardless of case: by plain byte values "Zoe Young" would
    // come before "bob".
    const std::vector<UserAccount> expected = {
        {"Ann Smith", "ann"}, {"bob", "bob"}, {"cy", "cy"}, {"Zoe Young", "zoe"}};
    EXPECT_EQ(platform::office::UserAccountsOf(kPasswd), expected);
    EXPECT_TRUE(platform::office::UserAccountsOf({}).empty());
}

TEST(ObjectPickerSelectionList, TheTextsLieInTheBlockBehindTheEntries)
{
    const std::vector<UserAccount> accounts = {{"Zoe Young", "zoe"}, {"J\xC3\xBCrgen", "juergen"}};
    HGLOBAL hList = platform::office::NewSelectionList(accounts, "desk");
    ASSERT_TRUE(hList);
    const SIZE_T size = GlobalSize(hList);
    auto* pList = static_cast<PDS_SELECTION_LIST>(GlobalLock(hList));
    ASSERT_TRUE(pList);
    const auto* pBegin = reinterpret_cast<const char*>(pList);
    // DS_SELECTION_LIST declares its array with a nominal length, so the end of the entries is
    // worked out from the offset and the actual count of two. The texts have to lie between there
    // and the end of the block, so that a single GlobalFree releases everything.
    const auto inside = [&](const WCHAR* p) {
        const auto* c = reinterpret_cast<const char*>(p);
        return c >= pBegin + offsetof(DS_SELECTION_LIST, aDsSelection) + 2 * sizeof(DS_SELECTION)
               && c < pBegin + size;
    };
    EXPECT_EQ(pList->cItems, 2u);
    EXPECT_EQ(pList->cFetchedAttributes, 0u);
    // The path is built from the computer and the login name, not from the shown name, so Jürgen's
    // ends in "juergen".
    const struct
    {
        const char* name;
        const char* path;
    } expected[] = {{"Zoe Young", "WinNT://desk/zoe"}, {"J\xC3\xBCrgen", "WinNT://desk/juergen"}};
    for (ULONG i = 0; i < 2; ++i) {
        const DS_SELECTION& item = pList->aDsSelection[i];
        for (const WCHAR* p : {item.pwzName, item.pwzADsPath, item.pwzClass, item.pwzUPN})
            EXPECT_TRUE(inside(p)) << i;
        EXPECT_EQ(Narrow(item.pwzName), expected[i].name);
        EXPECT_EQ(Narrow(item.pwzADsPath), expected[i].path);
        EXPECT_EQ(Narrow(item.pwzClass), "user");
        // The user principal name points to an empty string and is not null; Narrow would give
        // "(null)" otherwise.
        EXPECT_EQ(Narrow(item.pwzUPN), "");
        EXPECT_EQ(item.pvarFetchedAttributes, nullptr);
        EXPECT_EQ(item.flScopeType, DSOP_SCOPE_TYPE_TARGET_COMPUTER);
    }
    GlobalUnlock(hList);
    GlobalFree(hList);
}

/// The picker made as a program makes it, over the fake password database.
class ObjectPickerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The account source is shared by the whole process, which is why TearDown resets it.
        platform::SetObjectPickerAccounts([] { return kPasswd; });
        IUnknown* pUnknown = nullptr;
        ASSERT_EQ(CoCreateInstance(CLSID_DsObjectPicker, nullptr, CLSCTX_ALL, IID_IUnknown,
                                   reinterpret_cast<void**>(&pUnknown)),
                  S_OK);
        // OleRun succeeds for an object without IRunnableObject as well, so this step does not
        // require that interface of the picker.
        EXPECT_EQ(OleRun(pUnknown), S_OK);
        EXPECT_EQ(
            pUnknown->QueryInterface(IID_IDsObjectPicker, reinterpret_cast<void**>(&m_pPicker)),
            S_OK);
        // QueryInterface added a reference of its own, so m_pPicker keeps the object alive after
        // this one is given up.
        pUnknown->Release();
        ASSERT_TRUE(m_pPicker);
        m_owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 200, 100, 600, 450,
                                  nullptr, nullptr, nullptr, nullptr);
        m_scope.cbSize = sizeof(m_scope);
        m_scope.flType = 0x37F;
        m_scope.flScope = DSOP_SCOPE_FLAG_STARTING_SCOPE | DSOP_SCOPE_FLAG_WANT_PROVIDER_WINNT
                          | DSOP_SCOPE_FLAG_DEFAULT_FILTER_USERS;
        m_scope.FilterFlags.Uplevel.flBothModes = DSOP_FILTER_USERS;
        m_scope.FilterFlags.flDownlevel = DSOP_DOWNLEVEL_FILTER_USERS;
        m_info.cbSize = sizeof(m_info);
        m_info.cDsScopeInfos = 1;
        // The info only points to the scope. Copies of m_info therefore share m_scope, and a test
        // that changes m_scope changes what Initialize sees through any of them.
        m_info.aDsScopeInfos = &m_scope;
        m_info.flOptions = DSOP_FLAG_MULTISELECT | DSOP_FLAG_SKIP_TARGET_COMPUTER_DC_CHECK;
    }
    void TearDown() override
    {
        if (m_pPicker)
            m_pPicker->Release();
        if (m_owner)
            DestroyWindow(m_owner);
        platform::SetObjectPickerAccounts(nullptr);
    }

    HRESULT Invoke(std::function<void(HWND)> script, IDataObject** ppData)
    {
        g_pickerScript = std::move(script);
        // Started before the blocking call, whose message loop then delivers the timer.
        SetTimer(nullptr, 0, 10, PickerRunScript);
        return m_pPicker->InvokeDialog(m_owner, ppData);
    }

    static void ChooseAndClose(HWND hDialog, std::initializer_list<int> rows, int button)
    {
        // Rows are added to the selection without clearing it first, which suits a dialog that has
        // just opened with nothing selected.
        for (int row : rows)
            SendDlgItemMessageA(hDialog, platform::kObjectPickerList, LB_SETSEL, TRUE, row);
        SendMessageA(hDialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
    }

    static std::vector<std::string> Names(IDataObject* pData)
    {
        // Registering a format name again returns the same number, so this matches the format the
        // data object offers under that name.
        FORMATETC format = {
            static_cast<CLIPFORMAT>(RegisterClipboardFormatA(CFSTR_DSOP_DS_SELECTION_LIST)),
            nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium{};
        std::vector<std::string> names;
        if (pData->GetData(&format, &medium) != S_OK)
            return names;
        auto* pList = static_cast<PDS_SELECTION_LIST>(GlobalLock(medium.hGlobal));
        for (ULONG i = 0; pList && i < pList->cItems; ++i)
            names.push_back(Narrow(pList->aDsSelection[i].pwzName));
        GlobalUnlock(medium.hGlobal);
        // Frees the block the list lies in, so the names are copied into strings before this.
        ReleaseStgMedium(&medium);
        return names;
    }

    IDsObjectPicker* m_pPicker = nullptr;
    HWND m_owner = nullptr;
    DSOP_SCOPE_INIT_INFO m_scope{};
    DSOP_INIT_INFO m_info{};
};

TEST_F(ObjectPickerTest, InitializeChecksItsStructuresAndComesFirst)
{
    // A non-null start value shows that the refused call clears the caller's pointer.
    IDataObject* pData = reinterpret_cast<IDataObject*>(1);
    EXPECT_EQ(m_pPicker->InvokeDialog(m_owner, &pData), E_UNEXPECTED);
    EXPECT_EQ(pData, nullptr);

    DSOP_INIT_INFO noScope = m_info;
    noScope.cDsScopeInfos = 0;
    DSOP_INIT_INFO shortInfo = m_info;
    shortInfo.cbSize = 28; // the size elsewhere, not this structure's
    EXPECT_EQ(m_pPicker->Initialize(nullptr), E_INVALIDARG);
    EXPECT_EQ(m_pPicker->Initialize(&noScope), E_INVALIDARG);
    EXPECT_EQ(m_pPicker->Initialize(&shortInfo), E_INVALIDARG);
    // The scope's size is checked too, not just that of the outer structure; m_info reaches this
    // scope through its pointer.
    m_scope.cbSize = 40;
    EXPECT_EQ(m_pPicker->Initialize(&m_info), E_INVALIDARG);
    m_scope.cbSize = sizeof(m_scope);
    // Initialize reports a result for each scope in this field, so it is preset to a failure to
    // show that it gets overwritten.
    m_scope.hr = E_FAIL;
    EXPECT_EQ(m_pPicker->Initialize(&m_info), S_OK);
    EXPECT_EQ(m_scope.hr, S_OK);
}

TEST_F(ObjectPickerTest, TheChosenPeopleComeBackInTheSelectionFormat)
{
    // One initialisation serves all three dialogs below.
    ASSERT_EQ(m_pPicker->Initialize(&m_info), S_OK);
    std::vector<std::string> rows;
    RECT owner{}, dialog{};
    const struct
    {
        const char* what;
        std::initializer_list<int> rows;
        int button;
        HRESULT hr;
        std::vector<std::string> names;
    } cases[] = {
        {"two of them", {3, 0}, IDOK, S_OK, {"Ann Smith", "Zoe Young"}},
        {"cancelled", {1}, IDCANCEL, S_FALSE, {}},
        {"nobody chosen", {}, IDOK, S_FALSE, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IDataObject* pData = nullptr;
        // Emptied for each case, so the comparison shows that every dialog fills its list afresh
        // and does not add to the last one.
        rows.clear();
        EXPECT_EQ(Invoke(
                      [&](HWND hDialog) {
                          HWND hList = GetDlgItem(hDialog, platform::kObjectPickerList);
                          for (LRESULT i = 0; i < SendMessageA(hList, LB_GETCOUNT, 0, 0); ++i) {
                              char text[256] = {};
                              SendMessageA(hList, LB_GETTEXT, static_cast<WPARAM>(i),
                                           reinterpret_cast<LPARAM>(text));
                              rows.emplace_back(text);
                          }
                          GetWindowRect(m_owner, &owner);
                          GetWindowRect(hDialog, &dialog);
                          ChooseAndClose(hDialog, c.rows, c.button);
                      },
                      &pData),
                  c.hr);
        EXPECT_EQ(rows, (std::vector<std::string>{"Ann Smith", "bob", "cy", "Zoe Young"}));
        EXPECT_NEAR((dialog.left + dialog.right) / 2, (owner.left + owner.right) / 2, 1);
        EXPECT_NEAR((dialog.top + dialog.bottom) / 2, (owner.top + owner.bottom) / 2, 1);
        // A data object exists only when somebody was chosen. OK without a choice returns S_FALSE
        // and null, just as cancelling does.
        EXPECT_EQ(pData != nullptr, !c.names.empty());
        if (!pData)
            continue;
        EXPECT_EQ(Names(pData), c.names);
        EXPECT_EQ(Names(pData), c.names) << "each medium is the caller's own";
        FORMATETC text = {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium{};
        // Formats other than the selection list are refused, even plain text.
        EXPECT_EQ(pData->GetData(&text, &medium), DV_E_FORMATETC);
        pData->Release();
    }
}

} // namespace
