/*
 * Runs the Windows file calls against real files and checks both their results and the error codes
 * they leave. The fixture gives each of its tests a new folder, m_dir, and deletes it afterwards.
 * Contents are mostly prepared and read back with standard streams, so that a fault in the layer's
 * own reading or writing cannot hide itself. Many tests walk a table, and in some of them a row
 * depends on what the rows before it left on disk. GetLastError is read straight after the call it
 * belongs to, since a later call may overwrite it.
 */
#include "ScopedEnv.h"

#include <unistd.h>
#include <windows.h>

#include <gtest/gtest.h>
#include <platform/Paths.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

std::string MakeFileApiTempFolder()
{
    // mkdtemp replaces the six X characters in place, so it needs a writable string, and the same
    // string then holds the folder's name.
    std::string pattern = ::testing::TempDir() + "nodara-files-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return ::testing::TempDir();
    return pattern;
}

void WriteText(const std::string& path, const std::string& text)
{
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // next file call sees the whole text and no open writer.
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFileApiText(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, so tests that care whether a file is
    // there ask std::filesystem::exists instead.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class FileApiTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The owner's rights are added back first, because a folder without write permission would
        // not let its entries be removed.
        std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
        std::filesystem::remove_all(m_dir);
    }

    std::string Path(const std::string& name) const { return m_dir + "/" + name; }

    // GoogleTest builds a new fixture object for each test, so this initializer runs once per test
    // and no names are shared between tests.
    std::string m_dir = MakeFileApiTempFolder();
};

// Two opens of one file, in order, and whether the second may succeed. It may when the second
// access is covered by the first share mode and the first access is covered by the second share
// mode.
struct ShareCase
{
    DWORD firstAccess, firstShare, secondAccess, secondShare;
    bool allowed;
};

// The rule works in both directions. In the second row the first open shares reading but the
// second wants to write, so it is refused. In the fourth row the first open shares everything, yet
// the second is refused because it will not share with the writer already there.
const ShareCase kShareCases[] = {
    {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, true},
    {GENERIC_READ, FILE_SHARE_READ, GENERIC_WRITE, FILE_SHARE_READ, false},
    {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, GENERIC_WRITE, FILE_SHARE_READ, true},
    {GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, GENERIC_WRITE, FILE_SHARE_READ, false},
    {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, GENERIC_WRITE,
     FILE_SHARE_READ | FILE_SHARE_WRITE, true},
    {GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
    {GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, false},
    {GENERIC_WRITE, 0, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, false},
    {GENERIC_READ | GENERIC_WRITE, 0, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
    {0, 0, GENERIC_READ | GENERIC_WRITE, 0, true}, // an open for attributes only shares all
    {GENERIC_READ, 0, GENERIC_READ, FILE_SHARE_READ, false},
    {GENERIC_READ, FILE_SHARE_WRITE, GENERIC_WRITE, FILE_SHARE_READ, true},
};

HANDLE Open(const std::string& path, DWORD access, DWORD share)
{
    // OPEN_EXISTING keeps the helper from creating a file, so a mistyped path in a test shows up
    // as a failed open.
    return CreateFile(path.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr);
}

TEST_F(FileApiTest, ShareModesWithinOneProcess)
{
    const std::string path = Path("shared.ndp");
    WriteText(path, "data");
    for (const auto& c : kShareCases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.firstAccess << "/" << c.firstShare
                                          << " then " << c.secondAccess << "/" << c.secondShare);
        HANDLE first = Open(path, c.firstAccess, c.firstShare);
        ASSERT_NE(first, INVALID_HANDLE_VALUE);
        // The first handle is still open here, which is what makes the two share modes meet.
        HANDLE second = Open(path, c.secondAccess, c.secondShare);
        if (c.allowed) {
            EXPECT_NE(second, INVALID_HANDLE_VALUE);
            CloseHandle(second);
        } else {
            EXPECT_EQ(second, INVALID_HANDLE_VALUE);
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
            // A second handle that was wrongly granted is closed too, or it would go on
            // restricting the opens of the rows that follow.
            if (second != INVALID_HANDLE_VALUE)
                CloseHandle(second);
        }
        CloseHandle(first);
        // Closing the first handle lifts its restrictions.
        HANDLE again = Open(path, c.secondAccess, c.secondShare);
        EXPECT_NE(again, INVALID_HANDLE_VALUE);
        CloseHandle(again);
    }
}

// Runs the same table with the second open in a forked child, so the restrictions must be visible
// outside the process that holds the first handle.
TEST_F(FileApiTest, ShareModesHoldAcrossProcesses)
{
    const std::string path = Path("shared.ndp");
    WriteText(path, "data");
    for (const auto& c : kShareCases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.firstAccess << "/" << c.firstShare
                                          << " then " << c.secondAccess << "/" << c.secondShare);
        HANDLE first = Open(path, c.firstAccess, c.firstShare);
        ASSERT_NE(first, INVALID_HANDLE_VALUE);
        const pid_t child = fork();
        if (child == 0) {
            HANDLE second = Open(path, c.secondAccess, c.secondShare);
            // The child can only answer through its exit code: 0 for opened, 1 for a sharing
            // violation, 2 for another error, which matches neither expectation. _exit skips the
            // exit handlers and stream buffers copied from the parent and keeps the child from
            // running on into the rest of the tests.
            _exit(second != INVALID_HANDLE_VALUE              ? 0
                  : GetLastError() == ERROR_SHARING_VIOLATION ? 1
                                                              : 2);
        }
        ASSERT_GT(child, 0);
        int status = 0;
        // The parent waits before closing the first handle, so that the handle is open during the
        // child's attempt. The wait also collects the finished child.
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.allowed ? 0 : 1);
        CloseHandle(first);
    }
}

TEST_F(FileApiTest, RefusedCreateAlwaysKeepsTheContent)
{
    const std::string path = Path("keep.txt");
    WriteText(path, "precious");
    HANDLE reader = Open(path, GENERIC_READ, FILE_SHARE_READ);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    // CREATE_ALWAYS empties an existing file, so the sharing check has to come before the
    // truncation. Otherwise the call would fail correctly and the text would be lost all the same.
    HANDLE writer = CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    CloseHandle(reader);
    EXPECT_EQ(ReadFileApiText(path), "precious");
}

TEST_F(FileApiTest, DispositionsSetWindowsErrors)
{
    const std::string path = Path("new.txt");
    struct Step
    {
        DWORD disposition;
        bool succeeds;
        DWORD error;
    };
    // The rows run in order on one path. The file is absent for the first two, the third creates
    // it, and from then on it exists, so CREATE_NEW succeeds once and then fails.
    const Step steps[] = {
        {OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND},
        {TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND},
        {CREATE_NEW, true, ERROR_SUCCESS},
        {CREATE_NEW, false, ERROR_FILE_EXISTS},
        {CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS},
        {OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS},
        {OPEN_EXISTING, true, ERROR_SUCCESS},
        {TRUNCATE_EXISTING, true, ERROR_SUCCESS},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.disposition);
        // A value that no row expects is set first, so a row with ERROR_SUCCESS proves that the
        // call cleared the error. CREATE_ALWAYS and OPEN_ALWAYS succeed and still leave
        // ERROR_ALREADY_EXISTS, so the last error alone does not tell success from failure.
        SetLastError(12345);
        HANDLE h = CreateFile(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              step.disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, step.succeeds);
        EXPECT_EQ(GetLastError(), step.error);
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
    // A missing parent folder gives ERROR_PATH_NOT_FOUND, unlike the missing file in an existing
    // folder above.
    HANDLE h = CreateFile(Path("missing/x.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          0, nullptr);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(FileApiTest, ReadWriteSeekAndTruncate)
{
    const std::string path = Path("rw.bin");
    HANDLE h = CreateFile(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                          nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    ASSERT_TRUE(WriteFile(h, "0123456789", 10, &done, nullptr));
    EXPECT_EQ(done, 10u);
    EXPECT_EQ(GetFileSize(h, nullptr), 10u);
    // Four bytes back from the end of ten is offset 6, so the read below gets "6789" although it
    // asks for 16 bytes. The buffer starts as zeros, which supplies the NUL for the string
    // comparison.
    EXPECT_EQ(SetFilePointer(h, -4, nullptr, FILE_END), 6u);
    char buffer[16] = {};
    ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(done, 4u);
    EXPECT_STREQ(buffer, "6789");
    ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &done, nullptr)); // end of file is no error
    EXPECT_EQ(done, 0u);
    // The position is 10 after reading to the end, so 20 back would be -10.
    EXPECT_EQ(SetFilePointer(h, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
    // SetEndOfFile cuts at the current position, so the seek to 3 decides the new size.
    SetFilePointer(h, 3, nullptr, FILE_BEGIN);
    ASSERT_TRUE(SetEndOfFile(h));
    LARGE_INTEGER size;
    ASSERT_TRUE(GetFileSizeEx(h, &size));
    EXPECT_EQ(size.QuadPart, 3);
    EXPECT_EQ(GetFileType(h), static_cast<DWORD>(FILE_TYPE_DISK));
    ASSERT_TRUE(CloseHandle(h));
    // The handle value is stale after the first close, and the second close has to report that
    // instead of succeeding.
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    HANDLE reader = Open(path, GENERIC_READ, FILE_SHARE_READ);
    // The refusal comes from the access the handle was opened with: the file itself was written a
    // moment ago.
    EXPECT_FALSE(WriteFile(reader, "x", 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    CloseHandle(reader);
}

TEST_F(FileApiTest, ByteLocksStopOtherHandles)
{
    const std::string path = Path("locked.bin");
    WriteText(path, "0123456789");
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    HANDLE a = Open(path, GENERIC_READ | GENERIC_WRITE, share);
    HANDLE b = Open(path, GENERIC_READ | GENERIC_WRITE, share);
    // The arguments are offset low and high, then length low and high. This locks four bytes from
    // offset 2, that is bytes 2 to 5.
    ASSERT_TRUE(LockFile(a, 2, 0, 4, 0));
    EXPECT_FALSE(LockFile(a, 3, 0, 1, 0)); // no nesting within one handle either
    // Bytes 0 to 2 meet the lock at byte 2 alone, and one shared byte is enough to refuse the
    // whole range.
    EXPECT_FALSE(LockFile(b, 0, 0, 3, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
    char c[4];
    DWORD done = 0;
    SetFilePointer(b, 2, nullptr, FILE_BEGIN);
    // The lock binds reads as well: the same two bytes are refused to b and, further down, given
    // to a, which owns the lock.
    EXPECT_FALSE(ReadFile(b, c, 2, &done, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
    SetFilePointer(a, 2, nullptr, FILE_BEGIN);
    EXPECT_TRUE(ReadFile(a, c, 2, &done, nullptr));
    // An unlock must name the exact range that was locked. Bytes 2 to 4 lie inside the lock but
    // are not the same range, so the lock stays as it was.
    EXPECT_FALSE(UnlockFile(a, 2, 0, 3, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
    EXPECT_TRUE(UnlockFile(a, 2, 0, 4, 0));
    // The range refused to b earlier is granted now, which shows that the unlock released the
    // bytes.
    EXPECT_TRUE(LockFile(b, 0, 0, 3, 0));
    CloseHandle(a);
    CloseHandle(b);
}

TEST_F(FileApiTest, DeleteOnCloseAndDeleteSharing)
{
    const std::string path = Path("temp.bin");
    HANDLE h = CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The open handle does not share deletion, so deleting by name is refused even though the file
    // is to vanish when that handle closes.
    EXPECT_FALSE(DeleteFile(path.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    CloseHandle(h);
    EXPECT_FALSE(std::filesystem::exists(path));

    WriteText(path, "x");
    // With FILE_SHARE_DELETE the delete is accepted while the handle is open. By the time the
    // handle is closed the name is gone, so a second delete finds nothing.
    HANDLE shared = Open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE);
    EXPECT_TRUE(DeleteFile(path.c_str()));
    CloseHandle(shared);
    EXPECT_FALSE(DeleteFile(path.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(FileApiTest, FindFirstFileMatchesWildcardsIgnoringCase)
{
    for (const char* name : {"Plan.ndp", "notes.NDP", "plan2.ndt", "readme", ".hidden"})
        WriteText(Path(name), "x");
    std::filesystem::create_directory(Path("Sub"));
    // The found names are compared without sorting, so these lists also fix the order: by name
    // with case ignored, where plain byte order would put "Plan.ndp" before "notes.NDP". "*.*" and
    // "readme.*" also match names without a dot, while "PLAN?.*" wants one more character than
    // "Plan.ndp" has.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"*.ndp", {"notes.NDP", "Plan.ndp"}},
        {"PLAN?.*", {"plan2.ndt"}},
        {"*.*", {".", "..", ".hidden", "notes.NDP", "Plan.ndp", "plan2.ndt", "readme", "Sub"}},
        {"readme.*", {"readme"}},
        {"sub", {"Sub"}},
        {"PLAN.NDP", {"Plan.ndp"}},
        {"Plan.ndp", {"Plan.ndp"}},
        {"missing.ndp", {}},
        {"*.xyz", {}},
    };
    for (const auto& [pattern, expected] : cases) {
        SCOPED_TRACE(pattern);
        WIN32_FIND_DATA data;
        std::vector<std::string> found;
        HANDLE h = FindFirstFile((m_dir + "\\" + pattern).c_str(), &data);
        if (h != INVALID_HANDLE_VALUE) {
            // FindFirstFile has already filled data with the first match, so the name is stored
            // before FindNextFile is asked for another.
            do
                found.push_back(data.cFileName);
            while (FindNextFile(h, &data));
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
            EXPECT_TRUE(FindClose(h));
        } else {
            // A pattern without a match gives no handle at all, so there is no empty search to
            // close.
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
        }
        EXPECT_EQ(found, expected);
    }
    WIN32_FIND_DATA data;
    ASSERT_NE(FindFirstFile(Path("Sub").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    // When the folder part is missing, or is a file like "readme", the error speaks of the path,
    // whether or not the last part holds a wildcard.
    for (const char* missingFolder : {"nowhere/*", "nowhere/plan.ndp", "readme/plan.ndp"}) {
        SCOPED_TRACE(missingFolder);
        EXPECT_EQ(FindFirstFile(Path(missingFolder).c_str(), &data), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    }
}

TEST_F(FileApiTest, AttributesFollowModeAndName)
{
    WriteText(Path("a.txt"), "abc");
    WriteText(Path(".dot"), "");
    // FILE_ATTRIBUTE_NORMAL stands for no other attribute being set, so it is compared as a whole
    // value, while single attributes are tested as bits.
    EXPECT_EQ(GetFileAttributes(Path("a.txt").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(GetFileAttributes(Path(".dot").c_str()) & FILE_ATTRIBUTE_HIDDEN);
    // An owner file beside the file it guards is hidden as Windows makes it; "~" alone is not.
    WriteText(Path("~$plan.ndp"), "");
    WriteText(Path("~plan.ndp"), "");
    EXPECT_TRUE(GetFileAttributes(Path("~$plan.ndp").c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_FALSE(GetFileAttributes(Path("~plan.ndp").c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(GetFileAttributes(m_dir.c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(GetFileAttributes(Path("none").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    // The read-only attribute alone must stop DeleteFile. Setting FILE_ATTRIBUTE_NORMAL clears it
    // again, and the same delete then works.
    ASSERT_TRUE(SetFileAttributes(Path("a.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(GetFileAttributes(Path("a.txt").c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(DeleteFile(Path("a.txt").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    ASSERT_TRUE(SetFileAttributes(Path("a.txt").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(DeleteFile(Path("a.txt").c_str()));

    WIN32_FILE_ATTRIBUTE_DATA data;
    WriteText(Path("b.txt"), "12345");
    ASSERT_TRUE(GetFileAttributesEx(Path("b.txt").c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, 5u);
}

TEST_F(FileApiTest, CopyMoveAndReplace)
{
    WriteText(Path("a"), "first");
    WriteText(Path("b"), "second");
    // TRUE means fail if the target exists. The error is ERROR_FILE_EXISTS here, while a refused
    // MoveFile below gives ERROR_ALREADY_EXISTS, so callers have to tell the two apart.
    EXPECT_FALSE(CopyFile(Path("a").c_str(), Path("b").c_str(), TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    ASSERT_TRUE(CopyFile(Path("a").c_str(), Path("c").c_str(), TRUE));
    EXPECT_EQ(ReadFileApiText(Path("c")), "first");

    EXPECT_FALSE(MoveFile(Path("c").c_str(), Path("b").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(ReadFileApiText(Path("b")), "second");
    // With the replace flag the same move succeeds: "b" takes the content of "c", and "c" is gone,
    // which is why the next move of it fails.
    ASSERT_TRUE(MoveFileEx(Path("c").c_str(), Path("b").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(ReadFileApiText(Path("b")), "first");
    EXPECT_FALSE(std::filesystem::exists(Path("c")));
    EXPECT_FALSE(MoveFile(Path("c").c_str(), Path("d").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    WriteText(Path("case.ndp"), "c");
    // With case ignored, the new name already belongs to the file being moved. That must not count
    // as an existing target, and the stored spelling has to change.
    ASSERT_TRUE(MoveFile(Path("case.ndp").c_str(), Path("Case.NDP").c_str()));
    EXPECT_EQ(std::filesystem::path(platform::ResolvePath(Path("case.ndp").c_str())).filename(),
              "Case.NDP");

    WriteText(Path("plan.ndp"), "old");
    WriteText(Path("plan.new"), "new");
    // The arguments are the file to replace, its replacement and the backup. The old content ends
    // up in plan.bak, the new content under the old name, and plan.new disappears.
    ASSERT_TRUE(ReplaceFile(Path("plan.ndp").c_str(), Path("plan.new").c_str(),
                            Path("plan.bak").c_str(), 0, nullptr, nullptr));
    EXPECT_EQ(ReadFileApiText(Path("plan.ndp")), "new");
    EXPECT_EQ(ReadFileApiText(Path("plan.bak")), "old");
    EXPECT_FALSE(std::filesystem::exists(Path("plan.new")));
    // The first replacement used up plan.new, so this call fails, and it must leave plan.ndp as it
    // was.
    EXPECT_FALSE(ReplaceFile(Path("plan.ndp").c_str(), Path("plan.new").c_str(), nullptr, 0,
                             nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNABLE_TO_MOVE_REPLACEMENT));
    EXPECT_EQ(ReadFileApiText(Path("plan.ndp")), "new");
}

TEST_F(FileApiTest, FoldersAndTheirErrors)
{
    EXPECT_TRUE(CreateDirectory(Path("x").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectory(Path("x").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // CreateDirectory makes one level at a time: "y" does not exist, so "y/z" is refused.
    EXPECT_FALSE(CreateDirectory(Path("y/z").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    WriteText(Path("x/f"), "");
    // The folder holds "f", so it can be removed only after that file has been deleted at the end
    // of the test.
    EXPECT_FALSE(RemoveDirectory(Path("x").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    // DeleteFile does not remove folders; it answers with ERROR_ACCESS_DENIED, not with a missing
    // file.
    EXPECT_FALSE(DeleteFile(Path("x").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(DeleteFile(Path("x/f").c_str()));
    EXPECT_TRUE(RemoveDirectory(Path("x").c_str()));
}

TEST_F(FileApiTest, VolumesAndLongNames)
{
    ULARGE_INTEGER available, total, free;
    ASSERT_TRUE(GetDiskFreeSpaceEx(m_dir.c_str(), &available, &total, &free));
    EXPECT_GT(total.QuadPart, 0u);
    EXPECT_LE(available.QuadPart, total.QuadPart);
    EXPECT_EQ(GetDriveType("/"), static_cast<UINT>(DRIVE_FIXED));
    EXPECT_EQ(GetDriveType(Path("none").c_str()), static_cast<UINT>(DRIVE_NO_ROOT_DIR));
    // The result has one bit per drive letter, beginning with A in bit 0, so 1 means that a single
    // drive is reported.
    EXPECT_EQ(GetLogicalDrives(), 1u);

    WriteText(Path("Long Name.ndp"), "");
    char buffer[MAX_PATH];
    const std::string stored = m_dir + "\\Long Name.ndp";
    // On success the length is returned without the NUL. Turning the backslash into a slash keeps
    // the length, so the size of the stored form is the right one to expect.
    EXPECT_EQ(GetLongPathName(stored.c_str(), buffer, MAX_PATH), stored.size());
    EXPECT_EQ(std::string(buffer), Path("Long Name.ndp"));
    EXPECT_EQ(GetShortPathName(Path("gone").c_str(), buffer, MAX_PATH), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(FileApiTest, CancelledCopyLeavesNothing)
{
    WriteText(Path("big"), std::string(300000, 'x'));
    int chunks = 0;
    // The lambda captures nothing so that it can convert to a plain callback pointer; the counter
    // reaches it through the data argument instead. It lets the first call pass and cancels on the
    // second.
    auto progress = [](LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, DWORD, DWORD,
                       HANDLE, HANDLE, LPVOID data) -> DWORD {
        return ++*static_cast<int*>(data) == 2 ? PROGRESS_CANCEL : PROGRESS_CONTINUE;
    };
    EXPECT_FALSE(
        CopyFileEx(Path("big").c_str(), Path("copy").c_str(), progress, &chunks, nullptr, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_REQUEST_ABORTED));
    // Exactly two calls also shows that the callback is not called again once it has cancelled.
    EXPECT_EQ(chunks, 2);
    EXPECT_FALSE(std::filesystem::exists(Path("copy")));
    // COPY_FILE_FAIL_IF_EXISTS would make this copy fail if the cancelled one had left a partial
    // target behind.
    ASSERT_TRUE(CopyFileEx(Path("big").c_str(), Path("copy").c_str(), nullptr, nullptr, nullptr,
                           COPY_FILE_FAIL_IF_EXISTS));
    EXPECT_EQ(std::filesystem::file_size(Path("copy")), 300000u);
}

TEST_F(FileApiTest, TempFileNamesAreUniqueAndCreated)
{
    std::set<std::string> names;
    for (int i = 0; i < 50; ++i) {
        char name[MAX_PATH];
        // The number 0 asks for a free name and for the file to be created under it. Three
        // characters of the prefix are used, so "ndpXYZ" becomes "ndp".
        const UINT number = GetTempFileName(m_dir.c_str(), "ndpXYZ", 0, name);
        ASSERT_NE(number, 0u);
        EXPECT_TRUE(std::filesystem::exists(name));
        EXPECT_EQ(std::filesystem::path(name).filename().string().substr(0, 3), "ndp");
        EXPECT_EQ(std::filesystem::path(name).extension(), ".tmp");
        names.insert(name);
    }
    // The set drops duplicates, so 50 entries mean 50 different names.
    EXPECT_EQ(names.size(), 50u);
    char name[MAX_PATH];
    // A number other than 0 is used as given, written in upper-case hexadecimal after the prefix:
    // "ab" and 0x1A2B make "ab1A2B.tmp".
    EXPECT_EQ(GetTempFileName(m_dir.c_str(), "ab", 0x1A2B, name), 0x1A2Bu);
    EXPECT_EQ(std::string(name), m_dir + "/ab1A2B.tmp");
}

TEST_F(FileApiTest, TextResultsFollowWindowsSizeRules)
{
    char buffer[MAX_PATH];
    {
        const ScopedEnv tmp("TMPDIR", m_dir.c_str());
        const DWORD length = GetTempPath(MAX_PATH, buffer);
        EXPECT_EQ(std::string(buffer), m_dir + "/");
        // The folder is returned with a closing slash, so a name of 20 characters gives 21 here
        // and 22 from the call with the short buffer.
        EXPECT_EQ(length, m_dir.size() + 1);
        EXPECT_EQ(GetTempPath(2, buffer), m_dir.size() + 2); // too small: the size with the NUL
    }

    LPSTR part = nullptr;
    // The ".." takes away "b" and the "." disappears. The part pointer points into buffer, at the
    // last component.
    ASSERT_GT(GetFullPathName("/a/b/../c/./d.txt", MAX_PATH, buffer, &part), 0u);
    EXPECT_STREQ(buffer, "/a/c/d.txt");
    EXPECT_STREQ(part, "d.txt");
    // A path that ends in a slash names no file, so part has to be reset to null; it still pointed
    // at "d.txt" from the call before.
    ASSERT_GT(GetFullPathName("\\x\\y\\", MAX_PATH, buffer, &part), 0u);
    EXPECT_STREQ(buffer, "/x/y/");
    EXPECT_EQ(part, nullptr);
    // The drive prefix is kept and only the slashes are turned; ".." removes "maps" but not the
    // "C:".
    ASSERT_GT(GetFullPathName("C:\\maps\\..\\a.ndp", MAX_PATH, buffer, &part), 0u);
    EXPECT_STREQ(buffer, "C:/a.ndp");
}

TEST_F(FileApiTest, ResolvePathFindsStoredNamesIgnoringCase)
{
    std::filesystem::create_directory(Path("maps"));
    WriteText(Path("maps/plan.ndp"), "map");
    // Parts that exist come back in their stored spelling. From the first part that is not found,
    // the text is kept as asked with its slashes turned: "MAPS\new.ndp" becomes "maps/new.ndp",
    // while "Nowhere/Plan.ndp" stays as it is.
    const std::pair<std::string, std::string> cases[] = {
        {m_dir + "\\Maps\\PLAN.ndp", m_dir + "/maps/plan.ndp"},
        {m_dir + "/maps/plan.ndp", m_dir + "/maps/plan.ndp"},
        {m_dir + "\\MAPS\\new.ndp", m_dir + "/maps/new.ndp"},
        {m_dir + "/Nowhere/Plan.ndp", m_dir + "/Nowhere/Plan.ndp"},
        {"C:\\maps\\a.ndp", "C:/maps/a.ndp"},
        {"", ""},
    };
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored);
        EXPECT_EQ(platform::ResolvePath(stored.c_str()), expected);
    }
    // The open uses the spelling with the wrong case, so it works only if CreateFile looks names
    // up in the same way.
    HANDLE h = CreateFile((m_dir + "\\Maps\\PLAN.ndp").c_str(), GENERIC_READ, FILE_SHARE_READ,
                          nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    EXPECT_EQ(GetFileAttributes("C:\\maps\\a.ndp"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FileApiTest, ResolvePathSeesEveryChangeOfAFolderAtOnce)
{
    // Folders looked up are remembered: each change, made through the layer or not, must show
    // in the next lookup of a name in any case.
    const std::string dir = m_dir + "/";
    const auto created = [&](const char* name) {
        HANDLE h =
            CreateFile((dir + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        // A failed ASSERT returns from this lambda and not from the test, so the loop goes on to
        // the lookup of that step.
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        CloseHandle(h);
    };
    // A change, the name asked for after it and the name expected back. Where nothing matches, the
    // two names are equal, because an unknown name is returned as it was asked.
    struct Step
    {
        const char* pszWhat;
        std::function<void()> change;
        const char* pszAsked;
        const char* pszFound;
    };
    // The steps build on each other: the rename needs the file from the second step, and the
    // deletion needs the renamed one. Asking for the old name after the rename shows that a
    // remembered entry is dropped and not just a new one added.
    const Step steps[] = {
        {"nothing yet", [] {}, "Plan.NDP", "Plan.NDP"},
        {"created through the layer", [&] { created("plan.ndp"); }, "PLAN.ndp", "plan.ndp"},
        {"written from outside", [&] { WriteText(dir + "Notes.txt", "n"); }, "notes.TXT",
         "Notes.txt"},
        {"copied",
         [&] {
             EXPECT_TRUE(CopyFile((dir + "plan.ndp").c_str(), (dir + "Copy.ndp").c_str(), TRUE));
         },
         "COPY.ndp", "Copy.ndp"},
        {"renamed: the new name",
         [&] { EXPECT_TRUE(MoveFile((dir + "plan.ndp").c_str(), (dir + "Renamed.ndp").c_str())); },
         "renamed.NDP", "Renamed.ndp"},
        {"renamed: the old name", [] {}, "PLAN.ndp", "PLAN.ndp"},
        {"deleted", [&] { EXPECT_TRUE(DeleteFile((dir + "Renamed.ndp").c_str())); }, "renamed.ndp",
         "renamed.ndp"},
        {"removed from outside", [&] { std::filesystem::remove(dir + "Notes.txt"); }, "Notes.txt",
         "Notes.txt"},
        {"a folder made", [&] { EXPECT_TRUE(CreateDirectory((dir + "Sub").c_str(), nullptr)); },
         "SUB/a.ndp", "Sub/a.ndp"},
        {"the folder removed", [&] { EXPECT_TRUE(RemoveDirectory((dir + "Sub").c_str())); },
         "SUB/a.ndp", "SUB/a.ndp"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.pszWhat);
        step.change();
        EXPECT_EQ(platform::ResolvePath((dir + step.pszAsked).c_str()), dir + step.pszFound);
        // Asking for one name goes through the same index.
        const std::string found = platform::ResolvePath((dir + step.pszAsked).c_str());
        WIN32_FIND_DATA data;
        HANDLE h = FindFirstFile((dir + step.pszAsked).c_str(), &data);
        // The disk decides which branch holds, so FindFirstFile must agree with ResolvePath about
        // names that are there and names that are not.
        if (std::filesystem::exists(found)) {
            ASSERT_NE(h, INVALID_HANDLE_VALUE);
            // The search for a slash begins behind dir. A plain file name has none there, so find
            // gives npos and substr keeps the whole path.
            EXPECT_EQ(dir + data.cFileName, found.substr(0, found.find('/', dir.size())));
            FindClose(h);
        } else {
            EXPECT_EQ(h, INVALID_HANDLE_VALUE);
        }
    }

    // More folders than are remembered, each asked twice round.
    for (int i = 0; i < 12; ++i) {
        std::filesystem::create_directory(Path("f" + std::to_string(i)));
        WriteText(Path("f" + std::to_string(i) + "/Data.txt"), "d");
    }
    // The second round returns to a folder after all the others have been asked, so its answer
    // must be right whether it is still remembered or has to be read again.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 12; ++i) {
            const std::string folder = Path("f" + std::to_string(i)) + "/";
            EXPECT_EQ(platform::ResolvePath((folder + "DATA.TXT").c_str()), folder + "Data.txt");
            // A name missing from the folder has to come back unchanged, also when the folder
            // itself is already known.
            EXPECT_EQ(platform::ResolvePath((folder + "other.txt").c_str()), folder + "other.txt");
        }
}

TEST(FileTime, ConvertsBothWays)
{
    // The fields are year, month, day of week and day, so {2000, 2, 2, 29, ...} is Tuesday, 29
    // February 2000. The rows include the start of FILETIME in 1601, the Unix epoch, a leap day
    // and a date in the last year allowed.
    const SYSTEMTIME cases[] = {
        {1601, 1, 1, 1, 0, 0, 0, 0},         {1970, 1, 4, 1, 0, 0, 0, 0},
        {2000, 2, 2, 29, 23, 59, 59, 999},   {2026, 12, 6, 12, 2, 27, 38, 5},
        {30827, 12, 5, 31, 23, 59, 59, 999},
    };
    for (const auto& st : cases) {
        SCOPED_TRACE(st.wYear);
        FILETIME ft;
        ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
        SYSTEMTIME back;
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        // SYSTEMTIME is eight 16-bit fields without padding, so comparing bytes compares every
        // field. FILETIME does not store the day of the week, so the way back has to work it out.
        EXPECT_EQ(std::memcmp(&back, &st, sizeof st), 0)
            << back.wYear << "-" << back.wMonth << "-" << back.wDay << " dow " << back.wDayOfWeek;
    }
    FILETIME epoch;
    const SYSTEMTIME unixEpoch = {1970, 1, 4, 1, 0, 0, 0, 0};
    SystemTimeToFileTime(&unixEpoch, &epoch);
    // FILETIME counts steps of 100 nanoseconds from 1601. The Unix epoch lies 134774 days later,
    // which is 11644473600 seconds, times 10000000.
    EXPECT_EQ((static_cast<ULONGLONG>(epoch.dwHighDateTime) << 32) | epoch.dwLowDateTime,
              116444736000000000ULL);
    // 2023 is not a leap year, so 29 February has to be refused and not carried over into March.
    const SYSTEMTIME bad = {2023, 2, 0, 29, 0, 0, 0, 0};
    EXPECT_FALSE(SystemTimeToFileTime(&bad, &epoch));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    FILETIME local, utc;
    ASSERT_TRUE(FileTimeToLocalFileTime(&epoch, &local));
    ASSERT_TRUE(LocalFileTimeToFileTime(&local, &utc));
    // The local offset is applied once in each direction and has to cancel out, so the check does
    // not depend on the machine's time zone.
    EXPECT_EQ(CompareFileTime(&utc, &epoch), 0);
    FILETIME later = epoch;
    // Raising the high half alone adds 2^32 steps, about 429 seconds, so the comparison has to
    // take both halves into account.
    later.dwHighDateTime++;
    EXPECT_EQ(CompareFileTime(&epoch, &later), -1);
    EXPECT_EQ(CompareFileTime(&later, &epoch), 1);
}

TEST_F(FileApiTest, FileTimesRoundTripThroughHandles)
{
    const std::string path = Path("t.txt");
    WriteText(path, "x");
    HANDLE h = Open(path, GENERIC_READ | GENERIC_WRITE, 0);
    const SYSTEMTIME when = {2020, 5, 5, 5, 10, 20, 30, 400};
    FILETIME ft, got;
    SystemTimeToFileTime(&when, &ft);
    // The three times are creation, last access and last write; null leaves the first two out. The
    // time includes 400 milliseconds, so the exact comparison below fails if fractions of a second
    // are lost on the way.
    ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &ft));
    ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &got));
    EXPECT_EQ(CompareFileTime(&ft, &got), 0);
    CloseHandle(h);
}

} // namespace
