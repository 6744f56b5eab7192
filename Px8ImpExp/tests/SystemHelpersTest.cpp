#include "TempFolder.h"

#include <Px8ImpExp/SystemHelpers.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(SystemHelpers, HttpUrlsNeedMoreThanTheScheme)
{
    const std::pair<const char*, bool> cases[] = {{"http://x", true}, {"HTTP:x", true},
                                                  {"http:", false},   {"https:/x", false},
                                                  {"", false},        {nullptr, false}};
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text ? text : "null");
        EXPECT_EQ(pravex::IsHttpUrl(text), expected);
    }
}

TEST(SystemHelpers, FilesAndFoldersAreToldApart)
{
    px8test::TempFolder folder;
    std::ofstream(folder.Path("picture.bmp")) << "12345";
    std::filesystem::create_directory(folder.Path("sub"));
    const std::string longPath = folder.Get() + "/" + std::string(300, 'a');

    struct Case
    {
        std::string path;
        bool file;
        bool directory;
    };
    const Case cases[] = {
        {folder.Path("picture.bmp"), true, false},
        {folder.Path("sub"), false, true},
        {folder.Path("sub/"), false, true},
        {folder.Path("missing"), false, false},
        {"", false, false},
        {"\\", false, false},
        {longPath, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(pravex::FileExists(c.path.c_str()), c.file);
        EXPECT_EQ(pravex::DirectoryExists(c.path.c_str()), c.directory);
    }
    EXPECT_EQ(pravex::GetFileSizeByName(folder.Path("picture.bmp").c_str()), 5u);
    EXPECT_EQ(pravex::GetFileSizeByName(folder.Path("missing").c_str()), 0u);
    EXPECT_TRUE(pravex::IsDirectoryEmpty(folder.Path("sub").c_str()));
    EXPECT_FALSE(pravex::IsDirectoryEmpty(folder.Get().c_str()));
    EXPECT_TRUE(pravex::IsDirectoryEmpty(""));
}

TEST(SystemHelpers, TestingAFolderPathLeavesNothingBehind)
{
    px8test::TempFolder folder;
    std::ofstream(folder.Path("file")) << "x";
    const std::pair<std::string, bool> cases[] = {
        {folder.Path("a/b/c"), true},
        {folder.Path("a/b/c/"), true},
        {folder.Path("file/below"), false}, // a file is in the way
        {folder.Get(), true},
        {"\\rooted", false},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(pravex::CanCreateDirectoryPath(path.c_str()), expected);
        EXPECT_FALSE(std::filesystem::exists(folder.Path("a")));
    }
}

TEST(SystemHelpers, RegistryValuesAlongSlashSeparatedPaths)
{
    px8test::TempFolder config;
    setenv("XDG_CONFIG_HOME", config.Get().c_str(), 1);

    char buffer[8];
    EXPECT_EQ(pravex::GetRegistryString(HKEY_CURRENT_USER, "Px8/Test", "Name", "fallback", buffer,
                                        sizeof(buffer)),
              7); // the default, cut to the buffer
    EXPECT_STREQ(buffer, "fallbac");
    EXPECT_FALSE(pravex::SetRegistryInt(HKEY_CURRENT_USER, "Px8/Test", "Count", 3));
    EXPECT_EQ(pravex::SetRegistryString(HKEY_CURRENT_USER, "Px8/Test", "Name", "box"), 3);
    EXPECT_EQ(pravex::GetRegistryString(HKEY_CURRENT_USER, "Px8/Test", "Name", "fallback", buffer,
                                        sizeof(buffer)),
              3);
    EXPECT_STREQ(buffer, "box");
    EXPECT_TRUE(pravex::SetRegistryInt(HKEY_CURRENT_USER, "Px8/Test", "Count", 3));
    EXPECT_EQ(pravex::GetRegistryInt(HKEY_CURRENT_USER, "Px8/Test", "Count", 9), 3u);
    EXPECT_EQ(pravex::GetRegistryInt(HKEY_CURRENT_USER, "Px8/Other", "Count", 9), 9u);
    HKEY hKey = pravex::GetRegistryKey(HKEY_CURRENT_USER, "Px8/Test", KEY_READ);
    ASSERT_NE(hKey, nullptr);
    RegCloseKey(hKey);
}

} // namespace
