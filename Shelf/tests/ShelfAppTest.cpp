/*
 * Checks that InitShelfModule makes CShelfApp keep the help context and write its profile strings
 * under the given program name, where plain registry calls find them.
 */
#include <Shelf/ShelfApp.h>

#include <unistd.h>
#include <winreg.h>

#include <gtest/gtest.h>

#include <filesystem>

// The program hands its own profile entry and help context to the library at start-up; the
// catalogue then reads and writes the program's profile.
TEST(ShelfAppTest, TheModuleSharesTheProgramsProfileAndKeepsItsHelpContext)
{
    // The process id keeps test programs that run at the same time out of each other's folder.
    const std::string dir = ::testing::TempDir() + "shelf-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    // The configuration folder is redirected before the registry is reset, and both come before
    // the first profile access.
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    platform::ResetRegistryForTests();

    CShelfApp* pApp = CShelfApp::GetThis();
    ASSERT_NE(pApp, nullptr);
    EXPECT_EQ(pApp->GetHelpContext(), 0);
    pApp->InitShelfModule("Nodara 2.0 QX", 32);
    EXPECT_EQ(pApp->GetHelpContext(), 32);

    pApp->WriteProfileString("Options", "ShelfUserPath", "/srv/media/");
    char value[64] = {};
    // Goes in as the room in value and comes back as the bytes written.
    DWORD size = sizeof value;
    HKEY hKey = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tarnvale\\Nodara 2.0 QX\\Options", 0,
                            KEY_READ, &hKey),
              ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExA(hKey, "ShelfUserPath", nullptr, nullptr,
                               reinterpret_cast<BYTE*>(value), &size),
              ERROR_SUCCESS);
    RegCloseKey(hKey);
    EXPECT_STREQ(value, "/srv/media/");
    EXPECT_FALSE(pApp->GetAppDataPath().IsEmpty());

    platform::ResetRegistryForTests();
    std::filesystem::remove_all(dir);
}
