/*
 * Checks the shell's path, string and file functions with both drive-letter and slash-rooted
 * paths, on a system whose own separator is the forward slash. The string tests mostly run tables
 * of inputs and expected results and touch no files. The file tests share a fixture that gives
 * each test a temporary folder, and compare what is on disk after a call with what the call
 * returned. The progress test also installs a window hook, which reports through globals that the
 * test fills in before each operation and reads after it.
 */
#include "ScopedEnv.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <platform/Paths.h>
#include <platform/WindowTest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>

namespace {

std::string MakePathApiTempFolder()
{
    // mkdtemp replaces the six X's inside this string and creates the folder, so the string itself
    // becomes the result.
    std::string pattern = ::testing::TempDir() + "nodara-paths-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return ::testing::TempDir();
    return pattern;
}

// Runs an in-place path function on a MAX_PATH copy of input.
std::string InPlace(const char* input, const std::function<void(char*)>& f)
{
    // Some of these functions lengthen the string and are given no size, so the buffer has the
    // full MAX_PATH they count on. The result is copied into a string before the buffer goes out
    // of scope.
    char buffer[MAX_PATH];
    std::snprintf(buffer, sizeof buffer, "%s", input);
    f(buffer);
    return buffer;
}

TEST(PathApi, InPlaceEdits)
{
    // The function type returns void, so functions that return a pointer or a BOOL fit in the same
    // table and their results are dropped. Edited drive paths come back with forward slashes, as
    // in C:/maps, while AddBackslash leaves a path that already ends in a separator as it was.
    // MakePretty lowers only a path that is all upper case: /Maps/PLAN has small letters and
    // stays.
    const struct
    {
        const char* what;
        const char* input;
        std::function<void(char*)> f;
        const char* expected;
    } cases[] = {
        {"RemoveFileSpec", "C:\\maps\\plan.ndp", PathRemoveFileSpec, "C:/maps"},
        {"RemoveFileSpec", "/maps/", PathRemoveFileSpec, "/maps"},
        {"RemoveFileSpec", "/plan.ndp", PathRemoveFileSpec, "/"},
        {"RemoveFileSpec", "plan.ndp", PathRemoveFileSpec, ""},
        {"RemoveExtension", "/a.b/plan.ndp", PathRemoveExtension, "/a.b/plan"},
        {"RemoveExtension", "/a.b/plan", PathRemoveExtension, "/a.b/plan"},
        {"RenameExtension", "/m/plan.ndp", [](char* p) { PathRenameExtension(p, ".ndt"); },
         "/m/plan.ndt"},
        {"AddExtension", "/m/plan", [](char* p) { PathAddExtension(p, ".ndp"); }, "/m/plan.ndp"},
        {"AddExtension", "/m/plan.txt", [](char* p) { PathAddExtension(p, ".ndp"); },
         "/m/plan.txt"},
        {"AddBackslash", "/m", PathAddBackslash, "/m/"},
        {"AddBackslash", "C:\\m\\", PathAddBackslash, "C:\\m\\"},
        {"RemoveBackslash", "/m/", PathRemoveBackslash, "/m"},
        {"RemoveBackslash", "/", PathRemoveBackslash, "/"},
        {"StripPath", "C:\\maps\\plan.ndp", PathStripPath, "plan.ndp"},
        {"StripToRoot", "/maps/plan.ndp", PathStripToRoot, "/"},
        {"StripToRoot", "C:\\maps", PathStripToRoot, "C:/"},
        {"QuoteSpaces", "/my maps/a", PathQuoteSpaces, "\"/my maps/a\""},
        {"QuoteSpaces", "/maps/a", PathQuoteSpaces, "/maps/a"},
        {"UnquoteSpaces", "\"/my maps/a\"", PathUnquoteSpaces, "/my maps/a"},
        {"RemoveArgs", "\"/my app/run\" -x file", PathRemoveArgs, "\"/my app/run\""},
        {"RemoveBlanks", "  /a b  ", PathRemoveBlanks, "/a b"},
        {"MakePretty", "C:\\MAPS\\PLAN.NDP", PathMakePretty, "c:\\maps\\plan.ndp"},
        {"MakePretty", "/Maps/PLAN", PathMakePretty, "/Maps/PLAN"},
        {"Trim", "--x--", [](char* p) { StrTrim(p, "-"); }, "x"},
    };
    for (const auto& c : cases) {
        // Several rows share a function name, so the input is added to tell a failing row from its
        // neighbours.
        SCOPED_TRACE(std::string(c.what) + " " + c.input);
        EXPECT_EQ(InPlace(c.input, c.f), c.expected);
    }
}

TEST(PathApi, CombineAppendAndCanonicalize)
{
    // The parts are joined, separators turned into slashes and dots resolved: /maps/old with
    // ..\plan.ndp becomes /maps/old/../plan.ndp and then /maps/plan.ndp. A file part with a root
    // of its own replaces the folder. In a relative path, a .. with nothing left to remove is
    // kept: in rel/../../x the first one removes rel and the second stays, giving ../x.
    const struct
    {
        const char* dir;
        const char* file;
        const char* expected;
    } combine[] = {
        {"C:\\maps", "plan.ndp", "C:/maps/plan.ndp"},
        {"/maps/", "sub\\plan.ndp", "/maps/sub/plan.ndp"},
        {"/maps/old", "..\\plan.ndp", "/maps/plan.ndp"},
        {"/maps", "/other/plan.ndp", "/other/plan.ndp"},
        {"/maps", "./a/./b/..", "/maps/a"},
        {"rel", "../../x", "../x"},
    };
    for (const auto& c : combine) {
        SCOPED_TRACE(std::string(c.dir) + " + " + c.file);
        char buffer[MAX_PATH];
        ASSERT_NE(PathCombine(buffer, c.dir, c.file), nullptr);
        EXPECT_STREQ(buffer, c.expected);
    }
    char path[MAX_PATH] = "/maps";
    // PathAppend takes a leading separator as part of the join, where PathCombine above lets a
    // rooted name replace the folder.
    ASSERT_TRUE(PathAppend(path, "\\plan.ndp"));
    EXPECT_STREQ(path, "/maps/plan.ndp");
    // MAX_PATH characters leave no room for the folder or the terminating zero. The call must fail
    // and leave the path as it was, not cut short.
    const std::string longName(MAX_PATH, 'x');
    EXPECT_FALSE(PathAppend(path, longName.c_str()));
    EXPECT_STREQ(path, "/maps/plan.ndp");
    char canonical[MAX_PATH];
    // Under a root, extra .. parts are dropped: two of the three climb from /a/b to the root and
    // the third has no effect.
    ASSERT_TRUE(PathCanonicalize(canonical, "/a/b/../../../c"));
    EXPECT_STREQ(canonical, "/c");
}

TEST(PathApi, QueriesPointIntoTheInput)
{
    // These functions return pointers into the string they are given, so separators are not
    // converted. Only the last dot of the file name starts the extension, not the one in maps.v1
    // or in plan.final.
    const char* path = "C:\\maps.v1\\plan.final.ndp";
    EXPECT_STREQ(PathFindFileName(path), "plan.final.ndp");
    EXPECT_STREQ(PathFindExtension(path), ".ndp");
    EXPECT_STREQ(PathFindExtension("/maps.v1/plan"), "");
    EXPECT_STREQ(PathFindExtension("/a/file.tx t"), "");
    // A trailing separator stays with the last part instead of leaving nothing after it.
    EXPECT_STREQ(PathFindFileName("/a/b/"), "b/");
    EXPECT_STREQ(PathSkipRoot("/maps/a"), "maps/a");
    // Without a root there is nothing to skip, which is reported as null rather than as the path
    // itself.
    EXPECT_EQ(PathSkipRoot("maps/a"), nullptr);
    EXPECT_STREQ(PathGetArgs("\"/my app/run\" -x file"), "-x file");
    EXPECT_STREQ(PathGetArgs("run"), "");

    // Both kinds of leading separator and a drive letter make a path absolute.
    const std::pair<const char*, bool> relative[] = {
        {"maps/a", true}, {"/maps", false}, {"\\maps", false}, {"C:\\maps", false}, {"", true}};
    // Comparing with FALSE turns the BOOL into a bool, since any nonzero value means true.
    for (const auto& [p, expected] : relative)
        EXPECT_EQ(PathIsRelative(p) != FALSE, expected) << p;
    // A server and share together count as a root, just as a drive with its separator does.
    const std::pair<const char*, bool> roots[] = {
        {"/", true}, {"C:\\", true}, {"\\\\server\\share", true}, {"/maps", false}, {"", false}};
    for (const auto& [p, expected] : roots)
        EXPECT_EQ(PathIsRoot(p) != FALSE, expected) << p;
    // A drive letter and colon look like a short URL scheme, so that case is checked as well.
    const std::pair<const char*, bool> urls[] = {{"http://x.org/a", true},
                                                 {"mailto:someone@x.org", true},
                                                 {"C:\\maps", false},
                                                 {"/maps", false}};
    for (const auto& [p, expected] : urls)
        EXPECT_EQ(PathIsURL(p) != FALSE, expected) << p;
    // Patterns are separated by semicolons, one match is enough, and case is ignored.
    EXPECT_TRUE(PathMatchSpec("/maps/Plan.NDP", "*.txt;*.ndp"));
    // By the Windows convention *.* matches every name, even one without a dot.
    EXPECT_TRUE(PathMatchSpec("/maps/README", "*.*"));
    EXPECT_FALSE(PathMatchSpec("/maps/plan.ndt", "*.ndp"));
    EXPECT_TRUE(PathIsSameRoot("/a", "\\b"));
    EXPECT_FALSE(PathIsSameRoot("C:\\a", "D:\\a"));
}

TEST(PathApi, RelativeAndCommonPaths)
{
    // The attribute says whether the last part of the starting path is a file to leave out. With
    // plan.ndp as a file the start is /maps/a, so one step up gives ../b/img.png. With /maps/a as
    // a directory the start is that folder itself, hence ./img.png. The drive paths are compared
    // without regard to case.
    const struct
    {
        const char* from;
        DWORD fromAttr;
        const char* to;
        const char* expected;
    } cases[] = {
        {"/maps/a/plan.ndp", FILE_ATTRIBUTE_NORMAL, "/maps/b/img.png", "../b/img.png"},
        {"/maps/a", FILE_ATTRIBUTE_DIRECTORY, "/maps/a/img.png", "./img.png"},
        {"C:\\Maps\\a\\", FILE_ATTRIBUTE_DIRECTORY, "c:\\maps\\b\\c.png", "../b/c.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        char buffer[MAX_PATH];
        ASSERT_TRUE(PathRelativePathTo(buffer, c.from, c.fromAttr, c.to, FILE_ATTRIBUTE_NORMAL));
        EXPECT_STREQ(buffer, c.expected);
    }
    char buffer[MAX_PATH];
    // No relative path leads from one drive to another, so the call fails.
    EXPECT_FALSE(PathRelativePathTo(buffer, "C:\\a", FILE_ATTRIBUTE_DIRECTORY, "D:\\b", 0));
    // The prefix ends at a whole part: ab and ac share a letter but do not count, which leaves
    // C:/maps with 7 characters. The letters' case is taken from the first path.
    EXPECT_EQ(PathCommonPrefix("C:\\maps\\ab\\x", "c:\\Maps\\ac", buffer), 7);
    EXPECT_STREQ(buffer, "C:/maps");
    // The root alone counts as a common prefix of one character.
    EXPECT_EQ(PathCommonPrefix("/x", "/y", buffer), 1);
    EXPECT_EQ(PathCommonPrefix("a", "b", buffer), 0);
}

TEST(PathApi, CompactPathKeepsTheFileName)
{
    // The size includes the terminating zero. With 20, the 9 characters of /plan.ndp and 3 dots
    // leave 7 for the start, /home/u, which makes 19 and the zero. When the name itself does not
    // fit, it is cut instead: 6 characters and 3 dots for a size of 10.
    const struct
    {
        const char* path;
        UINT size;
        const char* expected;
    } cases[] = {
        {"/short.ndp", 20, "/short.ndp"},
        {"/home/user/maps/project/plan.ndp", 20, "/home/u.../plan.ndp"},
        {"/home/user/maps/a-very-long-name.ndp", 10, "a-very..."},
        {"/home/x.ndp", 3, ".."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        char buffer[MAX_PATH];
        ASSERT_TRUE(PathCompactPathEx(buffer, c.path, c.size, 0));
        EXPECT_STREQ(buffer, c.expected);
        EXPECT_LT(std::strlen(buffer), c.size);
    }
}

TEST(PathApi, ShellStrings)
{
    EXPECT_EQ(StrCmpI("Plan", "PLAN"), 0);
    EXPECT_LT(StrCmpI("a", "B"), 0);
    // Only the first four characters are compared, so the differing fifth does not matter.
    EXPECT_EQ(StrCmpNI("PlanA", "planB", 4), 0);
    EXPECT_STREQ(StrStrI("My Plan", "plan"), "Plan");
    EXPECT_EQ(StrStrI("My Plan", "x"), nullptr);
    const char* text = "a/b/c";
    EXPECT_EQ(StrChr(text, '/'), text + 1);
    EXPECT_EQ(StrRChr(text, nullptr, '/'), text + 3);
    // The end pointer is exclusive: the slash at index 3 lies on it and is passed over, so the one
    // at index 1 is found.
    EXPECT_EQ(StrRChr(text, text + 3, '/'), text + 1);
    LPSTR copy = StrDup("Plan");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "Plan");
    // The copy belongs to the caller and is freed with LocalFree, not with free or delete.
    LocalFree(copy);
    EXPECT_EQ(StrToInt("-42abc"), -42);
    EXPECT_EQ(StrToInt("x"), 0);
    // Three digits are shown and the rest is cut off, not rounded: 2047 / 1024 is 1.999 and gives
    // 1.99 KB, and 2400016 bytes are 2.288 MB and give 2.28 MB.
    const std::pair<LONGLONG, const char*> sizes[] = {
        {532, "532 bytes"},
        {1340, "1.30 KB"},
        {2047, "1.99 KB"},
        {2400016, "2.28 MB"},
        {25 * 1024 * 1024, "25.0 MB"},
        {1LL << 40, "1.00 TB"},
    };
    for (const auto& [bytes, expected] : sizes) {
        char buffer[32];
        EXPECT_STREQ(StrFormatByteSize64A(bytes, buffer, sizeof buffer), expected) << bytes;
    }
}

TEST(PathApi, SplitAndMakePath)
{
    char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
    // The drive keeps its colon, the folder keeps the separators at both ends, and the extension
    // starts at the last dot and includes it.
    _splitpath("C:\\maps\\v1\\plan.final.ndp", drive, dir, fname, ext);
    EXPECT_STREQ(drive, "C:");
    EXPECT_STREQ(dir, "/maps/v1/");
    EXPECT_STREQ(fname, "plan.final");
    EXPECT_STREQ(ext, ".ndp");
    _splitpath("/maps/plan", drive, dir, fname, ext);
    EXPECT_STREQ(drive, "");
    EXPECT_STREQ(dir, "/maps/");
    EXPECT_STREQ(ext, "");
    // Four bytes cannot hold /maps/ and its zero, which need seven. The parts passed as null with
    // size 0 are not wanted and cause no error.
    char small[4];
    EXPECT_EQ(
        _splitpath_s("/maps/plan.ndp", nullptr, 0, small, sizeof small, nullptr, 0, nullptr, 0),
        ERANGE);
    EXPECT_STREQ(small, "");
    char path[_MAX_PATH];
    // The separator after the folder and the dot before the extension are added where they are
    // missing.
    _makepath(path, "", "/maps", "plan", "ndp");
    EXPECT_STREQ(path, "/maps/plan.ndp");
    // The full path needs 15 bytes with its zero, so the checked variant reports ERANGE instead of
    // writing past the four.
    EXPECT_EQ(_makepath_s(small, sizeof small, nullptr, "/maps/", "plan", ".ndp"), ERANGE);
}

// Gives each test a folder of its own. It is made while the fixture is constructed, so m_dir is
// ready before the test body starts, and it is removed afterwards even when an assertion ended the
// test early.
class PathFilesTest : public ::testing::Test
{
protected:
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string m_dir = MakePathApiTempFolder();
};

TEST_F(PathFilesTest, ExistenceAndUniqueNames)
{
    std::filesystem::create_directory(m_dir + "/Maps");
    // The unnamed stream is closed at the end of the statement, so the content is on disk before
    // the next line looks at it.
    std::ofstream(m_dir + "/Maps/Plan.ndp") << "x";
    // Asked for in small letters and with backslashes, though the names on disk are Maps and
    // Plan.ndp: the lookup must ignore case and convert separators.
    EXPECT_TRUE(PathFileExists((m_dir + "\\maps\\plan.ndp").c_str()));
    EXPECT_FALSE(PathFileExists((m_dir + "/maps/none.ndp").c_str()));
    EXPECT_TRUE(PathIsDirectory((m_dir + "/MAPS").c_str()));
    EXPECT_FALSE(PathIsDirectory((m_dir + "/Maps/Plan.ndp").c_str()));

    char unique[MAX_PATH];
    ASSERT_TRUE(
        PathYetAnotherMakeUniqueName(unique, (m_dir + "/Maps").c_str(), nullptr, "Plan.ndp"));
    // The number goes before the extension, starting at 2 because the existing file counts as the
    // first.
    EXPECT_EQ(std::string(unique), m_dir + "/Maps/Plan (2).ndp");
    ASSERT_TRUE(
        PathYetAnotherMakeUniqueName(unique, (m_dir + "/Maps").c_str(), nullptr, "New.ndp"));
    // A name that is still free is returned without a number.
    EXPECT_EQ(std::string(unique), m_dir + "/Maps/New.ndp");
}

TEST_F(PathFilesTest, SpecialFoldersFollowXdg)
{
    // Both variables point into the test's folder before any query, so the answers do not depend
    // on the user's own settings.
    const ScopedEnv data("XDG_DATA_HOME", (m_dir + "/data").c_str());
    const ScopedEnv config("XDG_CONFIG_HOME", (m_dir + "/config").c_str());
    // Only the config folder is made here. The data folder is left missing on purpose, for the
    // S_FALSE check below.
    std::filesystem::create_directories(m_dir + "/config");
    std::ofstream(m_dir + "/config/user-dirs.dirs")
        << "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"" << m_dir << "/Docs\"\n";
    char path[MAX_PATH];
    // S_FALSE means that the path is known but the folder does not exist; the buffer is filled all
    // the same.
    EXPECT_EQ(SHGetFolderPath(nullptr, CSIDL_APPDATA, nullptr, 0, path), S_FALSE);
    EXPECT_EQ(std::string(path), m_dir + "/data");
    // With the create flag the same query makes the folder and then returns S_OK.
    EXPECT_EQ(SHGetFolderPath(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path), S_OK);
    EXPECT_TRUE(std::filesystem::is_directory(m_dir + "/data"));
    // The documents folder comes from the user-dirs.dirs file written above, not from a fixed
    // name.
    EXPECT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_PERSONAL, TRUE));
    EXPECT_EQ(std::string(path), m_dir + "/Docs");
    EXPECT_EQ(SHGetFolderPath(nullptr, 0x7F, nullptr, 0, path), E_INVALIDARG);
}

TEST_F(PathFilesTest, CreateDirectoryAndFileOperations)
{
    // Missing parents are made as well: neither a nor b exists yet.
    EXPECT_EQ(SHCreateDirectoryEx(nullptr, (m_dir + "/a/b/c").c_str(), nullptr), ERROR_SUCCESS);
    EXPECT_EQ(SHCreateDirectoryEx(nullptr, (m_dir + "/a/b").c_str(), nullptr),
              ERROR_ALREADY_EXISTS);
    // Only full paths are accepted; a relative one is refused, not resolved against the current
    // directory.
    EXPECT_EQ(SHCreateDirectoryEx(nullptr, "relative/x", nullptr), ERROR_BAD_PATHNAME);
    std::ofstream(m_dir + "/a/b/c/one.ndp") << "1";
    std::ofstream(m_dir + "/a/two.ndp") << "2";

    // A file operation takes a list of names, each ending in a zero, with one more zero to end the
    // list. The zeros are added as characters, because appending a "\0" literal would add nothing.
    // The operation stores only pointers, so these strings must outlive its use.
    const std::string from = m_dir + "/a" + '\0' + '\0';
    const std::string to = m_dir + "/copy" + '\0' + '\0';
    SHFILEOPSTRUCT op = {};
    op.wFunc = FO_COPY;
    op.pFrom = from.c_str();
    op.pTo = to.c_str();
    op.fFlags = FOF_NO_UI;
    ASSERT_EQ(SHFileOperation(&op), 0);
    // The target did not exist, so the copied folder takes its name and a's contents lie directly
    // in copy.
    EXPECT_TRUE(std::filesystem::exists(m_dir + "/copy/b/c/one.ndp"));

    // The operation expands the wildcard itself, in that one folder only: two.ndp matches, while
    // one.ndp further down in b/c stays.
    const std::string pattern = m_dir + "/copy/*.ndp" + '\0' + '\0';
    const std::string into = m_dir + "/a/b" + '\0' + '\0';
    op.wFunc = FO_MOVE;
    op.pFrom = pattern.c_str();
    op.pTo = into.c_str();
    ASSERT_EQ(SHFileOperation(&op), 0);
    EXPECT_TRUE(std::filesystem::exists(m_dir + "/a/b/two.ndp"));
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/copy/two.ndp"));

    // Two names in one list: a single zero separates them and the double zero ends it.
    const std::string both = m_dir + "/copy" + '\0' + m_dir + "/a" + '\0' + '\0';
    op.wFunc = FO_DELETE;
    op.pFrom = both.c_str();
    op.pTo = nullptr;
    ASSERT_EQ(SHFileOperation(&op), 0);
    EXPECT_TRUE(std::filesystem::is_empty(m_dir));
    // The same list again finds nothing, which is an error and not a delete that is already done.
    EXPECT_EQ(SHFileOperation(&op), static_cast<int>(ERROR_FILE_NOT_FOUND));
}

// A missing file reads as empty, so a comparison with expected content also proves that the file
// exists.
std::string ReadPathApiText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(PathFilesTest, CopyingAFolderOntoAnExistingFolderPutsItInside)
{
    // As a site export copies a map's additional folders into its export folder.
    std::filesystem::create_directories(m_dir + "/media/clips");
    // Because the target folder already exists, the source goes inside it under its own name, as
    // site/media. In the copy test above the target was missing and took the source's place.
    std::filesystem::create_directories(m_dir + "/site");
    std::ofstream(m_dir + "/media/clips/intro.avi") << "v";
    std::ofstream(m_dir + "/media/readme.txt") << "r";
    std::ofstream(m_dir + "/site/index.htm") << "i";
    const std::string from = m_dir + "/media" + '\0' + '\0';
    const std::string to = m_dir + "/site" + '\0' + '\0';
    SHFILEOPSTRUCT op = {};
    op.wFunc = FO_COPY;
    op.pFrom = from.c_str();
    op.pTo = to.c_str();
    op.fFlags = FOF_NOCONFIRMMKDIR | FOF_SILENT; // 0x0204
    ASSERT_EQ(SHFileOperation(&op), 0);
    EXPECT_EQ(ReadPathApiText(m_dir + "/site/media/clips/intro.avi"), "v");
    EXPECT_EQ(ReadPathApiText(m_dir + "/site/media/readme.txt"), "r");
    // Files already in the target that the source does not have must be left alone.
    EXPECT_EQ(ReadPathApiText(m_dir + "/site/index.htm"), "i");
    EXPECT_TRUE(std::filesystem::exists(m_dir + "/media/readme.txt"));
    // Again over the earlier copy: the files are replaced, nothing else changes.
    std::ofstream(m_dir + "/media/readme.txt") << "newer";
    // The same structure is used again, as its strings are still alive. The existing files are
    // replaced and the call still returns 0.
    ASSERT_EQ(SHFileOperation(&op), 0);
    EXPECT_EQ(ReadPathApiText(m_dir + "/site/media/readme.txt"), "newer");
}

TEST_F(PathFilesTest, DeletingWithUndoMovesToTheDesktopsTrashWithItsInfo)
{
    const std::string data = m_dir + "/data";
    // The trash is looked for below the data home, so this keeps deleted test files out of the
    // user's real trash.
    ScopedEnv dataHome("XDG_DATA_HOME", data.c_str());
    const std::string trash = data + "/Trash";
    // The umlaut and the spaces are there to exercise the percent encoding in the info file.
    std::filesystem::create_directories(m_dir + "/Pläne/Old maps");
    std::ofstream(m_dir + "/Pläne/Old maps/one.ndp") << "first";
    std::ofstream(m_dir + "/Pläne/plan 1.ndp") << "plan";

    const std::string both =
        m_dir + "/Pläne/plan 1.ndp" + '\0' + m_dir + "/Pläne/Old maps" + '\0' + '\0';
    SHFILEOPSTRUCT op{};
    op.wFunc = FO_DELETE;
    op.pFrom = both.c_str();
    op.fFlags = FOF_NO_UI | FOF_ALLOWUNDO;
    ASSERT_EQ(SHFileOperation(&op), 0);
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/Pläne/plan 1.ndp"));
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/Pläne/Old maps"));
    EXPECT_EQ(ReadPathApiText(trash + "/files/plan 1.ndp"), "plan");
    // A folder goes to the trash whole, with its contents under its own name.
    EXPECT_EQ(ReadPathApiText(trash + "/files/Old maps/one.ndp"), "first");
    // The whole text has to match, so extra lines fail the test. The dot does not match a line
    // break, which keeps the captured path to its one line.
    const std::regex info("\\[Trash Info\\]\nPath=(.*)\nDeletionDate="
                          "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n");
    std::smatch match;
    const std::string planInfo = ReadPathApiText(trash + "/info/plan 1.ndp.trashinfo");
    ASSERT_TRUE(std::regex_match(planInfo, match, info)) << planInfo;
    // The path is stored as percent-encoded UTF-8: the umlaut is the two bytes C3 A4 and a space
    // is %20, while the slashes stay as they are.
    EXPECT_EQ(match[1].str(), m_dir + "/Pl%C3%A4ne/plan%201.ndp");
    EXPECT_TRUE(std::filesystem::exists(trash + "/info/Old maps.trashinfo"));

    // The same name again takes a name of its own, and the first stays.
    std::ofstream(m_dir + "/Pläne/plan 1.ndp") << "second";
    const std::string again = m_dir + "/Pläne/plan 1.ndp" + '\0' + '\0';
    // Only the list changes; the flags still ask for undo.
    op.pFrom = again.c_str();
    ASSERT_EQ(SHFileOperation(&op), 0);
    EXPECT_EQ(ReadPathApiText(trash + "/files/plan 1.ndp"), "plan");
    // The number goes before the extension, and the info file follows the new name so that the
    // pair stays together.
    EXPECT_EQ(ReadPathApiText(trash + "/files/plan 1.2.ndp"), "second");
    EXPECT_TRUE(std::filesystem::exists(trash + "/info/plan 1.2.ndp.trashinfo"));

    // Without undo nothing goes to the trash.
    std::ofstream(m_dir + "/Pläne/gone.ndp") << "x";
    const std::string gone = m_dir + "/Pläne/gone.ndp" + '\0' + '\0';
    op.pFrom = gone.c_str();
    // Without FOF_ALLOWUNDO the same delete removes the file for good.
    op.fFlags = FOF_NO_UI;
    ASSERT_EQ(SHFileOperation(&op), 0);
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/Pläne/gone.ndp"));
    EXPECT_FALSE(std::filesystem::exists(trash + "/files/gone.ndp"));
}

// What a person sees of a file operation: each window made outside any other, as it was made
// and as it was when it went.
struct PathApiProgressSeen
{
    HWND hwnd = nullptr;
    std::string title;
    // Taken when the window is created and compared with its actual owner when it is destroyed.
    HWND owner = nullptr;
    bool madeBeforeTheWork = false; // the first item was still in its place
    // Read at destruction, since a window is not yet visible at the moment it is created.
    bool shown = false;
    bool goneAfterTheWork = false;  // the last item had been dealt with
    std::vector<std::string> texts; // of its children
};
// A hook procedure has no argument for user data, so it shares these with the test through
// globals. It runs on the thread that makes the windows, here the test's own, so no lock is
// needed.
std::vector<PathApiProgressSeen> g_pathApiProgress;
// Set before each operation to the items whose presence or absence tells the hook whether the work
// has begun or ended.
std::string g_pathApiFirst, g_pathApiLast;
// Counts on over all the cases, so each saved image gets a file name of its own.
int g_pathApiProgressShots = 0;

// Records each top-level window as it is created and completes the record just before it is
// destroyed. Both notices arrive before the event takes effect, and the result of the next hook is
// passed on because a nonzero value would prevent it.
LRESULT CALLBACK PathApiProgressHook(int code, WPARAM wParam, LPARAM lParam)
{
    const HWND hwnd = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_CREATEWND) {
        // The creation data is valid only during this call, so the title is copied into a string.
        const CREATESTRUCTA* cs = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs;
        // Child windows are the controls inside a window and would otherwise be counted as windows
        // of their own.
        if (!(cs->style & WS_CHILD))
            g_pathApiProgress.push_back({hwnd, cs->lpszName ? cs->lpszName : "", cs->hwndParent,
                                         std::filesystem::exists(g_pathApiFirst)});
    } else if (code == HCBT_DESTROYWND) {
        // Windows that were not recorded at creation, such as children, match no entry and are
        // passed over.
        for (PathApiProgressSeen& seen : g_pathApiProgress) {
            if (seen.hwnd != hwnd)
                continue;
            // The window still exists during this notice, so its visibility, owner and children
            // can be read here and no later.
            seen.shown = IsWindowVisible(hwnd) != FALSE;
            platform::SaveWindowImage(hwnd, (::testing::TempDir() + "file-progress-"
                                             + std::to_string(g_pathApiProgressShots++) + ".png")
                                                .c_str());
            seen.goneAfterTheWork = !std::filesystem::exists(g_pathApiLast);
            EXPECT_EQ(GetWindow(hwnd, GW_OWNER), seen.owner);
            // Goes through the direct children in window order and keeps their texts, where the
            // name of the current item would appear.
            for (HWND child = GetWindow(hwnd, GW_CHILD); child;
                 child = GetWindow(child, GW_HWNDNEXT)) {
                char text[MAX_PATH] = {};
                GetWindowTextA(child, text, sizeof text);
                seen.texts.emplace_back(text);
            }
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(PathFilesTest, AFileOperationShowsItsProgressUnlessSilent)
{
    // Made before the hook is installed, so it is not taken for a progress window.
    HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                                 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    // The hook covers this thread only, which is why no module handle is needed.
    HHOOK hook = SetWindowsHookExA(WH_CBT, PathApiProgressHook, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    // The caller's title is used only together with FOF_SIMPLEPROGRESS; without that flag, or
    // without a title, the window names the kind of operation. FOF_SILENT wins over
    // FOF_SIMPLEPROGRESS and leaves no window at all.
    const struct
    {
        UINT function;
        FILEOP_FLAGS flags;
        const char* title; // what the caller asks for
        const char* shown; // the window's title; null: no window
    } cases[] = {
        {FO_DELETE, FOF_NOCONFIRMATION | FOF_SIMPLEPROGRESS, "Deleting temporary files...",
         "Deleting temporary files..."},
        {FO_DELETE, FOF_NOCONFIRMATION, "Deleting temporary files...", "Deleting..."},
        {FO_DELETE, FOF_NOCONFIRMATION | FOF_SILENT | FOF_SIMPLEPROGRESS, "Not shown", nullptr},
        {FO_COPY, FOF_NOCONFIRMATION | FOF_SIMPLEPROGRESS, nullptr, "Copying..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        const std::string folder = m_dir + "/work";
        std::filesystem::create_directories(folder + "/sub");
        std::ofstream(folder + "/one.htm") << "1";
        std::ofstream(folder + "/sub/two.png") << "2";
        // The order matters: one.htm is worked on first and sub last, and the hook's two checks
        // depend on it.
        const std::string from = folder + "/one.htm" + '\0' + folder + "/sub" + '\0' + '\0';
        const std::string to = m_dir + "/copy" + '\0' + '\0';
        g_pathApiFirst = folder + "/one.htm";
        // A copy leaves its sources in place, so a path that never exists is used there and the
        // check at the end holds by itself.
        g_pathApiLast = c.function == FO_DELETE ? folder + "/sub" : m_dir + "/nothing";
        g_pathApiProgress.clear();
        SHFILEOPSTRUCT op{};
        op.hwnd = owner;
        op.wFunc = c.function;
        op.pFrom = from.c_str();
        op.pTo = to.c_str();
        op.fFlags = c.flags;
        op.lpszProgressTitle = c.title;
        // Set to TRUE beforehand so that the check below proves the operation cleared it.
        op.fAnyOperationsAborted = TRUE;
        ASSERT_EQ(SHFileOperation(&op), 0);
        EXPECT_FALSE(op.fAnyOperationsAborted);
        if (!c.shown) {
            EXPECT_TRUE(g_pathApiProgress.empty());
        } else {
            // ASSERT, because the record is indexed next. Exactly one window may appear, even with
            // two items to work on.
            ASSERT_EQ(g_pathApiProgress.size(), 1u);
            const PathApiProgressSeen& seen = g_pathApiProgress[0];
            EXPECT_FALSE(IsWindow(seen.hwnd)) << "destroyed after the work";
            EXPECT_EQ(seen.title, c.shown);
            EXPECT_EQ(seen.owner, owner);
            EXPECT_TRUE(seen.madeBeforeTheWork);
            EXPECT_TRUE(seen.shown);
            EXPECT_TRUE(seen.goneAfterTheWork);
            // Simple progress names no files; the full one names the item it works on.
            const bool named = std::find(seen.texts.begin(), seen.texts.end(), folder + "/sub")
                               != seen.texts.end();
            EXPECT_EQ(named, !(c.flags & FOF_SIMPLEPROGRESS));
        }
        // The copy case leaves its sources and its result behind. Both are cleared so that the
        // next case starts from the same state; removing a path that is not there is no error.
        std::filesystem::remove_all(folder);
        std::filesystem::remove_all(m_dir + "/copy");
    }
    // The hook goes first, so the owner's own destruction is not passed to it.
    UnhookWindowsHookEx(hook);
    DestroyWindow(owner);
}

TEST_F(PathFilesTest, ATrashThatCannotBeMadeKeepsTheFile)
{
    // No folder can be made below a regular file, whatever the user's rights, so creating the
    // trash is bound to fail.
    std::ofstream(m_dir + "/blocker") << "a file where the data folder should be";
    ScopedEnv dataHome("XDG_DATA_HOME", (m_dir + "/blocker").c_str());
    std::ofstream(m_dir + "/keep.ndp") << "keep";
    const std::string from = m_dir + "/keep.ndp" + '\0' + '\0';
    SHFILEOPSTRUCT op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NO_UI | FOF_ALLOWUNDO;
    // The call must report a failure rather than delete the file for good, since the caller asked
    // for a delete that can be undone.
    EXPECT_NE(SHFileOperation(&op), 0);
    EXPECT_EQ(ReadPathApiText(m_dir + "/keep.ndp"), "keep");
}

} // namespace
