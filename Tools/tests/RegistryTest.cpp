#include <Tools/Registry.h>

#include <unistd.h>
#include <winreg.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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
    static bool Exists(HKEY root, const char* path)
    {
        HKEY key = GetRegistryKey(root, path, KEY_READ);
        if (key)
            RegCloseKey(key);
        return key != nullptr;
    }
    static void SetDefault(const std::string& path, const std::string& text)
    {
        HKEY key = CreateRegistryKey(HKEY_CLASSES_ROOT, path.c_str(), KEY_ALL_ACCESS);
        ASSERT_NE(key, nullptr);
        RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>(text.size() + 1));
        RegCloseKey(key);
    }

    std::string m_dir = ::testing::TempDir() + "tools-registry-" + std::to_string(getpid());
};

TEST_F(RegistryTest, StringsCreateTheirKeysNumbersDoNot)
{
    char text[] = "Liberation Sans";
    EXPECT_EQ(SetRegistryInt(HKEY_CURRENT_USER, "Software/Maker/Product/Options", "Zoom", 150), 0);
    EXPECT_FALSE(Exists(HKEY_CURRENT_USER, "Software/Maker"));
    EXPECT_EQ(GetRegistryInt(HKEY_CURRENT_USER, "Software/Maker/Product/Options", "Zoom", 100),
              100u);

    EXPECT_EQ(SetRegistryString(HKEY_CURRENT_USER, "Software/Maker/Product/Options", "Font", text),
              15);
    EXPECT_EQ(SetRegistryInt(HKEY_CURRENT_USER, "Software/Maker/Product/Options", "Zoom", 150), 1);
    EXPECT_EQ(GetRegistryInt(HKEY_CURRENT_USER, "Software/Maker/Product/Options", "Zoom", 100),
              150u);

    char buffer[32];
    EXPECT_EQ(GetRegistryString(HKEY_CURRENT_USER, "Software/Maker/Product/Options", "Font", "x",
                                buffer, sizeof(buffer)),
              15);
    EXPECT_STREQ(buffer, "Liberation Sans");
    EXPECT_EQ(GetRegistryString(HKEY_CURRENT_USER, "Software/Maker/Product/Options", "Missing",
                                "Default text", buffer, 8),
              7);
    EXPECT_STREQ(buffer, "Default");
    EXPECT_EQ(GetRegistryString(HKEY_CURRENT_USER, "Software/Maker/Product/Options", "Font",
                                "Short", buffer, 6),
              5); // the value does not fit: the default does
    EXPECT_STREQ(buffer, "Short");
}

TEST_F(RegistryTest, TheProgramIsTheLongestExistingFileOfTheCommand)
{
    const std::string folder = m_dir + "/My Programs";
    std::filesystem::create_directories(folder);
    const std::string program = folder + "/viewer";
    std::ofstream(program) << "#!/bin/sh\n";
    SetDefault(".ndtest", "Nodara.Test");
    SetDefault(".ndplain", "Nodara.Plain");
    SetDefault(".ndfolder", "Nodara.Folder");
    SetDefault(".ndnone", "Nodara.None");
    SetDefault("Nodara.Test/shell/open/command", "\"" + program + "\" \"%1\"");
    SetDefault("Nodara.Plain/shell/open/command", program + " -view %1");
    SetDefault("Nodara.Folder/shell/open/command", folder + " %1");
    SetDefault("Nodara.None/shell/open/command", "notepad.exe %1");

    EXPECT_EQ(LookupExeFromExtention(".ndtest"), program.c_str());
    EXPECT_EQ(LookupExeFromExtention(".ndplain"), program.c_str());
    EXPECT_EQ(LookupExeFromExtention(".ndfolder"), ""); // a folder is no program
    EXPECT_EQ(LookupExeFromExtention(".ndnone"), "");
    EXPECT_EQ(LookupExeFromExtention(""), "");

    // An extension nobody registered opens with the desktop's opener.
    const std::string bin = m_dir + "/bin";
    std::filesystem::create_directories(bin);
    std::ofstream(bin + "/xdg-open") << "#!/bin/sh\n";
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", bin.c_str(), 1);
    const CString opener = LookupExeFromExtention(".unknown");
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(opener, (bin + "/xdg-open").c_str());
}

} // namespace
