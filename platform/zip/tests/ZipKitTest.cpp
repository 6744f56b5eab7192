/*
 * Exercises the zip kit through its public handle functions, mostly by writing an archive, reading
 * it back and comparing content, names, times and result codes. Archives whose names or dates must
 * be set exactly are made with minizip directly, since the kit normalises names and picks times
 * itself. Fixture tests work in a scratch folder that is made before and removed after each one.
 * Bytes obtained from a writer are copied before it is closed, and the copy is what gets opened
 * for reading.
 */
#include <unistd.h>
#include <zip.h>
#include <zipkit.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened also reads as an empty string, so tests for empty files need a
// separate check that the file exists.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    // The temporary stream is closed at the end of the statement, so the file is complete when the
    // function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Gives each test an empty scratch folder. Tests in one process reuse the same path one after
// another, which works because TearDown removes the whole tree.
class ZipKitTest : public ::testing::Test
{
protected:
    void SetUp() override { fs::create_directories(m_dir); }
    void TearDown() override { fs::remove_all(m_dir); }

    // A crafted archive, written with minizip itself: names are stored exactly as given.
    std::string Craft(const std::vector<std::pair<std::string, std::string>>& items)
    {
        const std::string path = (m_dir / "crafted.zip").string();
        zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns a string.
        EXPECT_NE(zip, nullptr);
        for (const auto& [name, data] : items) {
            // Zeroed attributes leave the items as plain files, so their names alone decide how
            // extraction treats them.
            zip_fileinfo info{};
            zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0);
            zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size()));
            zipCloseFileInZip(zip);
        }
        zipClose(zip, nullptr);
        return path;
    }

    // The process id keeps test processes that run side by side out of each other's folders.
    fs::path m_dir = fs::path(::testing::TempDir()) / ("zipTest" + std::to_string(::getpid()));
};

// Takes two files, an empty file and a folder through an archive on disk and back, and checks that
// a failed add leaves no trace.
TEST_F(ZipKitTest, FilesAndFoldersRoundTrip)
{
    std::string big;
    // Each 100 lines take 10 * 7 + 90 * 8 = 790 bytes, so the text has 1,580,000 bytes. That is
    // more than the writer's 1 MiB step and makes it write in two: 1,048,576 and 531,424 bytes.
    for (int i = 0; i < 200000; ++i)
        big += "line " + std::to_string(i % 100) + "\n";
    WriteAll(m_dir / "in/a.txt", "alpha");
    WriteAll(m_dir / "in/empty.bin", "");
    WriteAll(m_dir / "in/sub/big.txt", big);

    const std::string archivePath = (m_dir / "out.zip").string();
    HZIP zip = CreateZipZ(archivePath.c_str(), nullptr);
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(ZipAdd(zip, "a.txt", (m_dir / "in/a.txt").c_str()), ZR_OK);
    EXPECT_EQ(ZipAdd(zip, "empty.bin", (m_dir / "in/empty.bin").c_str()), ZR_OK);
    // Without a source the call adds a folder; the item comes back as "sub/".
    EXPECT_EQ(ZipAdd(zip, "sub"), ZR_OK);
    // The backslash is given on purpose: the name must come back as "sub/big.txt".
    EXPECT_EQ(ZipAdd(zip, "sub\\big.txt", (m_dir / "in/sub/big.txt").c_str()), ZR_OK);
    // The source is looked up before the archive is touched, so this failure does not spoil the
    // close below.
    EXPECT_EQ(ZipAdd(zip, "missing.txt", (m_dir / "in/missing.txt").c_str()), ZR_NOFILE);
    EXPECT_EQ(CloseZipZ(zip), ZR_OK);

    HZIP unzip = OpenZipU(archivePath.c_str(), nullptr);
    ASSERT_NE(unzip, nullptr);
    ZIPENTRY entry;
    // Index -1 asks for the number of items, returned in entry.index. It is 4 because the missing
    // file added none.
    ASSERT_EQ(GetZipItem(unzip, -1, &entry), ZR_OK);
    ASSERT_EQ(entry.index, 4);
    const char* const names[] = {"a.txt", "empty.bin", "sub/", "sub/big.txt"};
    const fs::path out = m_dir / "extracted";
    ASSERT_EQ(SetUnzipBaseDir(unzip, out.c_str()), ZR_OK);
    for (int i = 0; i < entry.index; ++i) {
        ZIPENTRY item;
        ASSERT_EQ(GetZipItem(unzip, i, &item), ZR_OK);
        EXPECT_STREQ(item.name, names[i]);
        EXPECT_EQ((item.attr & FILE_ATTRIBUTE_DIRECTORY) != 0, i == 2);
        // The item's own name is a relative path, so it lands below the base folder, "sub/big.txt"
        // included.
        EXPECT_EQ(UnzipItem(unzip, i, item.name), ZR_OK) << item.name;
    }
    ZIPENTRY bigEntry;
    int index = -1;
    ASSERT_EQ(FindZipItem(unzip, "sub/big.txt", false, &index, &bigEntry), ZR_OK);
    EXPECT_EQ(bigEntry.unc_size, static_cast<long>(big.size()));
    // Shows that the content was really deflated: the item must take less than 158,000 bytes.
    EXPECT_LT(bigEntry.comp_size * 10, bigEntry.unc_size);
    EXPECT_EQ(CloseZipU(unzip), ZR_OK);

    EXPECT_EQ(ReadAll(out / "a.txt"), "alpha");
    EXPECT_TRUE(fs::exists(out / "empty.bin"));
    EXPECT_EQ(fs::file_size(out / "empty.bin"), 0u);
    EXPECT_TRUE(fs::is_directory(out / "sub"));
    EXPECT_EQ(ReadAll(out / "sub/big.txt"), big);
}

// Looks names up in an archive built in memory, with exact and case-blind comparison.
TEST_F(ZipKitTest, FindsItemsWithAndWithoutCase)
{
    // With a null buffer the archive stays in the writer's own memory, to be fetched with
    // ZipGetMemory.
    HZIP zip = CreateZipZ(nullptr, 0, nullptr);
    ASSERT_NE(zip, nullptr);
    ZipAdd(zip, "Document.xml", "<a/>", 4);
    ZipAdd(zip, "bin/Image.PNG", "png", 3);
    void* data = nullptr;
    unsigned long size = 0;
    ASSERT_EQ(ZipGetMemory(zip, &data, &size), ZR_OK);
    std::vector<unsigned char> bytes(static_cast<unsigned char*>(data),
                                     static_cast<unsigned char*>(data) + size);
    // Fetching the memory has ended the archive, so a late add is refused, while closing still
    // succeeds.
    EXPECT_EQ(ZipAdd(zip, "late.txt", "x", 1), ZR_ENDED);
    EXPECT_EQ(CloseZipZ(zip), ZR_OK);

    HZIP unzip = OpenZipU(bytes.data(), static_cast<unsigned>(bytes.size()), "");
    ASSERT_NE(unzip, nullptr);
    // An index of -1 stands for a name that must not be found.
    struct Case
    {
        const char* name;
        bool ignoreCase;
        int index;
    };
    // Both slash forms must reach the same item, and "bin/Image", a mere beginning of a stored
    // name, must not match.
    const Case cases[] = {{"Document.xml", false, 0},   {"document.XML", false, -1},
                          {"document.XML", true, 0},    {"BIN/image.png", true, 1},
                          {"bin\\Image.PNG", false, 1}, {"bin/Image", true, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at a value no case expects, so a failed search has to write -1 itself to pass.
        int index = 7;
        ZIPENTRY entry;
        EXPECT_EQ(FindZipItem(unzip, c.name, c.ignoreCase, &index, &entry),
                  c.index < 0 ? ZR_NOTFOUND : ZR_OK);
        EXPECT_EQ(index, c.index);
    }
    CloseZipU(unzip);
}

// Guards the reader's store of converted times: an item must not be given the time of one asked
// for before it.
TEST_F(ZipKitTest, ItemsReadInTurnKeepTheirOwnTimes)
{
    // Local times, as an archive stores them: year, month, day, hour, minute, second.
    const int times[][6] = {
        {2020, 1, 2, 10, 0, 0}, {2021, 6, 3, 12, 30, 4}, {2019, 12, 31, 23, 59, 58}};
    const std::string path = (m_dir / "times.zip").string();
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (int i = 0; i < 3; ++i) {
        zip_fileinfo info{};
        info.tmz_date.tm_year = static_cast<uInt>(times[i][0]);
        // minizip counts months from 0, the table from 1. The seconds in the table are even
        // because ZIP times have a step of two seconds: 59 would come back as 58.
        info.tmz_date.tm_mon = static_cast<uInt>(times[i][1] - 1);
        info.tmz_date.tm_mday = static_cast<uInt>(times[i][2]);
        info.tmz_date.tm_hour = static_cast<uInt>(times[i][3]);
        info.tmz_date.tm_min = static_cast<uInt>(times[i][4]);
        info.tmz_date.tm_sec = static_cast<uInt>(times[i][5]);
        const std::string name = "item" + std::to_string(i);
        zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0);
        // The items are left empty, as only their dates matter here.
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);

    HZIP unzip = OpenZipU(path.c_str(), nullptr);
    ASSERT_NE(unzip, nullptr);
    // Each item is asked for at least twice, with others in between, so both first conversions and
    // repeated ones are checked.
    for (const int index : {0, 1, 0, 2, 1, 2, 0}) {
        SCOPED_TRACE(index);
        ZIPENTRY entry{};
        ASSERT_EQ(GetZipItem(unzip, index, &entry), ZR_OK);
        const std::uint64_t ticks = (static_cast<std::uint64_t>(entry.mtime.dwHighDateTime) << 32)
                                    | entry.mtime.dwLowDateTime;
        // FILETIME counts steps of 100 ns from 1601: dividing by 10,000,000 gives seconds, and
        // 11,644,473,600 seconds lie between 1601 and 1970.
        const auto seconds = static_cast<std::time_t>(ticks / 10000000ULL - 11644473600ULL);
        std::tm local{};
        // The archive holds local times, so converting back to local time makes the comparison
        // independent of the machine's time zone.
        localtime_r(&seconds, &local);
        const int read[6] = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                             local.tm_hour,        local.tm_min,     local.tm_sec};
        EXPECT_TRUE(std::equal(std::begin(read), std::end(read), std::begin(times[index])));
    }
    EXPECT_EQ(CloseZipU(unzip), ZR_OK);
}

// Reads one item whole and then in pieces, from copied and from borrowed bytes, and checks the
// limit on a caller's buffer.
TEST_F(ZipKitTest, ExtractsToMemoryInPieces)
{
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += static_cast<char>('a' + i % 26);
    HZIP zip = CreateZipZ(nullptr, 0, nullptr);
    ZipAdd(zip, "t.txt", text.data(), static_cast<unsigned>(text.size()));
    void* data = nullptr;
    unsigned long size = 0;
    ZipGetMemory(zip, &data, &size);
    std::vector<unsigned char> bytes(static_cast<unsigned char*>(data),
                                     static_cast<unsigned char*>(data) + size);
    CloseZipZ(zip);

    // Read from the kit's copy of the bytes and from the bytes where they lie.
    const std::pair<const char*, HZIP (*)(std::vector<unsigned char>&)> openers[] = {
        {"copied",
         [](std::vector<unsigned char>& b) {
             return OpenZipU(b.data(), static_cast<unsigned>(b.size()), nullptr);
         }},
        {"borrowed", [](std::vector<unsigned char>& b) {
             return OpenZipBorrowed(b.data(), static_cast<unsigned>(b.size()), nullptr);
         }}};
    for (const auto& [how, open] : openers) {
        SCOPED_TRACE(how);
        // The borrowed reader works on the vector itself, so bytes must stay unchanged until the
        // handle is closed.
        HZIP unzip = open(bytes);
        ASSERT_NE(unzip, nullptr);
        std::string whole(text.size(), '\0');
        // A buffer of exactly the item's size must give ZR_OK at once, with no further call needed
        // to reach the end.
        EXPECT_EQ(UnzipItem(unzip, 0, whole.data(), static_cast<unsigned>(whole.size())), ZR_OK);
        EXPECT_EQ(whole, text);

        std::string pieces;
        char buffer[300];
        ZRESULT result;
        do {
            // Repeated calls for the same index continue where the last one stopped: 1000 bytes
            // come as 300, 300 and 300 with ZR_MORE, then 100 with ZR_OK.
            result = UnzipItem(unzip, 0, buffer, sizeof buffer);
            ASSERT_TRUE(result == ZR_OK || result == ZR_MORE);
            // The last piece's length comes from the remainder, 1000 % 300 = 100. This needs a
            // text length that is not a multiple of the buffer size, or the last piece would count
            // as empty.
            pieces.append(buffer, result == ZR_MORE ? sizeof buffer : text.size() % sizeof buffer);
        } while (result == ZR_MORE);
        EXPECT_EQ(pieces, text);
        EXPECT_EQ(UnzipItem(unzip, 5, buffer, sizeof buffer), ZR_ARGS);
        CloseZipU(unzip);
    }

    // An archive written into the caller's memory must fit it.
    char small[16];
    // The 16 bytes cannot hold even the 22-byte end record of an empty archive. The add itself
    // works in the writer's own memory, so the error appears at the close.
    HZIP tooSmall = CreateZipZ(small, sizeof small, nullptr);
    ZipAdd(tooSmall, "t.txt", text.data(), static_cast<unsigned>(text.size()));
    EXPECT_EQ(CloseZipZ(tooSmall), ZR_MEMSIZE);
}

// Tries to extract items whose stored names point outside the target folder, then lists the disk
// to show that nothing was written there.
TEST_F(ZipKitTest, NamesThatClimbOutAreRefused)
{
    // The first two names have a ".." part, the third a root and the fourth a drive letter. The
    // fifth has a ".." part only once the backslash counts as a separator.
    const std::string archive = Craft({{"../evil.txt", "evil"},
                                       {"ok/../../evil2.txt", "evil"},
                                       {"/tmp/abs-evil.txt", "evil"},
                                       {"C:\\evil3.txt", "evil"},
                                       {"..\\evil4.txt", "evil"},
                                       {"fine/ok.txt", "fine"}});
    HZIP unzip = OpenZipU(archive.c_str(), nullptr);
    ASSERT_NE(unzip, nullptr);
    const fs::path target = m_dir / "target";
    fs::create_directories(target);
    SetUnzipBaseDir(unzip, target.c_str());
    ZIPENTRY count;
    GetZipItem(unzip, -1, &count);
    ASSERT_EQ(count.index, 6);
    for (int i = 0; i < 5; ++i) {
        ZIPENTRY entry;
        GetZipItem(unzip, i, &entry);
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(UnzipItem(unzip, i, entry.name), ZR_ARGS);
        // The item is refused for its stored name even though the destination given here lies
        // inside the target.
        EXPECT_EQ(UnzipItem(unzip, i, (target / "renamed.txt").c_str()), ZR_ARGS);
        // The buffer is zeroed and only 4 of its 8 bytes are read, which leaves the terminator
        // that the string comparison needs.
        char buffer[8] = {};
        EXPECT_EQ(UnzipItem(unzip, i, buffer, 4), ZR_OK); // to memory nothing can escape
        EXPECT_STREQ(buffer, "evil");
    }
    ZIPENTRY fine;
    GetZipItem(unzip, 5, &fine);
    EXPECT_EQ(UnzipItem(unzip, 5, fine.name), ZR_OK);
    // The destination is checked as well: a harmless item cannot be sent out of the base folder.
    EXPECT_EQ(UnzipItem(unzip, 5, "../outside.txt"), ZR_ARGS);
    CloseZipU(unzip);

    // The relative escapes would have landed in m_dir, next to the target, so the whole tree is
    // compared. It is sorted because directory iteration has no fixed order.
    std::vector<std::string> written;
    for (const auto& entry : fs::recursive_directory_iterator(m_dir))
        written.push_back(fs::relative(entry.path(), m_dir).string());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"crafted.zip", "target", "target/fine",
                                                 "target/fine/ok.txt"}));
    // The absolute name points outside m_dir, where the listing above cannot see it.
    EXPECT_FALSE(fs::exists("/tmp/abs-evil.txt"));
}

// Covers bytes that are no archive, an archive cut in half, one with broken content, and handles
// used wrongly.
TEST_F(ZipKitTest, DamagedArchivesAreRefusedCleanly)
{
    HZIP zip = CreateZipZ(nullptr, 0, nullptr);
    std::string text(5000, 'x');
    // A letter every seventh place varies the text, so that it does not deflate to almost nothing
    // and the bytes flipped below fall into its data.
    for (std::size_t i = 0; i < text.size(); i += 7)
        text[i] = static_cast<char>('a' + i % 13);
    ZipAdd(zip, "t.txt", text.data(), static_cast<unsigned>(text.size()));
    void* data = nullptr;
    unsigned long size = 0;
    ZipGetMemory(zip, &data, &size);
    const std::vector<unsigned char> good(static_cast<unsigned char*>(data),
                                          static_cast<unsigned char*>(data) + size);
    CloseZipZ(zip);

    std::vector<unsigned char> noise(300, 0x5A);
    // The directory stands at the end of an archive, so the first half has lost it. The noise is
    // one repeated byte and cannot contain the end record's signature.
    std::vector<unsigned char> truncated(good.begin(), good.begin() + good.size() / 2);
    for (const std::vector<unsigned char>* pBytes : {&noise, &truncated}) {
        const auto size = static_cast<unsigned>(pBytes->size());
        EXPECT_EQ(OpenZipU(const_cast<unsigned char*>(pBytes->data()), size, nullptr), nullptr);
        EXPECT_EQ(OpenZipBorrowed(pBytes->data(), size, nullptr), nullptr);
    }
    EXPECT_EQ(OpenZipU(nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(OpenZipBorrowed(nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(OpenZipU((m_dir / "none.zip").c_str(), nullptr), nullptr);

    // Damaged compressed data: the item fails and no file is left behind.
    std::vector<unsigned char> damaged = good;
    // The local header takes 30 bytes and the name 5, so flipping from byte 40 spares both and
    // hits the deflated data. The archive therefore still opens.
    for (std::size_t i = 40; i < 80; ++i)
        damaged[i] ^= 0xFF;
    HZIP unzip = OpenZipU(damaged.data(), static_cast<unsigned>(damaged.size()), nullptr);
    ASSERT_NE(unzip, nullptr);
    SetUnzipBaseDir(unzip, m_dir.c_str());
    const ZRESULT result = UnzipItem(unzip, 0, "t.txt");
    // Flipped bits may break the deflate stream or still inflate to wrong content, so either code
    // is accepted.
    EXPECT_TRUE(result == ZR_FLATE || result == ZR_CORRUPT) << result;
    EXPECT_FALSE(fs::exists(m_dir / "t.txt"));
    std::string buffer(text.size(), '\0');
    // The failed extraction must not disturb the handle: a second read of the item reports the
    // damage again.
    const ZRESULT memory = UnzipItem(unzip, 0, buffer.data(), static_cast<unsigned>(buffer.size()));
    EXPECT_TRUE(memory == ZR_FLATE || memory == ZR_CORRUPT) << memory;
    EXPECT_EQ(CloseZip(unzip), ZR_OK);

    // Stale and mismatched handles are answered, not followed.
    EXPECT_EQ(CloseZipU(unzip), ZR_ARGS);
    EXPECT_EQ(CloseZip(nullptr), ZR_ARGS);
    HZIP writer = CreateZipZ(nullptr, 0, nullptr);
    ZIPENTRY entry;
    // A writer's handle is recognised as live but of the wrong kind, hence a different code from
    // the one for a closed handle.
    EXPECT_EQ(GetZipItem(writer, -1, &entry), ZR_ZMODE);
    EXPECT_EQ(CloseZip(writer), ZR_OK);
}

// Encrypts and reads back with the right password, fails with wrong ones, and reads an archive
// that the kit did not write.
TEST_F(ZipKitTest, PasswordsEncryptAndDecrypt)
{
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "secret " + std::to_string(i % 7);
    HZIP zip = CreateZipZ(nullptr, 0, "pass word");
    ASSERT_EQ(ZipAdd(zip, "t.txt", text.data(), static_cast<unsigned>(text.size())), ZR_OK);
    // An empty item is encrypted too: it still has the 12-byte header and a finished deflate
    // stream.
    ASSERT_EQ(ZipAdd(zip, "empty.txt", "", 0), ZR_OK);
    void* data = nullptr;
    unsigned long size = 0;
    ZipGetMemory(zip, &data, &size);
    std::vector<unsigned char> bytes(static_cast<unsigned char*>(data),
                                     static_cast<unsigned char*>(data) + size);
    CloseZipZ(zip);
    EXPECT_EQ(std::search(bytes.begin(), bytes.end(), text.begin(), text.begin() + 20),
              bytes.end()); // nothing in the clear

    HZIP right = OpenZipU(bytes.data(), static_cast<unsigned>(bytes.size()), "pass word");
    std::string plain(text.size(), '\0');
    // The text has 3000 * 8 = 24,000 bytes: the first call takes 1000 and reports more, the second
    // takes the other 23,000. Reading in parts must also work for encrypted items.
    EXPECT_EQ(UnzipItem(right, 0, plain.data(), 1000), ZR_MORE);
    EXPECT_EQ(UnzipItem(right, 0, plain.data() + 1000, static_cast<unsigned>(text.size() - 1000)),
              ZR_OK);
    EXPECT_EQ(plain, text);
    char none[1];
    // An empty item is complete after a read of zero bytes; the array has one element only because
    // C++ has no empty arrays.
    EXPECT_EQ(UnzipItem(right, 1, none, 0), ZR_OK);
    SetUnzipBaseDir(right, m_dir.c_str());
    // The item was just read into memory; extracting it to a file must start again from its
    // beginning.
    EXPECT_EQ(UnzipItem(right, 0, "t.txt"), ZR_OK);
    EXPECT_EQ(ReadAll(m_dir / "t.txt"), text);
    CloseZipU(right);

    for (const char* wrong : {"", "pass-word"}) {
        SCOPED_TRACE(wrong);
        HZIP archive = OpenZipU(bytes.data(), static_cast<unsigned>(bytes.size()), wrong);
        // The header is random and its password check is a single byte, so the stage at which a
        // wrong password is noticed can vary between runs. Only the failure is asserted, not its
        // code.
        EXPECT_NE(UnzipItem(archive, 0, plain.data(), static_cast<unsigned>(plain.size())), ZR_OK);
        EXPECT_NE(UnzipItem(archive, 0, "wrong.txt"), ZR_OK);
        CloseZipU(archive);
    }
    // No base folder was set on these handles, so the file is looked for in the working directory.
    EXPECT_FALSE(fs::exists("wrong.txt"));

    // An archive encrypted by another tool.
    HZIP foreign = OpenZipU(NODARA_ZIP_TEST_DATA "/secret.zip", "secret");
    ASSERT_NE(foreign, nullptr);
    ZIPENTRY entry;
    int index = -1;
    ASSERT_EQ(FindZipItem(foreign, "note.txt", false, &index, &entry), ZR_OK);
    // The size from the directory is that of the plain text, without the encryption header, so it
    // fits the buffer exactly.
    std::string note(static_cast<std::size_t>(entry.unc_size), '\0');
    EXPECT_EQ(UnzipItem(foreign, index, note.data(), static_cast<unsigned>(note.size())), ZR_OK);
    EXPECT_EQ(note, "hidden text from another tool\n");
    CloseZipU(foreign);
}

// Needs no archive or scratch folder, so it does without the fixture.
TEST(FormatZipMessage, CutsToTheBufferAndReportsTheWholeLength)
{
    char buffer[8];
    // The message has 35 characters; the 8-byte buffer takes the first 7, "No item", and the
    // terminator. A caller can compare the returned length with its buffer to notice the cut.
    const unsigned int length = FormatZipMessage(ZR_NOTFOUND, buffer, sizeof buffer);
    EXPECT_EQ(length, std::string("No item of that name in the archive").size());
    EXPECT_STREQ(buffer, "No item");
    // A null buffer of size 0 just asks for the length.
    EXPECT_EQ(FormatZipMessage(ZR_OK, nullptr, 0), 7u);
}

} // namespace
