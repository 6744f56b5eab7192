/*
 * Checks a container file of named streams both through its interface and byte by byte. Streams
 * are written into memory, Commit() puts them into the file, and a second CSOSFileSystem or a raw
 * read then shows what arrived. The layout relied on throughout is a 186-byte header whose last
 * four bytes give the root table's offset, then the data blocks, then the tables. A table is a
 * four-byte count followed by entries of 16 fixed bytes and a name; within an entry the block's
 * offset is at 2, its size at 6 and its child table's offset at 10. Several tests patch those
 * fields to damage a file.
 */
#include "TempFolder.h"

#include <Px8ImpExp/SOSEntry.h>
#include <Px8ImpExp/SOSFileSystem.h>
#include <Px8ImpExp/SOSRoot.h>

#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using px8test::ReadBytes;
using px8test::TempFolder;

// The copy allows for offsets that are not multiples of four, such as 187. The value is taken in
// the machine's byte order, which has to be little-endian like the file's, and four bytes must
// remain from the offset on.
DWORD U32At(const Bytes& bytes, std::size_t offset)
{
    DWORD value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// Replaces what the path held. The stream is a temporary, so it is flushed and closed when the
// statement ends and the file can be opened right after the call.
void WriteBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

std::string ReadAll(CSOSFileSystem& fs, const char* name)
{
    BYTE* pData = nullptr;
    DWORD size = 0;
    if (!fs.ReadStream(name, &pData, &size))
        return "<none>";
    std::string text(reinterpret_cast<char*>(pData), size);
    delete[] pData;
    return text;
}

bool Write(CSOSFileSystem& fs, const char* name, const std::string& text)
{
    return fs.WriteStream(name, reinterpret_cast<const BYTE*>(text.data()),
                          static_cast<DWORD>(text.size()));
}

// Entries are lists themselves, so the same helper adds to the root or below another entry. The
// name is passed with its length, without the terminator.
CSOSEntry* AddEntry(CSOSList& list, const char* name)
{
    CSOSEntry* pEntry = list.CreateEntry();
    EXPECT_EQ(pEntry->SetName(reinterpret_cast<const BYTE*>(name), std::strlen(name)), S_OK);
    list.AddTail(pEntry);
    return pEntry;
}

// The test framework builds a new fixture for each test, so each one works in a TempFolder of its
// own.
class SOSFileSystemTest : public ::testing::Test
{
protected:
    TempFolder m_dir;
};

TEST_F(SOSFileSystemTest, NewFileIsTheHeaderAndAnEmptyRootTable)
{
    const std::string path = m_dir.Path("new.px8");
    CSOSFileSystem fs;
    ASSERT_TRUE(fs.Create(path.c_str()));
    ASSERT_TRUE(fs.Commit(nullptr, false));

    // The whole file is compared, so the zero fill also states that the gaps between the header's
    // fields are zero. The size is 186 bytes of header plus the four of an empty table's count.
    Bytes expected(190, 0);
    std::memcpy(expected.data(), "JSOS", 4);
    const unsigned char classId[16] = {0x20, 0x57, 0xBB, 0x7B, 0x42, 0xCF, 0xCF, 0x11,
                                       0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00};
    std::memcpy(expected.data() + 4, classId, 16);
    expected[20] = 0x00; // version 256
    expected[21] = 0x01;
    std::memcpy(expected.data() + 22, "SOS Standard filesystem 1.0", 27);
    std::memcpy(expected.data() + 54, "Tarnvale", 8);
    expected[182] = 186; // root table offset; the table's count stays 0
    EXPECT_EQ(ReadBytes(path), expected);
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path("new.tmp")));
    fs.Close();

    CSOSFileSystem reopened;
    ASSERT_TRUE(reopened.Open(path.c_str(), false));
    EXPECT_FALSE(reopened.IsReadOnly());
    EXPECT_STREQ(reopened.GetStreamName(0), "");
}

TEST_F(SOSFileSystemTest, StreamsComeBackCompressedAfterCommitAndReopen)
{
    const std::string path = m_dir.Path("doc.px8");
    std::string big(100000, 'a');
    // The fixed seed gives the same bytes in each run. Random bytes hardly compress, whereas the
    // repeated letter in the other large stream shrinks to very little.
    std::mt19937 random(7);
    std::string noise(300000, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    {
        CSOSFileSystem fs;
        ASSERT_TRUE(fs.Create(path.c_str()));
        ASSERT_TRUE(Write(fs, "Document", "document bytes"));
        ASSERT_TRUE(Write(fs, "PageManager", big));
        ASSERT_TRUE(Write(fs, "Noise", noise));
        ASSERT_TRUE(Write(fs, "Empty", ""));
        EXPECT_EQ(ReadAll(fs, "PageManager"), big); // from memory, before the commit
        ASSERT_TRUE(fs.Commit(nullptr, false));
        EXPECT_EQ(ReadAll(fs, "Document"), "document bytes"); // from the file, after it
    }
    // Stored as they are, the two large streams would take 400000 bytes. Staying below 302000 is
    // possible only if the repeated letters were compressed and the noise did not grow noticeably.
    EXPECT_LT(std::filesystem::file_size(path), 300000u + 2000u);

    CSOSFileSystem fs;
    ASSERT_TRUE(fs.Open(path.c_str(), false));
    EXPECT_EQ(ReadAll(fs, "Document"), "document bytes");
    EXPECT_EQ(ReadAll(fs, "PageManager"), big);
    EXPECT_EQ(ReadAll(fs, "Noise"), noise);
    EXPECT_EQ(ReadAll(fs, "Empty"), "");
    EXPECT_EQ(ReadAll(fs, "document"), "<none>"); // names are case-sensitive
    // Names come back in the order in which the streams were written, and an index outside the
    // range gives an empty string rather than null.
    EXPECT_STREQ(fs.GetStreamName(0), "Document");
    EXPECT_STREQ(fs.GetStreamName(3), "Empty");
    EXPECT_STREQ(fs.GetStreamName(4), "");
    EXPECT_STREQ(fs.GetStreamName(-1), "");

    // The first block is the compressed form of "document bytes", right after the header.
    const Bytes bytes = ReadBytes(path);
    EXPECT_EQ(bytes[186], 1);
    // A block starts with a mark byte, 1 when compressed, followed by the length of the unpacked
    // data: "document bytes" has 14 characters.
    EXPECT_EQ(U32At(bytes, 187), 14u);
}

// Builds root -> parent -> child with a second, childless entry "nodata" beside the parent, and
// computes where each table must lie. Children are written before the entry above them, so the
// offset of a child table is known by the time the entry that points to it is written.
TEST_F(SOSFileSystemTest, TreeLayoutPutsBlocksFirstAndEachTableBeforeItsParents)
{
    const std::string path = m_dir.Path("tree.px8");
    CSOSFileSystem fs;
    ASSERT_TRUE(fs.Create(path.c_str()));
    CSOSRoot* pRoot = fs.GetRoot();
    CSOSEntry* pParent = AddEntry(*pRoot, "parent");
    CSOSEntry* pChild = AddEntry(*pParent, "child");
    AddEntry(*pRoot, "nodata");
    const std::string text = "child data";
    // SetData() takes a finished block, mark byte included, unlike WriteStream(), which takes
    // plain content. The mark here is 0 and the ten characters follow it.
    auto* pBlock = new BYTE[1 + text.size()];
    pBlock[0] = 0;
    std::memcpy(pBlock + 1, text.data(), text.size());
    ASSERT_EQ(pChild->SetData(pBlock, static_cast<DWORD>(1 + text.size())), S_OK);
    EXPECT_TRUE(pRoot->IsModified()); // the mark reaches the root
    ASSERT_TRUE(fs.Commit(nullptr, false));

    const Bytes bytes = ReadBytes(path);
    // The block's size is taken from the file, not assumed: what remains after the header, four
    // table counts, three entries of 16 bytes, and the names "parent", "child" and "nodata" with
    // 6, 5 and 6 characters.
    const DWORD childBlockSize = bytes.size() - 186 - 4 * 4 - 3 * 16 - 6 - 5 - 6;
    // The child's block, then: child's table, parent's table, nodata's table, the root's.
    const DWORD childTable = 186 + childBlockSize;
    // The child's table is empty and takes just its count of 4 bytes. The parent's takes 4 for the
    // count, 16 for the one entry and 5 for the name "child", which is the 25 added on the next
    // line.
    const DWORD parentTable = childTable + 4;
    const DWORD nodataTable = parentTable + 4 + 16 + 5;
    const DWORD rootTable = nodataTable + 4;
    EXPECT_EQ(U32At(bytes, 182), rootTable);
    ASSERT_EQ(U32At(bytes, rootTable), 2u);
    // parent: no data of its own, written where its block would have been (after its child's)
    EXPECT_EQ(bytes[rootTable + 4], 6);
    EXPECT_EQ(U32At(bytes, rootTable + 6), 186u + childBlockSize);
    EXPECT_EQ(U32At(bytes, rootTable + 10), 0u);
    EXPECT_EQ(U32At(bytes, rootTable + 14), parentTable);
    // The 4 skips the count and the 22 skips the parent's entry, 16 fixed bytes and 6 of name, to
    // reach the second entry.
    EXPECT_EQ(U32At(bytes, rootTable + 4 + 22 + 6), 0u);           // nodata's size
    EXPECT_EQ(U32At(bytes, rootTable + 4 + 22 + 10), nodataTable); // its own, empty table
    EXPECT_EQ(U32At(bytes, nodataTable), 0u);
    ASSERT_EQ(U32At(bytes, parentTable), 1u);
    EXPECT_EQ(U32At(bytes, parentTable + 4 + 2), 186u);
    EXPECT_EQ(U32At(bytes, parentTable + 4 + 6), childBlockSize);
    EXPECT_EQ(U32At(bytes, parentTable + 4 + 10), childTable);
    fs.Close();

    CSOSFileSystem reopened;
    ASSERT_TRUE(reopened.Open(path.c_str(), true));
    CSOSEntry* pLoaded = reopened.GetRoot()->Find(reinterpret_cast<const BYTE*>("parent"), 6);
    ASSERT_TRUE(pLoaded);
    EXPECT_EQ(pLoaded->GetDataSize(), 0u);
    // An entry without data has no stream to read from, yet its children are still found.
    EXPECT_EQ(pLoaded->GetInStream(), nullptr);
    CSOSEntry* pLoadedChild = pLoaded->Find(reinterpret_cast<const BYTE*>("child"), 5);
    ASSERT_TRUE(pLoadedChild);
    EXPECT_EQ(pLoadedChild->GetDataSize(), childBlockSize);
}

TEST_F(SOSFileSystemTest, EntryEditsFollowTheirRules)
{
    const std::string path = m_dir.Path("edits.px8");
    CSOSFileSystem fs;
    ASSERT_TRUE(fs.Create(path.c_str()));
    ASSERT_TRUE(Write(fs, "Page", "first"));
    ASSERT_TRUE(Write(fs, "Page", "second"));
    ASSERT_TRUE(Write(fs, "Other", "x"));
    EXPECT_EQ(ReadAll(fs, "Page"), "second");
    // Writing "Page" again replaced its content instead of adding a second entry with that name.
    EXPECT_EQ(fs.GetRoot()->GetCount(), 2u);

    CSOSEntry* pOther = fs.GetRoot()->Find(reinterpret_cast<const BYTE*>("Other"), 5);
    ASSERT_TRUE(pOther);
    // Names are unique within a list, so renaming onto an existing one fails and leaves the old
    // name in place, as the read below shows.
    EXPECT_EQ(pOther->SetName(reinterpret_cast<const BYTE*>("Page"), 4), E_FAIL);
    BYTE name[8];
    // The size goes in as the buffer's capacity and comes out as the name's length. No terminator
    // is relied on, so the string is built from that length.
    DWORD size = sizeof name;
    ASSERT_EQ(pOther->GetName(name, &size), S_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name), size), "Other");
    size = 2;
    EXPECT_NE(pOther->GetName(name, &size), S_OK); // buffer too small
    EXPECT_EQ(pOther->SetName(reinterpret_cast<const BYTE*>("Renamed page"), 12), S_OK);
    EXPECT_TRUE(fs.StreamExists("Renamed page"));

    // Shorter names sort first on an equal prefix.
    EXPECT_EQ(pOther->CompareName(reinterpret_cast<const BYTE*>("Renamed"), 7), -1);
    // The sign tells where the argument stands against the entry's name: -1 when it sorts before,
    // 1 when after. "Renamed" is shorter than "Renamed page", "Renamed pages" is longer.
    EXPECT_EQ(pOther->CompareName(reinterpret_cast<const BYTE*>("Renamed pages"), 13), 1);

    EXPECT_TRUE(fs.DeleteStream("Page"));
    EXPECT_FALSE(fs.DeleteStream("Page"));
    EXPECT_FALSE(fs.StreamExists("Page"));
}

// The deletion is the only change after opening, so it must be remembered in memory as well as be
// enough to change what the commit writes.
TEST_F(SOSFileSystemTest, DeletedStreamStaysDeletedInAnUnchangedFile)
{
    const std::string path = m_dir.Path("delete.px8");
    {
        CSOSFileSystem fs;
        ASSERT_TRUE(fs.Create(path.c_str()));
        ASSERT_TRUE(Write(fs, "Only", "content"));
        ASSERT_TRUE(fs.Commit(nullptr, false));
    }
    CSOSFileSystem fs;
    ASSERT_TRUE(fs.Open(path.c_str(), false));
    ASSERT_TRUE(fs.DeleteStream("Only"));
    EXPECT_FALSE(fs.StreamExists("Only")); // not read back from the old table
    ASSERT_TRUE(fs.Commit(nullptr, false));
    fs.Close();
    CSOSFileSystem reopened;
    ASSERT_TRUE(reopened.Open(path.c_str(), false));
    EXPECT_FALSE(reopened.StreamExists("Only"));
}

TEST_F(SOSFileSystemTest, CommitKeepsABackupAndCaseOnlySaveAsGoesThroughTheTemporaryFile)
{
    const std::string path = m_dir.Path("plan.px8");
    const std::string backup = m_dir.Path("plan.bak");
    // An older backup is already there, so the commit has to replace it and not merely create one.
    WriteBytes(backup, {'o', 'l', 'd'});
    CSOSFileSystem fs;
    ASSERT_TRUE(fs.Create(path.c_str()));
    ASSERT_TRUE(Write(fs, "Document", "one"));
    ASSERT_TRUE(fs.Commit(nullptr, false));
    const Bytes first = ReadBytes(path);

    ASSERT_TRUE(Write(fs, "Document", "two"));
    // The second argument asks for a backup, which holds the file as it was before this commit:
    // the bytes saved in first, not the new content.
    ASSERT_TRUE(fs.Commit(nullptr, true));
    EXPECT_EQ(ReadBytes(backup), first);
    EXPECT_EQ(ReadAll(fs, "Document"), "two");

    // The two paths differ only in case and are taken as the same file. On a case-sensitive disk
    // the result is visible: the content lands under the old spelling and no second file appears.
    const std::string upper = m_dir.Path("PLAN.PX8");
    ASSERT_TRUE(Write(fs, "Document", "three"));
    ASSERT_TRUE(fs.Commit(upper.c_str(), false));
    EXPECT_FALSE(std::filesystem::exists(upper));
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path("plan.tmp")));
    fs.Close();
    CSOSFileSystem check;
    ASSERT_TRUE(check.Open(path.c_str(), true));
    EXPECT_EQ(ReadAll(check, "Document"), "three");
}

// After a commit to another path the object works on the new file and lets go of the old one,
// which is why IsSOSFile() accepts the old file at once and the new one only after Close().
TEST_F(SOSFileSystemTest, SaveAsWritesTheNewFileAndKeepsItOpen)
{
    const std::string path = m_dir.Path("a.px8");
    const std::string other = m_dir.Path("b.px8");
    CSOSFileSystem fs;
    ASSERT_TRUE(fs.Create(path.c_str()));
    ASSERT_TRUE(Write(fs, "Document", "content"));
    ASSERT_TRUE(fs.Commit(nullptr, false));
    ASSERT_TRUE(fs.Commit(other.c_str(), false));
    EXPECT_STREQ(fs.GetPath(), other.c_str());
    EXPECT_EQ(ReadAll(fs, "Document"), "content");
    EXPECT_TRUE(fs.IsSOSFile(path.c_str()));
    EXPECT_FALSE(fs.IsSOSFile(other.c_str())); // held open, denying writes
    fs.Close();
    EXPECT_TRUE(fs.IsSOSFile(other.c_str()));
}

TEST_F(SOSFileSystemTest, FailedCommitLeavesThePreviousFileWhole)
{
    const std::string path = m_dir.Path("whole.px8");
    {
        CSOSFileSystem fs;
        ASSERT_TRUE(fs.Create(path.c_str()));
        ASSERT_TRUE(Write(fs, "Document", "content"));
        ASSERT_TRUE(Write(fs, "Page", "page"));
        ASSERT_TRUE(fs.Commit(nullptr, false));
    }
    // The first block claims to reach past the end of the file.
    Bytes bytes = ReadBytes(path);
    const DWORD rootTable = U32At(bytes, 182);
    const DWORD huge = 0x100000;
    // Skips the count and goes to offset 6 of the first entry, the size of the "Document" block.
    // The value is 1048576 bytes, far more than the file has.
    std::memcpy(bytes.data() + rootTable + 4 + 6, &huge, 4);
    WriteBytes(path, bytes);

    CSOSFileSystem fs;
    // Opening does not check the blocks against the file's length. The damage shows when that
    // stream is read, and the other stream stays readable.
    ASSERT_TRUE(fs.Open(path.c_str(), false));
    EXPECT_EQ(ReadAll(fs, "Document"), "<none>");
    EXPECT_EQ(ReadAll(fs, "Page"), "page");
    // A backup is asked for, but the commit fails without leaving one, or a temporary file, and
    // the original keeps its bytes.
    EXPECT_FALSE(fs.Commit(nullptr, true));
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path("whole.tmp")));
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path("whole.bak")));

    const std::string missing = m_dir.Path("no/such/folder.px8");
    EXPECT_FALSE(fs.Commit(missing.c_str(), false));
    EXPECT_EQ(ReadBytes(path), bytes);
}

TEST_F(SOSFileSystemTest, DamagedOrForeignFilesDoNotOpen)
{
    CSOSFileSystem fs;
    const std::string path = m_dir.Path("good.px8");
    ASSERT_TRUE(fs.Create(path.c_str()));
    ASSERT_TRUE(fs.Commit(nullptr, false));
    fs.Close();
    const Bytes good = ReadBytes(path);

    // Each case overwrites one byte of a good file and then cuts it to size. The last one writes
    // the 'J' that is already there, so only the cut counts: 184 bytes end in the middle of the
    // root offset at 182 to 185.
    struct Case
    {
        const char* what;
        std::size_t offset;
        unsigned char value;
        std::size_t size;
    };
    const Case cases[] = {
        {"wrong magic", 0, 'X', 190},
        {"wrong class id", 4, 0x21, 190},
        {"version and texts are not checked", 20, 0x07, 190},
        {"shorter than the root offset", 0, 'J', 184},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = good;
        bytes[c.offset] = c.value;
        bytes.resize(c.size);
        const std::string damaged = m_dir.Path("damaged.px8");
        WriteBytes(damaged, bytes);
        // The expectation is read from the case's label, so the words "not checked" must stay in
        // the label of a case that should open.
        const bool opens = std::string(c.what).find("not checked") != std::string::npos;
        // IsSOSFile() looks at less than Open(): a wrong class id or a truncated file still passes
        // as long as the magic is intact.
        EXPECT_EQ(fs.IsSOSFile(damaged.c_str()), c.offset != 0 || c.value == 'J');
        EXPECT_EQ(fs.Open(damaged.c_str(), false), opens);
        fs.Close();
    }
    EXPECT_FALSE(fs.Open(m_dir.Path("missing.px8").c_str(), false));
    // Nothing is open here, so the call has to return before it uses the null pointers.
    EXPECT_FALSE(fs.ReadStream("Document", nullptr, nullptr));
    EXPECT_FALSE(fs.Create(std::string(300, 'x').c_str()));
    EXPECT_FALSE(fs.Commit(nullptr, false)); // created nothing, so there is nothing to commit
}

TEST_F(SOSFileSystemTest, TablesThatPointAtThemselvesFailTheCommit)
{
    const std::string path = m_dir.Path("loop.px8");
    {
        CSOSFileSystem fs;
        ASSERT_TRUE(fs.Create(path.c_str()));
        ASSERT_TRUE(Write(fs, "Document", "content"));
        ASSERT_TRUE(fs.Commit(nullptr, false));
    }
    Bytes bytes = ReadBytes(path);
    const DWORD rootTable = U32At(bytes, 182);
    // Offset 10 of the first entry is its child table. Pointing it at the root's table makes
    // "Document" its own descendant, a tree without an end.
    std::memcpy(bytes.data() + rootTable + 4 + 10, &rootTable, 4); // children = the root's table
    WriteBytes(path, bytes);

    CSOSFileSystem fs;
    ASSERT_TRUE(fs.Open(path.c_str(), false));
    // Opening the file and reading the stream work despite the loop; the commit has to notice it
    // and give up instead of descending for ever.
    EXPECT_EQ(ReadAll(fs, "Document"), "content");
    EXPECT_FALSE(fs.Commit(nullptr, false));
    EXPECT_EQ(ReadBytes(path), bytes);
}

// The checks of a read-only file, as exit codes: they may run in a child without privileges.
int CheckReadOnlyFile(const std::string& path)
{
    CSOSFileSystem fs;
    // The content is valid, but IsSOSFile() refuses a file that cannot be written, while Open()
    // below falls back to read-only.
    if (fs.IsSOSFile(path.c_str()))
        return 1;
    if (!fs.Open(path.c_str(), false) || !fs.IsReadOnly())
        return 2;
    // Writing a stream succeeds even in read-only mode, as it changes only memory; it is the
    // commit that must be refused.
    if (ReadAll(fs, "Document") != "content" || !Write(fs, "Document", "changed"))
        return 3;
    if (fs.Commit(nullptr, false))
        return 4;
    fs.Close();
    CSOSFileSystem check;
    if (!check.Open(path.c_str(), true) || ReadAll(check, "Document") != "content")
        return 5;
    return 0;
}

TEST_F(SOSFileSystemTest, ReadOnlyFilesOpenReadOnly)
{
    const std::string path = m_dir.Path("locked.px8");
    {
        CSOSFileSystem fs;
        ASSERT_TRUE(fs.Create(path.c_str()));
        ASSERT_TRUE(Write(fs, "Document", "content"));
        ASSERT_TRUE(fs.Commit(nullptr, false));
    }
    std::filesystem::permissions(path, std::filesystem::perms::owner_read
                                           | std::filesystem::perms::group_read
                                           | std::filesystem::perms::others_read);
    // An ordinary user is already bound by the permissions, so the checks run directly in this
    // process.
    if (geteuid() != 0) {
        EXPECT_EQ(CheckReadOnlyFile(path), 0);
        return;
    }
    // Permissions do not bind the super-user: the checks run as an ordinary user.
    std::filesystem::permissions(m_dir.Get(), std::filesystem::perms::all);
    // Test assertions failing in a child would not reach the parent's results, which is why the
    // outcome travels as an exit code.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The group is changed first, because after setuid() the process may no longer do so. 99 marks
    // a failed change of user, apart from the codes 1 to 5. _exit() skips destructors and exit
    // handlers, so the child does not run the parent's cleanup.
    if (child == 0)
        _exit(setgid(65534) == 0 && setuid(65534) == 0 ? CheckReadOnlyFile(path) : 99);
    int status = 0;
    waitpid(child, &status, 0);
    // The exit status has a meaning only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
