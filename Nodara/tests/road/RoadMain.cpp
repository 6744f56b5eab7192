// The test program's entry: a private profile, then the application object started as the
// program's main starts it; the scenarios run from the program's own message loop once the
// main window is up, and the program is closed as a person closes it.

#include "Profile.h"
#include "Road.h"
#include "app/MindMapApp.h"

#include <afxwin.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <platform/DialogTest.h>

#include <cstdlib>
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

// A scenario that plays across runs of the program names the profile the runs share.
const char* SharedHome()
{
    const char* pszHome = std::getenv("NODARA_ROAD_HOME");
    return pszHome && *pszHome ? pszHome : nullptr;
}

// Runs on the program's loop: the welcome screen is closed as a person closes it, and the
// scenarios start once the main window is up and nothing else waits.
void CALLBACK StartWhenUp(HWND, UINT, UINT_PTR id, DWORD)
{
    CWnd* pMain = AfxGetMainWnd();
    if (g_ran || !road::MainWindowReady())
        return;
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
    return road::BinFolder();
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
    const char* pszShared = SharedHome();
    g_home = pszShared ? fs::path(pszShared)
                       : fs::temp_directory_path() / ("nodara-road-" + std::to_string(getpid()));
    road::MakeProfile(theApp, g_home, !pszShared);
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
