/*
 * Checks that a combo box, its list window and, in the kinds that have one, its edit act as one
 * control. MakeCombo fills a combo and empties the notification record, Info finds the inner
 * windows, and the tests then send clicks, keys or CB_ messages and compare the CBN_ codes
 * recorded for id 50 with the state the combo reports. The order of the codes matters as much as
 * their number, since a parent may read the selection, hide the combo or destroy it while being
 * notified. Synthetic input again needs a Pump before its effects are checked.
 */
#include "ControlTest.h"

#include <QImage>

#include <filesystem>
#include <functional>
#include <string>

using namespace controltest;
using platform::SendTestClick;
using platform::SendTestKeyStroke;
using platform::TestButton;

namespace {

class ComboBoxTest : public ControlTest
{
protected:
    // The height of 120 covers the field and the dropped list together. Pump and Clear come last,
    // so that creating and filling the combo leave no codes in the record a test goes on to
    // compare.
    HWND MakeCombo(DWORD style, std::initializer_list<const char*> items = {"red", "green", "blue"})
    {
        HWND c = Create("COMBOBOX", nullptr, style | WS_VSCROLL, 10, 10, 150, 120, 50);
        EXPECT_NE(c, nullptr);
        for (const char* s : items)
            SendMessageA(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        Pump();
        Clear();
        return c;
    }
    // cbSize must be set before the call or GetComboBoxInfo refuses. In the result hwndItem is the
    // edit, or the combo itself for a drop-down list, which has no edit.
    static COMBOBOXINFO Info(HWND c)
    {
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        EXPECT_TRUE(GetComboBoxInfo(c, &info));
        return info;
    }
    // LB_GETITEMRECT answers in the list's own coordinates, so the point suits a click sent to the
    // list window, not to the combo. An item from y 16 to 32 gives y 24.
    static POINT ItemMiddle(HWND list, int i)
    {
        RECT rc{};
        SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rc));
        return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }
};

TEST_F(ComboBoxTest, EachStyleBitChangesWhatItNames)
{
    // Each probe runs on a fresh combo of "b", "a" and "c" made once with the row's first styles
    // and once with its second (the kind is a field, not a bit: each kind against the drop-down).
    const auto yes = [](bool on) { return std::string(on ? "yes" : "no"); };
    // Builds a probe that types into the inner edit and reads the combo's text back. It keeps the
    // pointer and not a copy, so the argument must outlive the table, as string literals do.
    const auto typed = [](const char* text) {
        return [text](HWND c) {
            SetFocus(c);
            platform::PumpMessages();
            platform::SendTestText(Info(c).hwndItem, text);
            platform::PumpMessages();
            return Text(c);
        };
    };
    const auto itemText = [](HWND c) {
        // Item 0 shows both order and storage: "b" as added, "a" when sorted. An owner-drawn combo
        // without CBS_HASSTRINGS keeps the passed pointer as item data instead of the text, so "b"
        // is not found.
        char buffer[16] = "";
        SendMessageA(c, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(buffer));
        return std::string(buffer);
    };
    const struct
    {
        const char* name;
        // Both members are complete style sets, as the kinds cannot be added to each other:
        // CBS_SIMPLE is 1 and CBS_DROPDOWN is 2, and or-ing them gives 3, which is
        // CBS_DROPDOWNLIST.
        DWORD plain;
        DWORD styled;
        std::function<std::string(HWND)> probe;
        std::string without;
        std::string with;
    } cases[] = {
        {"CBS_SIMPLE", CBS_DROPDOWN, CBS_SIMPLE,
         [&](HWND c) { return yes(IsWindowVisible(Info(c).hwndList)); }, "no", "yes"},
        {"CBS_DROPDOWNLIST", CBS_DROPDOWN, CBS_DROPDOWNLIST,
         [&](HWND c) { return yes(Info(c).hwndItem != c); }, "yes", "no"},
        {"CBS_SORT", CBS_DROPDOWN, CBS_DROPDOWN | CBS_SORT, itemText, "b", "a"},
        {"CBS_UPPERCASE", CBS_DROPDOWN, CBS_DROPDOWN | CBS_UPPERCASE, typed("aB"), "aB", "AB"},
        {"CBS_LOWERCASE", CBS_DROPDOWN, CBS_DROPDOWN | CBS_LOWERCASE, typed("aB"), "aB", "ab"},
        {"CBS_AUTOHSCROLL", CBS_DROPDOWN, CBS_DROPDOWN | CBS_AUTOHSCROLL,
         [&](HWND c) { return yes(GetWindowLongA(Info(c).hwndItem, GWL_STYLE) & ES_AUTOHSCROLL); },
         "no", "yes"},
        {"CBS_OWNERDRAWFIXED", CBS_DROPDOWNLIST,
         CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
         [&](HWND c) {
             // Selecting an item gives the field something to draw, and UpdateWindow paints at
             // once, before m_drawItems is looked at.
             SendMessageA(c, CB_SETCURSEL, 0, 0);
             InvalidateRect(c, nullptr, TRUE);
             UpdateWindow(c);
             return yes(!m_drawItems.empty());
         },
         "no", "yes"},
        {"CBS_HASSTRINGS", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
         CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
         [&](HWND c) { return yes(itemText(c) == "b"); }, "no", "yes"},
    };
    for (const auto& c : cases) {
        for (const bool on : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (on ? " on" : " off"));
            HWND combo = MakeCombo(on ? c.styled : c.plain, {"b", "a", "c"});
            EXPECT_EQ(c.probe(combo), on ? c.with : c.without);
            DestroyWindow(combo);
            Pump();
            Clear();
        }
    }
}

TEST_F(ComboBoxTest, PickingFromTheDroppedListNotifiesInOrder)
{
    HWND c = MakeCombo(CBS_DROPDOWNLIST);
    RECT wr{};
    GetWindowRect(c, &wr);
    EXPECT_LT(wr.bottom - wr.top, 120); // the field only; the rest was for the list
    SendTestClick(c, TestButton::Left, 20, 5);
    Pump();
    // One click brings both codes, the focus before the drop.
    EXPECT_EQ(Codes(50), (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN}));
    EXPECT_TRUE(SendMessageA(c, CB_GETDROPPEDSTATE, 0, 0));
    const COMBOBOXINFO info = Info(c);
    EXPECT_EQ(info.hwndItem, c);
    ASSERT_TRUE(IsWindowVisible(info.hwndList));
    Clear();

    const POINT p = ItemMiddle(info.hwndList, 1);
    // Sets the pick apart in time from the click that opened the list, so the two cannot pair as a
    // double click.
    platform::AdvanceTestClock(1000);
    SendTestClick(info.hwndList, TestButton::Left, p.x, p.y);
    Pump();
    // The change is told before the confirmation here; a simple combo does it the other way round,
    // as ASimpleComboPicksOnClick shows.
    EXPECT_EQ(Codes(50), (std::vector<int>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    EXPECT_FALSE(SendMessageA(c, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_FALSE(IsWindowVisible(info.hwndList));
    EXPECT_EQ(SendMessageA(c, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Text(c), "green");
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ComboBoxTest, TheParentMayDestroyTheComboWhileItNotifies)
{
    HWND c = MakeCombo(CBS_DROPDOWNLIST);
    SendTestClick(c, TestButton::Left, 20, 5);
    Pump();
    // Taken before the pick, since a destroyed combo can no longer be asked for its list.
    const COMBOBOXINFO info = Info(c);
    // The parent destroys the combo on this code, between CBN_SELCHANGE and CBN_CLOSEUP, while the
    // click on the list is still being handled. Whatever runs after the notification must find out
    // that the windows are gone.
    m_destroyOn = CBN_SELENDOK;
    const POINT p = ItemMiddle(info.hwndList, 0);
    platform::AdvanceTestClock(1000);
    SendTestClick(info.hwndList, TestButton::Left, p.x, p.y);
    Pump();
    EXPECT_FALSE(IsWindow(c));
    EXPECT_FALSE(IsWindow(info.hwndList));
    EXPECT_EQ(CountOf(50, CBN_SELENDOK), 1);
    EXPECT_EQ(GetCapture(), nullptr);
}

// Hiding the focused combo box takes its focus while it still tells of the pick: what was
// picked stays picked, and the parent reads it then.
TEST_F(ComboBoxTest, ThePickStaysWhenTheParentHidesTheComboWhileItNotifies)
{
    HWND c = MakeCombo(CBS_DROPDOWNLIST);
    SendTestClick(c, TestButton::Left, 20, 5);
    Pump();
    const COMBOBOXINFO info = Info(c);
    // Without the focus in the combo, hiding it would take no focus away and the test would prove
    // nothing.
    ASSERT_EQ(GetFocus(), c);
    m_hideOn = CBN_SELENDOK;
    const POINT p = ItemMiddle(info.hwndList, 2);
    platform::AdvanceTestClock(1000);
    SendTestClick(info.hwndList, TestButton::Left, p.x, p.y);
    Pump();
    EXPECT_FALSE(IsWindowVisible(c));
    EXPECT_FALSE(IsWindowVisible(info.hwndList));
    EXPECT_EQ(SendMessageA(c, CB_GETCURSEL, 0, 0), 2);
    // Losing the focus cancels a list that is still open for choosing, but after CBN_SELENDOK the
    // choice is made: no cancel may follow and item 2 stays selected.
    EXPECT_EQ(CountOf(50, CBN_SELENDCANCEL), 0);
    EXPECT_EQ(GetCapture(), nullptr);
}

// Alt is held, so the arrows come as system keys: they open and close the list as F4 does,
// whether the focus is in the combo box or in its edit.
TEST_F(ComboBoxTest, AltArrowsOpenAndCloseTheList)
{
    for (const DWORD kind : {DWORD(CBS_DROPDOWNLIST), DWORD(CBS_DROPDOWN)}) {
        SCOPED_TRACE(kind);
        HWND c = MakeCombo(kind);
        SetFocus(c);
        Pump();
        platform::SetTestKeyState(VK_MENU, true);
        SendTestKeyStroke(c, VK_DOWN);
        Pump();
        EXPECT_TRUE(SendMessageA(c, CB_GETDROPPEDSTATE, 0, 0));
        SendTestKeyStroke(c, VK_UP);
        Pump();
        EXPECT_FALSE(SendMessageA(c, CB_GETDROPPEDSTATE, 0, 0));
        // The held Alt belongs to the test key state and not to the window, so it would otherwise
        // carry over to the next kind and to later tests.
        platform::ResetTestKeyState();
        DestroyWindow(c);
        Pump();
    }
}

TEST_F(ComboBoxTest, EscapeCancelsTheDroppedList)
{
    HWND c = MakeCombo(CBS_DROPDOWNLIST);
    // Gives the cancel a selection to return to: the highlight moves up from item 2, and Escape
    // must bring 2 back.
    SendMessageA(c, CB_SETCURSEL, 2, 0);
    SetFocus(c);
    Pump();
    Clear();
    SendTestKeyStroke(c, VK_F4);
    Pump();
    EXPECT_TRUE(SendMessageA(c, CB_GETDROPPEDSTATE, 0, 0));
    SendTestKeyStroke(c, VK_UP); // moves the highlight in the list
    Pump();
    SendTestKeyStroke(c, VK_ESCAPE);
    Pump();
    const std::vector<int> codes = Codes(50);
    // The highlight's move may add codes of its own in the middle, so only the first and the last
    // two are fixed. The size is asserted because the index below counts back from the end.
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes.front(), CBN_DROPDOWN);
    EXPECT_EQ(codes[codes.size() - 2], CBN_SELENDCANCEL);
    EXPECT_EQ(codes.back(), CBN_CLOSEUP);
    EXPECT_FALSE(SendMessageA(c, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessageA(c, CB_GETCURSEL, 0, 0), 2);
}

TEST_F(ComboBoxTest, ArrowKeysOnAClosedListSelect)
{
    HWND c = MakeCombo(CBS_DROPDOWNLIST);
    SetFocus(c);
    Pump();
    Clear();
    // Nothing is selected at first, so the first stroke selects item 0 and the second item 1, with
    // a notification for each.
    SendTestKeyStroke(c, VK_DOWN);
    SendTestKeyStroke(c, VK_DOWN);
    Pump();
    EXPECT_EQ(SendMessageA(c, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Codes(50), (std::vector<int>{CBN_SELCHANGE, CBN_SELCHANGE}));
    SendMessageA(c, CB_SETCURSEL, 0, 0); // by code: no notification
    EXPECT_EQ(CountOf(50, CBN_SELCHANGE), 2);
    EXPECT_EQ(Text(c), "red");
}

TEST_F(ComboBoxTest, TypingIntoADropDownNotifiesEditChanges)
{
    HWND c = MakeCombo(CBS_DROPDOWN | CBS_AUTOHSCROLL);
    const COMBOBOXINFO info = Info(c);
    ASSERT_NE(info.hwndItem, c);
    SetFocus(c);
    Pump();
    // The combo passes the focus on to its edit, and the parent still hears of it from the combo.
    EXPECT_EQ(GetFocus(), info.hwndItem);
    EXPECT_EQ(Codes(50), std::vector<int>{CBN_SETFOCUS});
    Clear();
    platform::SendTestText(info.hwndItem, "ye");
    Pump();
    EXPECT_EQ(Text(c), "ye");
    // Two characters give two pairs; an update always comes before its change.
    EXPECT_EQ(Codes(50),
              (std::vector<int>{CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_EDITUPDATE, CBN_EDITCHANGE}));
    Clear();
    SendMessageA(c, CB_SETCURSEL, 2, 0);
    EXPECT_EQ(Text(c), "blue");
    EXPECT_TRUE(m_commands.empty());
    // Accepted because this kind has an edit; the drop-down list in MessagesOfTheList answers
    // CB_ERR.
    EXPECT_EQ(SendMessageA(c, CB_LIMITTEXT, 2, 0), TRUE);
    SetFocus(m_parent);
    Pump();
    EXPECT_EQ(Codes(50), std::vector<int>{CBN_KILLFOCUS});
}

TEST_F(ComboBoxTest, ASimpleComboPicksOnClick)
{
    HWND c = MakeCombo(CBS_SIMPLE);
    const COMBOBOXINFO info = Info(c);
    ASSERT_TRUE(IsWindowVisible(info.hwndList));
    const POINT p = ItemMiddle(info.hwndList, 2);
    SendTestClick(info.hwndList, TestButton::Left, p.x, p.y);
    Pump();
    EXPECT_EQ(SendMessageA(c, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Text(c), "blue");
    const std::vector<int> codes = Codes(50);
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[codes.size() - 2], CBN_SELENDOK);
    EXPECT_EQ(codes.back(), CBN_SELCHANGE);
    // The clock is not moved on this time, so a second click on the same spot has to count as a
    // double click.
    SendTestClick(info.hwndList, TestButton::Left, p.x, p.y);
    Pump();
    EXPECT_EQ(CountOf(50, CBN_DBLCLK), 1);
}

TEST_F(ComboBoxTest, MessagesOfTheList)
{
    // Sorting ignores case, which puts Apple at 0, fig at 1 and pear at 2. The indexes below rest
    // on this.
    HWND c = MakeCombo(CBS_DROPDOWNLIST | CBS_SORT, {"pear", "Apple", "fig"});
    EXPECT_EQ(SendMessageA(c, CB_GETCOUNT, 0, 0), 3);
    char buffer[16] = {};
    EXPECT_EQ(SendMessageA(c, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(buffer)), 5);
    EXPECT_STREQ(buffer, "Apple");
    EXPECT_EQ(SendMessageA(c, CB_GETLBTEXTLEN, 5, 0), CB_ERR);
    // Starting at -1 searches from the first item. The exact search wants the whole text in any
    // case, while CB_SELECTSTRING below is content with the beginning "pe".
    EXPECT_EQ(SendMessageA(c, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>("FIG")),
              1);
    EXPECT_EQ(
        SendMessageA(c, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("pe")),
        2);
    EXPECT_EQ(Text(c), "pear");
    EXPECT_EQ(SendMessageA(c, CB_SETITEMDATA, 1, 42), CB_OKAY);
    EXPECT_EQ(SendMessageA(c, CB_GETITEMDATA, 1, 0), 42);
    EXPECT_EQ(SendMessageA(c, CB_LIMITTEXT, 5, 0), CB_ERR); // no edit to limit
    EXPECT_EQ(SendMessageA(c, CB_GETEDITSEL, 0, 0), CB_ERR);
    // An index out of range fails and also removes the selection, so the next query gives CB_ERR
    // and not the 2 selected before.
    EXPECT_EQ(SendMessageA(c, CB_SETCURSEL, 7, 0), CB_ERR);
    EXPECT_EQ(SendMessageA(c, CB_GETCURSEL, 0, 0), CB_ERR);
    SendMessageA(c, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageA(c, CB_GETCOUNT, 0, 0), 0);
    RECT dropped{};
    SendMessageA(c, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    // Still the 120 from creation, field and list together, although the list is now empty.
    EXPECT_EQ(dropped.bottom - dropped.top, 120);
    EXPECT_TRUE(m_commands.empty());
}

// A bar moves its combo box with the dropped list's height, as for creation: the box keeps the
// field's height, the list drops that far, and the field's text shows inside the field.
TEST_F(ComboBoxTest, AHeightGivenLaterIsTheListsAndTheFieldShowsItsText)
{
    for (const DWORD kind : {CBS_DROPDOWN, CBS_DROPDOWNLIST}) {
        SCOPED_TRACE(kind == CBS_DROPDOWN ? "drop-down" : "drop-down list");
        HWND c = MakeCombo(kind, {"150%", "200%"});
        RECT before{};
        GetWindowRect(c, &before);
        const int field = before.bottom - before.top;
        SetWindowPos(c, nullptr, 20, 30, 120, 200, SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageA(c, CB_SETCURSEL, 0, 0);
        Pump();

        RECT rc{};
        GetWindowRect(c, &rc);
        EXPECT_EQ(rc.bottom - rc.top, field);
        EXPECT_EQ(rc.right - rc.left, 120);
        RECT dropped{};
        SendMessageA(c, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
        EXPECT_EQ(dropped.bottom - dropped.top, 200);
        // Dropped from the last item, the list has room for all and shows them from the first.
        SendMessageA(c, CB_SETCURSEL, 1, 0);
        SendMessageA(c, CB_SHOWDROPDOWN, TRUE, 0);
        RECT list{};
        GetWindowRect(Info(c).hwndList, &list);
        EXPECT_EQ(list.top, rc.bottom);
        // The height given covers both parts, so the list gets what the field leaves: with a field
        // of 24 it is 176 high.
        EXPECT_EQ(list.bottom - list.top, 200 - field);
        EXPECT_EQ(SendMessageA(Info(c).hwndList, LB_GETTOPINDEX, 0, 0), 0);
        SendMessageA(c, CB_SHOWDROPDOWN, FALSE, 0);
        // Closes the list and puts "150%" in the field before the picture is taken.
        SendMessageA(c, CB_SETCURSEL, 0, 0);
        Pump();

        // The process id in the name keeps test runs at the same time from sharing a file.
        const std::string path =
            (std::filesystem::temp_directory_path()
             / ("combo-field-" + std::to_string(GetCurrentProcessId()) + ".png"))
                .string();
        ASSERT_TRUE(platform::SaveWindowImage(m_parent, path.c_str()));
        const QImage shot = QImage(QString::fromStdString(path));
        std::filesystem::remove(path);
        RECT frame{};
        // The image starts at the parent's window corner, so this corner is subtracted from the
        // screen coordinates used below.
        GetWindowRect(m_parent, &frame);
        // Dark text pixels between the field's edge and its drop button, within the field's height
        // from its top (all a toolbar as high as the field shows).
        int dark = 0;
        // Two pixels on each side are left to the border, and a scroll bar's width on the right to
        // the drop button. A field 24 high is read from its row 2 to row 21.
        for (int y = rc.top + 2; y < rc.top + field - 2; ++y)
            for (int x = rc.left + 2; x < rc.right - GetSystemMetrics(SM_CXVSCROLL) - 2; ++x)
                dark += qGray(shot.pixel(x - frame.left, y - frame.top)) < 100;
        EXPECT_GT(dark, 10);
        DestroyWindow(c);
        Pump();
    }
}

TEST_F(ComboBoxTest, ComboBoxInfoRefusesAWrongSize)
{
    HWND c = MakeCombo(CBS_DROPDOWN);
    COMBOBOXINFO info{};
    info.cbSize = 3;
    EXPECT_FALSE(GetComboBoxInfo(c, &info));
    info.cbSize = sizeof info;
    // The size is right now, but the parent is no combo box, so the call still fails.
    EXPECT_FALSE(GetComboBoxInfo(m_parent, &info));
    EXPECT_FALSE(GetComboBoxInfo(c, nullptr));
}

} // namespace
