/*
 * Exercises the Windows calls for INI files against real files in a temporary folder. The fixture
 * points XDG_CONFIG_HOME at that folder, so a bare name such as test.ini is looked up in its
 * Nodara subfolder, while a full path is taken as it stands. Tests typically put raw bytes into a
 * file, go through the profile calls and compare the returned text and count, or the exact bytes
 * left on disk. The later tests turn to encodings, arbitrary bytes, checksummed structs and
 * changes made to a file between two reads.
 */
#include "ScopedEnv.h"

#include <fcntl.h>
#include <windows.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

std::string MakeProfileTempFolder()
{
    std::string pattern = ::testing::TempDir() + "nodara-profile-XXXXXX";
    // mkdtemp replaces the X's in place, so the same string afterwards holds the name of the
    // folder it made.
    if (!mkdtemp(pattern.data()))
        return ::testing::TempDir();
    return pattern;
}

// Returns the raw bytes, NULs included, so that line ends and UTF-16 text can be compared exactly.
std::string ReadProfileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ProfileTest : public ::testing::Test
{
protected:
    void SetUp() override { std::filesystem::create_directories(m_dir + "/Nodara"); }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string Settings(const std::string& name) const { return m_dir + "/Nodara/" + name; }
    void Put(const std::string& name, const std::string& text) const
    {
        std::ofstream(Settings(name), std::ios::binary) << text;
    }

    std::string m_dir = MakeProfileTempFolder();
    // Has to stay below m_dir: members are initialised in the order of their declaration, and this
    // one uses the folder's name.
    ScopedEnv m_config{"XDG_CONFIG_HOME", m_dir.c_str()};
};

// Each line carries one special case: matching and mismatched quotes, blanks around names and
// values, an empty value, and digits followed by letters. The blank line before [Other] matters to
// the writing test, where a new key must go above it.
const char kSample[] = "; leading comment\n"
                       "[General]\n"
                       "Name = \"Quoted Value\"  \n"
                       "Single='x'\n"
                       "Mixed=\"a'\n"
                       "Empty=\n"
                       "Number= 42abc\n"
                       "Negative=-7\n"
                       " Spaced Key  =  v  \n"
                       "\n"
                       "[Other]\n"
                       "k=v\n";

TEST_F(ProfileTest, ReadsValuesByWindowsRules)
{
    Put("test.ini", kSample);
    // Only a matching pair of quotes is removed, so "a' stays whole. Names ignore case, a key that
    // is present but empty beats the fallback, the fallback loses its trailing blanks, and a null
    // fallback acts as an empty one.
    const struct
    {
        const char* section;
        const char* key;
        const char* fallback;
        const char* expected;
    } cases[] = {
        {"General", "Name", "d", "Quoted Value"}, {"general", "NAME", "d", "Quoted Value"},
        {"General", "Single", "d", "x"},          {"General", "Mixed", "d", "\"a'"},
        {"General", "Empty", "def", ""},          {"General", "Missing", "def  ", "def"},
        {"General", "Missing", nullptr, ""},      {"Nowhere", "Name", "fallback", "fallback"},
        {"General", "spaced key", "d", "v"},      {"OTHER", "k", "d", "v"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        char buffer[64];
        const DWORD n = GetPrivateProfileString(c.section, c.key, c.fallback, buffer, sizeof buffer,
                                                "test.ini");
        EXPECT_STREQ(buffer, c.expected);
        // The count leaves out the terminating NUL.
        EXPECT_EQ(n, std::strlen(c.expected));
    }

    // The leading number is read and the rest ignored, so " 42abc" gives 42. A key without digits,
    // or with no value, gives 0; the default of 5 is for a missing key alone.
    const std::pair<const char*, UINT> numbers[] = {{"Number", 42},
                                                    {"Negative", static_cast<UINT>(-7)},
                                                    {"Missing", 5},
                                                    {"Empty", 0},
                                                    {"Name", 0}};
    for (const auto& [key, expected] : numbers) {
        SCOPED_TRACE(key);
        EXPECT_EQ(GetPrivateProfileInt("General", key, 5, "test.ini"), expected);
    }
}

TEST_F(ProfileTest, ListsAndTruncation)
{
    Put("test.ini", kSample);
    char buffer[128];
    // A null section asks for the section names. Each ends in a NUL and one more ends the list:
    // General and Other take 8 + 6 = 14 characters, the count, and the fifteenth is the closing
    // NUL.
    DWORD n =
        GetPrivateProfileString(nullptr, nullptr, "ignored", buffer, sizeof buffer, "test.ini");
    EXPECT_EQ(std::string(buffer, n + 1), std::string("General\0Other\0\0", 15));
    EXPECT_EQ(buffer[n], 0);
    n = GetPrivateProfileString("Other", nullptr, nullptr, buffer, sizeof buffer, "test.ini");
    EXPECT_EQ(std::string(buffer, n + 1), std::string("k\0\0", 3));
    n = GetPrivateProfileSection("Other", buffer, sizeof buffer, "test.ini");
    EXPECT_EQ(std::string(buffer, n + 1), std::string("k=v\0\0", 5));
    // Even with nothing to list the buffer receives two NULs, so a caller walking it stops at
    // once.
    EXPECT_EQ(GetPrivateProfileSectionNames(buffer, sizeof buffer, "missing.ini"), 0u);
    EXPECT_EQ(std::string(buffer, 2), std::string("\0\0", 2));

    // A value cut to fit returns size - 1, a list size - 2, ending in two NULs.
    EXPECT_EQ(GetPrivateProfileString("General", "Name", "", buffer, 5, "test.ini"), 4u);
    EXPECT_STREQ(buffer, "Quot");
    // "General" and its NUL fill the 8 characters that remain beside the two closing NULs, so not
    // one letter of Other fits.
    EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, "", buffer, 10, "test.ini"), 8u);
    EXPECT_EQ(std::string(buffer, 10), std::string("General\0\0\0", 10));
    EXPECT_EQ(GetPrivateProfileString("General", "Name", "", buffer, 0, "test.ini"), 0u);
}

TEST_F(ProfileTest, WritesKeepTheRestOfTheFile)
{
    Put("test.ini", kSample);
    // The line is found regardless of case and keeps the file's spelling, Name, not the caller's;
    // the old quotes and blanks disappear.
    ASSERT_TRUE(WritePrivateProfileString("general", "NAME", "New", "test.ini"));
    ASSERT_TRUE(WritePrivateProfileString("General", "Added", "1", "test.ini"));
    // A null value deletes the key; a null key, two calls below, deletes the whole section with
    // its header.
    ASSERT_TRUE(WritePrivateProfileString("Other", "k", nullptr, "test.ini"));
    ASSERT_TRUE(WritePrivateProfileString("Third", "a", "b", "test.ini"));
    ASSERT_TRUE(WritePrivateProfileString("Other", nullptr, nullptr, "test.ini"));
    // Lines that were not addressed survive byte for byte, odd spacing and comment included. Added
    // stands directly after the last key of its section, and Third moves up into the place of the
    // deleted section.
    EXPECT_EQ(ReadProfileText(Settings("test.ini")), "; leading comment\n"
                                                     "[General]\n"
                                                     "Name=New\n"
                                                     "Single='x'\n"
                                                     "Mixed=\"a'\n"
                                                     "Empty=\n"
                                                     "Number= 42abc\n"
                                                     "Negative=-7\n"
                                                     " Spaced Key  =  v  \n"
                                                     "Added=1\n"
                                                     "\n"
                                                     "[Third]\n"
                                                     "a=b\n");
    // Replaces all lines of the section. The literal's own terminating NUL serves as the second
    // one that ends the list.
    ASSERT_TRUE(WritePrivateProfileSection("General", "x=1\0y=2\0", "test.ini"));
    char buffer[64];
    const DWORD n = GetPrivateProfileSection("General", buffer, sizeof buffer, "test.ini");
    EXPECT_EQ(std::string(buffer, n), std::string("x=1\0y=2\0", 8));
    EXPECT_FALSE(WritePrivateProfileString(nullptr, "k", "v", "test.ini"));
}

TEST_F(ProfileTest, CreatesFilesWhereWindowsKeepsThem)
{
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", "fresh.ini"));
    EXPECT_EQ(ReadProfileText(Settings("fresh.ini")), "[S]\nk=v\n");
    ASSERT_TRUE(WriteProfileString("Windows", "Device", "none"));
    char buffer[16];
    GetProfileString("windows", "device", "", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "none");
    EXPECT_TRUE(std::filesystem::exists(Settings("win.ini")));
    const std::string full = m_dir + "/elsewhere/own.ini";
    std::filesystem::create_directories(m_dir + "/elsewhere");
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", full.c_str()));
    // Reading a missing key returns the default without adding anything to the file, as the next
    // line confirms.
    EXPECT_EQ(GetPrivateProfileInt("S", "missing", 3, full.c_str()), 3u);
    EXPECT_EQ(ReadProfileText(full), "[S]\nk=v\n");
    // A missing file is created, a missing folder is not.
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", (m_dir + "/none/own.ini").c_str()));
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/none"));
}

TEST_F(ProfileTest, ForeignEncodingsAndLineEnds)
{
    // These bytes are not valid UTF-8, so they are read as Windows-1252: E9 is an e with an acute
    // accent and 80 is the euro sign. The caller receives both as UTF-8.
    Put("latin.ini", "[S]\r\nName=caf\xE9 \x80\r\n");
    char buffer[32];
    GetPrivateProfileString("S", "Name", "", buffer, sizeof buffer, "latin.ini");
    EXPECT_STREQ(buffer, "caf\xC3\xA9 \xE2\x82\xAC");
    // Adding a key rewrites the old text as UTF-8 as well, while the new line takes over the
    // file's CR LF ends.
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", "latin.ini"));
    EXPECT_EQ(ReadProfileText(Settings("latin.ini")),
              "[S]\r\nName=caf\xC3\xA9 \xE2\x82\xAC\r\nk=v\r\n");

    // UTF-16, low byte first, with its byte order mark: 2 + 8 * 2 = 18 bytes. The length must be
    // given because the text is full of NULs.
    const std::string wide("\xFF\xFE[\0S\0]\0\n\0k\0=\0\xE9\0\n\0", 18);
    Put("wide.ini", wide);
    GetPrivateProfileString("S", "k", "", buffer, sizeof buffer, "wide.ini");
    EXPECT_STREQ(buffer, "\xC3\xA9");
    ASSERT_TRUE(WritePrivateProfileString("S", "n", "1", "wide.ini"));
    // Unlike the file above, this one keeps its encoding: the new line is appended as four units
    // of two bytes. The literal is split because \0 followed by 1 would be read as a single octal
    // escape.
    EXPECT_EQ(ReadProfileText(Settings("wide.ini")), wide
                                                         + std::string("n\0=\0"
                                                                       "1\0\n\0",
                                                                       8));
}

TEST_F(ProfileTest, AnyBytesReadWithoutHarm)
{
    std::string noise;
    // A fixed seed gives the same bytes in each run, so a failure can be repeated.
    unsigned seed = 777;
    for (int i = 0; i < 4096; ++i) {
        seed = seed * 1103515245 + 12345;
        // Takes the middle bits, since the lowest bits of such a generator repeat after very few
        // steps.
        noise += static_cast<char>(seed >> 16);
    }
    const std::string inputs[] = {noise, "\xFF\xFE[",  "\xFF\xFE\x00\xD8",          "[",
                                  "=",   "[a\n=\n]=x", "\xEF\xBB\xBF[\xC3]\nk=\xFF"};
    for (const auto& input : inputs) {
        Put("noise.ini", input);
        char buffer[8192];
        const DWORD n = GetPrivateProfileSectionNames(buffer, sizeof buffer, "noise.ini");
        EXPECT_LT(n, sizeof buffer);
        // Steps from name to name by length plus NUL and stops at the empty string that ends the
        // list.
        for (const char* section = buffer; *section; section += std::strlen(section) + 1) {
            char keys[8192];
            GetPrivateProfileString(section, nullptr, "", keys, sizeof keys, "noise.ini");
            GetPrivateProfileSection(section, keys, sizeof keys, "noise.ini");
        }
        EXPECT_TRUE(WritePrivateProfileString("Added", "k", "v", "noise.ini"));
        // 0 means the key was found, as "v" has no digits; 5 would mean that the write was lost
        // among the noise.
        EXPECT_EQ(GetPrivateProfileInt("Added", "k", 5, "noise.ini"), 0u);
    }
}

TEST_F(ProfileTest, StructsCarryAChecksum)
{
    const unsigned char data[] = {0x01, 0x02, 0xFF};
    ASSERT_TRUE(WritePrivateProfileStruct("S", "blob", data, sizeof data, "s.ini"));
    // The last two digits are the low byte of the sum: 01 + 02 + FF = 102 in hexadecimal, so 02 is
    // appended.
    EXPECT_EQ(ReadProfileText(Settings("s.ini")), "[S]\nblob=0102FF02\n");
    unsigned char back[3] = {};
    EXPECT_TRUE(GetPrivateProfileStruct("S", "blob", back, sizeof back, "s.ini"));
    EXPECT_EQ(std::memcmp(back, data, sizeof data), 0);
    // The size asked for must match the stored one; two bytes out of three are refused, not cut.
    EXPECT_FALSE(GetPrivateProfileStruct("S", "blob", back, 2, "s.ini"));
    // The same data with 03 for the checksum.
    WritePrivateProfileString("S", "bad", "0102FF03", "s.ini");
    EXPECT_FALSE(GetPrivateProfileStruct("S", "bad", back, sizeof back, "s.ini"));
    EXPECT_FALSE(GetPrivateProfileStruct("S", "none", back, sizeof back, "s.ini"));
}

// Reads are served from the parsed file while it stays the same; any change behind the reader's
// back is seen at the next read, even one that keeps the file's size and modification time.
TEST_F(ProfileTest, EveryChangeToAFileIsSeenByTheNextRead)
{
    const std::string path = Settings("kept.ini");
    // Sets access and modification time an hour back. The file system's own status change time
    // cannot be set this way and still moves on.
    const auto backdate = [&path] {
        // An hour old: the reader may keep what it parsed.
        timespec times[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
        return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
    };
    const auto read = [] {
        char value[32] = {};
        GetPrivateProfileString("S", "k", "none", value, sizeof value, "kept.ini");
        return std::string(value);
    };
    // The new values are as long as "aaa", so the size of the file never gives a rewrite away.
    const struct
    {
        const char* change;
        std::function<void()> make;
        const char* after;
    } cases[] = {
        {"rewritten in place, size and time kept",
         [&] {
             Put("kept.ini", "[S]\nk=bbb\n");
             backdate();
         },
         "bbb"},
        {"rewritten in place now", [&] { Put("kept.ini", "[S]\nk=ccc\n"); }, "ccc"},
        {"replaced by another file",
         [&] {
             Put("other.ini", "[S]\nk=ddd\n");
             // The rename puts a different file under the same path, where the first case changes
             // the content of the same file.
             std::rename(Settings("other.ini").c_str(), path.c_str());
             backdate();
         },
         "ddd"},
        {"written through the profile",
         [] { WritePrivateProfileString("S", "k", "eee", "kept.ini"); }, "eee"},
        {"removed", [&] { std::filesystem::remove(path); }, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        Put("kept.ini", "[S]\nk=aaa\n");
        ASSERT_TRUE(backdate());
        EXPECT_EQ(read(), "aaa");
        // The second read can already be answered from what was parsed, so the change that follows
        // meets a reader that has something to keep.
        EXPECT_EQ(read(), "aaa");
        c.make();
        EXPECT_EQ(read(), c.after);
        char section[64] = {};
        // The section call must see the change as well, not just the single value; for the removed
        // file it leaves an empty text.
        GetPrivateProfileSection("S", section, sizeof section, "kept.ini");
        EXPECT_EQ(std::string(section),
                  std::string(c.after) == "none" ? "" : "k=" + std::string(c.after));
    }
}

} // namespace
