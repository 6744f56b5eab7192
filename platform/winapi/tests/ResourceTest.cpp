#include "data/TestResourceIds.h"

#include <errhandlingapi.h>
#include <libloaderapi.h>
#include <winerror.h>
#include <winuser_dialog.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<BYTE> ResourceBytes(HMODULE module, HRSRC resource)
{
    const DWORD size = SizeofResource(module, resource);
    const auto* p = static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
    return p ? std::vector<BYTE>(p, p + size) : std::vector<BYTE>();
}

TEST(LoadString, ReadsTheProgramsOwnStrings)
{
    char text[64];
    for (HMODULE module : {static_cast<HMODULE>(nullptr), GetModuleHandle(nullptr)}) {
        EXPECT_EQ(LoadString(module, IDS_HELLO, text, sizeof(text)), 5);
        EXPECT_STREQ(text, "Hello");
    }
    EXPECT_EQ(LoadString(nullptr, IDS_GREETING, text, sizeof(text)), 18);
    EXPECT_STREQ(text, "Gr\xC3\xBC\xC3\x9F"
                       "e, \"friend\"\n");
}

// Two scripts of one program each fill their own strings of the same block of sixteen ids.
TEST(LoadString, StringsOfTwoScriptsShareABlock)
{
    char text[64];
    EXPECT_EQ(LoadString(nullptr, IDS_OTHER_SCRIPT, text, sizeof(text)), 20);
    EXPECT_STREQ(text, "From the menu script");
    EXPECT_EQ(LoadString(nullptr, IDS_HELLO, text, sizeof(text)), 5);
    EXPECT_STREQ(text, "Hello");
}

TEST(LoadString, MissingEmptyAndShortBuffers)
{
    char text[8] = "xxxxxxx";
    EXPECT_EQ(LoadString(nullptr, 4000, text, sizeof(text)), 0);
    EXPECT_STREQ(text, "");
    strcpy(text, "xxxxxxx");
    EXPECT_EQ(LoadString(nullptr, IDS_EMPTY, text, sizeof(text)), 0);
    EXPECT_STREQ(text, "");
    // "Grüße" cut to fit 4 bytes with its zero: "Gr" and not half of the ü.
    EXPECT_EQ(LoadString(nullptr, IDS_GREETING, text, 4), 2);
    EXPECT_STREQ(text, "Gr");
    EXPECT_EQ(LoadString(nullptr, IDS_HELLO, text, 1), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(LoadString(nullptr, IDS_HELLO, nullptr, 10), 0);
}

TEST(LoadString, WideWithoutBufferPointsIntoTheResource)
{
    const WCHAR* text = nullptr;
    EXPECT_EQ(LoadStringW(nullptr, IDS_HELLO, reinterpret_cast<LPWSTR>(&text), 0), 5);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text, 5), u"Hello");

    WCHAR buffer[4];
    EXPECT_EQ(LoadStringW(nullptr, IDS_HELLO, buffer, 4), 3);
    EXPECT_EQ(std::u16string(buffer), u"Hel");
}

TEST(FindResource, FindsByOrdinalNumberTextAndName)
{
    const std::vector<BYTE> data = {1, 0, 2, 0, 3, 0};
    HRSRC r = FindResource(nullptr, MAKEINTRESOURCE(IDR_DATA), RT_RCDATA);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(ResourceBytes(nullptr, r), data);
    EXPECT_EQ(FindResource(nullptr, "#201", RT_RCDATA), r);
    EXPECT_EQ(FindResource(nullptr, "#201", "#10"), r);

    HRSRC named = FindResource(GetModuleHandle(nullptr), "named", RT_RCDATA);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(ResourceBytes(GetModuleHandle(nullptr), named), (std::vector<BYTE>{'x', 'y', 'z'}));
}

TEST(FindResource, LanguagesAndFailures)
{
    HRSRC german = FindResourceEx(nullptr, RT_RCDATA, MAKEINTRESOURCE(IDR_DATA), 0x0407);
    ASSERT_NE(german, nullptr);
    EXPECT_EQ(ResourceBytes(nullptr, german), (std::vector<BYTE>{4, 0}));
    EXPECT_EQ(FindResourceEx(nullptr, RT_RCDATA, MAKEINTRESOURCE(IDR_DATA), 0x040C), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_LANG_NOT_FOUND));

    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(IDR_DATA), RT_HTML), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(999), RT_RCDATA), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    // A resource handle of one module means nothing to another.
    HRSRC r = FindResource(nullptr, MAKEINTRESOURCE(IDR_DATA), RT_RCDATA);
    HMODULE other = LoadLibrary("LanDeu/LNdRes.dll");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(LoadResource(other, r), nullptr);
    EXPECT_EQ(SizeofResource(other, r), 0u);
    FreeLibrary(other);
}

BOOL CALLBACK CollectType(HMODULE, LPSTR type, LONG_PTR list)
{
    reinterpret_cast<std::vector<ULONG_PTR>*>(list)->push_back(reinterpret_cast<ULONG_PTR>(type));
    return TRUE;
}

BOOL CALLBACK CollectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR list)
{
    reinterpret_cast<std::vector<std::string>*>(list)->push_back(
        IS_INTRESOURCE(name) ? std::to_string(reinterpret_cast<ULONG_PTR>(name)) : name);
    return TRUE;
}

BOOL CALLBACK StopAtOnce(HMODULE, LPCSTR, LPSTR, LONG_PTR)
{
    return FALSE;
}

TEST(EnumResources, TypesAndNamesOnceEach)
{
    std::vector<ULONG_PTR> types;
    EXPECT_TRUE(EnumResourceTypes(nullptr, CollectType, reinterpret_cast<LONG_PTR>(&types)));
    for (ULONG_PTR type : {6u, 9u, 10u})
        EXPECT_EQ(std::count(types.begin(), types.end(), type), 1) << type;

    std::vector<std::string> names;
    EXPECT_TRUE(
        EnumResourceNames(nullptr, RT_RCDATA, CollectName, reinterpret_cast<LONG_PTR>(&names)));
    EXPECT_EQ(names, (std::vector<std::string>{"201", "NAMED"}));

    EXPECT_FALSE(EnumResourceNames(nullptr, RT_RCDATA, StopAtOnce, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_ENUM_USER_STOP));
}

TEST(Accelerators, LoadedTableIsSharedAndCopied)
{
    HACCEL table = LoadAccelerators(nullptr, MAKEINTRESOURCE(IDR_ACCEL));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(LoadAccelerators(nullptr, MAKEINTRESOURCE(IDR_ACCEL)), table);
    ASSERT_EQ(CopyAcceleratorTable(table, nullptr, 0), 2);
    ACCEL entries[2];
    ASSERT_EQ(CopyAcceleratorTable(table, entries, 2), 2);
    EXPECT_EQ(entries[0].fVirt, 0);
    EXPECT_EQ(entries[0].key, 19); // Ctrl+S as the character it types
    EXPECT_EQ(entries[0].cmd, 40001);
    EXPECT_EQ(entries[1].fVirt, FVIRTKEY | FCONTROL);
    EXPECT_EQ(entries[1].key, 0x74);
    EXPECT_EQ(entries[1].cmd, 40002);
    EXPECT_TRUE(DestroyAcceleratorTable(table));
    EXPECT_EQ(CopyAcceleratorTable(table, nullptr, 0), 2); // still there

    ACCEL made[1] = {{FVIRTKEY, 0x41, 7}};
    HACCEL created = CreateAcceleratorTable(made, 1);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(CopyAcceleratorTable(created, nullptr, 0), 1);
    EXPECT_TRUE(DestroyAcceleratorTable(created));
    EXPECT_EQ(LoadAccelerators(nullptr, MAKEINTRESOURCE(999)), nullptr);
}

// A language library replaces the program's strings for whoever asks it by its handle.
TEST(LanguageLibrary, ServesItsOwnStrings)
{
    HMODULE language = LoadLibrary("LanDeu/LNdRes.dll");
    ASSERT_NE(language, nullptr);
    char text[32];
    EXPECT_EQ(LoadString(language, IDS_HELLO, text, sizeof(text)), 5);
    EXPECT_STREQ(text, "Hallo");
    EXPECT_EQ(LoadString(language, IDS_ONLY_PROGRAM, text, sizeof(text)), 0);
    EXPECT_EQ(LoadString(nullptr, IDS_HELLO, text, sizeof(text)), 5);
    EXPECT_STREQ(text, "Hello");
    EXPECT_TRUE(FreeLibrary(language));
}

} // namespace
