// Menu objects: building, querying and changing menus, and menus loaded from resources.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// GetMenuString returns the number of characters copied without the closing null, so each lookup
// made through here also checks that count against the text itself.
std::string Text(HMENU menu, UINT item, UINT flags)
{
    // The prefill exposes a call that fails and leaves the buffer alone: it would return 0 while
    // strlen gives 4.
    char buffer[64] = "junk";
    const int n = GetMenuString(menu, item, buffer, sizeof buffer, flags);
    EXPECT_EQ(n, static_cast<int>(std::strlen(buffer)));
    return buffer;
}

// Each test starts with a bar holding the popup m_file at position 0 and command 20 at position 1.
// The popup holds command 10, a separator with id 0 and the grayed command 11. Many expected
// positions and counts below follow from this layout.
class MenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_bar = CreateMenu();
        m_file = CreatePopupMenu();
        ASSERT_TRUE(AppendMenu(m_file, MF_STRING, 10, "&New"));
        ASSERT_TRUE(AppendMenu(m_file, MF_SEPARATOR, 0, nullptr));
        ASSERT_TRUE(AppendMenu(m_file, MF_STRING | MF_GRAYED, 11, "E&xit"));
        // With MF_POPUP the id argument carries the submenu's handle. From here on the bar owns
        // m_file, which is why TearDown destroys the bar alone.
        ASSERT_TRUE(AppendMenu(m_bar, MF_POPUP, reinterpret_cast<UINT_PTR>(m_file), "&File"));
        ASSERT_TRUE(AppendMenu(m_bar, MF_STRING, 20, "&About"));
    }
    void TearDown() override
    {
        // A test may have destroyed the bar itself, so the handle is asked about before it is used
        // again.
        if (IsMenu(m_bar))
            DestroyMenu(m_bar);
    }

    HMENU m_bar = nullptr;
    HMENU m_file = nullptr;
};

TEST_F(MenuTest, ItemsAreFoundByPositionAndByCommandInSubmenus)
{
    EXPECT_EQ(GetMenuItemCount(m_bar), 2);
    EXPECT_EQ(GetSubMenu(m_bar, 0), m_file);
    EXPECT_EQ(GetSubMenu(m_bar, 1), nullptr);
    EXPECT_EQ(GetMenuItemID(m_bar, 0), static_cast<UINT>(-1)); // opens a submenu
    EXPECT_EQ(GetMenuItemID(m_bar, 1), 20u);
    EXPECT_EQ(GetMenuItemID(m_file, 1), 0u); // the separator
    // The popup has positions 0 to 2, so 7 is past the end and gives the same -1 as an item that
    // opens a submenu.
    EXPECT_EQ(GetMenuItemID(m_file, 7), static_cast<UINT>(-1));
    // A search by command goes down into submenus: 11 is an item of m_file, yet it is found from
    // the bar. A search by position looks at the given menu only.
    EXPECT_EQ(Text(m_bar, 11, MF_BYCOMMAND), "E&xit");
    EXPECT_EQ(Text(m_bar, 0, MF_BYPOSITION), "&File");
    // MF_STRING and MF_ENABLED are both zero, so a plain grayed item reports exactly MF_GRAYED.
    EXPECT_EQ(GetMenuState(m_bar, 11, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(GetMenuState(m_file, 1, MF_BYPOSITION), static_cast<UINT>(MF_SEPARATOR));
    // A submenu's state carries its item count in the high byte.
    EXPECT_EQ(GetMenuState(m_bar, 0, MF_BYPOSITION), static_cast<UINT>(MF_POPUP | 3 << 8));
    EXPECT_EQ(GetMenuState(m_bar, 99, MF_BYCOMMAND), static_cast<UINT>(-1));
}

TEST_F(MenuTest, MenuStringIsCutToTheBufferAndMeasuredWithoutOne)
{
    char small[4];
    // The size includes the closing null, so four bytes leave room for three characters: "E&xit"
    // becomes "E&x" and the result is 3.
    EXPECT_EQ(GetMenuString(m_file, 11, small, sizeof small, MF_BYCOMMAND), 3);
    EXPECT_STREQ(small, "E&x");
    // Without a buffer the call reports the full length of "E&xit", 5 with the ampersand counted.
    EXPECT_EQ(GetMenuString(m_file, 11, nullptr, 0, MF_BYCOMMAND), 5);
    EXPECT_EQ(GetMenuString(m_file, 99, small, sizeof small, MF_BYCOMMAND), 0);
}

TEST_F(MenuTest, CheckEnableAndRadioReturnThePreviousState)
{
    // MF_BYCOMMAND is zero, so flags that name no mode search by command. Each call returns the
    // state from before its change, so the second one confirms what the first one did.
    EXPECT_EQ(CheckMenuItem(m_bar, 10, MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(m_bar, 10, MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
    EXPECT_EQ(CheckMenuItem(m_bar, 99, MF_CHECKED), static_cast<DWORD>(-1));
    // Item 11 starts out grayed. This call enables it, and the next line, which reaches the same
    // item by position 2 of the popup, therefore gets MF_ENABLED as the previous state.
    EXPECT_EQ(EnableMenuItem(m_bar, 11, MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(m_file, 2, MF_BYPOSITION | MF_DISABLED), MF_ENABLED);
    EXPECT_EQ(GetMenuState(m_file, 2, MF_BYPOSITION), static_cast<UINT>(MF_DISABLED));
    EXPECT_EQ(EnableMenuItem(m_bar, 99, MF_GRAYED), -1);

    // This menu is never attached to the bar, so TearDown would not reach it and the test destroys
    // it at the end.
    HMENU align = CreatePopupMenu();
    // All items start checked, so the radio call has to clear 30 and 32 to pass, while 40, outside
    // the group, has to keep its mark.
    for (UINT id = 30; id < 33; ++id)
        AppendMenu(align, MF_STRING | MF_CHECKED, id, "x");
    AppendMenu(align, MF_STRING | MF_CHECKED, 40, "outside");
    ASSERT_TRUE(CheckMenuRadioItem(align, 30, 32, 31, MF_BYCOMMAND));
    // The round bullet is part of the item's type and the mark is part of its state, so both
    // fields are requested.
    MENUITEMINFO info{sizeof info, MIIM_FTYPE | MIIM_STATE};
    ASSERT_TRUE(GetMenuItemInfo(align, 31, FALSE, &info));
    EXPECT_EQ(info.fType, static_cast<UINT>(MFT_RADIOCHECK));
    EXPECT_EQ(info.fState, static_cast<UINT>(MFS_CHECKED));
    EXPECT_EQ(GetMenuState(align, 30, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(GetMenuState(align, 32, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(GetMenuState(align, 40, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    // The item to check must lie within the group; 40 is not in 30 to 32, so the call fails.
    EXPECT_FALSE(CheckMenuRadioItem(align, 30, 32, 40, MF_BYCOMMAND));
    DestroyMenu(align);
}

TEST_F(MenuTest, InsertModifyRemoveAndDelete)
{
    // The search by command finds 11 inside the popup, and the new item goes into that same menu.
    // The popup then reads 10, separator, 12, 11, which puts 12 at position 2.
    ASSERT_TRUE(InsertMenu(m_bar, 11, MF_BYCOMMAND | MF_STRING, 12, "&Save")); // before Exit
    EXPECT_EQ(GetMenuItemID(m_file, 2), 12u);
    // By position the bar itself is meant. This moves the popup item from 0 to 1, the position the
    // removal steps below use.
    ASSERT_TRUE(InsertMenu(m_bar, 0, MF_BYPOSITION | MF_STRING, 5, "First"));
    EXPECT_EQ(GetMenuItemID(m_bar, 0), 5u);
    EXPECT_FALSE(InsertMenu(m_bar, 99, MF_BYCOMMAND | MF_STRING, 6, "nowhere"));

    // Modifying replaces the whole item, id included: 12 is gone afterwards and the item answers
    // to 13, with its state taken from these flags.
    ASSERT_TRUE(ModifyMenu(m_bar, 12, MF_BYCOMMAND | MF_STRING | MF_CHECKED, 13, "Save &As"));
    EXPECT_EQ(Text(m_bar, 13, MF_BYCOMMAND), "Save &As");
    EXPECT_EQ(GetMenuState(m_bar, 13, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED));

    // RemoveMenu leaves the submenu alive; DeleteMenu destroys it.
    ASSERT_TRUE(RemoveMenu(m_bar, 1, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(m_file));
    // The submenu goes back into the bar so that DeleteMenu has a live one to destroy.
    ASSERT_TRUE(InsertMenu(m_bar, 1, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(m_file),
                           "&File"));
    ASSERT_TRUE(DeleteMenu(m_bar, 1, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(m_file));
    // "First" and "&About" are left of the three items.
    EXPECT_EQ(GetMenuItemCount(m_bar), 2);
    EXPECT_FALSE(DeleteMenu(m_bar, 5, MF_BYPOSITION));
}

TEST_F(MenuTest, ModifyingAPopupItemIntoACommandDestroysTheSubmenu)
{
    // The item owned m_file, and replacing it with a plain command leaves the submenu without an
    // owner, so it is destroyed along with the old item.
    ASSERT_TRUE(ModifyMenu(m_bar, 0, MF_BYPOSITION | MF_STRING, 7, "Plain"));
    EXPECT_FALSE(IsMenu(m_file));
    EXPECT_EQ(GetMenuItemID(m_bar, 0), 7u);
}

TEST_F(MenuTest, ItemInfoReadsAndWritesEachMaskedField)
{
    HMENU sub = CreatePopupMenu();
    MENUITEMINFO add{sizeof add};
    // The mask names the fields that take part in the call; a field that is set but not named here
    // is ignored. MIIM_STRING covers dwTypeData, so fType is free to hold just the radio type.
    add.fMask = MIIM_STRING | MIIM_ID | MIIM_DATA | MIIM_SUBMENU | MIIM_STATE | MIIM_FTYPE;
    add.fType = MFT_RADIOCHECK;
    add.fState = MFS_CHECKED | MFS_DEFAULT;
    add.wID = 77;
    add.hSubMenu = sub;
    add.dwItemData = 0xABCDEF;
    add.dwTypeData = const_cast<char*>("&Zoom");
    // TRUE makes the 1 a position, between the popup and "&About". The bar now owns sub, so the
    // test does not destroy it.
    ASSERT_TRUE(InsertMenuItem(m_bar, 1, TRUE, &add));

    MENUITEMINFO got{sizeof got};
    got.fMask = add.fMask;
    char text[16];
    got.dwTypeData = text;
    // cch works both ways: it goes in as the buffer size, 16, and comes back as the text length,
    // 5. It has to be set again before the structure is reused to read text.
    got.cch = sizeof text;
    ASSERT_TRUE(GetMenuItemInfo(m_bar, 1, TRUE, &got));
    EXPECT_STREQ(text, "&Zoom");
    EXPECT_EQ(got.cch, 5u);
    EXPECT_EQ(got.wID, 77u);
    EXPECT_EQ(got.hSubMenu, sub);
    EXPECT_EQ(got.dwItemData, 0xABCDEFu);
    EXPECT_EQ(got.fType, static_cast<UINT>(MFT_RADIOCHECK));
    EXPECT_EQ(got.fState, static_cast<UINT>(MFS_CHECKED | MFS_DEFAULT));

    // With dwTypeData left null, only the length is returned, which lets a caller size a buffer
    // first.
    MENUITEMINFO length{sizeof length, MIIM_STRING};
    ASSERT_TRUE(GetMenuItemInfo(m_bar, 1, TRUE, &length));
    EXPECT_EQ(length.cch, 5u);

    MENUITEMINFO change{sizeof change, MIIM_STRING};
    change.dwTypeData = const_cast<char*>("Zoom &In");
    ASSERT_TRUE(SetMenuItemInfo(m_bar, 1, TRUE, &change));
    EXPECT_EQ(Text(m_bar, 1, MF_BYPOSITION), "Zoom &In");
    EXPECT_EQ(GetSubMenu(m_bar, 1), sub); // untouched by a mask without MIIM_SUBMENU
}

TEST_F(MenuTest, DefaultItemIsOnePerMenu)
{
    // The second argument picks the kind of answer: FALSE gives an id, TRUE a position. Either way
    // -1 means no default.
    EXPECT_EQ(GetMenuDefaultItem(m_file, FALSE, 0), static_cast<UINT>(-1));
    ASSERT_TRUE(SetMenuDefaultItem(m_file, 10, FALSE));
    EXPECT_EQ(GetMenuDefaultItem(m_file, FALSE, 0), 10u);
    // Position 2 is the grayed item 11. Making it the default takes the mark from 10, as the state
    // check below confirms.
    ASSERT_TRUE(SetMenuDefaultItem(m_file, 2, TRUE));
    EXPECT_EQ(GetMenuDefaultItem(m_file, TRUE, 0), static_cast<UINT>(-1)); // grayed
    EXPECT_EQ(GetMenuDefaultItem(m_file, TRUE, GMDI_USEDISABLED), 2u);
    EXPECT_EQ(GetMenuState(m_file, 10, MF_BYCOMMAND) & MF_DEFAULT, 0u);
    // An item of -1 clears the default instead of naming an item.
    ASSERT_TRUE(SetMenuDefaultItem(m_file, static_cast<UINT>(-1), FALSE));
    EXPECT_EQ(GetMenuDefaultItem(m_file, TRUE, GMDI_USEDISABLED), static_cast<UINT>(-1));
    EXPECT_FALSE(SetMenuDefaultItem(m_file, 99, FALSE));
}

TEST_F(MenuTest, DestroyingAMenuDestroysItsSubmenus)
{
    // TearDown sees through IsMenu that the bar is gone and does not destroy it twice.
    ASSERT_TRUE(DestroyMenu(m_bar));
    EXPECT_FALSE(IsMenu(m_bar));
    EXPECT_FALSE(IsMenu(m_file));
}

TEST(MenuHandleTest, BadHandlesFailWithTheDocumentedErrors)
{
    HMENU bad = reinterpret_cast<HMENU>(static_cast<uintptr_t>(0x1234));
    // Clearing the error first ensures that the code read below was set by DestroyMenu and not
    // left over from an earlier call.
    SetLastError(0);
    EXPECT_FALSE(DestroyMenu(bad));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
    EXPECT_EQ(GetMenuItemCount(bad), -1);
    EXPECT_EQ(GetMenuItemCount(nullptr), -1);
    EXPECT_FALSE(AppendMenu(bad, MF_STRING, 1, "x"));
    EXPECT_EQ(GetSubMenu(bad, 0), nullptr);
    EXPECT_EQ(GetMenuState(bad, 0, MF_BYPOSITION), static_cast<UINT>(-1));
    MENUITEMINFO info{sizeof info, MIIM_ID};
    EXPECT_FALSE(GetMenuItemInfo(bad, 0, TRUE, &info));

    HMENU menu = CreatePopupMenu();
    // A popup item whose submenu is no menu is refused, as is an item info of no known size.
    EXPECT_FALSE(AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(bad), "x"));
    MENUITEMINFO tiny{4, MIIM_ID};
    EXPECT_FALSE(InsertMenuItem(menu, 0, TRUE, &tiny));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // Neither refused call may leave a half-added item behind.
    EXPECT_EQ(GetMenuItemCount(menu), 0);
    DestroyMenu(menu);
    EXPECT_FALSE(DestroyMenu(menu)); // twice
}

TEST(MenuResourceTest, MenuTemplateIsLoaded)
{
    HMENU bar = LoadMenu(GetModuleHandle(nullptr), MAKEINTRESOURCE(900));
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(GetMenuItemCount(bar), 2);
    EXPECT_EQ(Text(bar, 0, MF_BYPOSITION), "&File");
    EXPECT_EQ(GetMenuState(bar, 200, MF_BYCOMMAND), static_cast<UINT>(MF_HELP));
    HMENU file = GetSubMenu(bar, 0);
    ASSERT_EQ(GetMenuItemCount(file), 4);
    EXPECT_EQ(Text(file, 100, MF_BYCOMMAND), "&Open...\tCtrl+O");
    EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION), static_cast<UINT>(MF_SEPARATOR));
    // Menu templates store UTF-16 text, so this passes only if the loader converts it to the same
    // bytes as the literal here.
    EXPECT_EQ(Text(file, 101, MF_BYCOMMAND), "&Größe");
    EXPECT_EQ(GetMenuState(file, 101, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED));
    HMENU recent = GetSubMenu(file, 3);
    // Item 110 is two levels below the bar, so the search by command has to go through every
    // level.
    EXPECT_EQ(GetMenuState(bar, 110, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(GetMenuItemID(recent, 0), 110u);
    DestroyMenu(bar);
    EXPECT_FALSE(IsMenu(recent));
}

TEST(MenuResourceTest, ExtendedMenuTemplateKeepsTypesStatesAndPopupIds)
{
    HMENU bar = LoadMenu(nullptr, MAKEINTRESOURCE(901));
    ASSERT_NE(bar, nullptr);
    // The popup's own id is read through MIIM_ID, since GetMenuItemID answers -1 for an item that
    // opens a submenu.
    MENUITEMINFO info{sizeof info, MIIM_ID | MIIM_SUBMENU};
    ASSERT_TRUE(GetMenuItemInfo(bar, 0, TRUE, &info));
    EXPECT_EQ(info.wID, 300u);
    ASSERT_NE(info.hSubMenu, nullptr);
    EXPECT_EQ(GetMenuItemCount(info.hSubMenu), 3);
    EXPECT_EQ(GetMenuDefaultItem(info.hSubMenu, FALSE, 0), 301u);
    EXPECT_EQ(GetMenuState(info.hSubMenu, 1, MF_BYPOSITION), static_cast<UINT>(MFT_SEPARATOR));
    EXPECT_EQ(GetMenuState(bar, 302, MF_BYCOMMAND),
              static_cast<UINT>(MFT_RADIOCHECK | MFS_CHECKED));
    DestroyMenu(bar);
}

TEST(MenuResourceTest, DamagedTemplatesAreRefused)
{
    SetLastError(0);
    EXPECT_EQ(LoadMenu(nullptr, MAKEINTRESOURCE(999)), nullptr);
    EXPECT_NE(GetLastError(), 0u);

    // Damaged templates, each followed by zeros so a reader that goes wrong stays in bounds.
    std::vector<std::vector<WORD>> damaged = {
        {7, 0},                              // unknown version
        {0, 0, MF_END, 0xFFFF, 0xD800, 'x'}, // no end to the text before the zeros
        {1, 0xFFF0},                         // header past any item
        {0, 0},                              // zeros only: items that never end the menu
    };
    std::vector<WORD> deep = {0, 0}; // popups nested deeper than any menu goes
    // Each level is a popup item flagged as the last of its menu, with the text "a" and its
    // terminator. A hundred of them make 300 words after the two-word header.
    for (int i = 0; i < 100; ++i)
        deep.insert(deep.end(), {MF_POPUP | MF_END, 'a', 0});
    damaged.push_back(deep);
    // The loop works on copies, so the padding added here leaves the originals short for the
    // checks after it.
    for (std::vector<WORD> words : damaged) {
        // The header offset is a 16-bit byte count, at most 65535, while 0x10000 words are 131072
        // bytes, so even the 0xFFF0 case lands inside the padding.
        words.resize(words.size() + 0x10000, 0);
        SetLastError(0);
        HMENU menu = LoadMenuIndirect(words.data());
        if (menu) {
            // Reading on into the zeros may make a menu; it must be a sound one.
            EXPECT_GE(GetMenuItemCount(menu), 0);
            DestroyMenu(menu);
        } else {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
        }
    }
    // Runs of zeros are refused before they can lead the reader past the padding.
    for (size_t runOfZeros : {2u, 3u}) {
        // These are indexes into damaged: 2 is the header past any item, 3 the zeros only.
        // Reordering that list changes what is tested here.
        std::vector<WORD> words = damaged[runOfZeros];
        words.resize(words.size() + 0x10000, 0);
        EXPECT_EQ(LoadMenuIndirect(words.data()), nullptr) << runOfZeros;
    }
    // These two are passed without padding, so the reader has to give up on the version word or
    // the nesting depth before it runs off the end.
    EXPECT_EQ(LoadMenuIndirect(damaged[0].data()), nullptr);
    EXPECT_EQ(LoadMenuIndirect(deep.data()), nullptr);
    EXPECT_EQ(LoadMenuIndirect(nullptr), nullptr);
}

} // namespace
