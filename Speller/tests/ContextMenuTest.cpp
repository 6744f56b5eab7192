/*
 * Checks the spelling commands added to an edit control's context menu, first by calling the front
 * end directly and then through a real right click. FillPopupMenu finds the word under a screen
 * point, puts its items above those already present and remembers the word. HandleMenuCmds then
 * acts on that remembered word, so a fill has to come before a command. The last test lets the
 * actual menu open, and a derived front end reads and closes it from inside the menu's own message
 * loop.
 */
#include "SpellerTestSupport.h"

#include <Speller/SCManager.h>
#include <Speller/TvSe.h>
#include <Speller/resource.h>

#include <afxwin.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <string>
#include <vector>

namespace {

using speller::test::SpellerEnvironment;

class ContextMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 0,
                                      0, 320, 80, nullptr, nullptr));
        ASSERT_TRUE(m_edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 320, 80),
                                  &m_parent, 100));
        m_frontEnd.BackgroundCheckCtrl(m_edit.GetSafeHwnd());
    }
    void TearDown() override { m_parent.DestroyWindow(); }

    // The screen point in the middle of the character at index.
    CPoint At(int index)
    {
        // The message packs both client coordinates into 16 bits each; the casts to short keep
        // negative values, as for scrolled-off text, negative. The small offsets move the point
        // from the character's corner into its body.
        const LRESULT pos = m_edit.SendMessage(EM_POSFROMCHAR, index);
        CPoint point(static_cast<short>(LOWORD(pos)) + 2, static_cast<short>(HIWORD(pos)) + 4);
        m_edit.ClientToScreen(&point);
        return point;
    }

    // Lists the captions by position, submenus excluded. Separators have no text and appear as
    // "-", so a test can compare the whole layout at once.
    static std::vector<std::string> Items(HMENU menu)
    {
        std::vector<std::string> items;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            char text[128] = {};
            GetMenuStringA(menu, i, text, sizeof(text), MF_BYPOSITION);
            items.emplace_back(*text ? text : "-");
        }
        return items;
    }

    SpellerEnvironment m_env;
    CWnd m_parent;
    CEdit m_edit;
    CTvSe m_frontEnd;
};

TEST_F(ContextMenuTest, MisspeltWordGetsCorrectionsAboveTheEditItems)
{
    m_edit.SetWindowText("the brwn fox");
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 1, "&Undo");
    // Character 5 is the r of "brwn", which covers 4 to 7.
    CPoint point = At(5);
    const CPoint asked = point;
    // The point is passed by reference and comes back moved below the word, so a menu opened there
    // leaves the word visible. The asked copy keeps the old value for comparison.
    m_frontEnd.FillPopupMenu(menu, point);
    EXPECT_EQ(Items(menu),
              (std::vector<std::string>{"&Corrections", "-", "&Ignore All", "&Add to Dictionary",
                                        "-", "A&utoCorrect", "&Spelling...", "-", "&Undo"}));
    HMENU corrections = GetSubMenu(menu, 0);
    ASSERT_NE(corrections, nullptr);
    EXPECT_EQ(Items(corrections)[0], "brown");
    EXPECT_EQ(GetMenuItemID(corrections, 0), static_cast<UINT>(ID_SPELL_SUGGESTION_FIRST));
    // Counting from 0 with separators included, AutoCorrect is the sixth entry, index 5.
    HMENU autoCorrect = GetSubMenu(menu, 5);
    ASSERT_NE(autoCorrect, nullptr);
    EXPECT_EQ(GetMenuItemID(autoCorrect, 0), static_cast<UINT>(ID_SPELL_AUTOCORRECT_FIRST));
    EXPECT_EQ(Items(autoCorrect).back(), "&AutoCorrect List...");
    EXPECT_GT(point.y, asked.y); // below the word
    // Destroying the menu takes its submenus along. The command sent next still works, because the
    // front end keeps the word and its suggestions apart from the menu.
    DestroyMenu(menu);

    // The first correction replaces the word in the control.
    EXPECT_TRUE(m_frontEnd.HandleMenuCmds(ID_SPELL_SUGGESTION_FIRST));
    CString text;
    m_edit.GetWindowText(text);
    EXPECT_EQ(text, "the brown fox");
}

TEST_F(ContextMenuTest, WordsSpeltRightAddNothing)
{
    m_edit.SetWindowText("the brown fox");
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 1, "&Undo");
    CPoint point = At(5);
    m_frontEnd.FillPopupMenu(menu, point);
    EXPECT_EQ(Items(menu), (std::vector<std::string>{"&Undo"}));
    DestroyMenu(menu);
}

TEST_F(ContextMenuTest, NoSuggestionsGiveAGreyedItemAndNoAutoCorrect)
{
    m_edit.SetWindowText("the xqzvwj fox");
    HMENU menu = CreatePopupMenu();
    CPoint point = At(6);
    m_frontEnd.FillPopupMenu(menu, point);
    const auto items = Items(menu);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0], "&(no spelling suggestions)");
    // The placeholder takes the place of the corrections submenu and is greyed, so it cannot be
    // chosen. AutoCorrect is left out too, having no replacement to offer.
    EXPECT_TRUE(GetMenuState(menu, 0, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_EQ(std::count(items.begin(), items.end(), "A&utoCorrect"), 0);
    DestroyMenu(menu);
}

TEST_F(ContextMenuTest, IgnoreAllAndAddToDictionaryTakeTheWordUnderTheMenu)
{
    m_edit.SetWindowText("the brwn fox jumpz");
    HMENU menu = CreatePopupMenu();
    CPoint point = At(5);
    m_frontEnd.FillPopupMenu(menu, point);
    DestroyMenu(menu);
    EXPECT_TRUE(m_frontEnd.HandleMenuCmds(ID_SPELL_IGNORE_ALL));
    // A second fill is needed to move the remembered word from "brwn" to "jumpz", which covers 13
    // to 17; without it the add command would take "brwn".
    menu = CreatePopupMenu();
    point = At(15);
    m_frontEnd.FillPopupMenu(menu, point);
    DestroyMenu(menu);
    EXPECT_TRUE(m_frontEnd.HandleMenuCmds(ID_SPELL_ADD_TO_DICTIONARY));
    CString text = "brwn jumpz";
    EXPECT_FALSE(m_frontEnd.IsErrorText(text));
    // An unknown command returns false, which tells the caller that it was not handled here.
    EXPECT_FALSE(m_frontEnd.HandleMenuCmds(12345));
}

} // namespace

namespace {

// Ends the menu loop at its first idle moment and keeps what the menu held.
class CMenuWatchingTvSe : public CTvSe
{
public:
    LRESULT HookedCtrlMessageHandler(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Windows sends this message when an open menu has no input waiting. The check for an
        // empty list limits the capture to one time, and later messages go to the base class.
        if (message == WM_ENTERIDLE && wParam == MSGF_MENU && m_items.empty()) {
            HMENU menu = m_menu;
            for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
                char text[128] = {};
                GetMenuStringA(menu, i, text, sizeof(text), MF_BYPOSITION);
                m_items.emplace_back(*text ? text : "-");
            }
            // The menu runs a modal loop that would otherwise wait for a user and block the test.
            // The captions are read first, while the menu is known to be open.
            EndMenu();
            return 0;
        }
        return CTvSe::HookedCtrlMessageHandler(hWnd, message, wParam, lParam);
    }
    // Keeps the handle after the base class has filled the menu, as the idle message itself does
    // not carry it in a form used here.
    void FillPopupMenu(HMENU hMenu, CPoint& point) override
    {
        CTvSe::FillPopupMenu(hMenu, point);
        m_menu = hMenu;
    }
    HMENU m_menu = nullptr;
    std::vector<std::string> m_items;
};

TEST(EditContextMenu, ARightClickOnAMisspeltWordOpensTheSpellingMenu)
{
    SpellerEnvironment env;
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 0, 0,
                                320, 80, nullptr, nullptr));
    CEdit edit;
    ASSERT_TRUE(
        edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 320, 80), &parent, 100));
    CMenuWatchingTvSe frontEnd;
    frontEnd.BackgroundCheckCtrl(edit.GetSafeHwnd());
    edit.SetWindowText("the brwn fox");
    platform::PumpMessages();
    const LRESULT pos = edit.SendMessage(EM_POSFROMCHAR, 5);
    // The click takes client coordinates, so the position is used without the conversion to screen
    // coordinates that At makes.
    platform::SendTestClick(edit.GetSafeHwnd(), platform::TestButton::Right,
                            static_cast<short>(LOWORD(pos)) + 2,
                            static_cast<short>(HIWORD(pos)) + 4);
    // The menu opens, is read and closes again inside this call, so the list is complete when it
    // returns.
    platform::PumpMessages();
    ASSERT_FALSE(frontEnd.m_items.empty());
    EXPECT_EQ(frontEnd.m_items.front(), "&Corrections");
    // The control's own edit items follow the spelling items, so "Select &All" comes last.
    EXPECT_EQ(frontEnd.m_items.back(), "Select &All");
    // Destroys the windows while the front end is still alive, so its hook can end with the
    // control.
    parent.DestroyWindow();
}

} // namespace
