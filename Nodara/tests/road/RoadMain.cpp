// The test program's entry: a private profile, then the application object started as the
// program's main starts it; the scenarios run from the program's own message loop once the
// main window is up, and the program is closed as a person closes it.

#include "Road.h"
#include "app/MindMapApp.h"

#include <afxwin.h>
#include <unistd.h>
#include <winreg.h>

#include <gtest/gtest.h>
#include <platform/DialogTest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

CMindMapApp theApp;

fs::path g_home;
fs::path g_pictures;
int g_result = 1;
bool g_ran = false;
std::vector<std::string> g_startQuestions;

fs::path ExeFolder()
{
    return fs::read_symlink("/proc/self/exe").parent_path();
}

// CTest names the programs' folder; run by hand, it sits beside the tests' folder.
fs::path BinFolder()
{
    const char* pszBin = std::getenv("NODARA_BIN_DIR");
    return fs::canonical(pszBin ? fs::path(pszBin) : ExeFolder() / "../bin");
}

// The headless display is a screen of a person's size (1600 x 1000), not the plugin's small
// default: a maximised window then has room beside the map's page, as on a desk.
void UseScreenOfADesk()
{
    const char* pszPlatform = std::getenv("QT_QPA_PLATFORM");
    if (!pszPlatform || std::string(pszPlatform) != "offscreen")
        return;
    const fs::path config = g_home / "screen.json";
    std::ofstream(config)
        << R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": false,
 "screens": [{"name": "Desk", "x": 0, "y": 0, "width": 1600, "height": 1000,
              "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.string()).c_str(), 1);
}

// A scenario that plays across runs of the program names the profile the runs share.
const char* SharedHome()
{
    const char* pszHome = std::getenv("NODARA_ROAD_HOME");
    return pszHome && *pszHome ? pszHome : nullptr;
}

void MakeProfile()
{
    if (const char* pszShared = SharedHome()) {
        g_home = pszShared;
    } else {
        g_home = fs::temp_directory_path() / ("nodara-road-" + std::to_string(getpid()));
        fs::remove_all(g_home);
    }
    for (const char* folder : {"config", "data", "runtime", "tmp", "Documents"})
        fs::create_directories(g_home / folder);
    fs::permissions(g_home / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    setenv("HOME", g_home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (g_home / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (g_home / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (g_home / "runtime").c_str(), 1);
    setenv("TMPDIR", (g_home / "tmp").c_str(), 1);
    platform::ResetRegistryForTests();
    UseScreenOfADesk();

    // What an installation's profile holds: the program's folder with its templates, resources
    // and lexicons (this test program lives in another folder), and no update check, for there
    // is no service to ask and its notice would wait for a click.
    theApp.SetRegistryKey(NODARA_REGISTRY_KEY);
    theApp.SetAppRegEntry(NODARA_PROFILE_ENTRY);
    const std::string bin = BinFolder().string() + "/";
    theApp.WriteProfileInt("AutoUpdate", "CheckInterval", 0);
    const struct
    {
        const char* section;
        const char* entry;
        std::string value;
    } paths[] = {
        {"Options", "TemplatePath", bin + "templates/"},
        {"Options", "ResourcePath", bin + "resources/"},
        {"Options", "ResourceImagePath", bin + "resources/img/"},
        {"Options", "ButtonPath", bin + "resources/img/Buttons/"},
        {"Options", "TGRootPath", bin + "TGTemplates/"},
        {"Options", "SourceAppData", bin + "UserData"},
        {"Options\\Html", "ResourceHtmlTemplatePath", bin + "resources/html/templates/"},
        {"Options\\Html", "ResourceHtmlImgPath", bin + "resources/html/img/"},
        {"Options\\Html", "ResourceHtmlPath", bin + "resources/html/"},
        {"SpellChecker", "MainLexPath", bin + "lex"},
    };
    for (const auto& path : paths)
        theApp.WriteProfileString(path.section, path.entry, path.value.c_str());
    // The help set beside the program, too.
    free(const_cast<char*>(theApp.m_pszHelpFilePath));
    theApp.m_pszHelpFilePath = strdup((bin + "Nodara.hlp").c_str());
}

// Runs on the program's loop: the welcome screen is closed as a person closes it, and the
// scenarios start once the main window is up and nothing else waits.
void CALLBACK StartWhenUp(HWND, UINT, UINT_PTR id, DWORD)
{
    CWnd* pMain = AfxGetMainWnd();
    HWND hActive = ::GetActiveWindow();
    if (!pMain || !pMain->IsWindowVisible() || g_ran)
        return;
    if (hActive && hActive != pMain->GetSafeHwnd()) {
        ::PostMessage(hActive, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    ::KillTimer(nullptr, id);
    g_ran = true;
    g_result = RUN_ALL_TESTS();
    pMain->PostMessage(WM_CLOSE);
}

} // namespace

namespace road {

CMindMapApp& App()
{
    return theApp;
}

const fs::path& Home()
{
    return g_home;
}

fs::path ProgramFolder()
{
    return BinFolder();
}

const fs::path& PicturesFolder()
{
    return g_pictures;
}

const std::vector<std::string>& StartQuestions()
{
    return g_startQuestions;
}

} // namespace road

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    // CTest runs the scenarios as programs side by side: each clears only its own pictures.
    g_pictures = ExeFolder() / "road-pngs";
    fs::create_directories(g_pictures);
    MakeProfile();
    // Whatever the program would ask a person in a message box is recorded by the scenarios;
    // here it is answered No, so nothing waits. A run that follows another one on a shared
    // profile answers Yes to what its start asks, and the scenario reads the questions.
    if (SharedHome())
        platform::SetMessageBoxHook([](HWND, const char* text, const char*, UINT) {
            g_startQuestions.emplace_back(text ? text : "");
            return IDYES;
        });
    else
        platform::SetMessageBoxHook([](HWND, const char* text, const char*, UINT) {
            ADD_FAILURE() << "message box: " << (text ? text : "");
            return IDNO;
        });
    ::SetTimer(nullptr, 0, 100, StartWhenUp);
    char* args[] = {argv[0], nullptr};
    platform::RunApplication(1, args);
    platform::SetMessageBoxHook({});
    if (!g_ran) {
        std::fprintf(stderr, "the program did not start up to its main window\n");
        return 1;
    }
    if (!SharedHome())
        fs::remove_all(g_home);
    return g_result;
}
