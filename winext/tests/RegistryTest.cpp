#include <winext/Registry.h>

#include <unistd.h>
#include <winreg.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class RegistryTest : public ::testing::Test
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

    static void SetString(const char* path, const char* name, const char* text)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                       static_cast<DWORD>(strlen(text) + 1));
        RegCloseKey(key);
    }

    // One folder per process: ctest runs the cases side by side.
    std::string m_dir = testing::TempDir() + "winextRegistryTest-" + std::to_string(::getpid());
};

TEST_F(RegistryTest, OpensAPathLevelByLevel)
{
    SetString("Software\\Maker\\Product\\Options", "x", "1");
    HKEY key = GetRegistryKey(HKEY_CURRENT_USER, "Software/Maker/Product/Options", KEY_READ);
    ASSERT_NE(key, nullptr);
    RegCloseKey(key);
    EXPECT_EQ(GetRegistryKey(HKEY_CURRENT_USER, "Software/Maker/Missing/Options", KEY_READ),
              nullptr);
    EXPECT_EQ(GetRegistryKey(HKEY_CURRENT_USER, nullptr, KEY_READ), nullptr);
}

TEST_F(RegistryTest, StringsFallBackToTheDefaultCutToFit)
{
    SetString("Software/Maker", "Name", "Value");
    struct Case
    {
        const char* path;
        const char* value;
        const char* defaultText;
        int size;
        const char* expected;
    };
    const Case cases[] = {
        {"Software/Maker", "Name", "dflt", 64, "Value"},
        {"Software/Maker", "Missing", "dflt", 64, "dflt"},
        {"Software/None", "Name", "dflt", 64, "dflt"},
        {"Software/Maker", "Name", "dflt", 6, "Value"}, // exactly with its zero
        {"Software/Maker", "Name", "dflt", 5, "dflt"},  // does not fit: the default
        {"Software/Maker", "Name", "default", 5, "defa"},
        {"Software/Maker", "Missing", nullptr, 8, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path << " " << c.value << " " << c.size);
        char buffer[64];
        memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(
            GetRegistryString(HKEY_CURRENT_USER, c.path, c.value, c.defaultText, buffer, c.size),
            static_cast<int>(strlen(c.expected)));
        EXPECT_STREQ(buffer, c.expected);
    }
    EXPECT_EQ(GetRegistryString(HKEY_CURRENT_USER, "Software/Maker", "Name", "d", nullptr, 4), 0);
}

TEST_F(RegistryTest, NumbersFallBackToTheDefault)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software/Maker", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD value = 0xDEADBEEF;
    RegSetValueExA(key, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
    SetString("Software/Maker", "Long", "longer than four bytes");

    EXPECT_EQ(GetRegistryInt(HKEY_CURRENT_USER, "Software/Maker", "Count", 7), 0xDEADBEEFu);
    EXPECT_EQ(GetRegistryInt(HKEY_CURRENT_USER, "Software/Maker", "Missing", 7), 7u);
    EXPECT_EQ(GetRegistryInt(HKEY_CURRENT_USER, "Software/None", "Count", 7), 7u);
    EXPECT_EQ(GetRegistryInt(HKEY_CURRENT_USER, "Software/Maker", "Long", 7), 7u);
}

} // namespace
