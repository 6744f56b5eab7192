/*
 * Checks CFile, CStdioFile and CMemFile by opening, reading, writing, seeking and resizing, and
 * compares the results with what the standard library sees on disk. Disk tests share a fixture
 * that gives each test a new folder and seeds and reads files through standard streams, so the
 * classes under test do not vouch for themselves. Memory tests need no folder and look at the
 * bytes through one helper. Thrown errors arrive as pointers to MFC exceptions: the handler copies
 * what it needs and then calls Delete. Inner blocks close a file before its contents are read
 * back.
 */
#include <afx.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

class FileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "nodara-file-XXXXXX";
        // mkdtemp replaces the X's in place with a unique name, so it needs the string's writable
        // buffer, and the folder's path is known only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string PathOf(const std::string& name) const { return m_dir + "/" + name; }

    void WriteFile(const std::string& name, const std::string& content) const
    {
        // The temporary stream closes at the end of the statement, so the bytes are on disk when
        // the function returns. Binary mode keeps line ends as given.
        std::ofstream(PathOf(name), std::ios::binary) << content;
    }

    std::string ReadFile(const std::string& name) const
    {
        std::ifstream in(PathOf(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::string m_dir;
};

TEST_F(FileTest, OpenFailuresGiveTheCauseAndTheName)
{
    const struct
    {
        std::string path;
        UINT nFlags;
        int cause;
        LONG lOsError;
    } cases[] = {
        {PathOf("missing.ndp"), CFile::modeRead, CFileException::fileNotFound,
         ERROR_FILE_NOT_FOUND},
        {PathOf("no-folder/plan.ndp"), CFile::modeRead, CFileException::badPath,
         ERROR_PATH_NOT_FOUND},
        {PathOf("no-folder/plan.ndp"), CFile::modeCreate | CFile::modeWrite,
         CFileException::badPath, ERROR_PATH_NOT_FOUND},
    };
    // A missing file in an existing folder and a missing folder must give different causes, and
    // creating a file does not create its folder.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CFile file;
        CFileException error;
        EXPECT_FALSE(file.Open(c.path.c_str(), c.nFlags, &error));
        EXPECT_EQ(error.m_cause, c.cause);
        EXPECT_EQ(error.m_lOsError, c.lOsError);
        EXPECT_STREQ(error.m_strFileName.GetString(), c.path.c_str());
        EXPECT_EQ(file.m_hFile, CFile::hFileNull);
        EXPECT_FALSE(file.Open(c.path.c_str(), c.nFlags)); // no exception object: still FALSE
    }
}

TEST_F(FileTest, ThrowingConstructorReportsTheCause)
{
    std::string path = PathOf("missing.ndp");
    int cause = -1;
    CString strName;
    try {
        CFile file(path.c_str(), CFile::modeRead);
    } catch (CFileException* e) {
        cause = e->m_cause;
        strName = e->m_strFileName;
        // Delete frees the exception, so the cause and the name are copied out first.
        e->Delete();
    }
    EXPECT_EQ(cause, CFileException::fileNotFound);
    EXPECT_STREQ(strName.GetString(), path.c_str());
}

TEST_F(FileTest, ReadsWritesAndSeeks)
{
    std::string path = PathOf("data.bin");
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
    file.Write("hello world", 11);
    EXPECT_EQ(file.GetLength(), 11u);
    EXPECT_EQ(file.GetPosition(), 11u);

    file.SeekToBegin();
    char buffer[32] = {};
    EXPECT_EQ(file.Read(buffer, 5), 5u);
    EXPECT_STREQ(buffer, "hello");

    // Five back from the end at 11 is position 6, the start of "world".
    EXPECT_EQ(file.Seek(-5, CFile::end), 6u);
    // Wipes out "hello", so the next comparison sees only what the second read delivered and finds
    // a terminator after it.
    std::memset(buffer, 0, sizeof(buffer));
    EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 5u); // fewer at the end, no exception
    EXPECT_STREQ(buffer, "world");
    EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 0u);

    // The reads stopped at 11, and three back from there is 8.
    EXPECT_EQ(file.Seek(-3, CFile::current), 8u);
    EXPECT_EQ(file.SeekToEnd(), 11u);

    // Cuts the 11 bytes to 5, so only "hello" may remain on disk.
    file.SetLength(5);
    EXPECT_EQ(file.GetLength(), 5u);
    file.Close();
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);
    EXPECT_EQ(ReadFile("data.bin"), "hello");

    int cause = -1;
    try {
        CFile again(path.c_str(), CFile::modeRead);
        // A position before the start is refused with an exception; the file opened in this block
        // is closed as the stack unwinds.
        again.Seek(-1, CFile::begin);
    } catch (CFileException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CFileException::badSeek);
}

TEST_F(FileTest, CreateTruncatesUnlessAskedNotTo)
{
    WriteFile("keep.txt", "old content");
    {
        CFile file(PathOf("keep.txt").c_str(),
                   CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
        // The file is kept and writing starts at 0, so three bytes replace "old" and " content"
        // survives.
        file.Write("new", 3);
    }
    EXPECT_EQ(ReadFile("keep.txt"), "new content");
    {
        // Opening alone empties the file; nothing is written.
        CFile file(PathOf("keep.txt").c_str(), CFile::modeCreate | CFile::modeWrite);
    }
    EXPECT_EQ(ReadFile("keep.txt"), "");
}

TEST_F(FileTest, NamesComeFromThePath)
{
    WriteFile("plan.v2.ndp", "x");
    CFile file(PathOf("plan.v2.ndp").c_str(), CFile::modeRead);
    EXPECT_STREQ(file.GetFileName().GetString(), "plan.v2.ndp");
    // Only the last extension is dropped, so "plan.v2.ndp" becomes "plan.v2".
    EXPECT_STREQ(file.GetFileTitle().GetString(), "plan.v2");
    // The path comes back resolved, and the temp folder may lie behind a symbolic link, so the
    // expected value is resolved too.
    EXPECT_STREQ(file.GetFilePath().GetString(),
                 std::filesystem::weakly_canonical(PathOf("plan.v2.ndp")).c_str());
}

TEST_F(FileTest, StatusGivesSizeTimesAndAttributes)
{
    WriteFile("status.ndp", "12345");
    std::string path = PathOf("status.ndp");
    // One second of slack, because the file system's time stamp can be slightly behind the clock
    // read here.
    CTime before = CTime::GetCurrentTime() - CTimeSpan(0, 0, 1, 0);

    CFileStatus byName;
    ASSERT_TRUE(CFile::GetStatus(path.c_str(), byName));
    EXPECT_EQ(byName.m_size, 5u);
    EXPECT_EQ(byName.m_attribute & CFile::directory, 0);
    EXPECT_GE(byName.m_mtime.GetTime(), before.GetTime());
    EXPECT_STREQ(byName.m_szFullName, std::filesystem::weakly_canonical(path).c_str());

    CFile file(path.c_str(), CFile::modeRead);
    CFileStatus byHandle;
    ASSERT_TRUE(file.GetStatus(byHandle));
    EXPECT_EQ(byHandle.m_size, 5u);
    EXPECT_EQ(byHandle.m_mtime.GetTime(), byName.m_mtime.GetTime());
    EXPECT_STREQ(byHandle.m_szFullName, byName.m_szFullName);

    CFileStatus folder;
    ASSERT_TRUE(CFile::GetStatus(m_dir.c_str(), folder));
    EXPECT_NE(folder.m_attribute & CFile::directory, 0);

    CFileStatus missing;
    EXPECT_FALSE(CFile::GetStatus(PathOf("missing.ndp").c_str(), missing));
    // Exists, but its full path is longer than m_szFullName holds.
    std::string deep =
        PathOf(std::string(100, 'a') + "/" + std::string(100, 'b') + "/" + std::string(100, 'c'));
    // The three names add 302 characters to the folder's path, while each stays short enough for a
    // single file name.
    std::filesystem::create_directories(deep);
    std::ofstream(deep + "/x.ndp") << "x";
    EXPECT_FALSE(CFile::GetStatus((deep + "/x.ndp").c_str(), missing));
    // A CFile that was never opened has no file to ask, so the call fails.
    CFile closed;
    EXPECT_FALSE(closed.GetStatus(missing));
}

TEST_F(FileTest, ExclusiveShareModeKeepsOthersOut)
{
    WriteFile("locked.ndp", "x");
    // The owner must stay open while the other file tries. Both belong to the same process, so a
    // lock that only works between processes would not be enough.
    CFile owner(PathOf("locked.ndp").c_str(), CFile::modeReadWrite | CFile::shareExclusive);
    CFile other;
    CFileException error;
    EXPECT_FALSE(other.Open(PathOf("locked.ndp").c_str(), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
}

TEST_F(FileTest, RenameAndRemoveThrowOnFailure)
{
    WriteFile("a.txt", "A");
    CFile::Rename(PathOf("a.txt").c_str(), PathOf("b.txt").c_str());
    EXPECT_FALSE(std::filesystem::exists(PathOf("a.txt")));
    EXPECT_EQ(ReadFile("b.txt"), "A");
    CFile::Remove(PathOf("b.txt").c_str());
    EXPECT_FALSE(std::filesystem::exists(PathOf("b.txt")));

    const std::string missing = PathOf("gone.txt");
    for (bool bRename : {true, false}) {
        SCOPED_TRACE(bRename ? "Rename" : "Remove");
        // Reset on each pass, so that a result from Rename cannot pass for one from Remove.
        int cause = -1;
        CString strName;
        try {
            if (bRename)
                CFile::Rename(missing.c_str(), PathOf("other.txt").c_str());
            else
                CFile::Remove(missing.c_str());
        } catch (CFileException* e) {
            cause = e->m_cause;
            strName = e->m_strFileName;
            e->Delete();
        }
        EXPECT_EQ(cause, CFileException::fileNotFound);
        // For Rename the exception names the source file, not the new name.
        EXPECT_STREQ(strName.GetString(), missing.c_str());
    }
}

// Returns the whole contents whatever the current position, and leaves the position at the end,
// which the shrinking test below relies on.
std::string Contents(CMemFile& file)
{
    std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

TEST(MemFile, GrowsAsWritten)
{
    // The buffer grows in steps of 4 bytes, while the text has 190: ten numbers of one digit and
    // ninety of two. One write therefore needs many steps.
    CMemFile file(4);
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += std::to_string(i);
    file.Write(text.data(), static_cast<UINT>(text.size()));
    EXPECT_EQ(file.GetLength(), text.size());
    EXPECT_EQ(Contents(file), text);

    file.SetLength(3);
    EXPECT_EQ(file.GetPosition(), 3u); // pulled back with the end
    EXPECT_EQ(Contents(file), "012");
}

TEST(MemFile, GapAfterASeekPastTheEndReadsAsZeros)
{
    CMemFile file;
    file.Write("ab", 2);
    // Seeking past the end is allowed. The write at 6 then makes the length 7, with positions 2 to
    // 5 as the gap.
    file.Seek(6, CFile::begin);
    file.Write("z", 1);
    // The explicit length is needed, since a plain literal would end at the first zero byte.
    EXPECT_EQ(Contents(file), std::string("ab\0\0\0\0z", 7));

    int cause = -1;
    try {
        file.Seek(-1, CFile::begin);
    } catch (CFileException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CFileException::badSeek);
}

TEST(MemFile, AttachedFixedBufferCannotGrow)
{
    BYTE buffer[4] = {'w', 'x', 'y', 'z'};
    // Without a growth step the buffer's four bytes count as contents at once, so the length is 4
    // and not 0.
    CMemFile file(buffer, sizeof(buffer));
    EXPECT_EQ(file.GetLength(), 4u);
    char read[4];
    EXPECT_EQ(file.Read(read, 4), 4u);
    EXPECT_EQ(std::string(read, 4), "wxyz");

    file.SeekToBegin();
    file.Write("AB", 2);
    // Writes go straight into the caller's array and not into a copy.
    EXPECT_EQ(buffer[0], 'A');
    bool bThrown = false;
    try {
        // From position 2, three bytes would end at 5 in a buffer of 4, so the write throws.
        file.Write("CDE", 3);
    } catch (CMemoryException* e) {
        bThrown = true;
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
    // The array lives on the stack, so it is only handed back and never freed.
    EXPECT_EQ(file.Detach(), buffer);
}

TEST(MemFile, DetachHandsOverTheBuffer)
{
    CMemFile file;
    file.Write("abc", 3);
    // From here on the caller owns the buffer and must release it with free; the file is left
    // empty.
    BYTE* pBuffer = file.Detach();
    ASSERT_NE(pBuffer, nullptr);
    EXPECT_EQ(std::memcmp(pBuffer, "abc", 3), 0);
    EXPECT_EQ(file.GetLength(), 0u);
    std::free(pBuffer);

    // A growable attached buffer starts empty and is realloc'ed as it grows.
    BYTE* pAttached = static_cast<BYTE*>(std::malloc(2));
    file.Attach(pAttached, 2, 16);
    EXPECT_EQ(file.GetLength(), 0u);
    file.Write("0123456789", 10);
    // Ten bytes did not fit into two, so the buffer may have moved. pAttached is no longer valid
    // and only pGrown may be freed.
    BYTE* pGrown = file.Detach();
    EXPECT_EQ(std::memcmp(pGrown, "0123456789", 10), 0);
    std::free(pGrown);
}

TEST_F(FileTest, StdioReadsWindowsAndUnixLines)
{
    WriteFile("lines.txt", "first\r\nsecond\n\r\nlast");
    CStdioFile file(PathOf("lines.txt").c_str(), CFile::modeRead | CFile::typeText);
    CString line;
    std::vector<std::string> lines;
    while (file.ReadString(line))
        lines.emplace_back(line.GetString());
    // Both kinds of line end are removed, the empty line is kept, and the last line counts
    // although nothing ends it.
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "", "last"}));
    // At the end a read also clears the string, so no old line is left in it.
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_TRUE(line.IsEmpty());
}

TEST_F(FileTest, StdioReadsIntoABuffer)
{
    WriteFile("lines.txt", "ab\r\ncdefgh\n");
    CStdioFile file(PathOf("lines.txt").c_str(), CFile::modeRead);
    char buffer[5];
    // Five bytes hold four characters and the terminator. "ab" and its line end fit, with the CR
    // dropped; "cdefgh" is split after four characters, and the newline comes with the rest.
    const char* expected[] = {"ab\n", "cdef", "gh\n"};
    for (const char* text : expected) {
        SCOPED_TRACE(text);
        ASSERT_EQ(file.ReadString(buffer, sizeof(buffer)), buffer);
        EXPECT_STREQ(buffer, text);
    }
    EXPECT_EQ(file.ReadString(buffer, sizeof(buffer)), nullptr);
}

TEST_F(FileTest, StdioPositionFollowsTheReader)
{
    std::string path = PathOf("mixed.txt");
    {
        CStdioFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        file.WriteString("one\ntwo\n");
        file.WriteString("three\n");
    }
    EXPECT_EQ(ReadFile("mixed.txt"), "one\ntwo\nthree\n"); // no CR added

    CStdioFile file(path.c_str(), CFile::modeReadWrite);
    CString line;
    ASSERT_TRUE(file.ReadString(line));
    // The position counts the line just read with its newline, 3 + 1, even if the file has
    // buffered more.
    EXPECT_EQ(file.GetPosition(), 4u);
    char raw[3];
    EXPECT_EQ(file.Read(raw, 3), 3u);
    EXPECT_EQ(std::string(raw, 3), "two");
    // Three raw bytes from 4 lead to 7, so the mark replaces the newline after "two" and joins it
    // to the next line.
    file.Write("!", 1); // lands where the reader stands, not after the read-ahead
    file.Seek(0, CFile::begin);
    ASSERT_TRUE(file.ReadString(line));
    // The second read overwrites the first line, leaving the joined one to compare.
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_STREQ(line.GetString(), "two!three");
}

} // namespace
