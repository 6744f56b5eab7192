// The presentation export as a person starts it: the quick export dialog and the wizard's
// destination page driven through the real message loop, the paths they propose, the checks
// before a file is written, and what is opened afterwards.

#include "../states/MapViewFixture.h"
#include "Px8TestReader.h"
#include "app/MindMapApp.h"
#include "app/NdFileHandle.h"
#include "designer/TemplateGeneratorDlg.h"
#include "designer/WizPage3.h"
#include "document/MindMapDoc.h"
#include "presentation/Px8Export.h"
#include "presentation/Px8ExportDesitantionWizPage.h"
#include "presentation/Px8ExportStarter.h"
#include "presentation/Px8QuickExportDlg.h"
#include "res/PresentationRes.h"
#include "res/WebRes.h"
#include "res/WizardRes.h"

#include <NdBase/BaseNode.h>
#include <NdBase/PropertyIds.h>
#include <NdBase/SoundObjectRes.h>
#include <NdBase/TextObjectRes.h>
#include <NdBase/UrlLink.h>
#include <Pagedefs/PageDefinitionClasses.h>
#include <Vault/FileHandler.h>
#include <Vault/POM.h>
#include <Vault/XMLStorageManager.h>

#include <commctrl.h>
#include <windows.h>
#include <winreg.h>

#include <gtest/gtest.h>
#include <platform/DialogTest.h>
#include <platform/ShellExecuteTest.h>
#include <platform/WindowTest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

/// Answers the dialogs that come up, in order: each step gets the next new active window
/// whose caption it names.
class Px8DialogScript
{
public:
    using Step = std::function<void(HWND)>;
    // Steps are taken strictly in the order they are added. A window with another caption is left
    // alone, and the front step goes on waiting for its own.
    void Then(const std::string& caption, Step step) { m_steps.push_back({caption, step}); }
    // The timer belongs to no window, so its ticks arrive through whatever message loop runs next,
    // such as that of DoModal. Start must therefore come before the call that opens the dialog.
    // The callback gets no pointer of ours, hence the static one, which allows one running script
    // at a time.
    void Start()
    {
        s_pRunning = this;
        m_timer = ::SetTimer(nullptr, 0, 30, OnTimer);
    }
    // Stops the ticks and clears the static pointer, so the next script can start and a late tick
    // finds nothing to run.
    ~Px8DialogScript()
    {
        ::KillTimer(nullptr, m_timer);
        s_pRunning = nullptr;
    }
    // A step leaves the queue before it runs, so true means that the last one was started, not
    // that its expectations held.
    bool Done() const { return m_steps.empty(); }

private:
    // Each tick looks at the active window and runs at most one step: the front one, if the window
    // is visible, not answered before and has the awaited caption.
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        Px8DialogScript* pSelf = s_pRunning;
        // A step may pump messages itself, which lets the timer fire inside it. The busy flag
        // keeps the next step from starting before the current one has returned.
        if (!pSelf || pSelf->m_steps.empty() || pSelf->m_bBusy)
            return;
        HWND hActive = ::GetActiveWindow();
        // An answered window can stay active for some ticks while it closes. Remembering its
        // handle keeps a later step with the same caption from being spent on it.
        if (!hActive || !::IsWindowVisible(hActive) || pSelf->m_done.count(hActive))
            return;
        char caption[128] = {};
        ::GetWindowTextA(hActive, caption, sizeof caption);
        if (pSelf->m_steps.front().first != caption)
            return;
        // Copied, because pop_front destroys the stored function before it is called.
        const Step step = pSelf->m_steps.front().second;
        pSelf->m_steps.pop_front();
        pSelf->m_done.insert(hActive);
        pSelf->m_bBusy = true;
        step(hActive);
        pSelf->m_bBusy = false;
    }

    std::deque<std::pair<std::string, Step>> m_steps;
    std::set<HWND> m_done;
    UINT_PTR m_timer = 0;
    bool m_bBusy = false;
    static inline Px8DialogScript* s_pRunning = nullptr;
};

// Posts the click instead of sending it, so the step returns before the dialog acts on it. This
// matters for a button that opens another modal dialog: a sent click would return only after that
// dialog closed, and the busy flag would hold back the very step meant to answer it.
void Px8DialogPress(HWND hDialog, int nID)
{
    ::PostMessageA(hDialog, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(hDialog, nID)));
}

/// A radio button picked as a click picks it: checked, then its click told to the dialog.
void Px8DialogPick(HWND hDialog, int nFirst, int nLast, int nID)
{
    ::CheckRadioButton(hDialog, nFirst, nLast, nID);
    ::SendMessageA(hDialog, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(hDialog, nID)));
}

// A box in the indeterminate state counts as not checked.
bool Px8DialogChecked(HWND hDialog, int nID)
{
    return ::IsDlgButtonChecked(hDialog, nID) == BST_CHECKED;
}

bool Px8DialogEnabled(HWND hDialog, int nID)
{
    return ::IsWindowEnabled(::GetDlgItem(hDialog, nID)) != FALSE;
}

// The buffer holds 1023 characters and the terminating zero; longer text is cut.
std::string Px8DialogText(HWND hDialog, int nID)
{
    char text[1024] = {};
    ::GetDlgItemTextA(hDialog, nID, text, sizeof text);
    return text;
}

// Read in binary mode, so the bytes come back untranslated. A file that cannot be opened gives an
// empty string, the same as an empty file.
std::string Px8DialogBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// A control of the dialog or of one of its pages.
HWND Px8DialogDescendant(HWND hDialog, int nID)
{
    // Takes the wanted id into the callback and the window found back out, as the enumeration
    // passes on a single LPARAM.
    struct Search
    {
        int nID;
        HWND hFound;
    } search{nID, nullptr};
    ::EnumChildWindows(
        hDialog,
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            auto* pSearch = reinterpret_cast<Search*>(lParam);
            // TRUE goes on to the next window and FALSE ends the search at the first match. The
            // enumeration also reaches children of children, which GetDlgItem does not, so
            // controls on a dialog's pages are found.
            if (::GetDlgCtrlID(hWnd) != pSearch->nID)
                return TRUE;
            pSearch->hFound = hWnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    // Null when no descendant has the id.
    return search.hFound;
}

// The question asked after a successful export; the tests compare it word for word.
const char* const kPx8Complete = "Export complete. Do you want to open the Pravex project?";

// Gives each test its own directory, documents folder, registry contents and application object,
// and a map titled "Trip" with two branches. Message boxes are answered from m_answers and
// programs to be opened are noted in m_opened, so a test sets the answers, runs an export and
// compares what was asked and opened.
class Px8ExportDialogsTest : public mapviewtest::MapViewTest
{
protected:
    Px8ExportDialogsTest()
    {
        // The process id keeps test runs going on side by side apart; what an earlier process with
        // the same id left behind is removed first.
        m_dir = fs::temp_directory_path() / ("px8-dialogs-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "config");
        fs::create_directories(m_dir / "docs");
        // Set before the application object exists, so that the documents folder is looked up in
        // the user-dirs.dirs written below and not in the settings of whoever runs the tests.
        setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
        // The documents folder the export proposes for a map never saved.
        std::ofstream(m_dir / "config" / "user-dirs.dirs")
            << "XDG_DOCUMENTS_DIR=\"" << (m_dir / "docs").string() << "\"\n";
        platform::ResetRegistryForTests();
        m_app = std::make_unique<CMindMapApp>();
        // The key and the entry name come before the first profile write, because they decide
        // where in the registry the profile values go.
        m_app->SetRegistryKey("Tarnvale");
        m_app->SetAppRegEntry("Nodara 2.0 PX");
        m_app->WriteProfileString("Options", "DefTemplateGeneratorFile",
                                  NODARA_WEB_TEMPLATE_ROOT "/Business/Harbour.tdf");
        CNdFileHandle::ForgetSharedFolders();
        platform::SetMessageBoxHook([this](HWND, const char* text, const char*, UINT) {
            m_messages.emplace_back(text ? text : "");
            // Answers are used up in order, and with none left a box gets OK. With {IDYES, IDNO}
            // the first box is answered Yes, the second No and a third OK.
            const int nAnswer = m_answers.empty() ? IDOK : m_answers.front();
            if (!m_answers.empty())
                m_answers.pop_front();
            return nAnswer;
        });
        // Notes the request and reports success, so a test can compare the file, verb and
        // parameters afterwards.
        platform::SetShellExecuteHook([this](const platform::ShellExecuteRequest& request) {
            m_opened.push_back(request);
            return true;
        });
        const char* pszShots = std::getenv("NODARA_PX8_SHOTS");
        // With the variable set and not empty the pictures go to that directory and outlast the
        // test; otherwise they lie under m_dir and are deleted with it.
        m_shots = pszShots && *pszShots ? fs::path(pszShots) : m_dir / "shots";
        fs::create_directories(m_shots);
        // The main topic and two branches are the reason the exports below are expected to have
        // three pages.
        BuildMap(2);
        m_pDocument->SetTitle("Trip");
    }
    // The hooks capture this object, so they are removed before anything else. The application
    // goes before the registry it writes to is reset, and the directory goes last.
    ~Px8ExportDialogsTest() override
    {
        platform::SetShellExecuteHook({});
        platform::SetMessageBoxHook({});
        m_app.reset();
        CNdFileHandle::ForgetSharedFolders();
        platform::ResetRegistryForTests();
        fs::remove_all(m_dir);
    }

    // Also works for a map that has no export module yet. A test that needs to know whether one
    // exists asks GetExportModule with false instead.
    CPx8Export* Export() { return CPx8Export::FindExportModule(m_pDocument); }
    // Runs the dialog for the main topic and returns the id that closed it. The script starts just
    // before DoModal, whose loop delivers the timer ticks, and the call returns only once a step
    // has closed the dialog.
    int RunQuickExport(Px8DialogScript& script)
    {
        CPx8QuickExportDlg dialog(&m_parent, m_pDocument, Main());
        script.Start();
        return static_cast<int>(dialog.DoModal());
    }
    void Picture(HWND hWnd, const std::string& name)
    {
        // Waiting paint messages are handled first, so the picture shows the controls as the step
        // left them.
        platform::PumpMessages();
        EXPECT_TRUE(platform::SaveWindowImage(hWnd, (m_shots / (name + ".png")).string().c_str()));
    }

    fs::path m_dir;
    fs::path m_shots;
    std::unique_ptr<CMindMapApp> m_app;
    std::vector<std::string> m_messages;
    // Filled by a test before the call that asks; the message box hook takes them from the front.
    std::deque<int> m_answers;
    std::vector<platform::ShellExecuteRequest> m_opened;
};

TEST(Px8QuickExportPath, BrowseStartsFromTheTypedNameAndTheExtensionIsAddedOnce)
{
    // Both kinds of slash separate the folder, which keeps its last slash. An extension is
    // replaced, so "Trip.doc" becomes "Trip.px8", and a path without a file name gets the name
    // "px8Export.px8".
    struct
    {
        const char* typed;
        const char* folder;
        const char* name;
    } const browse[] = {
        {"D:\\Shows\\Trip.doc", "D:\\Shows\\", "Trip.px8"},
        {"/home/ann/shows/Trip", "/home/ann/shows/", "Trip.px8"},
        {"/home/ann/shows/", "/home/ann/shows/", "px8Export.px8"},
        {"", "", "px8Export.px8"},
    };
    for (const auto& c : browse) {
        SCOPED_TRACE(c.typed);
        CString folder;
        CString name;
        CPx8QuickExportDlg::SplitForBrowse(c.typed, folder, name);
        EXPECT_STREQ(folder.GetString(), c.folder);
        EXPECT_STREQ(name.GetString(), c.name);
    }
    // Unlike the split above, a foreign extension is kept and the new one added behind it:
    // "Show.txt" becomes "Show.txt.px8". A name that already contains ".px8", in capitals or
    // before a further ending, stays as it is.
    const std::pair<const char*, const char*> chosen[] = {
        {"/out/Show.txt", "/out/Show.txt.px8"},
        {"/out/Show.PX8", "/out/Show.PX8"},
        {"/out/show.px8.old", "/out/show.px8.old"},
        {"/out/Show", "/out/Show.px8"},
    };
    for (const auto& [path, expected] : chosen) {
        SCOPED_TRACE(path);
        EXPECT_STREQ(CPx8QuickExportDlg::WithPx8Extension(path).GetString(), expected);
    }
}

// A saved map proposes its own folder and name; a map never saved the documents folder and
// its title made a valid file name, without the map's extensions.
TEST_F(Px8ExportDialogsTest, TheProposedPathFollowsTheMapsFileOrTitle)
{
    EXPECT_EQ(CPx8QuickExportDlg::ProposePath(m_pDocument).GetString(),
              (m_dir / "docs" / "Trip.px8").string());
    // The colon, the slash and the map's extension are dropped, which turns "Plans: A/B.ndt" into
    // "Plans AB".
    m_pDocument->SetTitle("Plans: A/B.ndt");
    EXPECT_EQ(CPx8QuickExportDlg::ProposePath(m_pDocument).GetString(),
              (m_dir / "docs" / "Plans AB.px8").string());
    fs::create_directories(m_dir / "maps");
    std::ofstream(m_dir / "maps" / "Plan.ndp") << "map";
    // FALSE keeps the path out of the list of recent files. The title is still "Plans: A/B.ndt",
    // so the next check shows that the file's name goes before the title.
    m_pDocument->SetPathName((m_dir / "maps" / "Plan.ndp").c_str(), FALSE);
    EXPECT_EQ(CPx8QuickExportDlg::ProposePath(m_pDocument).GetString(),
              (m_dir / "maps" / "Plan.px8").string());
}

// The exclusive-open test goes through the layer's share modes: a file another handle holds
// without sharing is in use; a free one is opened and closed with its contents kept.
TEST_F(Px8ExportDialogsTest, AFileIsInUseOnlyWhileAnotherHandleHoldsIt)
{
    const fs::path file = m_dir / "show.px8";
    // A file that does not exist yet counts as free, or a first export to a new name would be
    // refused.
    EXPECT_TRUE(CPx8QuickExportDlg::CanOpenExclusively(file.c_str())) << "a missing file";
    std::ofstream(file) << "earlier";
    EXPECT_TRUE(CPx8QuickExportDlg::CanOpenExclusively(file.c_str()));
    EXPECT_EQ(Px8DialogBytes(file), "earlier");
    // The share mode 0 denies other handles any access until this one is closed.
    HANDLE hHeld = ::CreateFileA(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(CPx8QuickExportDlg::CanOpenExclusively(file.c_str()));
    ::CloseHandle(hHeld);
    EXPECT_TRUE(CPx8QuickExportDlg::CanOpenExclusively(file.c_str()));
}

// After the run: a failure is told, a success asks, and Yes gives the presentation to the
// program registered for it, or opens its folder in the file manager when none is.
TEST_F(Px8ExportDialogsTest, TheResultIsToldAndYesOpensTheProgramOrTheFolder)
{
    const std::string path = (m_dir / "out" / "show.px8").string();
    // The folder is expected with its closing slash, as it is handed to the file manager.
    const std::string folder = (m_dir / "out").string() + "/";
    fs::create_directories(m_dir / "out");
    std::ofstream(path) << "written";
    const fs::path program = m_dir / "bin" / "pravex";
    fs::create_directories(program.parent_path());
    std::ofstream(program) << "#!/bin/sh\n";
    fs::permissions(program, fs::perms::owner_all);
    // The program and the placeholder are quoted separately. The "program" case below expects the
    // path without quotes as the file, and the presentation's path, still in quotes, as its
    // parameter.
    const std::string command = "\"" + program.string() + "\" \"%1\"";
    const std::string withProgram = "Pravex.Show";
    // No open command is registered for this class, which leads to the case that opens the folder.
    const std::string withoutProgram = "Pravex.Nothing";
    ASSERT_EQ(::RegSetValueA(HKEY_CLASSES_ROOT, (withProgram + "\\shell\\open\\command").c_str(),
                             REG_SZ, command.c_str(), static_cast<DWORD>(command.size())),
              ERROR_SUCCESS);

    // A result of 0 is success and asks the question, -2 has a message of its own and -1 gives the
    // general failure. The class is held by pointer, so the two strings above must outlive the
    // table.
    struct
    {
        const char* name;
        int nResult;
        const std::string* pFileClass;
        int nAnswer;
        std::vector<std::string> messages;
        std::vector<std::string> opened; // file, then parameters
    } const cases[] = {
        {"program", 0, &withProgram, IDYES, {kPx8Complete}, {program.string(), "\"" + path + "\""}},
        {"no program", 0, &withoutProgram, IDYES, {kPx8Complete}, {"explorer.exe", folder}},
        {"not opened", 0, &withProgram, IDNO, {kPx8Complete}, {}},
        {"mismatch",
         -2,
         &withProgram,
         IDOK,
         {"Export failed. The original Pravex document does not match or has been edited with an "
          "older version of Pravex."},
         {}},
        {"failed", -1, &withProgram, IDOK, {"Export to Pravex failed."}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The extension is tied to the case's class anew in each round, so no case depends on the
        // one before.
        ASSERT_EQ(::RegSetValueA(HKEY_CLASSES_ROOT, ".px8", REG_SZ, c.pFileClass->c_str(),
                                 static_cast<DWORD>(c.pFileClass->size())),
                  ERROR_SUCCESS);
        m_messages.clear();
        m_opened.clear();
        m_answers = {c.nAnswer};
        CPx8QuickExportDlg::ReportResult(nullptr, c.nResult, path.c_str());
        EXPECT_EQ(m_messages, c.messages);
        std::vector<std::string> opened;
        // Each request adds two entries, the file and its parameters, so an empty list means that
        // nothing was opened.
        for (const platform::ShellExecuteRequest& request : m_opened) {
            EXPECT_EQ(request.verb, "open");
            opened.push_back(request.file);
            opened.push_back(request.parameters);
        }
        EXPECT_EQ(opened, c.opened);
    }
}

// The first quick export of a map: the proposed path, the page size of the module, no
// template of a last wizard export to use; a folder that does not exist keeps Export off.
// The choices made are stored in the module and the profile, and the presentation is written
// with them.
TEST_F(Px8ExportDialogsTest, QuickExportWritesThePresentationWithTheChoicesMade)
{
    // Has a space and no extension: the folder "shows" is created, while the file name is left for
    // the export to complete.
    const fs::path save = m_dir / "shows" / "Trip Show";
    fs::create_directories(save.parent_path());
    // The expectations inside the step count for nothing if it never runs, so the flag is checked
    // after the dialog has closed.
    bool bShown = false;
    Px8DialogScript script;
    script.Then("Tarnvale Pravex Quick Export", [&](HWND hDialog) {
        bShown = true;
        EXPECT_EQ(Px8DialogText(hDialog, IDC_PX8_QUICK_PATH),
                  (m_dir / "docs" / "Trip.px8").string());
        EXPECT_TRUE(Px8DialogChecked(hDialog, IDC_PX8_SIZE_800));
        EXPECT_FALSE(Px8DialogEnabled(hDialog, IDC_PX8_DESIGN_LAST)) << "no wizard export yet";
        EXPECT_TRUE(Px8DialogChecked(hDialog, IDC_PX8_DESIGN_PREDEFINED));
        ::SetDlgItemTextA(hDialog, IDC_PX8_QUICK_PATH, (m_dir / "nowhere" / "x.px8").c_str());
        // Setting the text from outside notifies the dialog as typing does, so the button's state
        // can be checked right after it.
        EXPECT_FALSE(Px8DialogEnabled(hDialog, IDOK)) << "a folder that does not exist";
        ::SetDlgItemTextA(hDialog, IDC_PX8_QUICK_PATH, save.c_str());
        EXPECT_TRUE(Px8DialogEnabled(hDialog, IDOK));
        // The first and last ids must enclose the whole group, as CheckRadioButton clears the
        // other buttons between them.
        Px8DialogPick(hDialog, IDC_PX8_DESIGN_LAST, IDC_PX8_DESIGN_BLANK, IDC_PX8_DESIGN_BLANK);
        Px8DialogPick(hDialog, IDC_PX8_SIZE_640, IDC_PX8_SIZE_1024, IDC_PX8_SIZE_1024);
        EXPECT_TRUE(Px8DialogEnabled(hDialog, IDC_PX8_SIZE_640));
        Picture(hDialog, "px8-quick-export");
        Px8DialogPress(hDialog, IDOK);
    });
    // Declines the question that follows the export, so nothing is opened.
    m_answers = {IDNO};
    EXPECT_EQ(RunQuickExport(script), IDOK);
    EXPECT_TRUE(bShown);
    EXPECT_EQ(m_messages, std::vector<std::string>{kPx8Complete});
    EXPECT_TRUE(m_opened.empty());

    // The module keeps the path with the extension added, not the text as typed.
    const std::string written = save.string() + ".px8";
    EXPECT_STREQ(Export()->GetSavePath().GetString(), written.c_str());
    EXPECT_EQ(Export()->GetExportRoot(), Main());
    // The design is stored as the id of its radio button; the default of 0 would show that nothing
    // was written.
    EXPECT_EQ(m_app->GetProfileInt("Options", "Px8QuickExportDesign", 0), IDC_PX8_DESIGN_BLANK);
    const px8test::Px8TestFile file = px8test::Px8TestRead(written);
    ASSERT_TRUE(file.bOpened);
    // Picking the 1024 button sets both sides of the page, 1024 by 768.
    EXPECT_EQ(file.width, 1024);
    EXPECT_EQ(file.height, 768);
    EXPECT_EQ(file.pages.size(), 3u) << "the main topic and its two branches";
}

// Export stays in the dialog while the folder is no folder or the file is held by another
// handle; the file keeps its contents, and nothing is written.
TEST_F(Px8ExportDialogsTest, ABadFolderOrAFileInUseKeepsTheDialogOpen)
{
    const fs::path file = m_dir / "held.px8";
    std::ofstream(file) << "earlier";
    // Stands in for another application that has the file open without sharing it.
    HANDLE hHeld = ::CreateFileA(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
    bool bStayed = false;
    Px8DialogScript script;
    script.Then("Tarnvale Pravex Quick Export", [&](HWND hDialog) {
        ::SetDlgItemTextA(hDialog, IDC_PX8_QUICK_PATH, (m_dir / "nowhere" / "x.px8").c_str());
        ::SendMessageA(hDialog, WM_COMMAND, IDOK, 0);
        ::SetDlgItemTextA(hDialog, IDC_PX8_QUICK_PATH, file.c_str());
        ::SendMessageA(hDialog, WM_COMMAND, IDOK, 0);
        // Both OK commands above were sent, not posted, so their checks and message boxes are over
        // by now. Sending the command straight to the dialog also runs its folder check for a path
        // that would have greyed the button.
        bStayed = ::IsWindowVisible(hDialog) != FALSE;
        Px8DialogPress(hDialog, IDCANCEL);
    });
    EXPECT_EQ(RunQuickExport(script), IDCANCEL);
    ::CloseHandle(hHeld);
    EXPECT_TRUE(bStayed);
    // One message for each attempt, in order: the missing folder first, then the held file with
    // its full path.
    EXPECT_EQ(m_messages, (std::vector<std::string>{"Invalid folder path!",
                                                    "The file '" + file.string()
                                                        + "' is in use by another application "
                                                          "and cannot be accessed."}));
    EXPECT_EQ(Px8DialogBytes(file), "earlier");
}

// The command shows the dialog at once for a map with one main topic; a cancelled dialog
// leaves the map as it was, without a step and unmodified, though the map had no export
// module before; an export records the settings as one undo step.
TEST_F(Px8ExportDialogsTest, TheQuickExportCommandRecordsOneUndoStepWhenItExports)
{
    // Asked with false, which creates nothing. The fixture's Export() would make the module, and
    // the test would lose its starting point.
    ASSERT_EQ(m_pDocument->GetExportModule("CPx8Export", false), nullptr);
    // Cleared because building the map may have set it; only then does the later check speak for
    // the cancelled dialog.
    m_pDocument->SetModifiedFlag(FALSE);
    const std::vector<std::string> before = UndoNames();
    {
        // The inner block ends this script, its timer and its claim on the static pointer before
        // the second script starts.
        Px8DialogScript script;
        script.Then("Tarnvale Pravex Quick Export",
                    [](HWND hDialog) { Px8DialogPress(hDialog, IDCANCEL); });
        // The starter opens the dialog itself, so the script is started here and not through
        // RunQuickExport.
        script.Start();
        CPx8ExportStarter::QuickExport(&m_parent, m_pDocument);
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(UndoNames(), before);
    EXPECT_FALSE(m_pDocument->IsModified());
    {
        Px8DialogScript script;
        script.Then("Tarnvale Pravex Quick Export", [this](HWND hDialog) {
            ::SetDlgItemTextA(hDialog, IDC_PX8_QUICK_PATH, (m_dir / "trip.px8").c_str());
            Px8DialogPress(hDialog, IDOK);
        });
        m_answers = {IDNO};
        script.Start();
        CPx8ExportStarter::QuickExport(&m_parent, m_pDocument);
        EXPECT_TRUE(script.Done());
    }
    EXPECT_TRUE(fs::exists(m_dir / "trip.px8"));
    const std::vector<std::string> after = UndoNames();
    // Exactly one: making the module and storing its settings are undone together.
    EXPECT_EQ(std::count(after.begin(), after.end(), "Export settings saved"), 1);
}

// The wizard's destination page proposes the path and the copy choice of the module, stays
// without a template, asks before it writes over a file, and exports with the template's page
// size and the choices of the page.
TEST_F(Px8ExportDialogsTest, TheDestinationPageAsksBeforeOverwritingAndExports)
{
    // The page is created as a window of its own, without the wizard around it, so the test hands
    // it the document, the root and the storage that the wizard would supply.
    CPx8ExportDesitantionWizPage page;
    ASSERT_TRUE(page.Create(IDD_PX8_WIZ_DESTINATION, &m_parent));
    page.SetDocument(m_pDocument);
    HWND hPage = page.GetSafeHwnd();
    EXPECT_EQ(Px8DialogText(hPage, IDC_PX8_WIZ_PATH), (m_dir / "docs" / "Trip.px8").string());
    EXPECT_FALSE(Px8DialogChecked(hPage, IDC_PX8_WIZ_COPY_FILES));
    page.SetRootNode(dynamic_cast<CNode*>(Main()));
    EXPECT_FALSE(page.Apply()) << "no template from the wizard";
    // The refusal without a template is silent; no box is shown.
    EXPECT_TRUE(m_messages.empty());

    CFactory factory;
    RegisterPageDefinitionClasses<CNdFileHandle>(factory);
    CPOM table(&factory);
    // Filled in by LoadFile through a reference and owned by the unique_ptr below once the load
    // has succeeded; LoadFile reports failure with -1.
    CStorageManager* pLoaded = nullptr;
    CFileHandler handler;
    ASSERT_NE(handler.LoadFile(NODARA_WEB_TEMPLATE_ROOT "/Business/Harbour.tdf", &table, pLoaded,
                               false, false),
              -1);
    std::unique_ptr<CStorageManager> pLoadedStorage(pLoaded);
    CPersistentObjectList generators;
    ASSERT_TRUE(pLoadedStorage->GetObjectsByType("CPageDefinitionGenerator", generators));
    ASSERT_FALSE(generators.empty());
    // What the wizard's pages write: the template saved into a storage of its own.
    CXMLStorageManager written(&table);
    CPersistentObject* pGenerator = generators.front();
    // The page reads its template from this storage, which is a local variable and so has to live
    // until the last Apply.
    ASSERT_TRUE(pGenerator->Save(written.CreateStorage(pGenerator), true));
    page.SetStorageManager(&written);

    const fs::path file = m_dir / "show.px8";
    std::ofstream(file) << "earlier";
    ::SetDlgItemTextA(hPage, IDC_PX8_WIZ_PATH, file.c_str());
    ::CheckDlgButton(hPage, IDC_PX8_WIZ_COPY_FILES, BST_CHECKED);
    page.ShowWindow(SW_SHOW);
    Picture(hPage, "px8-wizard-destination");
    // With No the page refuses to go on, and the file must still hold its old bytes.
    m_answers = {IDNO};
    EXPECT_FALSE(page.Apply());
    EXPECT_EQ(m_messages, std::vector<std::string>{"File already exists.\nDo you want to "
                                                   "overwrite it?"});
    EXPECT_EQ(Px8DialogBytes(file), "earlier");

    m_messages.clear();
    // The order matters: Yes allows overwriting, No then declines opening the finished
    // presentation.
    m_answers = {IDYES, IDNO};
    EXPECT_TRUE(page.Apply());
    EXPECT_EQ(m_messages, (std::vector<std::string>{
                              "File already exists.\nDo you want to overwrite it?", kPx8Complete}));
    EXPECT_TRUE(Export()->m_bCopyReferencedFiles);
    EXPECT_EQ(Export()->GetExportRoot(), Main());
    const px8test::Px8TestFile presentation = px8test::Px8TestRead(file.string());
    ASSERT_TRUE(presentation.bOpened);
    EXPECT_EQ(presentation.pages.size(), 3u);
    EXPECT_EQ(presentation.width, Export()->m_pageSize.cx) << "the template's page size";
    page.DestroyWindow();
}

// The export wizard's objects page in a presentation's export: it shows the presentation
// export's choices without the web export's folders, and what is unchecked there is stored
// when the page is left and left out of the pages. Cancelling the wizard afterwards keeps what
// the page stored, as one undo step; the web export's settings are not made or touched.
TEST_F(Px8ExportDialogsTest, TheWizardsObjectsPageStoresThePresentationsChoices)
{
    // The wizard looks for its own and the user's templates in these two folders; both paths end
    // in a slash.
    m_app->WriteProfileString("options", "TGRootPath", NODARA_WEB_TEMPLATE_ROOT "/");
    fs::create_directories(m_dir / "user");
    m_app->WriteProfileString("options", "TGUserTemplatesDirPath",
                              ((m_dir / "user").string() + "/").c_str());
    // A text with a web address on the first branch. It is what the finished presentation must not
    // contain once hyperlinks are unchecked.
    auto* pLink = m_pDocument->CreateTypedObject<CTextObjectRes>("CTextObjectRes");
    pLink->SetText("Project site");
    auto* pUrl = m_pDocument->CreateTypedObject<CUrlLink>("CUrlLink");
    pUrl->UpdateProperty(PROP_URL, "https://example.org/project");
    pLink->SetObjectLink(pUrl);
    Main()->GetSubNodes().front()->AddResourceObject(pLink);
    // Switched off beforehand, so that the unchecked comments box on the page shows that the page
    // reads the module's settings.
    Export()->SetInclude(&CPx8Export::m_bIncludeComments, false);
    // Closes the preparation as a step of its own, so that undoing the wizard's step later does
    // not take the link or this setting with it.
    m_pDocument->SaveState("Ready");
    const fs::path file = m_dir / "wizard.px8";

    // Sends the click, unlike Px8DialogPress, because the step goes on at once to look at the page
    // that the click brings up.
    const auto press = [](HWND hWizard, int nID) {
        ::SendMessageA(hWizard, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(hWizard, nID)));
        platform::PumpMessages();
    };
    // Finds the page by a control on it: the first visible child of the wizard that has this id,
    // or null. A hidden page with the same control is passed over.
    const auto shownPage = [](HWND hWizard, int nControl) {
        for (HWND hChild = ::GetWindow(hWizard, GW_CHILD); hChild;
             hChild = ::GetWindow(hChild, GW_HWNDNEXT))
            if (::IsWindowVisible(hChild) && ::GetDlgItem(hChild, nControl))
                return hChild;
        return static_cast<HWND>(nullptr);
    };
    // Both rounds use the same map, and the order counts: the second expects to find the choice
    // that the cancelled first one stored.
    for (const bool bFinish : {false, true}) {
        SCOPED_TRACE(bFinish ? "Finish" : "Cancel");
        const std::vector<std::string> before = UndoNames();
        bool bShown = false;
        Px8DialogScript script;
        script.Then("Export Wizard", [&](HWND hWizard) {
            // Gives only a window object that already exists for the handle, which is the running
            // wizard itself; the cast fails for any other class.
            auto* pWizard =
                dynamic_cast<CTemplateGeneratorDlg*>(CWnd::FromHandlePermanent(hWizard));
            ASSERT_NE(pWizard, nullptr);
            press(hWizard, IDC_WIZ_NEXT); // the window size
            ASSERT_TRUE(pWizard->GetPage3().SelectTemplate(NODARA_WEB_TEMPLATE_ROOT
                                                           "/Business/Harbour.tdf"));
            press(hWizard, IDC_WIZ_NEXT);
            press(hWizard, IDC_WIZ_NEXT); // the preview
            HWND hObjects = shownPage(hWizard, IDC_WEB_WIZ_TEXT_NOTES);
            ASSERT_NE(hObjects, nullptr) << "no objects page";
            bShown = true;
            EXPECT_TRUE(Px8DialogChecked(hObjects, IDC_WEB_WIZ_TEXT_NOTES));
            EXPECT_FALSE(Px8DialogChecked(hObjects, IDC_WEB_WIZ_COMMENTS));
            // Checked in the first round, and unchecked in the second, because the first stored it
            // that way.
            EXPECT_EQ(Px8DialogChecked(hObjects, IDC_WEB_WIZ_HYPERLINKS), !bFinish)
                << "the page shows what the first run stored";
            EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(hObjects, IDC_WEB_WIZ_SELECT_FOLDERS)));
            ::CheckDlgButton(hObjects, IDC_WEB_WIZ_HYPERLINKS, BST_UNCHECKED);
            if (!bFinish)
                Picture(hWizard, "px8-wizard-objects");
            // Leaving the page with Next is what stores the boxes, and so the round that is
            // cancelled afterwards still changes the module.
            press(hWizard, IDC_WIZ_NEXT);
            HWND hDestination = shownPage(hWizard, IDC_PX8_WIZ_PATH);
            ASSERT_NE(hDestination, nullptr) << "the objects page kept the wizard";
            if (!bFinish) {
                // Yes confirms the question whether to quit the wizard.
                m_answers = {IDYES};
                press(hWizard, IDC_WIZ_CANCEL);
                return;
            }
            ::SetDlgItemTextA(hDestination, IDC_PX8_WIZ_PATH, file.c_str());
            // On the last page the Next button runs the export; No then declines opening the
            // result.
            m_answers = {IDNO};
            press(hWizard, IDC_WIZ_NEXT);
        });
        script.Start();
        CPx8ExportStarter::ExportWizard(&m_parent, m_pDocument);
        EXPECT_TRUE(script.Done());
        EXPECT_TRUE(bShown);
        EXPECT_FALSE(Export()->m_bIncludeHypertext);
        EXPECT_FALSE(Export()->m_bIncludeComments);
        EXPECT_TRUE(Export()->m_bIncludeTextNotes);
        std::vector<std::string> expected = before;
        // The new step goes to the front, as the newest name comes first. In the second round the
        // list taken before already contains the step of the first.
        expected.insert(expected.begin(), "Export settings saved");
        EXPECT_EQ(UndoNames(), expected);
        // The cancelled round stores the choices of the objects page but neither a template nor a
        // file.
        EXPECT_EQ(Export()->GetTemplateStorage() != nullptr, bFinish);
        EXPECT_EQ(fs::exists(file), bFinish);
        if (!bFinish) {
            // The step is undone and then redone, because the second round relies on the stored
            // choice being in force.
            m_pDocument->Undo(1);
            EXPECT_TRUE(Export()->m_bIncludeHypertext) << "undone";
            m_pDocument->Redo(1);
            EXPECT_FALSE(Export()->m_bIncludeHypertext) << "redone";
        }
    }
    // The list is not cleared between the rounds: the first message is from the cancelled run, the
    // second from the finished one.
    EXPECT_EQ(m_messages,
              (std::vector<std::string>{
                  "The export is not complete. Do you really want to quit the Export Wizard?",
                  kPx8Complete}));
    EXPECT_EQ(m_pDocument->GetExportModule("CHtmlExport", false), nullptr);
    const px8test::Px8TestFile presentation = px8test::Px8TestRead(file.string());
    ASSERT_TRUE(presentation.bOpened);
    EXPECT_EQ(presentation.pages.size(), 3u);
    for (const px8test::Px8TestPage& page : presentation.pages)
        for (const px8test::Px8TestObject& object : page.objects) {
            // A search from the back that is limited to position 0 gives 0 only if the notes begin
            // with the marker.
            EXPECT_NE(object.notes.rfind("#hyperlink#", 0), 0u) << page.name;
            EXPECT_NE(object.text, "Project site") << page.name;
        }
}

// Options from the quick export: OK writes the objects page's boxes and, when the map has a
// sound, the link placement of sounds; Cancel leaves the module as it was. The tab of link
// types is there only for a map with something to place, its other kinds greyed.
TEST_F(Px8ExportDialogsTest, QuickExportOptionsWriteTheChoicesOnlyOnOk)
{
    // The runs without a sound come first, since a sound once added stays in the map for the later
    // ones.
    const struct
    {
        const char* name;
        bool bSound;
        int nAnswer;
    } cases[] = {
        {"no sound, Cancel", false, IDCANCEL},
        {"no sound, OK", false, IDOK},
        {"a sound, Cancel", true, IDCANCEL},
        {"a sound, OK", true, IDOK},
    };
    for (const auto& run : cases) {
        SCOPED_TRACE(run.name);
        // Set again in each run, because a run that ends with OK switches it off.
        Export()->SetInclude(&CPx8Export::m_bIncludeTextNotes, true);
        CPersistentObjectList sounds;
        Export()->GetPOM()->GetObjectsByType("CSoundObjectRes", sounds);
        // The fourth run finds the sound added by the third, so no second one is made.
        if (run.bSound && sounds.empty()) {
            auto* pSound = m_pDocument->CreateTypedObject<CSoundObjectRes>("CSoundObjectRes");
            ASSERT_NE(pSound, nullptr);
            pSound->SetText("Bell");
            Main()->AddResourceObject(pSound);
        }
        // Kept by the first step, so that the second can close the quick export dialog behind the
        // options.
        HWND hQuick = nullptr;
        bool bOptionsShown = false;
        // The design the quick export picks sets the link placement from its template.
        bool bSoundsOnText = false;
        Px8DialogScript script;
        script.Then("Tarnvale Pravex Quick Export", [&](HWND hDialog) {
            hQuick = hDialog;
            EXPECT_TRUE(Px8DialogEnabled(hDialog, IDC_PX8_QUICK_OPTIONS));
            Px8DialogPress(hDialog, IDC_PX8_QUICK_OPTIONS);
        });
        script.Then("Options", [&](HWND hDialog) {
            bOptionsShown = true;
            bSoundsOnText = Export()->m_bIncludeSoundsAsHyperlink;
            HWND hTabs = ::GetDlgItem(hDialog, IDC_PX8_QUICK_OPTIONS_TAB);
            // The tab of link types is the second one and is there only in the runs with a sound.
            EXPECT_EQ(::SendMessageA(hTabs, TCM_GETITEMCOUNT, 0, 0), run.bSound ? 2 : 1);
            // The box sits on a page inside the dialog, so it is searched for among all
            // descendants.
            HWND hNotes = Px8DialogDescendant(hDialog, IDC_PX8_TEXT_NOTES);
            ASSERT_NE(hNotes, nullptr);
            EXPECT_EQ(::SendMessageA(hNotes, BM_GETCHECK, 0, 0), BST_CHECKED);
            ::SendMessageA(hNotes, BM_SETCHECK, BST_UNCHECKED, 0);
            if (run.bSound) {
                ::SendMessageA(hTabs, TCM_SETCURSEL, 1, 0);
                // Selecting a tab by message does not notify the parent as a click does, so the
                // notification that makes the dialog change its page is sent by hand.
                NMHDR change{hTabs, IDC_PX8_QUICK_OPTIONS_TAB, TCN_SELCHANGE};
                ::SendMessageA(hDialog, WM_NOTIFY, IDC_PX8_QUICK_OPTIONS_TAB,
                               reinterpret_cast<LPARAM>(&change));
                HWND hPage = ::GetParent(Px8DialogDescendant(hDialog, IDC_PLACE_SOUND_ON_TEXT));
                ASSERT_NE(hPage, nullptr);
                EXPECT_TRUE(::IsWindowVisible(hPage));
                EXPECT_TRUE(Px8DialogEnabled(hPage, IDC_PLACE_SOUND_ON_TEXT));
                EXPECT_FALSE(Px8DialogEnabled(hPage, IDC_PLACE_BRANCH_ON_TEXT));
                EXPECT_FALSE(Px8DialogEnabled(hPage, IDC_PLACE_TEXTDOC_ON_BUTTON));
                // The test flips whatever placement the template set: if sounds are on the text,
                // that box is unchecked and the button's box checked, and the other way round.
                const int nShown =
                    bSoundsOnText ? IDC_PLACE_SOUND_ON_TEXT : IDC_PLACE_SOUND_ON_BUTTON;
                const int nOther =
                    bSoundsOnText ? IDC_PLACE_SOUND_ON_BUTTON : IDC_PLACE_SOUND_ON_TEXT;
                EXPECT_TRUE(Px8DialogChecked(hPage, nShown));
                ::CheckDlgButton(hPage, nShown, BST_UNCHECKED);
                ::CheckDlgButton(hPage, nOther, BST_CHECKED);
                Picture(hDialog, "px8-quick-options-links");
            } else {
                Picture(hDialog, "px8-quick-options");
            }
            Px8DialogPress(hDialog, run.nAnswer);
            // The quick export is cancelled in every run, even after OK in the options, so what
            // the module holds afterwards comes from the options dialog and not from an export.
            Px8DialogPress(hQuick, IDCANCEL);
        });
        EXPECT_EQ(RunQuickExport(script), IDCANCEL);
        EXPECT_TRUE(bOptionsShown);
        const bool bWritten = run.nAnswer == IDOK;
        // The box was checked before and unchecked in the dialog, so the setting is off after OK
        // and still on after Cancel.
        EXPECT_EQ(Export()->m_bIncludeTextNotes, !bWritten);
        // Flipped only in the run with a sound and OK; in the other three the placement is still
        // the one read when the options opened.
        EXPECT_EQ(Export()->m_bIncludeSoundsAsHyperlink,
                  bWritten && run.bSound ? !bSoundsOnText : bSoundsOnText);
    }
}

} // namespace
