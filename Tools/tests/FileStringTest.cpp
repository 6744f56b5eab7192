#include <Tools/FileString.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(FileStringTest, SplitsPaths)
{
    struct Case
    {
        const char* path;
        const char* folder;
        const char* whole;
        const char* name;
        const char* ext;
    };
    const Case cases[] = {
        {"C:\\maps\\a.txt", "C:\\maps\\", "a.txt", "a", "txt"},
        {"c:\\a\\b", "c:\\a\\", "b", "b", ""},
        {"c:\\a.b\\c.txt", "c:\\a.b\\", "c.txt", "c", "txt"},
        {"/home/u/plan.v2.ndp", "/home/u/", "plan.v2.ndp", "plan.v2", "ndp"},
        {"maps/old\\x.", "maps/old\\", "x.", "x", ""},
        {"file", "", "file", "file", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_STREQ(CFileString::GetFilePath(c.path).GetString(), c.folder);
        EXPECT_STREQ(CFileString::GetHoleFileName(c.path).GetString(), c.whole);
        EXPECT_STREQ(CFileString::GetFileName(c.path).GetString(), c.name);
        EXPECT_STREQ(CFileString::GetFileExt(c.path).GetString(), c.ext);
    }
}

TEST(FileStringTest, IsFolder)
{
    const std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / "FileStringIsFolder";
    std::filesystem::create_directories(dir / "sub");
    const std::string file = (dir / "file.txt").string();
    FILE* f = fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);

    EXPECT_TRUE(CFileString::IsFolder("C:\\"));
    EXPECT_TRUE(CFileString::IsFolder("Q:/"));
    EXPECT_FALSE(CFileString::IsFolder("tmp"));
    EXPECT_FALSE(CFileString::IsFolder(""));
    EXPECT_TRUE(CFileString::IsFolder((dir / "sub").string().c_str()));
    EXPECT_TRUE(CFileString::IsFolder(((dir / "sub").string() + "/").c_str()));
    EXPECT_TRUE(CFileString::IsFolder(((dir / "sub").string() + "\\").c_str()));
    EXPECT_FALSE(CFileString::IsFolder(file.c_str()));
    EXPECT_FALSE(CFileString::IsFolder((dir / "missing").string().c_str()));
    std::filesystem::remove_all(dir);
}

TEST(FileStringTest, Remove1Folder)
{
    const std::pair<const char*, const char*> cases[] = {
        {"c:\\Maps\\old\\", "c:/Maps/"},
        {"c:\\maps\\old", "c:/maps/"},
        {"old\\", ""},
        {"c:\\", "c:/"},
        {"c:", "c:/"},
        {"/home/u//x/", "/home/u/"},
        {"/home/", "/"},
        {"/", "/"},
        {"", ""},
    };
    for (const auto& [given, expected] : cases) {
        SCOPED_TRACE(given);
        CString path(given);
        CFileString::Remove1Folder(path);
        EXPECT_STREQ(path.GetString(), expected);
    }
}

TEST(FileStringTest, GetRelativePath)
{
    struct Case
    {
        const char* folder;
        const char* base;
        const char* relative;
    };
    const Case cases[] = {
        {"C:\\Maps\\Pics\\", "c:\\maps\\docs\\", "../Pics/"},
        {"c:\\maps\\", "c:\\maps\\", ""},
        {"c:\\maps", "C:/Maps/", ""},
        {"D:\\X\\", "c:\\maps\\", "D:/X/"},
        {"c:\\abc\\x\\", "c:\\abd\\", "../abc/x/"},
        {"c:\\maps\\pics\\2024\\", "c:\\maps\\", "pics/2024/"},
        {"/home/u/maps/", "/home/u/maps/docs/old/", "../../"},
        {"/home/u/pics/", "/home/u/maps/", "../pics/"},
        {"/media/stick/", "/home/u/maps/", "../../../media/stick/"},
        {"/a/", "c:\\maps\\", "/a/"},
        {"c:", "c:\\maps\\", "../"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.folder << " against " << c.base);
        EXPECT_STREQ(CFileString::GetRelativePath(c.folder, c.base).GetString(), c.relative);
    }
}

TEST(FileStringTest, GetFixedPath)
{
    struct Case
    {
        const char* relative;
        const char* base;
        const char* fixed;
    };
    const Case cases[] = {
        {"..\\pics\\", "c:\\maps\\docs\\", "c:/maps/pics/"},
        {"..", "c:\\", "c:/"},
        {"..", "/", "/"},
        {"", "/home/u/maps", "/home/u/maps/"},
        {"pics", "", ""},
        {"d:\\x", "/home/u/maps/", "d:/x/"},
        {"/media/stick", "/home/u/maps/", "/media/stick/"},
        {"../../Pics//2024", "/home/u/Maps/docs/", "/home/u/Pics/2024/"},
        {"Pics\\2024\\", "/home/u/Maps/", "/home/u/Maps/Pics/2024/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.relative << " against " << c.base);
        EXPECT_STREQ(CFileString::GetFixedPath(c.relative, c.base).GetString(), c.fixed);
    }
}

TEST(FileStringTest, RelativePathResolvesBack)
{
    const char* folders[] = {"/home/u/maps/pics/", "/home/u/other/deep/er/", "/srv/x/"};
    const char* base = "/home/u/maps/docs/";
    for (const char* folder : folders) {
        SCOPED_TRACE(folder);
        const CString relative = CFileString::GetRelativePath(folder, base);
        EXPECT_STREQ(CFileString::GetFixedPath(relative, base).GetString(), folder);
    }
}

TEST(FileStringTest, LongAndShortNamesOfAMissingPathAreThePathItself)
{
    EXPECT_STREQ(CFileString::GetLongFileName("/no/such/file").GetString(), "/no/such/file");
    EXPECT_STREQ(CFileString::GetShortFileName("/no/such/file").GetString(), "/no/such/file");
}

} // namespace
