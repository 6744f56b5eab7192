#include "Profile.h"

#include "app/MindMapApp.h"

#include <afxwin.h>
#include <winreg.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The headless display is a screen of a person's size (1600 x 1000), not the plugin's small
// default: a maximised window then has room beside the map's page, as on a desk.
void UseScreenOfADesk(const fs::path& home)
{
    const char* pszPlatform = std::getenv("QT_QPA_PLATFORM");
    if (!pszPlatform || std::string(pszPlatform) != "offscreen")
        return;
    const fs::path config = home / "screen.json";
    std::ofstream(config)
        << R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": false,
 "screens": [{"name": "Desk", "x": 0, "y": 0, "width": 1600, "height": 1000,
              "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.string()).c_str(), 1);
}

} // namespace

namespace road {

// CTest names the programs' folder; run by hand, it sits beside the caller's folder.
fs::path BinFolder()
{
    const char* pszBin = std::getenv("NODARA_BIN_DIR");
    return fs::canonical(pszBin ? fs::path(pszBin)
                                : fs::read_symlink("/proc/self/exe").parent_path() / "../bin");
}

void MakeProfile(CMindMapApp& app, const fs::path& home, bool bFresh)
{
    if (bFresh)
        fs::remove_all(home);
    for (const char* folder : {"config", "data", "runtime", "tmp", "Documents"})
        fs::create_directories(home / folder);
    fs::permissions(home / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
    setenv("TMPDIR", (home / "tmp").c_str(), 1);
    platform::ResetRegistryForTests();
    UseScreenOfADesk(home);

    // What an installation's profile holds: the program's folder with its templates, resources
    // and lexicons (the caller lives in another folder), and no update check, for there is no
    // service to ask and its notice would wait for a click.
    app.SetRegistryKey(NODARA_REGISTRY_KEY);
    app.SetAppRegEntry(NODARA_PROFILE_ENTRY);
    const std::string bin = road::BinFolder().string() + "/";
    app.WriteProfileInt("AutoUpdate", "CheckInterval", 0);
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
        {"Options", "DefTemplateGeneratorFile", bin + "TGTemplates/Business/Harbour.tdf"},
        {"Options", "SourceAppData", bin + "UserData"},
        {"Options\\Html", "ResourceHtmlTemplatePath", bin + "resources/html/templates/"},
        {"Options\\Html", "ResourceHtmlImgPath", bin + "resources/html/img/"},
        {"Options\\Html", "ResourceHtmlPath", bin + "resources/html/"},
        {"SpellChecker", "MainLexPath", bin + "lex"},
    };
    for (const auto& path : paths)
        app.WriteProfileString(path.section, path.entry, path.value.c_str());
    // The help set beside the program, too.
    free(const_cast<char*>(app.m_pszHelpFilePath));
    app.m_pszHelpFilePath = strdup((bin + "Nodara.hlp").c_str());
}

bool MainWindowReady()
{
    CWnd* pMain = AfxGetMainWnd();
    HWND hActive = ::GetActiveWindow();
    if (!pMain || !pMain->IsWindowVisible())
        return false;
    if (hActive && hActive != pMain->GetSafeHwnd()) {
        ::PostMessage(hActive, WM_COMMAND, IDCANCEL, 0);
        return false;
    }
    return true;
}

} // namespace road
