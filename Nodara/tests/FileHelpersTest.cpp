/*
 * Checks the file system helpers, the URL test and the start of the registered HTML program. The
 * disk tests build small trees below the fixture's m_dir and compare the helper's answer with what
 * std::filesystem finds there. The handler tests go one step further: a real script is registered
 * in the registry, started through OpenWithHtmlHandler, and its output file is read back.
 */
#include "app/FileHelpers.h"

#include "AppTestSupport.h"

#include <windows.h>
#include <winreg.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Adds nothing to ProfileTest; it gives these tests a suite name of their own along with m_dir and
// WriteFile.
class FileHelpersTest : public ProfileTest
{
};

TEST_F(FileHelpersTest, FilesAndFoldersAreToldApart)
{
    const std::string file = WriteFile("a/file.txt");
    const std::string folder = (m_dir / "a").string();
    const std::string missing = (m_dir / "none").string();
    EXPECT_TRUE(FileExists(file.c_str()));
    EXPECT_FALSE(FileExists(folder.c_str()));
    EXPECT_FALSE(FileExists(missing.c_str()));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists(nullptr));
    EXPECT_TRUE(DirectoryExists(folder.c_str()));
    EXPECT_TRUE(DirectoryExists((folder + "/").c_str()));
    EXPECT_FALSE(DirectoryExists(file.c_str()));
    EXPECT_FALSE(DirectoryExists(missing.c_str()));
    EXPECT_FALSE(DirectoryExists(""));
    EXPECT_FALSE(DirectoryExists("\\"));
    // 300 characters is more than the 260 of Windows' MAX_PATH; the answer must be false, not an
    // overrun.
    EXPECT_FALSE(DirectoryExists(std::string(300, 'a').c_str()));
    EXPECT_TRUE(DirectoryExists("/"));
}

TEST_F(FileHelpersTest, CreateDirectoryPathMakesEveryMissingLevel)
{
    const std::string deep = (m_dir / "A/B/C").string();
    // Just A is there beforehand, so the call has to add both B and C.
    std::filesystem::create_directories(m_dir / "A");
    EXPECT_TRUE(CreateDirectoryPath(deep.c_str()));
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_TRUE(CreateDirectoryPath(deep.c_str())); // existing: still true
    EXPECT_FALSE(CreateDirectoryPath(""));
}

TEST_F(FileHelpersTest, CreateDirectoryPathStopsAtALevelItCannotMake)
{
    // A file where a folder should be: B is made, C cannot be.
    const std::string blocker = WriteFile("A/B/C");
    const std::string deep = (m_dir / "A/B/C/D").string();
    EXPECT_FALSE(CreateDirectoryPath(deep.c_str()));
    EXPECT_TRUE(fs::is_directory(m_dir / "A/B"));
    EXPECT_TRUE(fs::is_regular_file(blocker));
}

TEST_F(FileHelpersTest, CanCreateDirectoryPathLeavesTheDiskAsItWas)
{
    // A alone exists. The answer for A/B/C must be true, yet B may not be left behind by the
    // attempt to find out.
    fs::create_directories(m_dir / "A");
    const std::string deep = (m_dir / "A/B/C").string();
    EXPECT_TRUE(CanCreateDirectoryPath(deep.c_str()));
    EXPECT_FALSE(fs::exists(m_dir / "A/B"));

    // X is a file, so nothing can be created below it, and the refusal must leave the file in
    // place.
    WriteFile("A/X");
    const std::string blocked = (m_dir / "A/X/Y/Z").string();
    EXPECT_FALSE(CanCreateDirectoryPath(blocked.c_str()));
    EXPECT_TRUE(fs::is_regular_file(m_dir / "A/X"));
    EXPECT_FALSE(CanCreateDirectoryPath(""));
}

TEST_F(FileHelpersTest, IsDirectoryEmpty)
{
    fs::create_directories(m_dir / "empty");
    fs::create_directories(m_dir / "holder/sub");
    // A folder that does not exist and an empty path count as empty, so a true answer does not
    // prove that the folder is there. A subfolder alone makes its parent non-empty.
    EXPECT_TRUE(IsDirectoryEmpty((m_dir / "empty").c_str()));
    EXPECT_TRUE(IsDirectoryEmpty((m_dir / "missing").c_str()));
    EXPECT_TRUE(IsDirectoryEmpty(""));
    EXPECT_FALSE(IsDirectoryEmpty((m_dir / "holder").c_str()));
}

TEST(FileHelpers, IsHttpUrl)
{
    const struct
    {
        const char* text;
        bool expected;
    } cases[] = {
        {"http://a", true},         {"HTTP:x", true},      {"HtTp:/", true}, {"http:", false},
        {"https://example", false}, {"ftp://host", false}, {"", false},      {nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsHttpUrl(c.text), c.expected) << (c.text ? c.text : "(null)");
}

TEST_F(FileHelpersTest, GetFileLength)
{
    const std::string file = WriteFile("five.txt", "12345");
    EXPECT_EQ(GetFileLength(file.c_str()), 5u);
    // 0 is also the answer for a missing file and for a folder, so callers cannot tell these from
    // an empty file by the length.
    EXPECT_EQ(GetFileLength((m_dir / "none").c_str()), 0u);
    EXPECT_EQ(GetFileLength(m_dir.c_str()), 0u);
}

TEST(FileHelpers, HtmlHandlerCommandQuotesProgramAndArgument)
{
    // The program part comes out quoted even if it was registered bare. An empty registration
    // gives an empty command, and the argument is dropped with it.
    const struct
    {
        const char* registered;
        const char* argument;
        const char* expected;
    } cases[] = {
        // A quoted program with a placeholder: both quoted, the placeholder replaced.
        {"\"/opt/my browser/run\" %1", "/tmp/a b.htm", "\"/opt/my browser/run\" \"/tmp/a b.htm\""},
        // A placeholder the registration quoted keeps one pair of quotes.
        {"\"/opt/web\" \"%1\"", "x.htm", "\"/opt/web\" \"x.htm\""},
        // No placeholder: the argument follows after a blank.
        {"/usr/bin/web -new", "page.htm", "\"/usr/bin/web\" -new \"page.htm\""},
        {"/usr/bin/web", "http://host/?a=1&b=2", "\"/usr/bin/web\" \"http://host/?a=1&b=2\""},
        {"", "x", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(BuildHtmlHandlerCommand(c.registered, c.argument).GetString(), c.expected)
            << c.registered;
}

TEST_F(FileHelpersTest, OpenWithHtmlHandlerStartsTheRegisteredProgram)
{
    // A registered handler that records its arguments, one per line.
    const std::string output = (m_dir / "args.txt").string();
    // The folder name "my handler" holds a blank, so the start works only if the program's path
    // stays quoted.
    const std::string script =
        WriteFile("my handler/record.sh",
                  "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"" + output + "\"\n");
    // Without the execute right the script could not be started.
    fs::permissions(script, fs::perms::owner_all);
    // The lookup takes two steps: .htm names the class testhtml, and that class's
    // shell\open\command holds the command line.
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, ".htm", REG_SZ, "testhtml", 0), ERROR_SUCCESS);
    const std::string command = "\"" + script + "\" \"%1\"";
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "testhtml\\shell\\open\\command", REG_SZ,
                           command.c_str(), 0),
              ERROR_SUCCESS);

    OpenWithHtmlHandler("/tmp/some page.htm");

    std::string line;
    // The script runs as a process of its own, so its output is polled: up to 100 rounds of 50 ms,
    // about 5 seconds, ending as soon as a line is read.
    for (int i = 0; i < 100 && line.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream in(output);
        std::getline(in, line);
    }
    // The script prints one argument per line; a path split at its blank would give "/tmp/some"
    // here.
    EXPECT_EQ(line, "/tmp/some page.htm");
}

TEST_F(FileHelpersTest, OpenWithHtmlHandlerWithoutRegistrationStartsTheDesktopsOpener)
{
    // No handler is registered in this test, so the path must reach the desktop's opener, again in
    // one piece.
    OpenWithHtmlHandler("/tmp/some page.htm");
    EXPECT_EQ(OpenedByDesktop(true), std::vector<std::string>{"/tmp/some page.htm"});
}

} // namespace
