/*
 * Checks the pravex system helpers against real files, symbolic links, registry keys and
 * metafiles. Tests that touch the disk work in a temporary folder of their own, so they do not
 * depend on each other's files. The registry test is one sequence in which later steps rely on
 * keys written by earlier ones. The two metafile tests share a record list and a builder that
 * turns it into bytes: one writes these to files for the loader, the other makes a metafile in
 * memory and compares its records after conversion.
 */
#include "TempFolder.h"

#include <Px8ImpExp/SystemHelpers.h>

#include <secext.h>
#include <unistd.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(SystemHelpers, HttpUrlsNeedMoreThanTheScheme)
{
    // The text must start with "http:" in either case and go on for at least one more character,
    // so "http:" alone fails. "https:/x" fails because its fifth character is 's' and not the
    // colon.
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
    // The last part alone has 300 characters, more than MAX_PATH (260), so both questions must
    // answer false for a path too long to exist.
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
    // A missing file has size 0, the same answer as an empty one, so callers who care must ask
    // FileExists as well.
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
        // "a" is the topmost part that would have to be created for a/b/c, so its absence shows
        // that the whole trial path is gone. It also means the second case starts afresh and does
        // not profit from the first.
        EXPECT_FALSE(std::filesystem::exists(folder.Path("a")));
    }
}

TEST(SystemHelpers, RegistryValuesAlongSlashSeparatedPaths)
{
    px8test::TempFolder config;
    // XDG_CONFIG_HOME is the base folder for a user's configuration. It is redirected before the
    // first registry call to keep the test's keys out of the real one.
    setenv("XDG_CONFIG_HOME", config.Get().c_str(), 1);

    // Deliberately small: "fallback" needs 9 bytes with its terminator, so 7 characters and the
    // terminator are stored. The returned length leaves the terminator out.
    char buffer[8];
    EXPECT_EQ(pravex::GetRegistryString(HKEY_CURRENT_USER, "Px8/Test", "Name", "fallback", buffer,
                                        sizeof(buffer)),
              7); // the default, cut to the buffer
    EXPECT_STREQ(buffer, "fallbac");
    // Order matters here: writing a number fails while the key does not exist, SetRegistryString
    // then creates it, and the same SetRegistryInt call succeeds further down.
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
    // The helper hands over an open key, which the caller has to close.
    RegCloseKey(hKey);
}

TEST(SystemHelpers, ShortcutsAreSymbolicLinks)
{
    px8test::TempFolder folder;
    std::ofstream(folder.Path("target.txt")) << "x";
    // The link's target is relative, but the resolved path must be the full one, joined to the
    // folder that holds the link.
    std::filesystem::create_symlink("target.txt", folder.Path("link"));
    std::filesystem::create_symlink("gone.txt", folder.Path("dangling"));

    char path[MAX_PATH] = "junk";
    EXPECT_EQ(pravex::ResolveShortcut(nullptr, folder.Path("link").c_str(), path), S_OK);
    EXPECT_EQ(std::string(path), folder.Path("target.txt"));
    // A plain file, a missing name and a link to nothing all count as failures. The buffer is
    // refilled with "junk" each time, so finding it empty proves that the helper cleared it.
    for (const char* name : {"target.txt", "missing", "dangling"}) {
        SCOPED_TRACE(name);
        std::strcpy(path, "junk");
        EXPECT_TRUE(FAILED(pravex::ResolveShortcut(nullptr, folder.Path(name).c_str(), path)));
        EXPECT_STREQ(path, "");
    }
}

TEST(SystemHelpers, SystemQuestions)
{
    // The layer answers as Windows XP.
    EXPECT_TRUE(pravex::IsWindowsXP());
    // XP is newer than Windows 98 and Me, yet the "or later" questions are expected to say no.
    for (bool answer :
         {pravex::IsWindows9x(), pravex::IsWindows98OrLater(), pravex::IsWindowsMeOrLater(),
          pravex::IsWindowsNT4OrEarlier(), pravex::IsWindows2000(), pravex::IsWindows2003()})
        EXPECT_FALSE(answer);

    // Comparing with the effective user id lets the test pass both for root and for an ordinary
    // user.
    EXPECT_EQ(pravex::IsUserAdmin(), geteuid() == 0);
#if defined(__x86_64__)
    EXPECT_TRUE(pravex::HasMMX()); // every 64-bit x86 processor has it
#endif

    // The display name when the password entry has one, else the login name.
    char name[256] = "";
    DWORD size = sizeof(name);
    pravex::GetCurrentUserName(name, &size);
    char expected[256] = "";
    ULONG expectedSize = sizeof(expected);
    if (!GetUserNameExA(NameDisplay, expected, &expectedSize)) {
        // A fresh size is used because the failed call above may have changed expectedSize, which
        // is both input and output.
        DWORD loginSize = sizeof(expected);
        ASSERT_TRUE(GetUserNameA(expected, &loginSize));
    }
    EXPECT_STREQ(name, expected);
    EXPECT_GT(std::strlen(name), 0u);

    // Names here have no short form of their own.
    px8test::TempFolder folder;
    std::ofstream(folder.Path("a rather long name.text")) << "x";
    EXPECT_FALSE(pravex::HasLongFileName(folder.Path("a rather long name.text").c_str()));
    EXPECT_FALSE(pravex::HasLongFileName(folder.Path("missing").c_str()));
}

/// A Windows metafile of (function, parameter words) records.
std::vector<BYTE> SystemHelpersWmf(const std::vector<std::pair<WORD, std::vector<WORD>>>& records)
{
    // The standard header is 9 words long: type, header size, version, a two-word total size, the
    // number of objects, a two-word largest record and an unused word. The total is filled in once
    // the records are known.
    std::vector<WORD> words = {1, 9, 0x300, 0, 0, 1, 0, 0, 0};
    for (const auto& [function, params] : records) {
        // A record's size is counted in words and includes its own two size words and the function
        // word. Two parameters therefore give 5.
        const DWORD size = static_cast<DWORD>(3 + params.size());
        words.insert(words.end(),
                     {static_cast<WORD>(size), static_cast<WORD>(size >> 16), function});
        words.insert(words.end(), params.begin(), params.end());
    }
    words.insert(words.end(), {3, 0, META_EOF});
    // Only the low word of the total is set, enough for fewer than 65536 words. The shared records
    // give 9 for the header, 36 for the six records and 3 for the end record: 48 words, or 96
    // bytes.
    words[3] = static_cast<WORD>(words.size());
    std::vector<BYTE> bytes(words.size() * 2);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

// Colours take two words, low word first: 0x3322, 0x0011 is the COLORREF 0x00113322. The
// rectangle's parameters are stored in reverse, as bottom, right, top, left.
const std::vector<std::pair<WORD, std::vector<WORD>>> kSystemHelpersRecords = {
    {META_SETBKCOLOR, {0x3322, 0x0011}},
    {META_SETTEXTCOLOR, {0x0044, 0x0000}},
    {META_CREATEPENINDIRECT, {PS_SOLID, 1, 0, 0x00FF, 0x0000}},
    {META_CREATEBRUSHINDIRECT, {BS_SOLID, 0xFF00, 0x0000, 0}},
    {META_SELECTOBJECT, {0}},
    {META_RECTANGLE, {40, 40, 10, 10}},
};

void SystemHelpersWrite(const std::string& path, const std::vector<BYTE>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

TEST(SystemHelpers, MetafilesLoadWithOrWithoutThePlaceableHeader)
{
    px8test::TempFolder folder;
    const std::vector<BYTE> wmf = SystemHelpersWmf(kSystemHelpersRecords);
    // Key, handle, then the box -5, 6, 300, 200 as 16-bit values.
    std::vector<BYTE> placeable = {0xD7, 0xCD, 0xC6, 0x9A, 0,    0, 0xFB, 0xFF, 6, 0, 0x2C,
                                   1,    200,  0,    0x60, 0x09, 0, 0,    0,    0, 0, 0};
    placeable.insert(placeable.end(), wmf.begin(), wmf.end());
    SystemHelpersWrite(folder.Path("plain.wmf"), wmf);
    SystemHelpersWrite(folder.Path("placeable.wmf"), placeable);
    // The placeable header is 22 bytes long. This file stops one byte short of it, and the next
    // one holds the whole header with no metafile behind it.
    SystemHelpersWrite(folder.Path("short.wmf"),
                       std::vector<BYTE>(placeable.begin(), placeable.begin() + 21));
    std::vector<BYTE> headerOnly(placeable.begin(), placeable.begin() + 22);
    SystemHelpersWrite(folder.Path("header-only.wmf"), headerOnly);
    std::vector<BYTE> damaged = placeable;
    // Index 22 is the first byte after the placeable header, the low byte of the metafile's type
    // word.
    damaged[22] = 7; // no metafile type
    SystemHelpersWrite(folder.Path("damaged.wmf"), damaged);

    struct Case
    {
        const char* name;
        bool loads;
        RECT box;
    };
    const Case cases[] = {
        {"placeable.wmf", true, {-5, 6, 300, 200}},
        {"plain.wmf", true, {}},
        {"short.wmf", false, {}},
        {"header-only.wmf", false, {}},
        {"damaged.wmf", false, {}},
        {"missing.wmf", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with non-zero values so that the zeros expected from a plain file or a failed
        // load must have been written by the helper.
        RECT box{1, 2, 3, 4};
        HMETAFILE hMetafile = pravex::LoadMetafileFile(folder.Path(c.name).c_str(), &box);
        EXPECT_EQ(hMetafile != nullptr, c.loads);
        EXPECT_EQ(std::vector<LONG>({box.left, box.top, box.right, box.bottom}),
                  std::vector<LONG>({c.box.left, c.box.top, c.box.right, c.box.bottom}));
        if (hMetafile) {
            // With no buffer the call just returns the size. It equals the bare metafile's 96
            // bytes in both loading cases, so the placeable header is not part of the result.
            EXPECT_EQ(GetMetaFileBitsEx(hMetafile, 0, nullptr), wmf.size());
            DeleteMetaFile(hMetafile);
        }
    }
}

int CALLBACK SystemHelpersCollect(HDC, HANDLETABLE*, METARECORD* pRecord, int, LPARAM lParam)
{
    auto* records = reinterpret_cast<std::vector<std::vector<WORD>>*>(lParam);
    const WORD* words = reinterpret_cast<const WORD*>(pRecord);
    // rdSize counts the whole record in words. Skipping its own two words leaves the function
    // followed by the parameters.
    records->emplace_back(words + 2, words + pRecord->rdSize);
    // A non-zero result keeps the enumeration going; zero would end it at this record.
    return 1;
}

TEST(SystemHelpers, PaletteRelativeMetafileFlagsEveryColour)
{
    const std::vector<BYTE> wmf = SystemHelpersWmf(kSystemHelpersRecords);
    HMETAFILE hSource = SetMetaFileBitsEx(static_cast<UINT>(wmf.size()), wmf.data());
    ASSERT_NE(hSource, nullptr);
    HMETAFILE hRelative = pravex::MakePaletteRelativeMetafile(hSource);
    ASSERT_NE(hRelative, nullptr);
    std::vector<std::vector<WORD>> records; // function, then the parameters
    EXPECT_TRUE(
        EnumMetaFile(nullptr, hRelative, SystemHelpersCollect, reinterpret_cast<LPARAM>(&records)));
    // The palette-relative flag 0x02 goes into the top byte of the COLORREF, which is the high
    // byte of its second word: 0x0011 becomes 0x0211. Records without a colour come through
    // unchanged, and the end record is listed too.
    const std::vector<std::vector<WORD>> expected = {
        {META_SETBKCOLOR, 0x3322, 0x0211},
        {META_SETTEXTCOLOR, 0x0044, 0x0200},
        // Pens are raised to 12 words and brushes to 8, zero-filled.
        {META_CREATEPENINDIRECT, PS_SOLID, 1, 0, 0x00FF, 0x0200, 0, 0, 0, 0},
        {META_CREATEBRUSHINDIRECT, BS_SOLID, 0xFF00, 0x0200, 0, 0},
        {META_SELECTOBJECT, 0},
        {META_RECTANGLE, 40, 40, 10, 10},
        {META_EOF},
    };
    EXPECT_EQ(records, expected);
    // The conversion returns a metafile of its own, so both handles have to be deleted.
    DeleteMetaFile(hRelative);
    DeleteMetaFile(hSource);
}

} // namespace
