/*
 * Checks CWinApp: the names it derives from the program, its profile settings in an INI file or
 * the registry, its place as the current application, and how it opens help. The fixture points
 * XDG_CONFIG_HOME at a temporary folder, so settings are written there and not in the user's own
 * configuration. The help test replaces process-wide hooks to record what would be opened or
 * shown. Environment, hooks and resource handle outlive a single test, so whatever changes them
 * has to put them back.
 */
#include <afxwin.h>

#include <gtest/gtest.h>
#include <platform/DialogTest.h>
#include <platform/Paths.h>
#include <platform/ShellExecuteTest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string MakeTempFolder()
{
    // mkdtemp replaces the X characters in place, so it needs a writable string and not a literal.
    std::string pattern = ::testing::TempDir() + "nodara-winapp-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return ::testing::TempDir();
    return pattern;
}

// Follows the Linux link to the running executable. The default help path is expected in that same
// folder.
std::string ProgramFolder()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison in the caller.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class WinAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const char* old = getenv("XDG_CONFIG_HOME"))
            m_oldConfig = old;
        // The folder is switched before the registry is reset, so what the registry does after the
        // reset already sees the new location. TearDown keeps the same order.
        setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
        platform::ResetRegistryForTests();
    }
    void TearDown() override
    {
        if (m_oldConfig)
            setenv("XDG_CONFIG_HOME", m_oldConfig->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        platform::ResetRegistryForTests();
        std::filesystem::remove_all(m_dir);
    }

    // Initialised with the fixture object, before SetUp uses it. GoogleTest builds a new fixture
    // for each test, so settings do not carry over from one to the next.
    std::string m_dir = MakeTempFolder();
    // Tells a variable that was not set from one set to an empty value, so TearDown can restore
    // either.
    std::optional<std::string> m_oldConfig;
};

TEST_F(WinAppTest, NamesComeFromTheProgram)
{
    CWinApp app("Nodara");
    EXPECT_STREQ(app.m_pszAppName, "Nodara");
    // Taken from the executable, so these checks depend on the test binary being called mfcTests.
    EXPECT_STREQ(app.m_pszExeName, "mfcTests");
    EXPECT_STREQ(app.m_pszProfileName, "mfcTests.INI");
    EXPECT_EQ(app.m_pszRegistryKey, nullptr);
    EXPECT_TRUE(std::string(app.m_pszHelpFilePath).ends_with("/mfcTests.hlp"));
    EXPECT_EQ(app.m_hInstance, GetModuleHandle(nullptr));
    EXPECT_TRUE(app.IsKindOf(RUNTIME_CLASS(CWinApp)));
    // Without a name of its own the application uses that of the executable.
    CWinApp unnamed;
    EXPECT_STREQ(unnamed.m_pszAppName, "mfcTests");
}

TEST_F(WinAppTest, ProfileInAnIniFileWithoutARegistryKey)
{
    CWinApp app("Nodara");
    EXPECT_TRUE(app.WriteProfileString("Options", "Language", "English"));
    EXPECT_TRUE(app.WriteProfileInt("Options", "Zoom", -150));
    // In the INI file a byte becomes two letters from A to P, the low half first. 0x00 gives AA,
    // 0x1F gives P for 15 and B for 1, and 0xA5 gives F for 5 and K for 10, together AAPBFK.
    BYTE data[] = {0x00, 0x1F, 0xA5};
    EXPECT_TRUE(app.WriteProfileBinary("Window", "Placement", data, sizeof data));
    EXPECT_EQ(ReadText(m_dir + "/Nodara/mfcTests.INI"),
              "[Options]\nLanguage=English\nZoom=-150\n\n[Window]\nPlacement=AAPBFK\n");

    // Section and entry names are found whatever their case.
    EXPECT_EQ(app.GetProfileString("options", "language"), "English");
    EXPECT_EQ(app.GetProfileString("Options", "Missing", "dflt"), "dflt");
    EXPECT_EQ(app.GetProfileString("Options", "Missing"), "");
    // The reader returns an unsigned value, and the cast brings the stored -150 back.
    EXPECT_EQ(static_cast<int>(app.GetProfileInt("Options", "Zoom", 100)), -150);
    EXPECT_EQ(app.GetProfileInt("Options", "Missing", 7), 7u);
    LPBYTE back = nullptr;
    UINT bytes = 0;
    ASSERT_TRUE(app.GetProfileBinary("Window", "Placement", &back, &bytes));
    // The reader allocates the buffer and the caller must free it with delete[].
    std::unique_ptr<BYTE[]> owned(back);
    ASSERT_EQ(bytes, 3u);
    EXPECT_EQ(std::memcmp(back, data, 3), 0);

    // Z lies outside A to P, so decoding fails and back is set to null. The earlier buffer is
    // still held by owned.
    app.WriteProfileString("Window", "Broken", "AZ");
    EXPECT_FALSE(app.GetProfileBinary("Window", "Broken", &back, &bytes));
    EXPECT_EQ(back, nullptr);

    // A null value deletes the entry. A null entry name, further down, deletes the whole section.
    EXPECT_TRUE(app.WriteProfileString("Options", "Language", nullptr));
    EXPECT_EQ(app.GetProfileString("Options", "Language", "gone"), "gone");
    EXPECT_TRUE(app.WriteProfileString("Window", nullptr, nullptr));
    EXPECT_EQ(ReadText(m_dir + "/Nodara/mfcTests.INI"), "[Options]\nZoom=-150\n\n");
}

TEST_F(WinAppTest, ProfileInTheRegistryWithAKey)
{
    CWinApp app("Nodara");
    // Has to come before the first write, because it moves the profile from the INI file to the
    // registry. The profile name changes from a file name to the application name, which becomes
    // part of the key path.
    app.SetRegistryKey("Maker");
    EXPECT_STREQ(app.m_pszRegistryKey, "Maker");
    EXPECT_STREQ(app.m_pszProfileName, "Nodara");

    EXPECT_TRUE(app.WriteProfileString("Options", "Language", "English"));
    EXPECT_TRUE(app.WriteProfileInt("Options", "Zoom", 150));
    BYTE data[] = {1, 2, 3, 4};
    // The slash separates keys: the section is opened below as Window\Main, so Window gains a
    // subkey.
    EXPECT_TRUE(app.WriteProfileBinary("Window/Main", "Placement", data, sizeof data));

    HKEY key;
    ASSERT_EQ(
        RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Maker\\Nodara\\Options", 0, KEY_READ, &key),
        ERROR_SUCCESS);
    DWORD type = 0, size = 0;
    // With a null data pointer the call reports type and size alone. The 8 bytes are the seven
    // letters of English and the terminating zero.
    EXPECT_EQ(RegQueryValueEx(key, "Language", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(RegQueryValueEx(key, "Zoom", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    RegCloseKey(key);
    ASSERT_EQ(
        RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Maker\\Nodara\\Window\\Main", 0, KEY_READ, &key),
        ERROR_SUCCESS);
    RegCloseKey(key);

    EXPECT_EQ(app.GetProfileString("Options", "Language"), "English");
    EXPECT_EQ(app.GetProfileInt("Options", "Zoom", 0), 150u);
    // A value of the wrong type reads as missing.
    EXPECT_EQ(app.GetProfileInt("Options", "Language", 9), 9u);
    EXPECT_EQ(app.GetProfileString("Options", "Zoom", "text"), "text");
    LPBYTE back = nullptr;
    UINT bytes = 0;
    ASSERT_TRUE(app.GetProfileBinary("Window/Main", "Placement", &back, &bytes));
    std::unique_ptr<BYTE[]> owned(back);
    EXPECT_EQ(bytes, 4u);
    EXPECT_EQ(back[3], 4);

    EXPECT_TRUE(app.WriteProfileString("Options", "Language", nullptr));
    EXPECT_EQ(app.GetProfileString("Options", "Language", "gone"), "gone");
    EXPECT_FALSE(app.WriteProfileString("Window", nullptr, nullptr)); // has a subkey
    HKEY appKey = app.GetAppRegistryKey();
    ASSERT_NE(appKey, nullptr);
    // Removes the key with its subkeys, which deleting the section could not do. The handle from
    // GetAppRegistryKey is the caller's to close.
    EXPECT_EQ(app.DelRegTree(appKey, "Window"), ERROR_SUCCESS);
    RegCloseKey(appKey);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Maker\\Nodara\\Window", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
}

class CProfileWithFallback : public CWinApp
{
public:
    CProfileWithFallback()
        : CWinApp("Fallback")
    {}
    // The override carries the A suffix while callers write GetProfileString. The test below makes
    // sure that the plain name still reaches it, through a base reference too.
    CString GetProfileStringA(LPCTSTR, LPCTSTR, LPCTSTR) override { return "overridden"; }
};

TEST_F(WinAppTest, DerivedProfileReadersAreReachedThroughThePlainNames)
{
    CProfileWithFallback app;
    EXPECT_EQ(app.GetProfileString("a", "b"), "overridden");
    CWinApp& base = app;
    EXPECT_EQ(base.GetProfileString("a", "b"), "overridden");
}

TEST_F(WinAppTest, AfxGetAppFollowsTheProgramsApplication)
{
    // Expects that no application object is alive, so a global CWinApp in the test program would
    // break this test.
    EXPECT_EQ(AfxGetApp(), nullptr);
    {
        CWinApp first("First");
        EXPECT_EQ(AfxGetApp(), &first);
        EXPECT_STREQ(AfxGetAppName(), "First");
        {
            CWinApp second("Second");
            EXPECT_EQ(AfxGetApp(), &second);
        }
        // Destroying the newer application makes the earlier one current again, so nested objects
        // behave like a stack.
        EXPECT_EQ(AfxGetApp(), &first);
        EXPECT_EQ(AfxGetInstanceHandle(), first.m_hInstance);
        EXPECT_EQ(AfxGetResourceHandle(), first.m_hInstance);
        // Not a real module. The value is stored and compared, not used to load anything.
        const HINSTANCE other = reinterpret_cast<HINSTANCE>(0x1234);
        AfxSetResourceHandle(other);
        EXPECT_EQ(AfxGetResourceHandle(), other);
        // The resource handle is shared by the process, so the made-up value must not remain for
        // later tests.
        AfxSetResourceHandle(nullptr);
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
}

TEST_F(WinAppTest, HtmlHelpOpensTheTopicsPageOrElseTheContents)
{
    CWinApp app("Nodara");
    app.EnableHtmlHelp();
    EXPECT_EQ(std::string(app.m_pszHelpFilePath), ProgramFolder() + "/mfcTests.hlp");

    // The help set of this test beside its help file: a contents page and the page of topic 9.
    const std::string help = m_dir + "/help";
    std::filesystem::create_directories(help);
    std::ofstream(help + "/index.html") << "<title>Contents</title>";
    std::ofstream(help + "/9.html") << "<title>Nine</title>";
    free(const_cast<LPTSTR>(app.m_pszHelpFilePath));
    // The member is a malloc-style string, so the old one is released with free and the new one
    // made with strdup. The help folder is looked for beside this path, which is how the pages
    // created above are found.
    app.m_pszHelpFilePath = strdup((m_dir + "/mfcTests.hlp").c_str());

    std::vector<std::string> opened;
    // Returning true reports a successful start without opening anything. Both hooks capture local
    // variables by reference and must be removed before the test ends.
    platform::SetShellExecuteHook([&](const platform::ShellExecuteRequest& request) {
        opened.push_back(request.file);
        return true;
    });
    std::vector<std::string> boxes;
    platform::SetMessageBoxHook([&](HWND, const char* text, const char*, UINT) {
        boxes.emplace_back(text ? text : "");
        return IDOK;
    });
    const struct
    {
        DWORD_PTR context;
        UINT command;
        const char* page; // nullptr: nothing opens
    } cases[] = {
        {9, 0x0001 /* HELP_CONTEXT */, "9.html"},
        {9, 0x000F /* HH_HELP_CONTEXT */, "9.html"},
        {9, 0x0008 /* HELP_CONTEXTPOPUP */, "9.html"},
        {77, 0x0001, "index.html"}, // no page of its own
        {0, 0x0001, "index.html"},
        {9, 0x000B /* HELP_FINDER */, "index.html"},
        {9, 0x0003 /* HELP_CONTENTS */, "index.html"},
        {9, 0x0002 /* HELP_QUIT */, nullptr},
    };
    // Topic 9 has its own page, while 77 and 0 fall back to the contents page. The finder and
    // contents commands open the contents even for topic 9, and quitting opens nothing.
    for (const auto& one : cases) {
        opened.clear();
        app.WinHelp(one.context, one.command);
        if (one.page)
            EXPECT_EQ(opened, std::vector<std::string>{help + "/" + one.page})
                << one.context << " " << one.command;
        else
            EXPECT_TRUE(opened.empty()) << one.command;
    }
    app.HtmlHelp(9);
    EXPECT_EQ(opened.back(), help + "/9.html");
    EXPECT_TRUE(boxes.empty());

    // Without a help set installed nothing starts, and the person is told.
    platform::SetShellExecuteHook({});
    // The message box hook is still in place, so the failure text is recorded instead of shown.
    std::filesystem::remove_all(help);
    app.WinHelp(9);
    EXPECT_EQ(boxes, std::vector<std::string>{"Failed to launch help."});
    platform::SetMessageBoxHook({});
}

} // namespace
