/*
 * Runs the program's start-up within the test process and checks its order, its results and what
 * it leaves in the profile, the log and the user's folder. RecordingApp notes each overridden step
 * and carries out those that stay inside the test. A test prepares the profile, calls AfxWinInit
 * with a command line, then InitInstance, and ends with Finish. A window published under the same
 * instance name plays a program already running. SetupUserTest calls SetupUser and UpdateRegistry
 * directly, without a full start.
 */
#include "AppTestSupport.h"
#include "app/InstanceChecker.h"
#include "app/MainFrame.h"
#include "app/MindMapApp.h"

#include <Shelf/ShelfApp.h>
#include <Speller/SCManager.h>
#include <Speller/SpellerApp.h>
#include <Tools/Registry.h>

#include <afxdisp.h>
#include <afxole.h>
#include <unhandledexception.h>
#include <unistd.h>
#include <windows.h>
#include <winreg.h>

#include <platform/WindowTest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The same path is used below HKEY_LOCAL_MACHINE for the installed version and below
// HKEY_CURRENT_USER for the version the user's profile was last set up for.
const char kInstall[] = "Software/Tarnvale/Nodara 2.0 QX/install";

// CTest names the programs' folder; run by hand, it sits beside the tests' folder.
fs::path BinFolder()
{
    const char* pszBin = std::getenv("NODARA_BIN_DIR");
    return pszBin ? fs::path(pszBin) : fs::read_symlink("/proc/self/exe").parent_path() / "../bin";
}

// A file that cannot be opened gives an empty text, so a missing file shows up as a failed
// comparison and not as an exception.
std::string ReadStartupText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The application with its start-up steps recorded instead of carried out where they would
// reach beyond the test: splash, update check, recovery copies, opening and new maps.
class RecordingApp : public CMindMapApp
{
public:
    // The name separates this run from other tests and from a program running on the same desktop;
    // GetInstanceName returns it.
    explicit RecordingApp(std::string instanceName)
        : m_instanceName(std::move(instanceName))
    {}

    // The step is noted before the base class runs, so m_steps shows the order in which steps are
    // entered. The overrides below that call their base do the same.
    void InstallCrashReporter() override
    {
        m_steps.push_back("InstallCrashReporter");
        CMindMapApp::InstallCrashReporter();
    }
    // A lexicon path already in the profile is kept; otherwise it is filled in before the base
    // class starts the module.
    void InitSpellingModule() override
    {
        m_steps.push_back("InitSpellingModule");
        // The spelling module finds its lexicons beside the built program.
        if (GetProfileString("SpellChecker", "MainLexPath", "").IsEmpty())
            WriteProfileString("SpellChecker", "MainLexPath", (BinFolder() / "lex").c_str());
        CMindMapApp::InitSpellingModule();
    }
    void InitShelfModule() override
    {
        m_steps.push_back("InitShelfModule");
        CMindMapApp::InitShelfModule();
    }
    void SetupUser() override
    {
        m_steps.push_back("SetupUser");
        CMindMapApp::SetupUser();
    }
    void UpdateRegistry() override
    {
        m_steps.push_back("UpdateRegistry");
        CMindMapApp::UpdateRegistry();
    }
    // The real main window is created, which is why Finish has to destroy it.
    BOOL CreateMainWindow() override
    {
        m_steps.push_back("CreateMainWindow");
        return CMindMapApp::CreateMainWindow();
    }
    void DoUpdateCheck() override { m_steps.push_back("DoUpdateCheck"); }
    void ShowSplashScreen() override { m_steps.push_back("ShowSplashScreen"); }
    // With m_restoreCopies set, this reports restored copies without any being on disk. That is
    // enough to test what the start does next.
    void OpenErrorDocuments() override
    {
        m_steps.push_back("OpenErrorDocuments");
        if (m_restoreCopies)
            SetRecoveryRestored(true);
    }
    // The noted name is "IntroScreen", not the method's name; the expected lists must use the same
    // text.
    void ShowIntroScreen() override { m_steps.push_back("IntroScreen"); }
    // No document is opened and null is returned. The start still has to succeed, as the cases
    // with a file expect TRUE.
    CDocument* OpenDocumentFile(LPCTSTR path) override
    {
        m_steps.push_back(std::string("Open ") + path);
        return nullptr;
    }
    CString GetInstanceName() override { return m_instanceName.c_str(); }

    // Ends the application as the message loop would, since the tests call InitInstance but not
    // Run. The window is destroyed first, if there is one; then waiting messages are handled, and
    // ExitInstance comes last.
    void Finish()
    {
        if (m_pMainWnd && m_pMainWnd->GetSafeHwnd())
            m_pMainWnd->DestroyWindow();
        m_pMainWnd = nullptr;
        platform::PumpMessages();
        ExitInstance();
    }

    std::vector<std::string> m_steps;
    std::string m_instanceName;
    bool m_restoreCopies = false;
};

// A running first instance: its window records what it is handed.
class FirstInstanceWindow : public CWnd
{
public:
    BOOL CreateHidden()
    {
        return CreateEx(0, AfxRegisterWndClass(0), "first", WS_POPUP, 0, 0, 10, 10, nullptr,
                        nullptr);
    }
    std::vector<std::string> m_received;
    BOOL m_answer = TRUE;

protected:
    afx_msg BOOL OnCopyData(CWnd*, COPYDATASTRUCT* pData)
    {
        // The text is kept before the answer is given, so a refused hand-over is recorded too.
        m_received.emplace_back(ReadCopyDataText(pData).GetString());
        return m_answer;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(FirstInstanceWindow, CWnd)
ON_WM_COPYDATA()
END_MESSAGE_MAP()

class PublishingChecker : public CInstanceChecker
{
public:
    PublishingChecker(LPCTSTR name, HWND hWnd)
        : CInstanceChecker(name)
        , m_hWnd(hWnd)
    {}
    // Gives the checker the test's own window to publish in place of a main window.
    HWND GetPublishedWindow() override { return m_hWnd; }
    HWND m_hWnd;
};

class StartupTest : public ProfileTest
{
protected:
    // The process id and the name of the test's folder make the name differ between runs. Tests
    // that need more than one name add a suffix.
    std::string InstanceName() const
    {
        return "NodaraStartupTest" + std::to_string(getpid()) + m_dir.filename().string();
    }
};

TEST_F(StartupTest, StartUpOrderFollowsCommandLineAndProfile)
{
    // These four steps come before the decision to hand over, so a second start that ends early
    // has run exactly these.
    const std::vector<std::string> modules = {"InstallCrashReporter", "SetupUser",
                                              "InitSpellingModule", "InitShelfModule"};
    std::vector<std::string> head = modules;
    // The further steps of a start that goes on, eight in all with the modules, up to the point
    // where the command line's file is opened.
    for (const char* step :
         {"ShowSplashScreen", "UpdateRegistry", "CreateMainWindow", "DoUpdateCheck"})
        head.emplace_back(step);
    const struct
    {
        const char* name;
        const char* commandLine;
        // A missing entry counts as switched on: with -1 the second start hands its file over, and
        // a start without a file shows the intro.
        int singleInstance; // -1: not in the profile
        int showIntro;      // -1: not in the profile
        bool otherRunning;
        BOOL otherAnswer; // what the other instance's window answers
        BOOL expectedResult;
        std::vector<std::string> opened;     // between the update check and recovery
        bool intro;                          // the intro dialog after the main window shows
        std::vector<std::string> handedOver; // what the other instance received
    } cases[] = {
        {"no file", "", -1, -1, false, TRUE, TRUE, {}, true, {}},
        {"no file, no intro", "", -1, 0, false, TRUE, TRUE, {}, false, {}},
        {"a file", "/maps/plan.ndp", -1, -1, false, TRUE, TRUE, {"Open /maps/plan.ndp"}, false, {}},
        {"file and object",
         "/maps/plan.ndp {ABC}",
         -1,
         -1,
         false,
         TRUE,
         TRUE,
         {"Open /maps/plan.ndp"},
         false,
         {}},
        {"second start hands over",
         "/maps/plan.ndp {ABC}",
         -1,
         -1,
         true,
         TRUE,
         FALSE,
         {},
         false,
         {"/maps/plan.ndp\t{ABC}"}},
        {"single instance off",
         "/maps/plan.ndp",
         0,
         -1,
         true,
         TRUE,
         TRUE,
         {"Open /maps/plan.ndp"},
         false,
         {}},
        // The first instance did not take the file: this start opens it itself.
        {"hand-over refused",
         "/maps/plan.ndp",
         -1,
         -1,
         true,
         FALSE,
         TRUE,
         {"Open /maps/plan.ndp"},
         false,
         {"/maps/plan.ndp"}},
    };
    // Counts the cases, so that each gets an instance name of its own.
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty profile. If SingleInstance 0 from "single instance off" were
        // left over, the next case would open its file without handing it over first, and the
        // other window would have received nothing.
        platform::ResetRegistryForTests();
        std::filesystem::remove_all(m_dir / "config");
        platform::ResetRegistryForTests();
        HKEY hOptions = CreateRegistryKey(
            HKEY_CURRENT_USER, "Software/Tarnvale/Nodara 2.0 QX/Options", KEY_ALL_ACCESS);
        ASSERT_NE(hOptions, nullptr);
        RegCloseKey(hOptions);
        // Written only for values from 0 up; -1 leaves the entry out so that the default is
        // tested.
        if (c.singleInstance >= 0)
            SetRegistryInt(HKEY_CURRENT_USER, "Software/Tarnvale/Nodara 2.0 QX/Options",
                           "SingleInstance", static_cast<DWORD>(c.singleInstance));
        if (c.showIntro >= 0)
            SetRegistryInt(HKEY_CURRENT_USER, "Software/Tarnvale/Nodara 2.0 QX/Options",
                           "ShowIntroScreen", static_cast<DWORD>(c.showIntro));

        // A published instance stays published while the process lives: one name per case.
        const std::string name = InstanceName() + "-" + std::to_string(++index);
        FirstInstanceWindow other;
        std::unique_ptr<PublishingChecker> otherChecker;
        // The other instance must be published before the application is created and started, as
        // it would be on a real desktop.
        if (c.otherRunning) {
            ASSERT_TRUE(other.CreateHidden());
            // FALSE makes the window refuse the file, which must turn this start into a normal
            // one.
            other.m_answer = c.otherAnswer;
            otherChecker = std::make_unique<PublishingChecker>(name.c_str(), other.m_hWnd);
            ASSERT_TRUE(otherChecker->PublishMainWindow());
        }
        {
            RecordingApp app(name);
            // AfxWinInit takes a pointer to writable text, so the constant is copied. The copy has
            // to live until InitInstance has read it.
            std::string line = c.commandLine;
            // The application object must exist by now, because AfxWinInit stores the command line
            // in it.
            AfxWinInit(nullptr, nullptr, line.data(), SW_SHOW);
            EXPECT_EQ(app.InitInstance(), c.expectedResult);
            // For "a file" this gives the eight head steps, then "Open /maps/plan.ndp" and
            // "OpenErrorDocuments". Recovery thus comes after the file is opened and before the
            // intro.
            std::vector<std::string> expected;
            if (c.expectedResult) {
                expected = head;
                expected.insert(expected.end(), c.opened.begin(), c.opened.end());
                expected.push_back("OpenErrorDocuments");
                if (c.intro)
                    expected.push_back("IntroScreen");
            } else {
                // After a successful hand-over there is no splash screen, no main window and no
                // update check.
                expected = modules;
            }
            EXPECT_EQ(app.m_steps, expected);
            // Needed after FALSE as well: MFC calls ExitInstance even when InitInstance ends the
            // program.
            app.Finish();
        }
        // Without another instance both sides are empty. In the refused case the text is expected
        // here although this start opened the file itself.
        EXPECT_EQ(other.m_received, c.handedOver);
        if (other.m_hWnd)
            other.DestroyWindow();
    }
}

TEST_F(StartupTest, RestoredRecoveryCopiesTakeThePlaceOfTheIntroScreen)
{
    RecordingApp app(InstanceName());
    // Has to be set before InitInstance, which runs the recovery step.
    app.m_restoreCopies = true;
    std::string line;
    AfxWinInit(nullptr, nullptr, line.data(), SW_SHOW);
    ASSERT_TRUE(app.InitInstance());
    // The same empty command line ends with "IntroScreen" when nothing was restored.
    EXPECT_EQ(app.m_steps.back(), "OpenErrorDocuments");
    app.Finish();
}

TEST_F(StartupTest, DisableBusyDialogZeroLeavesTheBusyDialogsOn)
{
    RecordingApp app(InstanceName() + "-busy");
    // The registry key and entry must be set by hand here, because the profile is written before
    // InitInstance runs.
    app.SetRegistryKey("Tarnvale");
    app.SetAppRegEntry("Nodara 2.0 QX");
    app.WriteProfileInt("Options", "DisableBusyDialog", 0);
    // The message filter exists only after OLE is started. Both dialogs are then switched on, so
    // the test can see whether the start leaves them alone; without the entry the start switches
    // them off.
    ASSERT_TRUE(AfxOleInit());
    AfxOleGetMessageFilter()->EnableBusyDialog();
    AfxOleGetMessageFilter()->EnableNotRespondingDialog();
    std::string line;
    AfxWinInit(nullptr, nullptr, line.data(), SW_SHOW);
    ASSERT_TRUE(app.InitInstance());
    EXPECT_TRUE(AfxOleGetMessageFilter()->IsBusyDialogEnabled());
    EXPECT_TRUE(AfxOleGetMessageFilter()->IsNotRespondingDialogEnabled());
    app.Finish();
}

TEST_F(StartupTest, LastCloseIsWrittenOnlyAfterACompletedStart)
{
    const std::string name = InstanceName();
    {
        RecordingApp app(name);
        std::string line;
        AfxWinInit(nullptr, nullptr, line.data(), SW_SHOW);
        ASSERT_TRUE(app.InitInstance());
        app.Finish();
        // Read after Finish, when both the completed start and the exit are done.
        EXPECT_EQ(app.GetProfileString("Options", "LastClose", ""), "1");
    }
}

TEST_F(StartupTest, TheLogRecordsStartUpAndStopsWhenItCannotBeWritten)
{
    const struct
    {
        const char* name;
        bool writable;
    } cases[] = {{"writable folder", true}, {"missing folder", false}};
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages of the previous case must not count, since the exact number is compared below.
        m_messages.clear();
        // The second folder is deliberately not created, so the log file cannot be opened in it.
        const fs::path folder = m_dir / (c.writable ? "logs" : "no/such/folder");
        if (c.writable)
            fs::create_directories(folder);
        RecordingApp app(InstanceName() + "-log" + std::to_string(++index));
        app.SetRegistryKey("Tarnvale");
        app.SetAppRegEntry("Nodara 2.0 QX");
        // The log settings must be in the profile before InitInstance, which reads them early
        // enough to log the user set-up.
        app.WriteProfileInt("Options", "MakeLog", 1);
        app.WriteProfileString("Options", "LogFilePath", folder.c_str());
        app.WriteProfileString("Options", "Language", "0");
        std::string line;
        AfxWinInit(nullptr, nullptr, line.data(), SW_SHOW);
        ASSERT_TRUE(app.InitInstance());
        // The start is expected to clear a stored language of "0".
        EXPECT_STREQ(app.GetProfileString("Options", "Language", "").GetString(), "");
        // The log is named after the application's profile entry.
        const fs::path log = folder / "Nodara 2.0 QX.log";
        if (c.writable) {
            EXPECT_TRUE(app.IsLogOn());
            const std::string text = ReadStartupText(log);
            EXPECT_NE(text.find("Begin SetupUser\n"), std::string::npos);
            EXPECT_NE(text.find("End InitInstance\n"), std::string::npos);
            // The text after the check is evaluated only if the check fails, and then there is a
            // first message to read.
            EXPECT_TRUE(m_messages.empty()) << m_messages.at(0);
        } else {
            // One message from the program's log and one from the spelling module's, which
            // writes to the same file; then the start goes on without a log.
            EXPECT_FALSE(app.IsLogOn());
            const std::string message = "Unable to write log file: " + log.string();
            EXPECT_EQ(m_messages, std::vector<std::string>({message, message}));
        }
        app.Finish();
    }
}

TEST_F(StartupTest, TheOutsideModulesStartInTheirPlacesAndSpellingSavesItsSettingsAtExit)
{
    const fs::path folder = m_dir / "logs";
    fs::create_directories(folder);
    RecordingApp app(InstanceName() + "-modules");
    app.SetRegistryKey("Tarnvale");
    app.SetAppRegEntry("Nodara 2.0 QX");
    app.WriteProfileInt("Options", "MakeLog", 1);
    app.WriteProfileString("Options", "LogFilePath", folder.c_str());
    std::string line;
    AfxWinInit(nullptr, nullptr, line.data(), SW_SHOW);
    // Any handler left from before is removed, so the one found after the start must have been
    // installed by it.
    SetUnhandledExceptionFilter(nullptr);
    // Test programs keep the crash reporter out of the way; here its start is what is looked at.
    unsetenv("NODARA_CRASHGUARD_OFF");
    // The result is kept and not asserted at once: a failed ASSERT leaves the test, and the
    // variable unset above has to be put back first.
    const bool started = app.InitInstance();
    setenv("NODARA_CRASHGUARD_OFF", "1", 1);
    ASSERT_TRUE(started);

    // The crash reporter is the process's last handler of faults. It goes again at once: a
    // later fault of the test goes to the system, which tells where it happened.
    EXPECT_NE(SetUnhandledExceptionFilter(nullptr), nullptr);
    // The libraries share the program's profile entry and know its help topics.
    ASSERT_NE(CSpellerApp::GetThis(), nullptr);
    EXPECT_EQ(CSpellerApp::GetThis()->GetSpellingHelpId(), 111);
    EXPECT_EQ(CSpellerApp::GetThis()->GetOptionsHelpId(), 112);
    // The module's own profile name must match the program's, or it would read and write its
    // settings under another key.
    EXPECT_STREQ(CSpellerApp::GetThis()->m_pszProfileName, "Nodara 2.0 QX");
    ASSERT_NE(CShelfApp::GetThis(), nullptr);
    EXPECT_EQ(CShelfApp::GetThis()->GetHelpContext(), 32);
    EXPECT_STREQ(CShelfApp::GetThis()->m_pszProfileName, "Nodara 2.0 QX");

    // In order: the busy dialogs switched off, the user set-up, docking mode, spelling module,
    // its settings, catalogue, then the command line.
    const std::string text = ReadStartupText(folder / "Nodara 2.0 QX.log");
    // Each search begins where the last text was found, so the texts must appear in this order.
    // "End SetupUser" standing before "Begin SetupUser" would not be found, even though it is in
    // the log.
    size_t at = 0;
    for (const char* expected :
         {"Busy dialog is disabled\n", "Not responding dialog is disabled\n", "Begin SetupUser\n",
          "End SetupUser\n", "Simple docking enabled\n", "Initialize Spelling engine Module\n",
          "Initialize Spelling engine settings\n", "Initialize Shelf\n",
          "Parsing command information\n"}) {
        const size_t found = text.find(expected, at);
        ASSERT_NE(found, std::string::npos) << expected << " after " << at;
        at = found;
    }
    EXPECT_TRUE(m_messages.empty()) << m_messages.at(0);
    ASSERT_NE(AfxOleGetMessageFilter(), nullptr);
    // No DisableBusyDialog entry was written in this test, so this is the default: both dialogs
    // off.
    EXPECT_FALSE(AfxOleGetMessageFilter()->IsBusyDialogEnabled());
    EXPECT_FALSE(AfxOleGetMessageFilter()->IsNotRespondingDialogEnabled());

    // A spelling option changed during the run is in the profile after exit.
    const bool asYouType = CSCManager::GetInstance()->CheckSpellingAsYouType();
    // The option is turned to the opposite of its current value, so the value saved at exit must
    // come from this change.
    CSCManager::GetInstance()->CheckSpellingAsYouType(!asYouType);
    app.Finish();
    // The fallback -1 matches neither 0 nor 1, so an entry that was never written fails the check.
    EXPECT_EQ(app.GetProfileInt("SpellChecker", "TvCheckSpellingAsYouType", -1),
              asYouType ? 0u : 1u);
    // The manager is shared by the whole process; later tests must find the option as it was.
    CSCManager::GetInstance()->CheckSpellingAsYouType(asYouType);
}

TEST_F(StartupTest, AStartEndedBeforeTheSpellingSettingsLeavesThemAlone)
{
    RecordingApp app(InstanceName() + "-early");
    app.SetRegistryKey("Tarnvale");
    app.SetAppRegEntry("Nodara 2.0 QX");
    const bool asYouType = CSCManager::GetInstance()->CheckSpellingAsYouType();
    // The profile gets the opposite of what the manager holds. With the option on, 0 is stored; if
    // the exit saved the settings, it would turn into 1.
    app.WriteProfileInt("SpellChecker", "TvCheckSpellingAsYouType", asYouType ? 0 : 1);
    // Called without InitInstance, as for a start that ended before the spelling settings were
    // loaded.
    app.ExitInstance();
    EXPECT_EQ(app.GetProfileInt("SpellChecker", "TvCheckSpellingAsYouType", -1),
              asYouType ? 0u : 1u);
}

TEST(StartupHelpers, BaseFolderDropsOnlyATrailingBuildFolder)
{
    // Only the last folder is looked at, and upper and lower case are the same:
    // "/opt/Build/debug/" loses "debug/", while "/opt/Build/Debug/Bin/" stays whole. The result
    // ends in a separator even if the input did not, so callers can append a name directly.
    const struct
    {
        const char* exeFolder;
        const char* expected;
    } cases[] = {
        {"/opt/Build/Release/", "/opt/Build/"},
        {"/opt/Build/debug/", "/opt/Build/"},
        {"/opt/Build/Debug/Bin/", "/opt/Build/Debug/Bin/"},
        // A folder name that merely contains the word keeps the whole path.
        {"/home/releases/nodara/", "/home/releases/nodara/"},
        {"/home/debugger/Release/", "/home/debugger/"},
        {"/opt/nodara", "/opt/nodara/"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(CMindMapApp::GetBaseFolder(c.exeFolder).GetString(), c.expected)
            << c.exeFolder;
}

TEST(StartupHelpers, HandOverTextCarriesTheSecondArgumentAfterATab)
{
    // The arguments contain the path itself as the first one. With nothing after it no tab is
    // added, and the receiver then splits off an empty id.
    EXPECT_STREQ(CMindMapApp::BuildHandOverText("/a.ndp", {"/a.ndp"}).GetString(), "/a.ndp");
    EXPECT_STREQ(CMindMapApp::BuildHandOverText("/a.ndp", {"/a.ndp", "{G}"}).GetString(),
                 "/a.ndp\t{G}");
    EXPECT_STREQ(CMindMapApp::BuildHandOverText("", {}).GetString(), "");
}

TEST(StartupHelpers, SplitAtSemicolonsKeepsEmptyPieces)
{
    // A text with n semicolons gives n + 1 pieces: ";;" gives three empty ones, and an empty text
    // gives one empty piece, not none.
    const struct
    {
        const char* text;
        std::vector<std::string> pieces;
    } cases[] = {
        {"", {""}}, {"a", {"a"}}, {"a;b", {"a", "b"}}, {"a;", {"a", ""}}, {";;", {"", "", ""}},
    };
    for (const auto& c : cases) {
        CStringArray pieces;
        SplitAtSemicolons(c.text, pieces);
        std::vector<std::string> got;
        for (INT_PTR i = 0; i < pieces.GetSize(); ++i)
            got.emplace_back(pieces[i].GetString());
        EXPECT_EQ(got, c.pieces) << c.text;
    }
}

class SetupUserTest : public StartupTest
{
protected:
    // The installation's per-user data, as SetupUser copies it.
    void SetUp() override
    {
        // The base class comes first, because m_dir and the profile are used right below.
        StartupTest::SetUp();
        m_source = (m_dir / "install/UserData").string();
        WriteFile("install/UserData/styles/plain.xml", "style");
        WriteFile("install/UserData/calendar.xml", "calendar");
        m_app = std::make_unique<RecordingApp>(InstanceName());
        m_app->SetRegistryKey("Tarnvale");
        m_app->SetAppRegEntry("Nodara 2.0 QX");
        // Points SetupUser at the small source tree written above instead of a real installation.
        m_app->WriteProfileString("Options", "SourceAppData", m_source.c_str());
    }
    void TearDown() override
    {
        m_app.reset();
        StartupTest::TearDown();
    }
    // Built from the registry key and profile entry set in SetUp; a change to either name there
    // must be repeated here.
    fs::path Target() const { return m_dir / "data/Tarnvale/Nodara 2.0 QX"; }

    std::string m_source;
    std::unique_ptr<RecordingApp> m_app;
};

TEST_F(SetupUserTest, FirstStartCopiesTheUserDataAndKeepsChangedFiles)
{
    m_app->SetupUser();
    EXPECT_EQ(ReadStartupText(Target() / "styles/plain.xml"), "style");
    EXPECT_EQ(ReadStartupText(Target() / "calendar.xml"), "calendar");
    EXPECT_STREQ(m_app->GetProfileString("Options", "DestAppData", "").GetString(),
                 Target().c_str());

    // The unnamed stream is closed at the end of the statement, so the text is on disk before
    // SetupUser runs again.
    std::ofstream(Target() / "calendar.xml") << "mine";
    fs::remove(Target() / "styles/plain.xml");
    // The second run fills in what is missing but does not overwrite: the deleted style comes
    // back, and the changed calendar stays.
    m_app->SetupUser();
    EXPECT_EQ(ReadStartupText(Target() / "calendar.xml"), "mine");
    EXPECT_EQ(ReadStartupText(Target() / "styles/plain.xml"), "style");
}

TEST_F(SetupUserTest, ProfileResetFollowsTheInstallVersion)
{
    // A reset needs an install version on the machine that differs from the user's, such as 4
    // against 3 or 2 against none, or a set ResetToolbars. The catalogue is deleted only in the
    // version cases; a reset the user asked for keeps it.
    const struct
    {
        const char* name;
        int machineVersion; // -1: no install key on the machine
        int userVersion;    // -1: none recorded
        int resetToolbars;
        bool expectReset;
        bool expectShelfDeleted;
    } cases[] = {
        {"no machine key never resets", -1, -1, 0, false, false},
        {"equal versions", 3, 3, 0, false, false},
        {"new installation", 4, 3, 0, true, true},
        {"first start after install", 2, -1, 0, true, true},
        {"user asked for a reset", 3, 3, 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Versions and settings of the previous case are removed from both roots, since all cases
        // share one application.
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software/Tarnvale");
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software/Tarnvale");
        // Written anew for each case, because a reset may have deleted it in the one before.
        const std::string shelf = WriteFile("shelf/shelf.prj", "catalogue");
        m_app->WriteProfileString("Options", "ShelfUserPath", (m_dir / "shelf").c_str());
        m_app->WriteProfileString("Options", "SourceAppData", m_source.c_str());
        // Marker shows whose settings are in force: "user" here, "machine" in the installation's
        // key. After a reset the machine's text must have replaced the user's.
        m_app->WriteProfileString("Options", "Marker", "user");
        m_app->WriteProfileInt("Options", "ResetToolbars", c.resetToolbars);
        if (c.machineVersion >= 0) {
            // The key is created and closed at once; the value is then written by root and path,
            // not through this handle.
            RegCloseKey(CreateRegistryKey(HKEY_LOCAL_MACHINE, kInstall, KEY_ALL_ACCESS));
            SetRegistryInt(HKEY_LOCAL_MACHINE, kInstall, "version",
                           static_cast<DWORD>(c.machineVersion));
            char defaults[] = "machine";
            SetRegistryString(HKEY_LOCAL_MACHINE, "Software/Tarnvale/Nodara 2.0 QX/Options",
                              "Marker", defaults);
        }
        if (c.userVersion >= 0) {
            RegCloseKey(CreateRegistryKey(HKEY_CURRENT_USER, kInstall, KEY_ALL_ACCESS));
            SetRegistryInt(HKEY_CURRENT_USER, kInstall, "version",
                           static_cast<DWORD>(c.userVersion));
        }

        m_app->SetupUser();

        char marker[64] = {};
        GetRegistryString(HKEY_CURRENT_USER, "Software/Tarnvale/Nodara 2.0 QX/Options", "Marker",
                          "", marker, sizeof(marker));
        EXPECT_STREQ(marker, c.expectReset ? "machine" : "user");
        EXPECT_EQ(!fs::exists(shelf), c.expectShelfDeleted);
        // The request is cleared in each case, otherwise every later start would reset the profile
        // again.
        EXPECT_EQ(m_app->GetProfileInt("Options", "ResetToolbars", 0), 0u);
        if (c.expectReset) {
            // Find returns -1 if the text is absent, and 0 is a valid position, hence the
            // comparison with >= 0.
            EXPECT_TRUE(m_app->GetProfileString("Options", "TGUserTemplatesDirPath", "")
                            .Find("TGUserTemplates")
                        >= 0);
        }

        // The next start finds the profile up to date and keeps what the user changes.
        m_app->WriteProfileString("Options", "Marker", "changed");
        // Shows that the first run recorded the version: if it had not, "new installation" would
        // reset again and bring back "machine".
        m_app->SetupUser();
        GetRegistryString(HKEY_CURRENT_USER, "Software/Tarnvale/Nodara 2.0 QX/Options", "Marker",
                          "", marker, sizeof(marker));
        EXPECT_STREQ(marker, "changed");
    }
}

TEST_F(SetupUserTest, UpdateRegistryWritesTheInstallPathsOnce)
{
    m_app->UpdateRegistry();
    // An empty section name stands for the application's own key, above Options.
    const CString base = m_app->GetProfileString("", "BaseDir", "");
    EXPECT_FALSE(base.IsEmpty());
    EXPECT_FALSE(m_app->GetProfileString("", "InstallDir", "").IsEmpty());
    // The base folder already ends in a separator, so the subfolder is appended without one.
    EXPECT_STREQ(m_app->GetProfileString("Options", "TemplatePath", "").GetString(),
                 (base + "templates/").GetString());
    EXPECT_STREQ(m_app->GetProfileString("Options\\Html", "ResourceHtmlPath", "").GetString(),
                 (base + "resources/html/").GetString());
    // These are only checked for being filled in, not for their exact values.
    for (const char* entry : {"ResourceImagePath", "ButtonPath", "TGRootPath", "ResourcePath",
                              "DefaultDirectory", "UserTemplatePath", "TempDirectory"})
        EXPECT_FALSE(m_app->GetProfileString("Options", entry, "").IsEmpty()) << entry;
    EXPECT_FALSE(m_app->GetProfileString("", "UserDataPath", "").IsEmpty());
    // The user's template folder must exist on disk afterwards, not just be named in the profile.
    EXPECT_TRUE(
        fs::is_directory(m_app->GetProfileString("Options", "UserTemplatePath", "").GetString()));

    // Paths the user set are kept.
    m_app->WriteProfileString("Options", "TemplatePath", "/my/templates/");
    // The second call finds the entry filled and must leave it alone, so an update of the program
    // does not undo the user's choice.
    m_app->UpdateRegistry();
    EXPECT_STREQ(m_app->GetProfileString("Options", "TemplatePath", "").GetString(),
                 "/my/templates/");
}

} // namespace
