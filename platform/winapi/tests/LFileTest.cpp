/*
 * Tests the old _l* file calls and the _access and _unlink helpers on real files, including the
 * share modes that keep writers out within one process and across a fork. Each test works in a
 * fresh temporary folder that the fixture makes beforehand and deletes with its contents
 * afterwards.
 */
#include <io.h>
#include <unistd.h>
#include <windows.h>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class LFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X in place, so the string must be writable and afterwards holds
        // the real folder name.
        std::string pattern = ::testing::TempDir() + "nodara-lfile-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern.data()));
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string Path(const char* name) const { return m_dir + "/" + name; }

    std::string m_dir;
};

TEST_F(LFileTest, CreateWriteSeekReadRoundTrip)
{
    const std::string path = Path("data.bin");
    HFILE file = _lcreat(path.c_str(), 0);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lwrite(file, "JSOS-header", 11), 11u);
    EXPECT_EQ(_llseek(file, 0, FILE_CURRENT), 11);
    EXPECT_EQ(_llseek(file, 4, FILE_BEGIN), 4);
    // Overwrites the hyphen at offset 4, turning "JSOS-header" into "JSOSHheader" with the length
    // still 11.
    EXPECT_EQ(_lwrite(file, "H", 1), 1u);
    EXPECT_EQ(_llseek(file, 0, FILE_END), 11);
    // 7 is none of the three seek origins.
    EXPECT_EQ(_llseek(file, 0, 7), HFILE_ERROR);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(_lclose(file), HFILE_ERROR);

    file = _lopen(path.c_str(), OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    // Zeroed so that the 11 bytes read end in a NUL for EXPECT_STREQ.
    char buffer[32] = {};
    EXPECT_EQ(_lread(file, buffer, sizeof buffer), 11u);
    EXPECT_STREQ(buffer, "JSOSHheader");
    EXPECT_EQ(_lread(file, buffer, sizeof buffer), 0u); // at the end
    EXPECT_EQ(_lwrite(file, "x", 1), static_cast<UINT>(HFILE_ERROR));
    EXPECT_EQ(_lclose(file), 0);
}

TEST_F(LFileTest, MissingFilesAndBadHandlesFail)
{
    EXPECT_EQ(_lopen(Path("missing").c_str(), OF_READ), HFILE_ERROR);
    EXPECT_EQ(_lopen(nullptr, OF_READ), HFILE_ERROR);
    EXPECT_EQ(_lcreat(Path("no/such/folder").c_str(), 0), HFILE_ERROR);
    char byte;
    EXPECT_EQ(_lread(1234, &byte, 1), static_cast<UINT>(HFILE_ERROR));
    EXPECT_EQ(_llseek(0, 0, FILE_BEGIN), HFILE_ERROR);
}

TEST_F(LFileTest, DenyWriteHoldsAgainstWritersInThisAndOtherProcesses)
{
    const std::string path = Path("held.px8");
    // The temporary stream closes at the end of the statement, so the content is written and no
    // writer is left open.
    std::ofstream(path) << "content";
    const HFILE holder = _lopen(path.c_str(), OF_READWRITE | OF_SHARE_DENY_WRITE);
    ASSERT_NE(holder, HFILE_ERROR);

    EXPECT_EQ(_lopen(path.c_str(), OF_READWRITE | OF_SHARE_DENY_WRITE), HFILE_ERROR);
    const HFILE reader = _lopen(path.c_str(), OF_READ | OF_SHARE_DENY_NONE);
    EXPECT_NE(reader, HFILE_ERROR);
    _lclose(reader);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool writerRefused = _lopen(path.c_str(), OF_READWRITE) == HFILE_ERROR;
        const HFILE otherReader = _lopen(path.c_str(), OF_READ | OF_SHARE_DENY_NONE);
        // Exit code 0 needs both results. _exit also skips TearDown, which would delete the folder
        // the parent still uses.
        _exit(writerRefused && otherReader != HFILE_ERROR ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    _lclose(holder);
    // Closing the holder must lift the denial, so the open refused above now succeeds.
    const HFILE writer = _lopen(path.c_str(), OF_READWRITE | OF_SHARE_DENY_WRITE);
    EXPECT_NE(writer, HFILE_ERROR);
    _lclose(writer);
}

TEST_F(LFileTest, AccessAndUnlink)
{
    const std::string path = Path("file.txt");
    EXPECT_EQ(_access(path.c_str(), 0), -1);
    std::ofstream(path) << "x";
    EXPECT_EQ(_access(path.c_str(), 0), 0);
    // Mode 6 asks for reading and writing, 2 for writing, 0 just for existence.
    EXPECT_EQ(_access(path.c_str(), 6), 0);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    // Root may write whatever the permission bits say, so the check holds for other users only.
    if (geteuid() != 0)
        EXPECT_EQ(_access(path.c_str(), 2), -1);
    // Deleting depends on the folder's permissions, so the read-only file can still go.
    EXPECT_EQ(_unlink(path.c_str()), 0);
    EXPECT_EQ(_unlink(path.c_str()), -1);
    EXPECT_EQ(_access(nullptr, 0), -1);
}

} // namespace
