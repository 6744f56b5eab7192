#include "internal/VaultStrings.h"

#include <unistd.h>
#include <winreg.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

using namespace vault::internal;

class VaultStringsTest : public ::testing::Test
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

    static void SetLanguage(const char* pszLanguage)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software/Tarnvale/Nodara 2.0 BE/Options", 0,
                                  nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(key, "Language", 0, REG_SZ, reinterpret_cast<const BYTE*>(pszLanguage),
                       static_cast<DWORD>(std::strlen(pszLanguage) + 1));
        RegCloseKey(key);
    }

    const std::filesystem::path m_dir = std::filesystem::path(::testing::TempDir())
                                        / ("vault-language-" + std::to_string(::getpid()));
};

struct Expected
{
    UINT id;
    const char* english;
    const char* test; // as the test language module has it
};

const Expected kTexts[] = {
    {IDS_WARNING, "Warning!", "Warnung!"},
    {IDS_UNDO_DESCRIPTION_FAILED, "CUndoManager::GetUndoDescription failed!",
     "CUndoManager::GetUndoDescription failed!"},
    {IDS_REDO_DESCRIPTION_FAILED, "CUndoManager::GetRedoDescription failed!",
     "CUndoManager::GetRedoDescription failed!"},
    {999, "", ""},
};

// Without a language the texts are the library's own; a language module (LanTest/LVault
// beside the library, built for this test) translates what it has and leaves the rest in the
// library's language. A later change of the language is followed.
TEST_F(VaultStringsTest, ALanguageModuleTranslatesTheLibrarysTexts)
{
    for (const Expected& text : kTexts)
        EXPECT_STREQ(VaultString(text.id), text.english) << text.id;

    SetLanguage("Test");
    for (const Expected& text : kTexts)
        EXPECT_STREQ(VaultString(text.id), text.test) << text.id;

    // A language without a module of the library's leaves its own texts.
    SetLanguage("Missing");
    for (const Expected& text : kTexts)
        EXPECT_STREQ(VaultString(text.id), text.english) << text.id;
}

} // namespace
