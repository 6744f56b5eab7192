/*
 * Checks a list box from outside: tests create a LISTBOX window, send it LB_ messages or simulated
 * mouse and keyboard input, and compare its answers with expected values. What the list tells its
 * parent is read from records in the base fixture, such as m_commands, m_drawItems, m_measured and
 * m_deleted. Those records gather everything since they were last cleared, so a test that counts
 * must clear setup traffic first. Simulated input is followed by a message pump before its result
 * is checked. Tests that depend on how the parent measures items set that up before the list is
 * created or filled.
 */
#include "ControlTest.h"

#include <functional>
#include <string>

using namespace controltest;
using platform::GetBackBufferPixel;
using platform::SendTestClick;
using platform::SendTestKeyStroke;
using platform::TestButton;

namespace {

// Lists from MakeList have the control id 40, which is the id the tests pass to CountOf. Tests
// that need records from the creation itself call Create directly with another id.
class ListBoxTest : public ControlTest
{
protected:
    HWND MakeList(DWORD style, std::initializer_list<const char*> items = {})
    {
        HWND l = Create("LISTBOX", nullptr, style, 10, 10, 150, 120, 40);
        // This does not stop the test: with a null window the messages below are still sent, and
        // later checks fail too.
        EXPECT_NE(l, nullptr);
        for (const char* s : items)
            SendMessageA(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        // Pumping before clearing matters: messages still queued from creation would otherwise be
        // recorded afterwards and add to the test's counts.
        Pump();
        Clear();
        return l;
    }
    static std::string ItemText(HWND l, int i)
    {
        const auto len = SendMessageA(l, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        // LB_ERR is negative, so a bad index becomes a text that no real item in these tests has.
        if (len < 0)
            return "<err>";
        // LB_GETTEXT also writes a terminating null, so the buffer is one longer than the text and
        // is cut back afterwards.
        std::string s(static_cast<size_t>(len) + 1, '\0');
        SendMessageA(l, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
        s.resize(static_cast<size_t>(len));
        return s;
    }
    /// The middle of item i, in the list's coordinates.
    static POINT Middle(HWND l, int i)
    {
        RECT rc{};
        // The rectangle follows the scroll position, so the point can be clicked only while the
        // item is in view.
        SendMessageA(l, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rc));
        return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }
};

TEST_F(ListBoxTest, EachStyleBitChangesWhatItNames)
{
    // Each probe runs on a fresh list of "b", "a" and "c" made with the row's base styles, once
    // without its style and once with it.
    const auto yes = [](bool on) { return std::string(on ? "yes" : "no"); };
    // Pumps after each click, so a modifier key that a probe sets around the call is still in
    // force when the input is handled.
    const auto click = [](HWND l, int i) {
        const POINT p = Middle(l, i);
        SendTestClick(l, TestButton::Left, p.x, p.y);
        platform::PumpMessages();
        platform::AdvanceTestClock(1000); // no double click
    };
    // The probes capture the helpers above and the fixture by reference, so they must not outlive
    // this test body.
    const struct
    {
        const char* name;
        // Styles present in both runs, for a bit that shows only together with another.
        // LBS_HASSTRINGS makes a difference only on an owner-drawn list, and LBS_DISABLENOSCROLL
        // needs a scroll bar to keep.
        DWORD base;
        DWORD style;
        std::function<std::string(HWND)> probe;
        std::string without;
        std::string with;
    } cases[] = {
        {"LBS_SORT", 0, LBS_SORT, [](HWND l) { return ItemText(l, 0); }, "b", "a"},
        {"LBS_NOTIFY", 0, LBS_NOTIFY,
         [&](HWND l) {
             click(l, 1);
             return std::to_string(CountOf(40, LBN_SELCHANGE));
         },
         "0", "1"},
        {"LBS_MULTIPLESEL", 0, LBS_MULTIPLESEL,
         [&](HWND l) {
             // Two plain clicks add up to 2 selected items. Without the style LB_GETSELCOUNT
             // answers LB_ERR, which is the -1 expected.
             click(l, 0);
             click(l, 2);
             return std::to_string(SendMessageA(l, LB_GETSELCOUNT, 0, 0));
         },
         "-1", "2"},
        {"LBS_EXTENDEDSEL", 0, LBS_EXTENDEDSEL,
         [&](HWND l) {
             // The first click sets the anchor at item 0, and the one with Shift extends to item
             // 2, so items 0, 1 and 2 make 3.
             click(l, 0);
             platform::SetTestKeyState(VK_SHIFT, true);
             click(l, 2);
             platform::SetTestKeyState(VK_SHIFT, false);
             return std::to_string(SendMessageA(l, LB_GETSELCOUNT, 0, 0));
         },
         "-1", "3"},
        {"LBS_OWNERDRAWFIXED", 0, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS,
         [&](HWND l) {
             // The records were cleared after the list was filled, so a fresh paint is forced
             // here. UpdateWindow paints at once, without a pump.
             InvalidateRect(l, nullptr, TRUE);
             UpdateWindow(l);
             return yes(!m_drawItems.empty());
         },
         "no", "yes"},
        {"LBS_OWNERDRAWVARIABLE", 0, LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS,
         [&](HWND l) {
             // Only this fourth item counts, because the first three were added before the records
             // were cleared.
             SendMessageA(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("d"));
             return std::to_string(m_measured.size()); // each item measured as it comes
         },
         "0", "1"},
        {"LBS_HASSTRINGS", LBS_OWNERDRAWFIXED, LBS_HASSTRINGS,
         [&](HWND l) { return yes(ItemText(l, 0) == "b"); }, "no", "yes"},
        {"LBS_USETABSTOPS", 0, LBS_USETABSTOPS,
         [](HWND l) { return std::to_string(SendMessageA(l, LB_SETTABSTOPS, 0, 0)); }, "0", "1"},
        {"LBS_DISABLENOSCROLL", WS_VSCROLL, LBS_DISABLENOSCROLL,
         [&](HWND l) { return yes(GetWindowLongA(l, GWL_STYLE) & WS_VSCROLL); }, "no", "yes"},
    };
    for (const auto& c : cases) {
        for (const bool on : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (on ? " on" : " off"));
            // The items are deliberately out of order: "b" stays first unless LBS_SORT puts "a"
            // there.
            HWND l = MakeList(c.base | (on ? c.style : 0), {"b", "a", "c"});
            EXPECT_EQ(c.probe(l), on ? c.with : c.without);
            // The next list has the same id 40, so notices from this one must be pumped out and
            // cleared before it is made.
            DestroyWindow(l);
            Pump();
            Clear();
        }
    }
}

TEST_F(ListBoxTest, SortedInsertionIgnoresCase)
{
    // LBS_STANDARD includes LBS_SORT. LB_ADDSTRING returns the index where the item landed:
    // "Apple" goes before "banana" at 0, "cherry" after both at 2, and "apple", equal to "Apple"
    // but for case, right behind it at 1.
    HWND l = MakeList(LBS_STANDARD);
    EXPECT_EQ(SendMessageA(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("banana")), 0);
    EXPECT_EQ(SendMessageA(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Apple")), 0);
    EXPECT_EQ(SendMessageA(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("cherry")), 2);
    EXPECT_EQ(SendMessageA(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("apple")), 1);
    EXPECT_EQ(ItemText(l, 0), "Apple");
    EXPECT_EQ(ItemText(l, 1), "apple");
    EXPECT_EQ(ItemText(l, 2), "banana");
    EXPECT_EQ(ItemText(l, 3), "cherry");
    // Insertion at an index is never sorted.
    EXPECT_EQ(SendMessageA(l, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("zed")), 0);
    // Index -1 appends: four sorted items and "zed" make five, so "end" lands at 5.
    EXPECT_EQ(
        SendMessageA(l, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("end")),
        5);
    // Six items are in the list now, so 9 lies beyond the end and nothing is inserted.
    EXPECT_EQ(SendMessageA(l, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>("x")), LB_ERR);
}

TEST_F(ListBoxTest, MessagesAnswerErrorsForBadIndexes)
{
    HWND l = MakeList(LBS_NOTIFY, {"one", "two", "three"});
    EXPECT_EQ(SendMessageA(l, LB_GETCOUNT, 0, 0), 3);
    // Valid indexes are 0 to 2, so 3 is the first bad one.
    EXPECT_EQ(SendMessageA(l, LB_GETTEXTLEN, 3, 0), LB_ERR);
    EXPECT_EQ(SendMessageA(l, LB_GETITEMDATA, 7, 0), LB_ERR);
    EXPECT_EQ(SendMessageA(l, LB_SETITEMDATA, 1, 77), LB_OKAY);
    EXPECT_EQ(SendMessageA(l, LB_GETITEMDATA, 1, 0), 77);
    EXPECT_EQ(SendMessageA(l, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessageA(l, LB_SETCURSEL, 2, 0), 2);
    EXPECT_EQ(SendMessageA(l, LB_GETCURSEL, 0, 0), 2);
    // Index -1 clears the selection. LB_ERR is the normal answer here, not a sign of failure, as
    // the next check shows.
    EXPECT_EQ(SendMessageA(l, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
    EXPECT_EQ(SendMessageA(l, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessageA(l, LB_GETSELCOUNT, 0, 0), LB_ERR); // single selection
    EXPECT_EQ(SendMessageA(l, LB_SETSEL, TRUE, 0), LB_ERR);
    // LB_DELETESTRING returns how many items remain, not the index removed.
    EXPECT_EQ(SendMessageA(l, LB_DELETESTRING, 0, 0), 2);
    EXPECT_EQ(SendMessageA(l, LB_DELETESTRING, 5, 0), LB_ERR);
    EXPECT_TRUE(m_commands.empty()); // nothing done by code notifies
}

TEST_F(ListBoxTest, FindingStrings)
{
    // The order matters: two items start with "al" in different case, and the exact "al" comes
    // last, so prefix and exact searches give different indexes.
    HWND l = MakeList(0, {"alpha", "beta", "Alpine", "al"});
    struct Case
    {
        UINT msg;
        // The search starts with the item behind this one, and -1 starts at the top. After 0, "AL"
        // passes "beta" and finds "Alpine" at 2.
        int after;
        const char* text;
        LRESULT found;
    };
    const Case cases[] = {
        {LB_FINDSTRING, -1, "al", 0},
        {LB_FINDSTRING, 0, "AL", 2},
        {LB_FINDSTRING, 3, "al", 0}, // wraps
        {LB_FINDSTRING, -1, "gamma", LB_ERR},
        {LB_FINDSTRINGEXACT, -1, "AL", 3},
        {LB_FINDSTRINGEXACT, -1, "alp", LB_ERR},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            SendMessageA(l, c.msg, static_cast<WPARAM>(c.after), reinterpret_cast<LPARAM>(c.text)),
            c.found)
            << c.text << " after " << c.after;
    // LB_SELECTSTRING searches by prefix like LB_FINDSTRING, but also selects what it finds.
    EXPECT_EQ(
        SendMessageA(l, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("be")),
        1);
    EXPECT_EQ(SendMessageA(l, LB_GETCURSEL, 0, 0), 1);
}

TEST_F(ListBoxTest, AClickSelectsAndNotifies)
{
    HWND l = MakeList(LBS_NOTIFY, {"one", "two", "three"});
    const POINT p = Middle(l, 1);
    SendTestClick(l, TestButton::Left, p.x, p.y);
    Pump();
    EXPECT_EQ(SendMessageA(l, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(CountOf(40, LBN_SELCHANGE), 1);
    // The test never sets the focus itself; pressing the mouse button on the list does.
    EXPECT_EQ(CountOf(40, LBN_SETFOCUS), 1);
    // The same item again changes nothing.
    platform::AdvanceTestClock(1000);
    SendTestClick(l, TestButton::Left, p.x, p.y);
    Pump();
    EXPECT_EQ(CountOf(40, LBN_SELCHANGE), 1);
    // A list box captures the mouse while the button is down, and must have let go once it is up.
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ListBoxTest, TheParentMayDestroyTheListWhileItNotifies)
{
    HWND l = MakeList(LBS_NOTIFY, {"one", "two"});
    // Makes the parent destroy the list from inside the notification, while the list's own key
    // handling is still on the call stack. After notifying, the list must not rely on its window
    // still existing.
    m_destroyOn = LBN_SELCHANGE;
    SetFocus(l);
    // With nothing selected, Down selects the first item, and that change sends the notice.
    SendTestKeyStroke(l, VK_DOWN);
    Pump();
    EXPECT_FALSE(IsWindow(l));
    EXPECT_EQ(CountOf(40, LBN_SELCHANGE), 1);
}

TEST_F(ListBoxTest, WithoutLbsNotifyNoSelectionNotices)
{
    HWND l = MakeList(0, {"one", "two"});
    const POINT p = Middle(l, 1);
    SendTestClick(l, TestButton::Left, p.x, p.y);
    Pump();
    EXPECT_EQ(SendMessageA(l, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(CountOf(40, LBN_SELCHANGE), 0);
    EXPECT_EQ(CountOf(40, LBN_SETFOCUS), 1); // focus notices come always
}

TEST_F(ListBoxTest, KeysMoveTheSelection)
{
    HWND l = MakeList(LBS_NOTIFY, {"one", "two", "three", "four"});
    SetFocus(l);
    Pump();
    // Drops the focus notice, leaving only what the keys cause.
    Clear();
    SendTestKeyStroke(l, VK_DOWN); // nothing selected: the first item
    Pump();
    EXPECT_EQ(SendMessageA(l, LB_GETCURSEL, 0, 0), 0);
    SendTestKeyStroke(l, VK_DOWN);
    SendTestKeyStroke(l, VK_END);
    Pump();
    EXPECT_EQ(SendMessageA(l, LB_GETCURSEL, 0, 0), 3);
    SendTestKeyStroke(l, VK_END); // already there
    Pump();
    // The three changes are none to 0, 0 to 1 and 1 to 3. The second End moves nothing and adds
    // none.
    EXPECT_EQ(CountOf(40, LBN_SELCHANGE), 3);
    SendMessageA(l, LB_SETCURSEL, 0, 0);
    EXPECT_EQ(CountOf(40, LBN_SELCHANGE), 3);
    platform::SendTestText(l, "t"); // the next item starting with t
    Pump();
    EXPECT_EQ(SendMessageA(l, LB_GETCURSEL, 0, 0), 1);
}

// Characters typed in quick succession find the item they spell together; one that spells
// nothing with them starts a new search, and a repeated first letter steps on through the items.
TEST_F(ListBoxTest, CharactersTypedTogetherFindTheItemTheySpell)
{
    // "10" stands before "100", so typing "100" must move on from the first match once the third
    // character arrives.
    HWND l = MakeList(LBS_NOTIFY, {"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100",
                                   "two", "three"});
    SetFocus(l);
    Pump();
    const struct
    {
        const char* typed;
        // For "507", "50" is found first; nothing starts with "507", so the 7 begins a new search
        // and finds "70".
        const char* found;
    } cases[] = {{"50", "50"}, {"100", "100"}, {"507", "70"}, {"t", "two"}, {"tt", "three"}};
    for (const auto& c : cases) {
        // A selection set from outside: what was typed for the case before is forgotten.
        SendMessageA(l, LB_SETCURSEL, 0, 0);
        platform::SendTestText(l, c.typed);
        Pump();
        EXPECT_EQ(ItemText(l, static_cast<int>(SendMessageA(l, LB_GETCURSEL, 0, 0))), c.found)
            << c.typed;
    }
}

TEST_F(ListBoxTest, DoubleClickNotifies)
{
    HWND l = MakeList(LBS_NOTIFY, {"one", "two"});
    const POINT p = Middle(l, 0);
    SendTestClick(l, TestButton::Left, p.x, p.y);
    // The test clock is not advanced between the two clicks, so the second counts as a double
    // click.
    SendTestClick(l, TestButton::Left, p.x, p.y);
    Pump();
    EXPECT_EQ(CountOf(40, LBN_DBLCLK), 1);
}

TEST_F(ListBoxTest, ExtendedSelectionWithShiftAndControl)
{
    HWND l = MakeList(LBS_NOTIFY | LBS_EXTENDEDSEL, {"a", "b", "c", "d", "e"});
    // The modifiers are read as the input is turned into messages.
    POINT p = Middle(l, 1);
    // Selects item 1 and makes it the anchor. The click with Shift then selects 1 to 3, and the
    // one with Control takes 2 out again, which leaves 1 and 3.
    SendTestClick(l, TestButton::Left, p.x, p.y);
    Pump();
    platform::SetTestKeyState(VK_SHIFT, true);
    p = Middle(l, 3);
    SendTestClick(l, TestButton::Left, p.x, p.y);
    // Pumped before Shift is released, or the click could be handled as a plain one.
    Pump();
    platform::SetTestKeyState(VK_SHIFT, false);
    platform::SetTestKeyState(VK_CONTROL, true);
    p = Middle(l, 2);
    SendTestClick(l, TestButton::Left, p.x, p.y);
    Pump();
    platform::SetTestKeyState(VK_CONTROL, false);
    EXPECT_EQ(SendMessageA(l, LB_GETSELCOUNT, 0, 0), 2);
    int items[5] = {};
    ASSERT_EQ(SendMessageA(l, LB_GETSELITEMS, 5, reinterpret_cast<LPARAM>(items)), 2);
    EXPECT_EQ(items[0], 1);
    EXPECT_EQ(items[1], 3);
    // The caret follows the last click even though that click deselected the item.
    EXPECT_EQ(SendMessageA(l, LB_GETCARETINDEX, 0, 0), 2);
    EXPECT_EQ(CountOf(40, LBN_SELCHANGE), 3);
    // LB_SETCURSEL is for single-selection lists only.
    EXPECT_EQ(SendMessageA(l, LB_SETCURSEL, 0, 0), LB_ERR);
}

TEST_F(ListBoxTest, MultipleSelectionByCode)
{
    HWND l = MakeList(LBS_MULTIPLESEL, {"a", "b", "c", "d"});
    // The low word is the first item and the high word the last, both included: items 1 and 2.
    SendMessageA(l, LB_SELITEMRANGE, TRUE, MAKELPARAM(1, 2));
    EXPECT_EQ(SendMessageA(l, LB_GETSELCOUNT, 0, 0), 2);
    // Index -1 means all items.
    SendMessageA(l, LB_SETSEL, TRUE, -1);
    EXPECT_EQ(SendMessageA(l, LB_GETSELCOUNT, 0, 0), 4);
    // Takes items 1 and 2 out of the four selected, leaving 0 and 3.
    SendMessageA(l, LB_SELITEMRANGEEX, 2, 1); // reversed: deselects
    EXPECT_EQ(SendMessageA(l, LB_GETSELCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageA(l, LB_GETSEL, 0, 0), 1);
    EXPECT_EQ(SendMessageA(l, LB_GETSEL, 1, 0), 0);
    EXPECT_EQ(SendMessageA(l, LB_GETSEL, 9, 0), LB_ERR);
    const POINT p = Middle(l, 1);
    SendTestClick(l, TestButton::Left, p.x, p.y); // a click toggles
    Pump();
    EXPECT_EQ(SendMessageA(l, LB_GETSEL, 1, 0), 1);
}

TEST_F(ListBoxTest, GeometryOfItems)
{
    // LBS_NOINTEGRALHEIGHT stops the list from shrinking itself to a whole number of rows.
    HWND l = MakeList(LBS_NOINTEGRALHEIGHT,
                      {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"});
    // The height depends on the font, so the positions below are worked out from it.
    const auto h = static_cast<int>(SendMessageA(l, LB_GETITEMHEIGHT, 0, 0));
    ASSERT_GT(h, 0);
    RECT rc{};
    ASSERT_EQ(SendMessageA(l, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&rc)), LB_OKAY);
    EXPECT_EQ(rc.top, 2 * h);
    EXPECT_EQ(rc.bottom, 3 * h);
    EXPECT_EQ(SendMessageA(l, LB_SETTOPINDEX, 3, 0), LB_OKAY);
    EXPECT_EQ(SendMessageA(l, LB_GETTOPINDEX, 0, 0), 3);
    SendMessageA(l, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&rc));
    EXPECT_EQ(rc.top, 0);
    // With item 3 on top, a point one pixel into the second row hits item 4. A high word of 0
    // means the point is inside the client area.
    const auto hit = static_cast<DWORD>(SendMessageA(l, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, h + 1)));
    EXPECT_EQ(LOWORD(hit), 4);
    EXPECT_EQ(HIWORD(hit), 0);
    // Item heights are limited to 255, so 300 is refused and the height stays as it was.
    EXPECT_EQ(SendMessageA(l, LB_SETITEMHEIGHT, 0, 300), LB_ERR);
    EXPECT_EQ(SendMessageA(l, LB_SETITEMHEIGHT, 0, 20), LB_OKAY);
    EXPECT_EQ(SendMessageA(l, LB_GETITEMHEIGHT, 0, 0), 20);
}

TEST_F(ListBoxTest, OwnerDrawnItemsPaintIntoTheBackBuffer)
{
    // Must be set before creation, because a fixed-height list asks its parent for the item height
    // only then. MakeList is not used, since it would clear that record.
    m_measureHeight = 20;
    HWND l =
        Create("LISTBOX", nullptr, LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT, 10, 10, 100, 100, 41);
    ASSERT_FALSE(m_measured.empty());
    EXPECT_EQ(m_measured.back().CtlType, static_cast<UINT>(ODT_LISTBOX));
    EXPECT_EQ(SendMessageA(l, LB_GETITEMHEIGHT, 0, 0), 20);
    // Without LBS_HASSTRINGS the "string" is the item data: here a colour.
    SendMessageA(l, LB_ADDSTRING, 0, RGB(255, 0, 0));
    SendMessageA(l, LB_ADDSTRING, 0, RGB(0, 0, 255));
    SendMessageA(l, LB_SETCURSEL, 1, 0);
    UpdateWindow(l);
    Pump();
    // Rows are 20 pixels high, so y 10 is the middle of item 0 and y 30 the middle of item 1.
    EXPECT_EQ(GetBackBufferPixel(l, 50, 10), RGB(255, 0, 0));
    EXPECT_EQ(GetBackBufferPixel(l, 50, 30), RGB(255, 255, 255)); // selected
    bool sawSelected = false;
    for (const DRAWITEMSTRUCT& d : m_drawItems) {
        EXPECT_EQ(d.CtlID, 41u);
        EXPECT_EQ(d.hwndItem, l);
        // An item may be drawn more than once; the last drawing decides.
        if (d.itemID == 1)
            sawSelected = (d.itemState & ODS_SELECTED) != 0;
    }
    EXPECT_TRUE(sawSelected);
    // Without strings LB_GETTEXT copies the item data and returns its size in bytes, so the buffer
    // must hold a ULONG_PTR.
    ULONG_PTR data = 0;
    EXPECT_EQ(SendMessageA(l, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(&data)),
              static_cast<LRESULT>(sizeof data));
    EXPECT_EQ(data, static_cast<ULONG_PTR>(RGB(255, 0, 0)));

    SendMessageA(l, LB_DELETESTRING, 0, 0);
    ASSERT_EQ(m_deleted.size(), 1u);
    EXPECT_EQ(m_deleted[0].itemData, static_cast<ULONG_PTR>(RGB(255, 0, 0)));
    SendMessageA(l, LB_RESETCONTENT, 0, 0);
    // One notice from the deletion above and one for the single item left at the reset.
    EXPECT_EQ(m_deleted.size(), 2u);
}

TEST_F(ListBoxTest, VariableHeightsAreMeasuredOnInsertion)
{
    // The parent now answers with the item data as the height, so the numbers added below are
    // heights in pixels.
    m_measureByData = true;
    HWND l = Create("LISTBOX", nullptr, LBS_OWNERDRAWVARIABLE | LBS_NOINTEGRALHEIGHT, 10, 10, 100,
                    100, 42);
    // Leaves only the measurements made by the two insertions.
    m_measured.clear();
    SendMessageA(l, LB_ADDSTRING, 0, 10);
    SendMessageA(l, LB_ADDSTRING, 0, 25);
    ASSERT_EQ(m_measured.size(), 2u);
    EXPECT_EQ(m_measured[1].itemID, 1u);
    EXPECT_EQ(SendMessageA(l, LB_GETITEMHEIGHT, 1, 0), 25);
    RECT rc{};
    SendMessageA(l, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&rc));
    // Item 1 starts below the 10 pixels of item 0 and is 25 high, so it ends at 35.
    EXPECT_EQ(rc.top, 10);
    EXPECT_EQ(rc.bottom, 35);
}

TEST_F(ListBoxTest, SortedOwnerDrawWithoutStringsAsksTheParentToCompare)
{
    HWND l = Create("LISTBOX", nullptr, LBS_OWNERDRAWFIXED | LBS_SORT, 10, 10, 100, 100, 43);
    // Added out of order, so the sorted result can come only from the parent's comparisons.
    SendMessageA(l, LB_ADDSTRING, 0, 30);
    SendMessageA(l, LB_ADDSTRING, 0, 10);
    SendMessageA(l, LB_ADDSTRING, 0, 20);
    EXPECT_GT(m_compares, 0);
    EXPECT_EQ(SendMessageA(l, LB_GETITEMDATA, 0, 0), 10);
    EXPECT_EQ(SendMessageA(l, LB_GETITEMDATA, 1, 0), 20);
    EXPECT_EQ(SendMessageA(l, LB_GETITEMDATA, 2, 0), 30);
    // The search value is item data too, not a pointer to text.
    EXPECT_EQ(SendMessageA(l, LB_FINDSTRING, static_cast<WPARAM>(-1), 20), 1);
}

// Takes over Down only. Everything else goes to the fixture's own parent procedure, so other keys
// keep their usual effect and notices are still handled there.
LRESULT CALLBACK KeyToItemParent(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    if (msg == WM_VKEYTOITEM && LOWORD(w) == VK_DOWN)
        return -2; // handled: the list does nothing
    return ControlTest::ParentProc(h, msg, w, l);
}

TEST_F(ListBoxTest, WantKeyboardInputAsksTheParentFirst)
{
    HWND l = MakeList(LBS_NOTIFY | LBS_WANTKEYBOARDINPUT, {"a", "b", "c"});
    SetWindowLongPtrA(m_parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(KeyToItemParent));
    // Starts at item 0, so a Down that the list handled itself would show as item 1.
    SendMessageA(l, LB_SETCURSEL, 0, 0);
    SetFocus(l);
    SendTestKeyStroke(l, VK_DOWN);
    Pump();
    EXPECT_EQ(SendMessageA(l, LB_GETCURSEL, 0, 0), 0);
    SendTestKeyStroke(l, VK_END);
    Pump();
    EXPECT_EQ(SendMessageA(l, LB_GETCURSEL, 0, 0), 2);
}

} // namespace
