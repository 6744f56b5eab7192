/*
 * Drives the resources dialog over a small map and compares three things: the rows of its list,
 * the document's resources and the number of undo steps. Edits reach the document while the dialog
 * is open; OK then records them as one step and Cancel takes them back. A derived dialog collects
 * messages, answers the file question and can supply a failing picker, so most tests need no user.
 * Where the address book or the object picker does open a window, a script must be queued
 * beforehand, and a timer runs it inside that window's loop.
 */
#include "tasks/ResourcesDlg.h"

#include "../document/TestMap.h"
#include "res/TasksRes.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/HumanResource.h>
#include <NdBase/ResourceBase.h>

#include <afxwin.h>
#include <mapix.h>
#include <objsel.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Holds the one script waiting for the next window; queuing another replaces it.
std::function<void(HWND)> g_resourcesScript;

// Unlike a procedure that waits for a certain window, this one uses up its timer on the first tick
// and takes whichever window is active. The tick must therefore be handled by the loop of the
// window to be answered.
void CALLBACK ResourcesRunScript(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    g_resourcesScript(GetActiveWindow());
}

/// Answers the next dialog the layer shows with the script.
void AnswerNextDialog(std::function<void(HWND)> script)
{
    g_resourcesScript = std::move(script);
    // Call this just before the command that opens the window. That command is sent with
    // SendMessage and returns only after the window has closed, so a script queued after it would
    // come too late.
    SetTimer(nullptr, 0, 10, ResourcesRunScript);
}

/// A picker that fails where it is told to.
class FailingPicker : public platform::ComObject<IDsObjectPicker>
{
public:
    // Takes one result for each of the two calls, so a test chooses which step fails. With S_OK
    // for the first and E_FAIL for the second, the picker initializes and then fails when it
    // should open.
    FailingPicker(HRESULT initialize, HRESULT invoke)
        : m_initialize(initialize)
        , m_invoke(invoke)
    {}
    HRESULT STDMETHODCALLTYPE Initialize(PDSOP_INIT_INFO) override { return m_initialize; }
    HRESULT STDMETHODCALLTYPE InvokeDialog(HWND, IDataObject** ppData) override
    {
        *ppData = nullptr;
        // The output pointer was cleared first, so a caller never finds an old value in it,
        // whatever the result.
        return m_invoke;
    }

private:
    HRESULT m_initialize;
    HRESULT m_invoke;
};

/// The dialog with its messages kept instead of shown.
class ResourcesDlgUnderTest : public CResourcesDlg
{
public:
    using CResourcesDlg::CResourcesDlg;
    // Texts in the order they were shown. Tests compare the whole list, so an unexpected extra
    // message fails as well.
    std::vector<std::string> m_messages;
    std::string m_file; // what the file dialogs answer; empty is Cancel
    // The picker's failures: none, at its creation, in Initialize or in InvokeDialog.
    enum class PickerFault { None, Create, Initialize, Invoke } m_pickerFault = PickerFault::None;

protected:
    IDsObjectPicker* CreateObjectPicker(HRESULT* pHr) override
    {
        // Creation fails with a null pointer and an error code. The other two faults report S_OK
        // and hand out an object that fails later, so that the dialog gets as far as the step
        // under test.
        switch (m_pickerFault) {
        case PickerFault::Create:
            *pHr = REGDB_E_CLASSNOTREG;
            return nullptr;
        case PickerFault::Initialize:
            *pHr = S_OK;
            return new FailingPicker(E_INVALIDARG, S_OK);
        case PickerFault::Invoke:
            *pHr = S_OK;
            return new FailingPicker(S_OK, E_FAIL);
        case PickerFault::None:
            break;
        }
        // Without a fault the dialog gets the picker it would normally use, and that one opens a
        // real window.
        return CResourcesDlg::CreateObjectPicker(pHr);
    }
    bool AskFile(BOOL, CString& path, CString& xsl) override
    {
        path = m_file.c_str();
        xsl.Empty();
        // False means the user cancelled, so a test that wants a file must fill m_file before
        // sending the command.
        return !m_file.empty();
    }
    int ShowMessage(const CString& text, UINT) override
    {
        m_messages.emplace_back(text.GetString());
        // Answers at once, so a message cannot stop the test in a modal box.
        return IDOK;
    }
};

/// A map with the resources Ann and Bob; Bob works on the first main topic.
class ResourcesDlgTest : public doctest::DocumentTest
{
protected:
    ResourcesDlgTest()
        : m_pDocument(doctest::NewDocument())
    {
        m_hPrevious = AfxGetResourceHandle();
        // The dialog's template and texts are in the test program, so lookups are pointed there
        // until the destructor restores the old handle.
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
        doctest::BuildMap(*m_pDocument, 2, 0);
        auto* pRoot = dynamic_cast<CBaseNode*>(m_pDocument->GetDocumentNode());
        for (CBaseNode* pMain : pRoot->GetSubNodes())
            m_mains.push_back(pMain);
        m_pDocument->CreateResource("Ann", RT_HUMAN);
        // Bob is not created beforehand: naming him on the topic adds him to the document. He
        // therefore comes after Ann, and the tests rely on that order.
        m_mains[0]->SetResourcesFromString("Bob");
        // Undo starts only after the map is built. The state saved next is the base that Cancel
        // can return to and from which the tests count steps.
        m_pDocument->EnableUndo(true);
        m_pDocument->SaveState("start");
        // The parent is a real window but is created without WS_VISIBLE, so it does not appear on
        // the screen.
        m_parent.CreateEx(0, AfxRegisterWndClass(0), "resources", WS_POPUP, 0, 0, 500, 400, nullptr,
                          nullptr);
    }
    ~ResourcesDlgTest() override
    {
        m_parent.DestroyWindow();
        AfxSetResourceHandle(m_hPrevious);
    }
    // Reads the document rather than the list, so a test can tell a change in the data from one
    // that only shows in the dialog.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (CResourceBase* pResource : m_pDocument->GetResources())
            names.emplace_back(pResource->GetName().GetString());
        return names;
    }
    // Includes the add row, which has an empty label and comes last: a map with Ann and Bob gives
    // "Ann", "Bob", "".
    static std::vector<std::string> Labels(CResourcesDlg& dialog)
    {
        std::vector<std::string> labels;
        for (int i = 0; i < dialog.GetList().GetItemCount(); ++i)
            labels.emplace_back(dialog.GetList().GetItemText(i, 0).GetString());
        return labels;
    }
    static void SelectOnly(CResourcesDlg& dialog, std::initializer_list<int> items)
    {
        CListCtrl& list = dialog.GetList();
        // Every row is cleared first, because setting the state of one item leaves the selection
        // of the others as it was.
        for (int i = 0; i < list.GetItemCount(); ++i)
            list.SetItemState(i, 0, LVIS_SELECTED);
        for (int i : items)
            list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    }

    HINSTANCE m_hPrevious = nullptr;
    std::unique_ptr<CMindMapDoc> m_pDocument;
    std::vector<CBaseNode*> m_mains;
    CWnd m_parent;
};

TEST_F(ResourcesDlgTest, NamesStayUniqueWithoutRegardToCase)
{
    // Each case gets a fresh dialog and ends with Cancel, so every case starts from Ann and Bob.
    // For " bob " the blanks around the name do not count, so it clashes with Bob and brings the
    // message; a name of blanks alone is refused silently, and so is Ann's own name in capitals.
    const struct
    {
        const char* what;
        int nItem; // 2: the add row
        const char* text;
        bool bTaken;
        std::vector<std::string> names;
        std::vector<std::string> labels;
        bool bMessage;
    } cases[] = {
        {"own name in other letters", 0, "ANN", false, {"Ann", "Bob"}, {"Ann", "Bob", ""}, false},
        {"another's name", 0, "bob", false, {"Ann", "Bob"}, {"Ann", "Bob", ""}, true},
        {"another's name among blanks",
         0,
         " bob ",
         false,
         {"Ann", "Bob"},
         {"Ann", "Bob", ""},
         true},
        {"a blank name", 0, "  ", false, {"Ann", "Bob"}, {"Ann", "Bob", ""}, false},
        {"a free name", 0, "Cora", true, {"Cora", "Bob"}, {"Cora", "Bob", ""}, false},
        {"new in the add row",
         2,
         "Dan",
         true,
         {"Ann", "Bob", "Dan"},
         {"Ann", "Bob", "Dan", ""},
         false},
        {"taken in the add row", 2, "BOB", false, {"Ann", "Bob"}, {"Ann", "Bob", ""}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResourcesDlgUnderTest dialog(&m_parent, m_pDocument.get());
        ASSERT_TRUE(dialog.Create());
        // False tells the list to keep the old label. It does not by itself mean a clash; that
        // shows in the message count below.
        EXPECT_EQ(dialog.EndLabelEdit(c.nItem, c.text), c.bTaken);
        EXPECT_EQ(Names(), c.names);
        EXPECT_EQ(Labels(dialog), c.labels);
        EXPECT_EQ(dialog.m_messages.size(), c.bMessage ? 1u : 0u);
        if (c.bMessage)
            EXPECT_EQ(dialog.m_messages[0], "A resource with this name already exists.");
        dialog.OnCancel();
    }
    // Ann was renamed to Cora in one of the cases, and Cancel must bring her back as a human
    // resource, not just as a name.
    EXPECT_TRUE(dynamic_cast<CHumanResource*>(m_pDocument->GetResource("Ann")));
}

TEST_F(ResourcesDlgTest, CancelRestoresTheListAndOkRecordsOneStep)
{
    const int nSteps = m_pDocument->GetUndoCount();
    {
        ResourcesDlgUnderTest dialog(&m_parent, m_pDocument.get());
        ASSERT_TRUE(dialog.Create());
        // The new name turns row 2 into Dan and puts a new add row at index 3. The rows are then
        // Ann, Bob, Dan and the empty one.
        ASSERT_TRUE(dialog.EndLabelEdit(2, "Dan"));
        ASSERT_TRUE(dialog.EndLabelEdit(0, "Anna"));
        SelectOnly(dialog, {1, 3}); // Bob and the add row
        // Of the two selected rows only Bob can go; the add row has no resource behind it and must
        // stay.
        dialog.DeleteSelected();
        EXPECT_EQ(Labels(dialog), (std::vector<std::string>{"Anna", "Dan", ""}));
        EXPECT_EQ(m_mains[0]->GetResourcesAsString(), "") << "Bob went from his task";
        // The selected resource is gone, so there is nothing left for the button to act on.
        EXPECT_FALSE(dialog.GetDlgItem(IDC_RESOURCES_DELETE)->IsWindowEnabled());
        dialog.OnCancel();
    }
    // The dialog has already changed the document, so Cancel has to undo an addition, a renaming
    // and a deletion, and also give Bob back to his topic.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(m_mains[0]->GetResourcesAsString(), "Bob");
    EXPECT_EQ(m_pDocument->GetUndoCount(), nSteps) << "the step taken back leaves no trace";

    {
        ResourcesDlgUnderTest dialog(&m_parent, m_pDocument.get());
        ASSERT_TRUE(dialog.Create());
        // OK without an edit must not leave an empty step in the undo list.
        dialog.OnOK();
    }
    EXPECT_EQ(m_pDocument->GetUndoCount(), nSteps) << "nothing changed";
    {
        ResourcesDlgUnderTest dialog(&m_parent, m_pDocument.get());
        ASSERT_TRUE(dialog.Create());
        ASSERT_TRUE(dialog.EndLabelEdit(2, "Dan"));
        ASSERT_TRUE(dialog.EndLabelEdit(0, "Anna"));
        dialog.OnOK();
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"Anna", "Bob", "Dan"}));
    // Two edits were made, but OK closes them into a single step.
    EXPECT_EQ(m_pDocument->GetUndoCount(), nSteps + 1);
    CStringArray descriptions;
    m_pDocument->GetUndoDescription(descriptions);
    ASSERT_GE(descriptions.GetSize(), 1);
    EXPECT_EQ(std::string(descriptions[0]), "Resource changed");
}

TEST_F(ResourcesDlgTest, TheListFollowsTheMapsNotice)
{
    ResourcesDlgUnderTest dialog(&m_parent, m_pDocument.get());
    ASSERT_TRUE(dialog.Create());
    m_pDocument->CreateResource("Eve", RT_HUMAN);
    // The resource was made behind the dialog's back. The notice is what makes the open dialog
    // read the list again, and the add row must still end up last.
    m_pDocument->NotifyObservers(1);
    EXPECT_EQ(Labels(dialog), (std::vector<std::string>{"Ann", "Bob", "Eve", ""}));
    dialog.DestroyWindow();
    // The dialog object still exists here but its window does not, so a notice that reached it
    // would work on a list that is gone.
    m_pDocument->NotifyObservers(1); // no longer listening
}

TEST_F(ResourcesDlgTest, TheListGoesToAFileAndComesBackAndCancelTakesTheImportBack)
{
    dynamic_cast<CHumanResource*>(m_pDocument->GetResource("Ann"))->SetEmail("ann@example.org");
    // The process id in the name keeps test programs that run at the same time from writing to the
    // same file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path()
        / ("resources-" + std::to_string(GetCurrentProcessId()) + ".xml");
    {
        ResourcesDlgUnderTest dialog(&m_parent, m_pDocument.get());
        ASSERT_TRUE(dialog.Create());
        EXPECT_TRUE(dialog.GetDlgItem(IDC_RESOURCES_EXPORT)->IsWindowEnabled());
        dialog.m_file = file.string();
        // Sent as a button's command, so the dialog's message map is tested along with the export.
        dialog.SendMessage(WM_COMMAND, IDC_RESOURCES_EXPORT);
        dialog.OnCancel();
    }
    ASSERT_TRUE(std::filesystem::exists(file));

    // A second document with a resource of its own shows that the import adds to the list instead
    // of replacing it.
    std::unique_ptr<CMindMapDoc> pOther(doctest::NewDocument());
    pOther->CreateResource("Cy", RT_HUMAN);
    pOther->EnableUndo(true);
    pOther->SaveState("start");
    // Names reads the fixture's document, so the other one needs its own reader.
    const auto otherNames = [&] {
        std::vector<std::string> names;
        for (CResourceBase* pResource : pOther->GetResources())
            names.emplace_back(pResource->GetName().GetString());
        return names;
    };
    // The cancelled pass comes first and must leave Cy alone, otherwise the second pass would not
    // start from the same list. Its import is kept for the check after the loop.
    for (const bool bKeep : {false, true}) {
        ResourcesDlgUnderTest dialog(&m_parent, pOther.get());
        ASSERT_TRUE(dialog.Create());
        dialog.m_file = file.string();
        dialog.SendMessage(WM_COMMAND, IDC_RESOURCES_IMPORT);
        EXPECT_EQ(Labels(dialog), (std::vector<std::string>{"Cy", "Ann", "Bob", ""}));
        if (bKeep)
            dialog.OnOK();
        else
            dialog.OnCancel();
        EXPECT_EQ(otherNames(), bKeep ? (std::vector<std::string>{"Cy", "Ann", "Bob"})
                                      : std::vector<std::string>{"Cy"});
    }
    auto* pAnn = dynamic_cast<CHumanResource*>(pOther->GetResource("Ann"));
    ASSERT_NE(pAnn, nullptr);
    // Shows that the file carries the address and not just the names.
    EXPECT_EQ(pAnn->GetEmail(), "ann@example.org");
    std::filesystem::remove(file);
}

// The user's address book: a vCard file in the data folder's "contacts", with a folded name,
// several addresses and a card without a name.
class ResourcesPeopleTest : public ResourcesDlgTest
{
protected:
    ResourcesPeopleTest()
    {
        // XDG_DATA_HOME must be set by the time this runs, since std::filesystem::path cannot be
        // built from a null pointer.
        m_contacts = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "contacts";
        std::filesystem::create_directories(m_contacts);
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement. In the second card the line break and one blank after it mark a folded line
        // and fall away; the other blank belongs to the name, so "Dee" and "Dee" join as "Dee
        // Dee".
        std::ofstream(m_contacts / "people.vcf")
            << "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nEMAIL:ann@example.org\r\nEND:VCARD\r\n"
               "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Dee\r\n  "
               "Dee\r\nEMAIL;TYPE=HOME:dee@home.example\r\n"
               "EMAIL;TYPE=WORK,PREF:dee@example.org\r\nEND:VCARD\r\n"
               "BEGIN:VCARD\r\nVERSION:3.0\r\nEMAIL:x@example.org\r\nEND:VCARD\r\n";
        // Replaces the computer's accounts with a fixed list, so the result does not depend on the
        // machine. It mixes system accounts, full names followed by commas and an account without
        // a full name.
        platform::SetObjectPickerAccounts([] {
            return std::vector<platform::PasswdEntry>{{"root", 0, "root"},
                                                      {"ann", 1000, "Ann,,,"},
                                                      {"eve", 1001, "Eve Ng,Room 2"},
                                                      {"nobody", 65534, ""},
                                                      {"fay", 1002, ""}};
        });
    }
    ~ResourcesPeopleTest() override
    {
        // Takes the fixed accounts away again, because the setting is global and would reach later
        // tests.
        platform::SetObjectPickerAccounts(nullptr);
        std::filesystem::remove_all(m_contacts);
    }
    std::string Email(const char* name)
    {
        auto* pPerson = dynamic_cast<CHumanResource*>(m_pDocument->GetResource(name));
        // A missing person gives "(none)" and one without an address gives an empty string, so the
        // tests can tell the two apart.
        return pPerson ? pPerson->GetEmail().GetString() : "(none)";
    }
    /// Selects the rows of a list box of the dialog and presses a button.
    static void Choose(HWND hDialog, int list, std::initializer_list<int> rows, int button)
    {
        // LB_SETSEL works only on list boxes with multiple selection. It adds to the selection, so
        // rows chosen earlier stay chosen.
        for (int row : rows)
            SendDlgItemMessage(hDialog, list, LB_SETSEL, TRUE, row);
        SendMessage(hDialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
    }

    std::filesystem::path m_contacts;
};

TEST_F(ResourcesPeopleTest, TheAddressBookAddsThePeopleChosenWithTheirAddresses)
{
    // Differs from the address in the book, so an update can be seen, and so can its undoing by
    // Cancel.
    dynamic_cast<CHumanResource*>(m_pDocument->GetResource("Ann"))->SetEmail("ann@old.example");
    dynamic_cast<CHumanResource*>(m_pDocument->GetResource("Bob"))->SetEmail("bob@example.org");
    ResourcesDlgUnderTest dialog(&m_parent, m_pDocument.get());
    ASSERT_TRUE(dialog.Create());
    EXPECT_TRUE(dialog.GetDlgItem(IDC_RESOURCES_ADDRESS_BOOK)->IsWindowEnabled());

    // Cancelled: nothing changes.
    std::string caption;
    AnswerNextDialog([&](HWND hBook) {
        char text[128] = {};
        ::GetWindowText(hBook, text, sizeof text);
        caption = text;
        // Dee is moved to the chosen people before Cancel, so the check also shows that a choice
        // already made is dropped.
        Choose(hBook, platform::kAddressPeopleList, {1}, platform::kAddressAddButton);
        SendMessage(hBook, WM_COMMAND, IDCANCEL, 0);
    });
    dialog.SendMessage(WM_COMMAND, IDC_RESOURCES_ADDRESS_BOOK);
    EXPECT_EQ(caption, "Add human resource");
    EXPECT_EQ(Labels(dialog), (std::vector<std::string>{"Ann", "Bob", ""}));

    // Ann is there already and takes the book's address; Dee comes new; the nameless card is
    // named by its address.
    AnswerNextDialog([](HWND hBook) {
        // The rows follow the cards in the file: 0 is Ann, 1 is Dee Dee and 2 is the card without
        // a name.
        Choose(hBook, platform::kAddressPeopleList, {0, 1, 2}, platform::kAddressAddButton);
        SendMessage(hBook, WM_COMMAND, IDOK, 0);
    });
    dialog.SendMessage(WM_COMMAND, IDC_RESOURCES_ADDRESS_BOOK);
    EXPECT_EQ(Labels(dialog),
              (std::vector<std::string>{"Ann", "Bob", "Dee Dee", "x@example.org", ""}));
    EXPECT_EQ(Email("Ann"), "ann@example.org");
    // Dee's home address comes first in her card, but the one marked PREF is taken.
    EXPECT_EQ(Email("Dee Dee"), "dee@example.org");
    EXPECT_EQ(Email("x@example.org"), "x@example.org");
    EXPECT_TRUE(dialog.m_messages.empty());

    // The session stays: a second use logs on no more and still works.
    AnswerNextDialog([](HWND hBook) { SendMessage(hBook, WM_COMMAND, IDOK, 0); });
    dialog.SendMessage(WM_COMMAND, IDC_RESOURCES_ADDRESS_BOOK);
    EXPECT_TRUE(dialog.m_messages.empty());

    // Both uses of the address book are taken back together: the new people go and Ann has her old
    // address again.
    dialog.OnCancel();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(Email("Ann"), "ann@old.example");
}

TEST_F(ResourcesPeopleTest, ANewAddressAloneIsOneUndoStepAndCancelTakesItBack)
{
    // Ann is already in the list, so choosing her changes only her address. That alone must count
    // as a change.
    dynamic_cast<CHumanResource*>(m_pDocument->GetResource("Ann"))->SetEmail("ann@old.example");
    const int nSteps = m_pDocument->GetUndoCount();
    // Cancel runs first and restores the old address, so the second pass has the same change to
    // make, and the step count still starts from nSteps.
    for (const bool bKeep : {false, true}) {
        ResourcesDlgUnderTest dialog(&m_parent, m_pDocument.get());
        ASSERT_TRUE(dialog.Create());
        AnswerNextDialog([](HWND hBook) {
            Choose(hBook, platform::kAddressPeopleList, {0}, platform::kAddressAddButton);
            SendMessage(hBook, WM_COMMAND, IDOK, 0);
        });
        dialog.SendMessage(WM_COMMAND, IDC_RESOURCES_ADDRESS_BOOK);
        EXPECT_EQ(Email("Ann"), "ann@example.org");
        if (bKeep)
            dialog.OnOK();
        else
            dialog.OnCancel();
        EXPECT_EQ(Email("Ann"), bKeep ? "ann@example.org" : "ann@old.example");
        EXPECT_EQ(m_pDocument->GetUndoCount(), nSteps + (bKeep ? 1 : 0));
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ann", "Bob"}));
}

TEST_F(ResourcesPeopleTest, AFailingMessagingLibraryShowsItsErrorAndLeavesTheList)
{
    CResourcesDlg::CMAPIsingleton& mapi = CResourcesDlg::GetMAPI();
    // The singleton must believe it is initialized before the library is shut down; otherwise it
    // would simply start it anew and the logon would not fail.
    if (!mapi.IsInitialized())
        ASSERT_EQ(mapi.Initialize(), S_OK);
    // Let go behind the singleton's back: logging on fails.
    HMODULE hMapi = LoadLibrary("mapi32.dll");
    ASSERT_TRUE(hMapi);
    // The function is looked up by its ordinal, not by a name, which is why the number goes
    // through MAKEINTRESOURCE.
    auto uninitialize = reinterpret_cast<LPMAPIUNINITIALIZE>(
        reinterpret_cast<void*>(GetProcAddress(hMapi, MAKEINTRESOURCE(23))));
    ASSERT_TRUE(uninitialize);
    uninitialize();
    {
        ResourcesDlgUnderTest dialog(&m_parent, m_pDocument.get());
        ASSERT_TRUE(dialog.Create());
        dialog.SendMessage(WM_COMMAND, IDC_RESOURCES_ADDRESS_BOOK);
        EXPECT_EQ(dialog.m_messages, (std::vector<std::string>{"MAPI error"}));
        EXPECT_EQ(Labels(dialog), (std::vector<std::string>{"Ann", "Bob", ""}));
        dialog.OnCancel();
    }
    // The singleton still counts itself as initialized. Letting go and starting again brings it
    // back in step with the library, so that later tests can log on.
    mapi.Uninitialize();
    EXPECT_EQ(mapi.Initialize(), S_OK);
    FreeLibrary(hMapi);
}

TEST_F(ResourcesPeopleTest, TheComputersPeopleComeFromTheObjectPicker)
{
    dynamic_cast<CHumanResource*>(m_pDocument->GetResource("Ann"))->SetEmail("ann@example.org");
    ResourcesDlgUnderTest dialog(&m_parent, m_pDocument.get());
    ASSERT_TRUE(dialog.Create());
    EXPECT_TRUE(dialog.GetDlgItem(IDC_RESOURCES_DIRECTORY)->IsWindowEnabled());
    std::vector<std::string> rows;
    AnswerNextDialog([&](HWND hPicker) {
        HWND hList = ::GetDlgItem(hPicker, platform::kObjectPickerList);
        // The rows are only read here and are compared after the dialog has closed.
        for (int i = 0; i < ::SendMessage(hList, LB_GETCOUNT, 0, 0); ++i) {
            char text[128] = {};
            ::SendMessage(hList, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
            rows.emplace_back(text);
        }
        Choose(hPicker, platform::kObjectPickerList, {0, 1, 2}, IDOK);
    });
    dialog.SendMessage(WM_COMMAND, IDC_RESOURCES_DIRECTORY);
    // "root" and "nobody" are left out. Of the full-name field only the part before the first
    // comma counts, so "Eve Ng,Room 2" gives "Eve Ng"; "fay" has none and appears under the login
    // name.
    EXPECT_EQ(rows, (std::vector<std::string>{"Ann", "Eve Ng", "fay"}));
    EXPECT_EQ(Labels(dialog), (std::vector<std::string>{"Ann", "Bob", "Eve Ng", "fay", ""}));
    // Empty and not "(none)": Eve was added, but without an address.
    EXPECT_EQ(Email("Eve Ng"), "");
    // The picker knows no addresses: Ann keeps hers.
    EXPECT_EQ(Email("Ann"), "ann@example.org");
    EXPECT_TRUE(dialog.m_messages.empty());
    dialog.OnOK();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ann", "Bob", "Eve Ng", "fay"}));
}

TEST_F(ResourcesPeopleTest, ThePickersFailuresShowTheirTextsAndLeaveTheList)
{
    using Fault = ResourcesDlgUnderTest::PickerFault;
    const struct
    {
        Fault fault;
        const char* message; // null: none
    } cases[] = {
        {Fault::Create,
         "Could not create the required COM object in objsel.dll. Are you running Win2K or XP?"},
        {Fault::Initialize,
         "Something went wrong trying in the call to Initialze(), bailing out..."},
        {Fault::Invoke, "InvokeDialog returned with a failure, bailing out..."},
        {Fault::None, nullptr}, // cancelled in the picker
    };
    for (const auto& c : cases) {
        // The trace needs a text, and the cancelled case has a null message.
        SCOPED_TRACE(c.message ? c.message : "cancelled");
        ResourcesDlgUnderTest dialog(&m_parent, m_pDocument.get());
        ASSERT_TRUE(dialog.Create());
        dialog.m_pickerFault = c.fault;
        // Only this case opens a window. In the others the timer would stay pending and might fire
        // in a loop it was not meant for.
        if (c.fault == Fault::None)
            AnswerNextDialog(
                [](HWND hPicker) { Choose(hPicker, platform::kObjectPickerList, {1}, IDCANCEL); });
        dialog.SendMessage(WM_COMMAND, IDC_RESOURCES_DIRECTORY);
        // Exactly one message is expected for a fault and none for a cancelled picker, so an early
        // failure must not lead on to the next message.
        EXPECT_EQ(dialog.m_messages,
                  c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        EXPECT_EQ(Labels(dialog), (std::vector<std::string>{"Ann", "Bob", ""}));
        dialog.OnCancel();
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ann", "Bob"}));
}

} // namespace
