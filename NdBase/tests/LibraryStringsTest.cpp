#include <NdBase/ButtonObjectRes.h>
#include <NdBase/NdBaseApp.h>
#include <NdBase/TextObjectRes.h>

#include <unistd.h>
#include <winreg.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// The library's texts come from its own string table, or translated from a language module
// (LanTest/LNdBase beside the library, built for this test); what the module lacks stays in
// the library's language.
TEST(LibraryStrings, ALanguageModuleTranslatesTheLibrarysTexts)
{
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir())
                                      / ("ndbase-language-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    platform::ResetRegistryForTests();

    CButtonObjectRes button;
    CTextObjectRes hyperlink;
    EXPECT_STREQ(button.GetEvaluatedName(), "Button");
    EXPECT_STREQ(hyperlink.GetEvaluatedName(), "Hyperlink");

    // The library's module object is the current application while no program has one.
    auto* pApp = dynamic_cast<CNdBaseApp*>(AfxGetApp());
    ASSERT_NE(pApp, nullptr);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software/Tarnvale/Nodara 2.0 BE/Options", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const char* pszLanguage = "Test";
    RegSetValueExA(key, "Language", 0, REG_SZ, reinterpret_cast<const BYTE*>(pszLanguage),
                   static_cast<DWORD>(std::strlen(pszLanguage) + 1));
    RegCloseKey(key);
    ASSERT_TRUE(pApp->InitInstance());
    ASSERT_NE(pApp->GetLanguageModule(), nullptr);

    EXPECT_STREQ(button.GetEvaluatedName(), "Schaltfläche");
    EXPECT_STREQ(hyperlink.GetEvaluatedName(), "Hyperlink");

    platform::ResetRegistryForTests();
    std::filesystem::remove_all(dir);
}

} // namespace
