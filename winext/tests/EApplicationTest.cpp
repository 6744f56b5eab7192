#include <winext/EApplication.h>
#include <winext/Registry.h>

#include <mmsystem.h>
#include <unistd.h>
#include <winreg.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct PlayedSound
{
    std::string file;
    DWORD flags;
    bool operator==(const PlayedSound&) const = default;
};

void PrintTo(const PlayedSound& sound, std::ostream* os)
{
    *os << sound.file << " with flags " << std::hex << sound.flags;
}

std::vector<PlayedSound> g_played;

// Stands in for the layer's PlaySoundA, so that the tests see what the application asks to play.
extern "C" BOOL PlaySoundA(LPCSTR pszSound, HMODULE, DWORD fdwSound)
{
    g_played.push_back({pszSound ? pszSound : "(null)", fdwSound});
    return TRUE;
}

namespace {

class TestApplication : public EApplication
{
public:
    TestApplication()
        : EApplication("TestApp")
    {
        SetRegistryKey("TestMaker");
    }
    using EApplication::InitLanguageModule;
    HMODULE LanguageModule() const { return m_hLanguageModule; }
};

constexpr const char* kOptions = "Software/TestMaker/TestApp/Options";

class EApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_dir);
        setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
        platform::ResetRegistryForTests();
    }
    void TearDown() override
    {
        platform::ResetRegistryForTests();
        std::filesystem::remove_all(m_dir);
    }

    static HKEY Create(HKEY root, const char* path)
    {
        HKEY key = nullptr;
        EXPECT_EQ(
            RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        return key;
    }
    static void SetString(HKEY root, const char* path, const char* name, const char* text)
    {
        HKEY key = Create(root, path);
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                       static_cast<DWORD>(strlen(text) + 1));
        RegCloseKey(key);
    }
    static void SetInt(HKEY root, const char* path, const char* name, DWORD value)
    {
        HKEY key = Create(root, path);
        RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                       sizeof value);
        RegCloseKey(key);
    }

    // One folder per process: ctest runs the cases side by side.
    std::string m_dir = testing::TempDir() + "winextEApplicationTest-" + std::to_string(::getpid());
};

TEST_F(EApplicationTest, ProfileTextFallsBackToTheMachine)
{
    struct Case
    {
        const char* user;    // null: no value
        const char* machine; // null: no value
        const char* expected;
    };
    const Case cases[] = {
        {"mine", "theirs", "mine"}, {nullptr, "theirs", "theirs"}, {"", "theirs", "theirs"},
        {"", nullptr, "dflt"},      {nullptr, nullptr, "dflt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.user ? c.user : "(none)") << " / "
                                        << (c.machine ? c.machine : "(none)"));
        TearDown();
        SetUp();
        if (c.user)
            SetString(HKEY_CURRENT_USER, kOptions, "Entry", c.user);
        if (c.machine)
            SetString(HKEY_LOCAL_MACHINE, kOptions, "Entry", c.machine);
        TestApplication app;
        EXPECT_STREQ(app.GetProfileStringA("Options", "Entry", "dflt").GetString(), c.expected);
    }
}

TEST_F(EApplicationTest, ProfileNumberFallsBackToTheMachine)
{
    struct Case
    {
        std::optional<DWORD> user;
        std::optional<DWORD> machine;
        UINT expected;
    };
    const Case cases[] = {
        {7, 9, 7},
        {std::nullopt, 9, 9},
        {5, 9, 9}, // a user value equal to the default lets the machine's win
        {std::nullopt, std::nullopt, 5},
        {0, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.user.value_or(999) << " / " << c.machine.value_or(999));
        TearDown();
        SetUp();
        if (c.user)
            SetInt(HKEY_CURRENT_USER, kOptions, "Count", *c.user);
        if (c.machine)
            SetInt(HKEY_LOCAL_MACHINE, kOptions, "Count", *c.machine);
        TestApplication app;
        EXPECT_EQ(app.GetProfileIntA("Options", "Count", 5), c.expected);
    }
}

TEST_F(EApplicationTest, OverlongProfileTextCountsAsMissing)
{
    const std::string longest(3998, 'a'); // 3999 bytes with its zero
    SetString(HKEY_CURRENT_USER, kOptions, "Longest", longest.c_str());
    SetString(HKEY_CURRENT_USER, kOptions, "TooLong", std::string(3999, 'b').c_str());
    SetString(HKEY_LOCAL_MACHINE, kOptions, "TooLong", "machine");
    TestApplication app;
    EXPECT_EQ(std::string(app.GetProfileStringA("Options", "Longest", "").GetString()), longest);
    EXPECT_STREQ(app.GetProfileStringA("Options", "TooLong", "").GetString(), "machine");
}

TEST_F(EApplicationTest, WritesGoToTheUserOnly)
{
    TestApplication app;
    ASSERT_TRUE(app.WriteProfileString("Options", "Entry", "written"));
    ASSERT_TRUE(app.WriteProfileInt("Options", "Count", 42));
    EXPECT_STREQ(app.GetProfileString("Options", "Entry").GetString(), "written");
    EXPECT_EQ(app.GetProfileInt("Options", "Count", 0), 42u);

    char buffer[64];
    EXPECT_EQ(GetRegistryString(HKEY_CURRENT_USER, kOptions, "Entry", "", buffer, 64), 7);
    EXPECT_EQ(GetRegistryInt(HKEY_CURRENT_USER, kOptions, "Count", 0), 42u);
    EXPECT_EQ(GetRegistryKey(HKEY_LOCAL_MACHINE, "Software/TestMaker", KEY_READ), nullptr);
}

TEST_F(EApplicationTest, SectionsMayAddressDeeperKeys)
{
    SetString(HKEY_CURRENT_USER, "Software/TestMaker/TestApp/Bars/Main", "Visible", "yes");
    TestApplication app;
    EXPECT_STREQ(app.GetProfileStringA("Bars/Main", "Visible", "").GetString(), "yes");
}

TEST_F(EApplicationTest, AppRegEntryRedirectsTheProfile)
{
    SetString(HKEY_CURRENT_USER, "Software/TestMaker/Shared/Options", "Entry", "shared");
    TestApplication app;
    EXPECT_STREQ(app.GetProfileStringA("Options", "Entry", "").GetString(), "");
    app.SetAppRegEntry("Shared");
    EXPECT_STREQ(app.GetProfileStringA("Options", "Entry", "").GetString(), "shared");
    app.SetAppRegEntry(nullptr);
    EXPECT_STREQ(app.GetProfileStringA("Options", "Entry", "none").GetString(), "none");
}

TEST_F(EApplicationTest, ProfileKeyPrefersTheUser)
{
    TestApplication app;
    EXPECT_EQ(app.GetProfileKey("Options"), nullptr);

    SetString(HKEY_LOCAL_MACHINE, kOptions, "Entry", "machine");
    HKEY key = app.GetProfileKey("Options");
    ASSERT_NE(key, nullptr);
    char buffer[16] = {};
    DWORD size = sizeof buffer;
    EXPECT_EQ(
        RegQueryValueExA(key, "Entry", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
        ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "machine");
    RegCloseKey(key);

    SetString(HKEY_CURRENT_USER, kOptions, "Other", "user");
    key = app.GetProfileKey("Options");
    ASSERT_NE(key, nullptr);
    size = sizeof buffer;
    EXPECT_NE(
        RegQueryValueExA(key, "Entry", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
        ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(EApplicationTest, NoLanguageLoadsNothing)
{
    TestApplication app;
    EXPECT_STREQ(app.GetLanguageDir().GetString(), "");
    const HINSTANCE resources = AfxGetResourceHandle();
    app.InitLanguageModule("LwinextTest");
    EXPECT_EQ(app.LanguageModule(), nullptr);
    EXPECT_EQ(AfxGetResourceHandle(), resources);
}

TEST_F(EApplicationTest, LanguageLibraryServesTheResources)
{
    SetString(HKEY_CURRENT_USER, kOptions, "Language", "TestLanguage");
    const HINSTANCE resources = AfxGetResourceHandle();
    {
        TestApplication app;
        const CString folder = app.GetApplicationDir();
        ASSERT_FALSE(folder.IsEmpty());
        EXPECT_EQ(folder.Right(1), "/");
        EXPECT_STREQ(app.GetLanguageDir().GetString(), (folder + "LanTestLanguage").GetString());

        app.InitLanguageModule("LwinextTest");
        ASSERT_NE(app.LanguageModule(), nullptr);
        EXPECT_EQ(AfxGetResourceHandle(), app.LanguageModule());
        EXPECT_NE(GetProcAddress(app.LanguageModule(), "winextTestLanguageMarker"), nullptr);
    }
    // The library is gone with the application, and so is its hold on the resources.
    EXPECT_EQ(AfxGetResourceHandle(), resources);
}

TEST_F(EApplicationTest, MissingLanguageLibraryKeepsTheModulesResources)
{
    SetString(HKEY_LOCAL_MACHINE, kOptions, "Language", "Klingon");
    TestApplication app;
    const HINSTANCE resources = AfxGetResourceHandle();
    app.InitLanguageModule("LwinextTest");
    EXPECT_EQ(app.LanguageModule(), nullptr);
    EXPECT_EQ(AfxGetResourceHandle(), resources);
}

TEST_F(EApplicationTest, AcceleratorSwitchOffTranslatesNothing)
{
    TestApplication app;
    MSG msg{};
    msg.message = WM_KEYDOWN;
    app.EnableAccelerator(FALSE);
    EXPECT_FALSE(app.PreTranslateMessage(&msg));
}

TEST_F(EApplicationTest, SoundsComeFromTheUsersSchemeOfTheProfile)
{
    constexpr DWORD kPlayed = SND_FILENAME | SND_NOSTOP | SND_ASYNC;
    const char* kScheme = "AppEvents/Schemes/Apps/TestApp/Open/.current";
    struct Case
    {
        const char* name;
        const char* schemeKey; // null: no scheme at all
        const char* profile;   // null: the application's own name
        const char* event;
        DWORD flags;
        std::vector<PlayedSound> expected;
    };
    const Case cases[] = {
        {"no scheme", nullptr, nullptr, "Open", 0, {}},
        {"the event's file", kScheme, nullptr, "Open", 0, {{"/no.wav", kPlayed}}},
        {"the caller's flags join",
         kScheme,
         nullptr,
         "Open",
         SND_NODEFAULT,
         {{"/no.wav", kPlayed | SND_NODEFAULT}}},
        {"another event", kScheme, nullptr, "Close", 0, {}},
        {"no event", kScheme, nullptr, nullptr, 0, {}},
        {"the profile entry names the scheme",
         "AppEvents/Schemes/Apps/Other/Open/.current",
         "Other",
         "Open",
         0,
         {{"/no.wav", kPlayed}}},
        {"not the application's name then", kScheme, "Other", "Open", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's keys went to the user's file: an empty registry starts each case.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        platform::ResetRegistryForTests();
        if (c.schemeKey)
            SetString(HKEY_CURRENT_USER, c.schemeKey, "", "/no.wav");
        TestApplication app;
        if (c.profile)
            app.SetAppRegEntry(c.profile);
        g_played.clear();
        app.PlaySoundA(c.event, c.flags);
        EXPECT_EQ(g_played, c.expected);
    }
}

TEST_F(EApplicationTest, IsCreatableByClassName)
{
    CRuntimeClass* runtimeClass = RUNTIME_CLASS(EApplication);
    EXPECT_STREQ(runtimeClass->m_lpszClassName, "EApplication");
    EXPECT_TRUE(runtimeClass->IsDerivedFrom(RUNTIME_CLASS(CWinApp)));
}

} // namespace
