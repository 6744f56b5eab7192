/*
 * Drives the list view and header controls with window messages and simulated mouse and keyboard
 * input, then checks their state, the notifications their parent received and the pixels they
 * painted. Tests build a control, act, call Pump so that queued work is done, and then read the
 * results. m_notes and m_drawItems collect what the parent was sent, and m_answer, when set,
 * decides what the parent replies. Notes pile up until cleared, so a test clears them before the
 * action it wants to observe. The test clock is moved forward between clicks that must not pair up
 * as a double click.
 */
#include "CommCtrlTest.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

namespace {

using commctrltest::CommCtrlTest;
using commctrltest::Note;
using platform::SendTestClick;
using platform::SendTestMouse;
using platform::TestButton;
using platform::TestMouse;

// The control id of every list in these tests; notifications are expected to carry it even when
// the click landed on the list's header.
constexpr int kListId = 60;

// Helpers that all work on m_list, so a test has to create the list, through MakeReport or Create,
// before it calls any of them.
class ListViewTest : public CommCtrlTest
{
protected:
    // Fills rows whose values follow from their index: row 2 is "c-item" with data 102 and "20" in
    // the second column. The tests rely on these numbers and on the column widths 100 and 80,
    // which put the second column at x 100 to 179.
    HWND MakeReport(DWORD style = LVS_REPORT | LVS_SHOWSELALWAYS, int rows = 4)
    {
        m_list = Create(WC_LISTVIEW, style, 10, 10, 300, 200, kListId);
        AddColumn(0, "Name", 100);
        AddColumn(1, "Size", 80);
        for (int i = 0; i < rows; ++i) {
            const std::string name = std::string(1, static_cast<char>('a' + i)) + "-item";
            Insert(i, name.c_str(), 100 + i);
            SetText(i, 1, std::to_string(i * 10).c_str());
        }
        // Pumping before the clear makes notifications from the set-up arrive now and be dropped,
        // so a test sees only what it caused itself.
        Pump();
        m_notes.clear();
        return m_list;
    }
    // The message answers with the new column's index, or -1 on failure. A failed ASSERT leaves
    // only this helper; the test goes on.
    void AddColumn(int at, const char* text, int cx)
    {
        LVCOLUMN c{};
        c.mask = LVCF_TEXT | LVCF_WIDTH;
        c.pszText = const_cast<LPSTR>(text);
        c.cx = cx;
        ASSERT_EQ(SendMessage(m_list, LVM_INSERTCOLUMN, at, reinterpret_cast<LPARAM>(&c)), at);
    }
    // Returns where the item ended up, which need not be the index asked for when the list sorts
    // itself, or -1 if it was refused.
    int Insert(int at, const char* text, LPARAM data)
    {
        LVITEM it{};
        it.mask = LVIF_TEXT | LVIF_PARAM;
        it.iItem = at;
        it.pszText = const_cast<LPSTR>(text);
        it.lParam = data;
        return ListView_InsertItem(m_list, &it);
    }
    // The row travels in the message parameter and only the column in the structure.
    void SetText(int item, int sub, const char* text)
    {
        LVITEM it{};
        it.iSubItem = sub;
        it.pszText = const_cast<LPSTR>(text);
        SendMessage(m_list, LVM_SETITEMTEXT, item, reinterpret_cast<LPARAM>(&it));
    }
    // An index that does not exist leaves the buffer empty and gives "". Texts longer than 63
    // characters come back cut.
    std::string Text(int item, int sub = 0)
    {
        char buffer[64] = "";
        LVITEM it{};
        it.iSubItem = sub;
        it.pszText = buffer;
        it.cchTextMax = sizeof buffer;
        SendMessage(m_list, LVM_GETITEMTEXT, item, reinterpret_cast<LPARAM>(&it));
        return buffer;
    }
    RECT Rect(int item, int code)
    {
        RECT rc{};
        // On input the left field says which part of the item is wanted; the call then overwrites
        // it with the answer.
        rc.left = code;
        EXPECT_TRUE(SendMessage(m_list, LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&rc)));
        return rc;
    }
    // Five pixels into the label and halfway down, so a click lands on the item's text and not on
    // its icon or check box.
    POINT LabelPoint(int item)
    {
        const RECT rc = Rect(item, LVIR_LABEL);
        return {rc.left + 5, (rc.top + rc.bottom) / 2};
    }
    void Click(POINT pt)
    {
        SendTestClick(m_list, TestButton::Left, pt.x, pt.y);
        Pump();
        // Two seconds on the test clock keep the next click from joining this one as a double
        // click. Tests that want a double click call SendTestClick directly.
        platform::AdvanceTestClock(2000);
    }
    // Each search starts after the index it is given, so -1 includes item 0. The result is in
    // ascending order, whatever the order of selection.
    std::vector<int> Selected()
    {
        std::vector<int> out;
        for (int i = ListView_GetNextItem(m_list, -1, LVNI_SELECTED); i >= 0;
             i = ListView_GetNextItem(m_list, i, LVNI_SELECTED))
            out.push_back(i);
        return out;
    }

    HWND m_list = nullptr;
};

TEST_F(ListViewTest, ReportViewKeepsItemsSubitemsAndItsHeader)
{
    MakeReport();
    EXPECT_EQ(ListView_GetItemCount(m_list), 4);
    EXPECT_EQ(Text(2), "c-item");
    EXPECT_EQ(Text(2, 1), "20");
    EXPECT_EQ(Text(9), "");
    HWND header = ListView_GetHeader(m_list);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 2);
    RECT hr{};
    GetWindowRect(header, &hr);
    const int headerHeight = hr.bottom - hr.top;
    EXPECT_GT(headerHeight, 0);
    // Rows start below the header; the second column starts where the first ends.
    const RECT row0 = Rect(0, LVIR_BOUNDS);
    // Item rectangles are in the list's client coordinates and the header fills the top, so the
    // first row starts at the header's height.
    EXPECT_EQ(row0.top, headerHeight);
    // Both columns together: 100 + 80.
    EXPECT_EQ(row0.right - row0.left, 180);
    RECT sub{};
    // For this message the top field carries the column and the left field the part wanted, while
    // the row goes in the message parameter.
    sub.top = 1;
    sub.left = LVIR_BOUNDS;
    ASSERT_TRUE(SendMessage(m_list, LVM_GETSUBITEMRECT, 1, reinterpret_cast<LPARAM>(&sub)));
    EXPECT_EQ(sub.left, 100);
    EXPECT_EQ(sub.right, 180);

    LVITEM it{};
    it.mask = LVIF_PARAM;
    it.iItem = 3;
    ASSERT_TRUE(SendMessage(m_list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it)));
    EXPECT_EQ(it.lParam, 103);
    // An index past the end and a null structure both have to fail without touching anything.
    it.iItem = 10;
    EXPECT_FALSE(SendMessage(m_list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it)));
    EXPECT_FALSE(SendMessage(m_list, LVM_GETITEM, 0, 0));
    EXPECT_EQ(SendMessage(m_list, LVM_INSERTITEM, 0, 0), -1);

    LVCOLUMN c{};
    char buffer[32] = "";
    c.mask = LVCF_TEXT | LVCF_WIDTH;
    c.pszText = buffer;
    // The buffer and its size have to be set before the call, because the control copies the title
    // into the caller's memory.
    c.cchTextMax = sizeof buffer;
    ASSERT_TRUE(SendMessage(m_list, LVM_GETCOLUMN, 1, reinterpret_cast<LPARAM>(&c)));
    EXPECT_STREQ(buffer, "Size");
    EXPECT_EQ(c.cx, 80);
    EXPECT_FALSE(SendMessage(m_list, LVM_GETCOLUMN, 5, reinterpret_cast<LPARAM>(&c)));
}

TEST_F(ListViewTest, EachStyleBitChangesWhatItNames)
{
    // Each probe runs on a fresh four-row report view, once without its style and once with it.
    const auto yes = [](bool b) { return std::string(b ? "yes" : "no"); };
    // Each entry names a style bit, an action that returns its outcome as text, and the outcome
    // expected without and with the bit. The probes capture the fixture by reference and run
    // later, on whatever list m_list holds then.
    const struct
    {
        const char* name;
        DWORD style;
        std::function<std::string()> probe;
        std::string without;
        std::string with;
    } cases[] = {
        {"LVS_NOSORTHEADER", LVS_NOSORTHEADER,
         [&] {
             // x = 130 is inside the second column and clear of the dividers at 100 and 180.
             SendTestClick(ListView_GetHeader(m_list), TestButton::Left, 130, 5);
             Pump();
             return yes(Find(LVN_COLUMNCLICK) != nullptr);
         },
         "yes", "no"},
        {"LVS_NOCOLUMNHEADER", LVS_NOCOLUMNHEADER,
         [&] { return yes(Rect(0, LVIR_BOUNDS).top > 0); }, "yes", "no"},
        {"LVS_SINGLESEL", LVS_SINGLESEL,
         [&] {
             ListView_SetItemState(m_list, 0, LVIS_SELECTED, LVIS_SELECTED);
             // With single selection, selecting row 1 takes the selection away from row 0, so one
             // row is left instead of two.
             ListView_SetItemState(m_list, 1, LVIS_SELECTED, LVIS_SELECTED);
             return std::to_string(Selected().size());
         },
         "2", "1"},
        {"LVS_SORTASCENDING", LVS_SORTASCENDING, [&] { return std::to_string(Insert(4, "0", 0)); },
         "4", "0"},
        {"LVS_SORTDESCENDING", LVS_SORTDESCENDING,
         [&] { return std::to_string(Insert(4, "z", 0)); }, "4", "0"},
        {"LVS_OWNERDATA", LVS_OWNERDATA,
         [&] {
             // In an ordinary list this message only reserves room, so the four rows remain the
             // count. With owner data it sets the count itself.
             SendMessage(m_list, LVM_SETITEMCOUNT, 7, 0);
             return std::to_string(ListView_GetItemCount(m_list));
         },
         "4", "7"},
        {"LVS_EDITLABELS", LVS_EDITLABELS,
         [&] {
             Click(LabelPoint(1));
             Click(LabelPoint(1)); // on the focused item's label: edit it after a pause
             // Click moves the clock only after its own pump, so the delayed start of the edit is
             // still pending and needs this one to run.
             Pump();
             return yes(SendMessage(m_list, LVM_GETEDITCONTROL, 0, 0) != 0);
         },
         "no", "yes"},
        {"LVS_NOSCROLL", LVS_NOSCROLL,
         [&] {
             // Forty more rows cannot fit in a list 200 pixels high, so a vertical scroll bar
             // appears unless the style forbids it.
             for (int i = 0; i < 40; ++i)
                 Insert(4, "more", 0);
             Pump();
             return yes(GetWindowLongA(m_list, GWL_STYLE) & WS_VSCROLL);
         },
         "yes", "no"},
        {"LVS_SHOWSELALWAYS", LVS_SHOWSELALWAYS,
         [&] {
             ListView_SetItemState(m_list, 0, LVIS_SELECTED, LVIS_SELECTED);
             UpdateWindow(m_list);
             const RECT label = Rect(0, LVIR_LABEL);
             // One pixel inside the label shows its background. Nothing has given this list the
             // focus, so the selection is painted only when the style asks for it.
             return yes(platform::GetBackBufferPixel(m_list, label.left + 1,
                                                     (label.top + label.bottom) / 2)
                        != GetSysColor(COLOR_WINDOW));
         },
         "no", "yes"},
    };
    for (const auto& c : cases) {
        for (const bool on : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (on ? " on" : " off"));
            // The bit is added to plain LVS_REPORT. The default style of MakeReport already has
            // LVS_SHOWSELALWAYS and would spoil the run without it.
            MakeReport(LVS_REPORT | (on ? c.style : 0));
            EXPECT_EQ(c.probe(), on ? c.with : c.without);
            // Each run gets a new window. Moving the clock and dropping the notes below keep a
            // click or notification of this run from counting in the next.
            DestroyWindow(m_list);
            Pump();
            platform::AdvanceTestClock(2000);
            m_notes.clear();
        }
    }
}

TEST_F(ListViewTest, ClicksSelectWithNotificationsAndModifiers)
{
    MakeReport();
    Click(LabelPoint(1));
    EXPECT_EQ(Selected(), (std::vector<int>{1}));
    // Painting and focus changes send notifications at times the test does not control, so they
    // are left out of the comparison.
    const std::vector<UINT> codes = Codes({NM_CUSTOMDRAW, NM_SETFOCUS});
    ASSERT_GE(codes.size(), 3u);
    // The parent is asked before anything changes, which is what lets it refuse, and the click
    // itself is reported only after the selection has settled.
    EXPECT_EQ(codes.front(), static_cast<UINT>(LVN_ITEMCHANGING));
    EXPECT_EQ(codes.back(), static_cast<UINT>(NM_CLICK));
    const auto changed = Find(LVN_ITEMCHANGED)->As<NMLISTVIEW>();
    EXPECT_EQ(changed.iItem, 1);
    EXPECT_EQ(changed.uChanged, static_cast<UINT>(LVIF_STATE));
    EXPECT_EQ(changed.uNewState & LVIS_SELECTED, static_cast<UINT>(LVIS_SELECTED));
    EXPECT_EQ(changed.uOldState, 0u);
    // The item's own data, 100 + 1, so a parent can identify the row without asking the list.
    EXPECT_EQ(changed.lParam, 101);
    const auto click = Find(NM_CLICK)->As<NMITEMACTIVATE>();
    EXPECT_EQ(click.iItem, 1);
    EXPECT_EQ(click.iSubItem, 0);
    EXPECT_EQ(ListView_GetNextItem(m_list, -1, LVNI_FOCUSED), 1);

    // A click in the second column names that subitem.
    m_notes.clear();
    const RECT row = Rect(2, LVIR_BOUNDS);
    // x = 150 falls in the second column, 100 to 179, so the click reports column 1 of row 2.
    Click({150, (row.top + row.bottom) / 2});
    EXPECT_EQ(Find(NM_CLICK)->As<NMITEMACTIVATE>().iItem, 2);
    EXPECT_EQ(Find(NM_CLICK)->As<NMITEMACTIVATE>().iSubItem, 1);

    // The plain click makes row 0 the anchor; the click with Shift then selects from there through
    // row 2.
    Click(LabelPoint(0));
    platform::SetTestKeyState(VK_SHIFT, true);
    Click(LabelPoint(2));
    platform::SetTestKeyState(VK_SHIFT, false);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2}));
    platform::SetTestKeyState(VK_CONTROL, true);
    // Ctrl toggles only the clicked row, so row 1 drops out and its neighbours stay selected.
    Click(LabelPoint(1));
    platform::SetTestKeyState(VK_CONTROL, false);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 2}));
    EXPECT_EQ(SendMessage(m_list, LVM_GETSELECTEDCOUNT, 0, 0), 2);

    // A click on nothing clears the selection and still tells the parent.
    m_notes.clear();
    // The four rows end well above y = 190, so this hits the empty part of the list.
    Click({50, 190});
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(Find(NM_CLICK)->As<NMITEMACTIVATE>().iItem, -1);

    // A parent that refuses a change keeps the item as it was.
    m_answer = [](NMHDR* hdr) -> LRESULT { return hdr->code == LVN_ITEMCHANGING; };
    Click(LabelPoint(3));
    EXPECT_TRUE(Selected().empty());
}

TEST_F(ListViewTest, KeyboardMovesTheSelectionAfterTellingTheParentOfTheKey)
{
    MakeReport();
    // The click gives the list the focus and makes row 0 the starting point for the keys that
    // follow.
    Click(LabelPoint(0));
    m_notes.clear();
    platform::SendTestKeyStroke(m_list, VK_DOWN);
    Pump();
    EXPECT_EQ(Selected(), (std::vector<int>{1}));
    ASSERT_FALSE(m_notes.empty());
    // The key comes first in the notes: the parent hears of it before the selection moves.
    EXPECT_EQ(m_notes.front().code, static_cast<UINT>(LVN_KEYDOWN));
    EXPECT_EQ(m_notes.front().As<NMLVKEYDOWN>().wVKey, VK_DOWN);
    platform::SendTestKeyStroke(m_list, VK_END);
    Pump();
    EXPECT_EQ(Selected(), (std::vector<int>{3}));
    platform::SetTestKeyState(VK_SHIFT, true);
    // With Shift held the selection grows from row 3, where End left the anchor, up to row 2.
    platform::SendTestKeyStroke(m_list, VK_UP);
    Pump();
    platform::SetTestKeyState(VK_SHIFT, false);
    EXPECT_EQ(Selected(), (std::vector<int>{2, 3}));
    // Typed characters look for a label that starts with them, so "a" jumps to "a-item" and
    // replaces the range of two rows.
    platform::SendTestText(m_list, "a");
    Pump();
    EXPECT_EQ(Selected(), (std::vector<int>{0}));
    m_notes.clear();
    platform::SendTestKeyStroke(m_list, VK_RETURN);
    Pump();
    // Return first counts as a key, then as NM_RETURN, and last as activation of the focused item.
    EXPECT_EQ(Codes({NM_CUSTOMDRAW}),
              (std::vector<UINT>{LVN_KEYDOWN, NM_RETURN, LVN_ITEMACTIVATE}));
}

TEST_F(ListViewTest, DoubleClickActivatesAndHeaderClickNamesTheColumn)
{
    MakeReport();
    const POINT pt = LabelPoint(2);
    // No clock step between these two clicks, since their closeness is what makes them a double
    // click.
    SendTestClick(m_list, TestButton::Left, pt.x, pt.y);
    SendTestClick(m_list, TestButton::Left, pt.x, pt.y);
    Pump();
    const std::vector<UINT> codes = Codes({NM_CUSTOMDRAW, NM_SETFOCUS});
    ASSERT_GE(codes.size(), 2u);
    // Only the end of the sequence is compared; what comes before it belongs to the first click.
    EXPECT_EQ(std::vector<UINT>(codes.end() - 2, codes.end()),
              (std::vector<UINT>{NM_DBLCLK, LVN_ITEMACTIVATE}));
    EXPECT_EQ(Find(LVN_ITEMACTIVATE)->As<NMITEMACTIVATE>().iItem, 2);

    // Separates the header click from the double click before it.
    platform::AdvanceTestClock(2000);
    m_notes.clear();
    HWND header = ListView_GetHeader(m_list);
    SendTestClick(header, TestButton::Left, 130, 5);
    Pump();
    // The header is a child of the list, which passes the header's notification on to its own
    // parent and then adds LVN_COLUMNCLICK.
    EXPECT_EQ(Codes({NM_CUSTOMDRAW}), (std::vector<UINT>{HDN_ITEMCLICKA, LVN_COLUMNCLICK}));
    EXPECT_EQ(Find(LVN_COLUMNCLICK)->As<NMLISTVIEW>().iSubItem, 1);
    EXPECT_EQ(Find(LVN_COLUMNCLICK)->id, static_cast<UINT_PTR>(kListId));
}

TEST_F(ListViewTest, DraggingTheHeaderDividerResizesTheColumn)
{
    MakeReport();
    HWND header = ListView_GetHeader(m_list);
    // x = 100 is the divider between the columns. Dragging it 30 pixels to the right takes the
    // first column from 100 to 130.
    SendTestMouse(header, TestMouse::Press, TestButton::Left, 100, 5);
    SendTestMouse(header, TestMouse::Move, TestButton::None, 130, 5);
    SendTestMouse(header, TestMouse::Release, TestButton::Left, 130, 5);
    Pump();
    // The new width is offered to the parent as an item change only after tracking has ended.
    EXPECT_EQ(Codes({NM_CUSTOMDRAW}), (std::vector<UINT>{HDN_BEGINTRACKA, HDN_TRACKA, HDN_ENDTRACKA,
                                                         HDN_ITEMCHANGINGA, HDN_ITEMCHANGEDA}));
    EXPECT_EQ(SendMessage(m_list, LVM_GETCOLUMNWIDTH, 0, 0), 130);
    EXPECT_EQ(Find(HDN_TRACKA)->As<NMHEADERA>().iItem, 0);

    // Autosizing fits the widest text.
    ASSERT_TRUE(SendMessage(m_list, LVM_SETCOLUMNWIDTH, 1, LVSCW_AUTOSIZE));
    // The widest text here has two digits. Its exact width depends on the font, so the test
    // accepts a range that still excludes the old width of 80.
    const LRESULT fitted = SendMessage(m_list, LVM_GETCOLUMNWIDTH, 1, 0);
    EXPECT_GT(fitted, 10);
    EXPECT_LT(fitted, 60);
    ASSERT_TRUE(SendMessage(m_list, LVM_SETCOLUMNWIDTH, 1, LVSCW_AUTOSIZE_USEHEADER));
    RECT client{};
    GetClientRect(m_list, &client);
    // For the last column this mode takes up the rest of the client area, to the right of the
    // first column's 130 pixels.
    EXPECT_EQ(SendMessage(m_list, LVM_GETCOLUMNWIDTH, 1, 0), client.right - 130);
}

TEST_F(ListViewTest, LabelEditingCommitsTheTypedText)
{
    MakeReport(LVS_REPORT | LVS_EDITLABELS);
    // The list stores the typed text only if the parent answers LVN_ENDLABELEDIT with a nonzero
    // value.
    m_answer = [](NMHDR* hdr) -> LRESULT { return hdr->code == LVN_ENDLABELEDITA; };
    HWND edit = reinterpret_cast<HWND>(SendMessage(m_list, LVM_EDITLABEL, 1, 0));
    ASSERT_NE(edit, nullptr);
    Pump();
    EXPECT_EQ(Find(LVN_BEGINLABELEDITA)->As<NMLVDISPINFOA>().item.iItem, 1);
    // The result is "renamed" with nothing of "b-item" left, so typing has to replace the old
    // label, not add to it.
    platform::SendTestText(edit, "renamed");
    Pump();
    platform::SendTestKeyStroke(edit, VK_RETURN);
    Pump();
    EXPECT_EQ(Find(LVN_ENDLABELEDITA)->text, "renamed");
    EXPECT_EQ(Text(1), "renamed");
    // The edit window lives only as long as the edit, so its handle must not be used after Return;
    // the second round fetches a new one.
    EXPECT_FALSE(IsWindow(edit));

    m_answer = nullptr; // refused: the label stays
    edit = reinterpret_cast<HWND>(SendMessage(m_list, LVM_EDITLABEL, 1, 0));
    ASSERT_NE(edit, nullptr);
    Pump();
    platform::SendTestText(edit, "refused");
    Pump();
    platform::SendTestKeyStroke(edit, VK_RETURN);
    Pump();
    EXPECT_EQ(Text(1), "renamed");
    EXPECT_EQ(SendMessage(m_list, LVM_EDITLABEL, 9, 0), 0);
}

TEST_F(ListViewTest, PressAndMoveBeginsADrag)
{
    MakeReport();
    const POINT pt = LabelPoint(1);
    SendTestMouse(m_list, TestMouse::Press, TestButton::Left, pt.x, pt.y);
    // The move has to exceed the system's drag threshold, or press and release would count as a
    // click.
    SendTestMouse(m_list, TestMouse::Move, TestButton::None, pt.x + 25, pt.y + 10);
    SendTestMouse(m_list, TestMouse::Release, TestButton::Left, pt.x + 25, pt.y + 10);
    Pump();
    const Note* drag = Find(LVN_BEGINDRAG);
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->As<NMLISTVIEW>().iItem, 1);
    // The notification carries the point where the button went down, not where the mouse was when
    // the drag was recognised.
    EXPECT_EQ(drag->As<NMLISTVIEW>().ptAction.x, pt.x);
    EXPECT_EQ(CountOf(NM_CLICK), 0);

    POINT at{};
    auto image = reinterpret_cast<HIMAGELIST>(
        SendMessage(m_list, LVM_CREATEDRAGIMAGE, 1, reinterpret_cast<LPARAM>(&at)));
    // The list hands over a new image list holding one picture of the item, and the caller has to
    // destroy it.
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(image), 1);
    ImageList_Destroy(image);
}

TEST_F(ListViewTest, FindSortAndDelete)
{
    MakeReport();
    LVFINDINFO fi{};
    fi.flags = LVFI_STRING;
    fi.psz = "C-ITEM";
    // A start of -1 searches from the first item. Upper case still finds "c-item", so the match
    // ignores case.
    EXPECT_EQ(SendMessage(m_list, LVM_FINDITEM, -1, reinterpret_cast<LPARAM>(&fi)), 2);
    fi.flags = LVFI_PARTIAL | LVFI_WRAP;
    fi.psz = "a";
    // The search begins after row 1, finds nothing in rows 2 and 3, and reaches row 0 only because
    // of the wrap flag.
    EXPECT_EQ(SendMessage(m_list, LVM_FINDITEM, 1, reinterpret_cast<LPARAM>(&fi)), 0);
    // With this flag the item data is compared and the text left in psz plays no part.
    fi.flags = LVFI_PARAM;
    fi.lParam = 103;
    EXPECT_EQ(SendMessage(m_list, LVM_FINDITEM, -1, reinterpret_cast<LPARAM>(&fi)), 3);
    fi.lParam = 7;
    EXPECT_EQ(SendMessage(m_list, LVM_FINDITEM, -1, reinterpret_cast<LPARAM>(&fi)), -1);

    // Selects and focuses row 0 so that the sort can be seen to carry the state along with the
    // item.
    ListView_SetItemState(m_list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // LVM_SORTITEMS passes the items' data, so b - a puts 103 first and 100 last. That is why the
    // selected row 0 ends up at 3.
    PFNLVCOMPARE descending = [](LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(b - a); };
    ASSERT_TRUE(SendMessage(m_list, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(descending)));
    EXPECT_EQ(Text(0), "d-item");
    EXPECT_EQ(Text(0, 1), "30"); // subitems travel with their item
    EXPECT_EQ(Selected(), (std::vector<int>{3}));
    EXPECT_EQ(ListView_GetNextItem(m_list, -1, LVNI_FOCUSED), 3);

    static HWND s_list;
    // The callback has to be a plain function pointer and cannot capture, so the list reaches it
    // through a static.
    s_list = m_list;
    // LVM_SORTITEMSEX passes row indexes instead of item data, which lets the callback fetch the
    // labels from the list.
    PFNLVCOMPARE byText = [](LPARAM a, LPARAM b, LPARAM) {
        char x[32] = "", y[32] = "";
        LVITEM it{};
        it.cchTextMax = 32;
        it.pszText = x;
        SendMessage(s_list, LVM_GETITEMTEXT, static_cast<WPARAM>(a), reinterpret_cast<LPARAM>(&it));
        it.pszText = y;
        SendMessage(s_list, LVM_GETITEMTEXT, static_cast<WPARAM>(b), reinterpret_cast<LPARAM>(&it));
        return lstrcmpA(x, y);
    };
    ASSERT_TRUE(SendMessage(m_list, LVM_SORTITEMSEX, 0, reinterpret_cast<LPARAM>(byText)));
    EXPECT_EQ(Text(0), "a-item");
    EXPECT_EQ(Text(3), "d-item");

    m_notes.clear();
    ASSERT_TRUE(SendMessage(m_list, LVM_DELETEITEM, 1, 0));
    // After the sort by text, row 1 is "b-item" again, and its data 101 still reaches the parent
    // so that it can free what belongs to the row.
    EXPECT_EQ(Find(LVN_DELETEITEM)->As<NMLISTVIEW>().lParam, 101);
    EXPECT_EQ(Text(1), "c-item");
    EXPECT_FALSE(SendMessage(m_list, LVM_DELETEITEM, 7, 0));
    m_notes.clear();
    ASSERT_TRUE(ListView_DeleteAllItems(m_list));
    // One notice for the whole operation, then one for each of the three rows left, because the
    // parent did not answer the first with a nonzero value.
    EXPECT_EQ(Codes({NM_CUSTOMDRAW}), (std::vector<UINT>{LVN_DELETEALLITEMS, LVN_DELETEITEM,
                                                         LVN_DELETEITEM, LVN_DELETEITEM}));
    EXPECT_EQ(ListView_GetItemCount(m_list), 0);
}

TEST_F(ListViewTest, CustomDrawColoursOneSubitem)
{
    MakeReport();
    m_answer = [](NMHDR* hdr) -> LRESULT {
        if (hdr->code != NM_CUSTOMDRAW)
            return 0;
        // The control opens custom drawing one level at a time. The answers below ask for item
        // stages and then for column stages; without either of them the colour would never be
        // reached.
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
        if (cd->nmcd.dwDrawStage == CDDS_PREPAINT)
            return CDRF_NOTIFYITEMDRAW;
        if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT)
            return CDRF_NOTIFYSUBITEMDRAW;
        // dwItemSpec is the row and iSubItem the column, so only the cell in row 2 of the second
        // column gets the new background.
        if (cd->nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM) && cd->nmcd.dwItemSpec == 2
            && cd->iSubItem == 1)
            cd->clrTextBk = RGB(200, 0, 0);
        return CDRF_DODEFAULT;
    };
    InvalidateRect(m_list, nullptr, TRUE);
    UpdateWindow(m_list);
    Pump();
    const RECT row = Rect(2, LVIR_BOUNDS);
    // x = 175 is near the right end of the second column and one pixel below the row's top, clear
    // of the text "20", so background is read and not a glyph.
    EXPECT_EQ(platform::GetBackBufferPixel(m_list, 175, row.top + 1), RGB(200, 0, 0));
    // The first column of the same row and the second column of another row must keep the window
    // colour, which shows that it does not leak to later cells.
    EXPECT_EQ(platform::GetBackBufferPixel(m_list, 95, row.top + 1), GetSysColor(COLOR_WINDOW));
    const RECT other = Rect(1, LVIR_BOUNDS);
    EXPECT_EQ(platform::GetBackBufferPixel(m_list, 175, other.top + 1), GetSysColor(COLOR_WINDOW));
    int subStages = 0;
    for (const auto& n : m_notes)
        subStages += n.code == NM_CUSTOMDRAW
                     && n.As<NMCUSTOMDRAW>().dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM);
    // A lower bound, because extra paints may add further stages.
    EXPECT_GE(subStages, 8); // two columns of four rows
}

TEST_F(ListViewTest, OwnerDataAsksForTextAndHintsTheRange)
{
    m_answer = [](NMHDR* hdr) -> LRESULT {
        if (hdr->code == LVN_GETDISPINFOA) {
            auto* di = reinterpret_cast<NMLVDISPINFOA*>(hdr);
            // The list asks for other fields through the same notification, so text is written
            // only when the mask requests it, into the buffer the list supplies.
            if (di->item.mask & LVIF_TEXT)
                wsprintfA(di->item.pszText, "row %d.%d", di->item.iItem, di->item.iSubItem);
        }
        return 0;
    };
    m_list = Create(WC_LISTVIEW, LVS_REPORT | LVS_OWNERDATA, 10, 10, 300, 200, kListId);
    AddColumn(0, "Name", 120);
    AddColumn(1, "More", 120);
    ASSERT_TRUE(SendMessage(m_list, LVM_SETITEMCOUNT, 1000, 0));
    EXPECT_EQ(ListView_GetItemCount(m_list), 1000);
    // No text was ever stored: the list builds this answer by asking the parent while handling the
    // message.
    EXPECT_EQ(Text(500, 1), "row 500.1");
    InvalidateRect(m_list, nullptr, TRUE);
    UpdateWindow(m_list);
    Pump();
    // Sent so that the parent can load a range of rows before they are painted. It covers about
    // what fits into 200 pixels, far fewer than the 1000 rows.
    const Note* hint = Find(LVN_ODCACHEHINT);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->As<NMLVCACHEHINT>().iFrom, 0);
    EXPECT_GT(hint->As<NMLVCACHEHINT>().iTo, 3);
    EXPECT_LT(hint->As<NMLVCACHEHINT>().iTo, 30);

    // The parent supplies the texts, but the selection is still kept by the list.
    ListView_SetItemState(m_list, 700, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(ListView_GetNextItem(m_list, -1, LVNI_SELECTED), 700);
    EXPECT_EQ(SendMessage(m_list, LVM_INSERTITEM, 0, 0), -1);
}

TEST_F(ListViewTest, IconViewPlacesItemsOnAGridAndMovesThem)
{
    m_list = Create(WC_LISTVIEW, LVS_ICON, 10, 10, 300, 200, kListId);
    HIMAGELIST large = ImageList_Create(32, 32, ILC_COLOR32 | ILC_MASK, 1, 1);
    SendMessage(m_list, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(large));
    for (int i = 0; i < 5; ++i)
        Insert(i, "icon", i);
    POINT p0{}, p1{};
    SendMessage(m_list, LVM_GETITEMPOSITION, 0, reinterpret_cast<LPARAM>(&p0));
    SendMessage(m_list, LVM_GETITEMPOSITION, 1, reinterpret_cast<LPARAM>(&p1));
    EXPECT_EQ(p0.y, p1.y);
    EXPECT_GT(p1.x, p0.x);
    // The low word is the horizontal distance between cells, the high word the vertical one.
    const LONG spacing = LOWORD(SendMessage(m_list, LVM_GETITEMSPACING, 0, 0));
    EXPECT_EQ(p1.x - p0.x, spacing);

    // Remembered because item 4 moves away next, and the item inserted at the end must fill this
    // cell.
    POINT slot4{};
    SendMessage(m_list, LVM_GETITEMPOSITION, 4, reinterpret_cast<LPARAM>(&slot4));
    ASSERT_TRUE(SendMessage(m_list, LVM_SETITEMPOSITION, 4, MAKELPARAM(150, 120)));
    POINT p4{};
    SendMessage(m_list, LVM_GETITEMPOSITION, 4, reinterpret_cast<LPARAM>(&p4));
    EXPECT_EQ(p4.x, 150);
    EXPECT_EQ(p4.y, 120);
    const RECT icon = Rect(4, LVIR_ICON);
    LVHITTESTINFO ht{};
    // The middle of the icon at its new place, so the hit test has to follow the move and not the
    // grid.
    ht.pt = {(icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2};
    EXPECT_EQ(SendMessage(m_list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht)), 4);
    EXPECT_EQ(ht.flags, static_cast<UINT>(LVHT_ONITEMICON));

    // Scrolling stops where the items end.
    ASSERT_TRUE(SendMessage(m_list, LVM_SETITEMPOSITION, 4, MAKELPARAM(10, 500)));
    // Item 4 now lies at y = 500 in a view 200 high, so reaching it takes scrolling.
    SendMessage(m_list, WM_VSCROLL, SB_BOTTOM, 0);
    POINT origin{};
    ASSERT_TRUE(SendMessage(m_list, LVM_GETORIGIN, 0, reinterpret_cast<LPARAM>(&origin)));
    const RECT bottom = Rect(4, LVIR_BOUNDS);
    RECT client{};
    GetClientRect(m_list, &client);
    EXPECT_GT(origin.y, 0);
    // Item rectangles move with the scrolling. The lowest item must be fully visible and end
    // within 20 pixels of the view's edge, so no long empty stretch can be scrolled into.
    EXPECT_LE(bottom.bottom, client.bottom);
    EXPECT_GT(bottom.bottom, client.bottom - 20);
    SendMessage(m_list, WM_VSCROLL, SB_TOP, 0);

    // A new item takes a free cell and leaves the moved one alone.
    EXPECT_EQ(Insert(5, "new", 5), 5);
    POINT p5{};
    SendMessage(m_list, LVM_GETITEMPOSITION, 5, reinterpret_cast<LPARAM>(&p5));
    SendMessage(m_list, LVM_GETITEMPOSITION, 4, reinterpret_cast<LPARAM>(&p4));
    // Positions belong to the whole scrollable area, so this is still 500 whatever part is shown.
    EXPECT_EQ(p4.y, 500);
    EXPECT_EQ(p5.x, slot4.x); // the cell item 4 left
    EXPECT_EQ(p5.y, slot4.y);
    // Arranging gives up free placement: item 4 goes back onto the grid, far above 500.
    ASSERT_TRUE(SendMessage(m_list, LVM_ARRANGE, LVA_DEFAULT, 0));
    SendMessage(m_list, LVM_GETITEMPOSITION, 4, reinterpret_cast<LPARAM>(&p4));
    EXPECT_LT(p4.y, 500);
    DestroyWindow(m_list); // frees the image list it was given
    Pump();
}

// A label wider than its cell is broken at a space onto a second line, both drawn; a label
// that fits, or one word, keeps one line.
TEST_F(ListViewTest, IconViewLabelsWrapOntoASecondLine)
{
    m_list = Create(WC_LISTVIEW, LVS_ICON, 10, 10, 300, 200, kListId);
    HIMAGELIST large = ImageList_Create(50, 40, ILC_COLOR32, 1, 1);
    SendMessage(m_list, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(large));
    // Sets cells 64 pixels wide, which is the width the labels have to fit in and the reason the
    // three-word label breaks.
    SendMessage(m_list, LVM_SETICONSPACING, 0, MAKELPARAM(64, 70));
    Insert(0, "Fleet", 0);
    Insert(1, "Last Used Template", 1);
    Insert(2, "Unbreakablelongname", 2);
    Pump();
    const RECT icon = Rect(1, LVIR_ICON);
    const RECT one = Rect(0, LVIR_LABEL);
    const RECT two = Rect(1, LVIR_LABEL);
    const RECT word = Rect(2, LVIR_LABEL);
    // A label's rectangle is 2 pixels higher than its text. If one line gives a height of 15, the
    // line is 13 and two lines must give 2 × 13 + 2 = 28.
    const int line = one.bottom - one.top - 2;
    EXPECT_EQ(two.bottom - two.top, 2 * line + 2);
    // A single word has no space to break at, so it keeps the height of one line.
    EXPECT_EQ(word.bottom - word.top, line + 2);
    EXPECT_LE(two.right - two.left, 64);
    EXPECT_GE(two.top, icon.bottom);

    UpdateWindow(m_list);
    // Each line of the wrapped label has dark ink on it.
    const auto inked = [&](int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = two.left; x < two.right; ++x) {
                const COLORREF pixel = platform::GetBackBufferPixel(m_list, x, y);
                if (GetRValue(pixel) < 128 && GetGValue(pixel) < 128 && GetBValue(pixel) < 128)
                    return true;
            }
        return false;
    };
    // The rectangle is split in half: with a line of 13, rows 0 to 13 must hold the first line and
    // 14 to 27 the second.
    EXPECT_TRUE(inked(two.top, two.top + line + 1));
    EXPECT_TRUE(inked(two.top + line + 1, two.bottom));
    DestroyWindow(m_list);
    Pump();
}

TEST_F(ListViewTest, IconViewCountsSharedCellsAndRepaintsOnlyTheItemsReached)
{
    m_list = Create(WC_LISTVIEW, LVS_ICON, 10, 10, 300, 200, kListId);
    HIMAGELIST large = ImageList_Create(32, 32, ILC_COLOR32 | ILC_MASK, 1, 1);
    SendMessage(m_list, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(large));
    for (int i = 0; i < 4; ++i)
        Insert(i, "icon", i);
    // Reads a position as a pair, because POINT has no comparison operator for EXPECT_EQ to use.
    const auto place = [this](int item) {
        POINT pt{};
        SendMessage(m_list, LVM_GETITEMPOSITION, item, reinterpret_cast<LPARAM>(&pt));
        return std::make_pair(pt.x, pt.y);
    };
    const auto cell2 = place(2);
    const auto cell3 = place(3);
    // Item 3 joins item 2 and leaves again: the cell stays taken by item 2, item 3's old cell
    // is free again and is what the next item takes.
    ASSERT_TRUE(SendMessage(m_list, LVM_SETITEMPOSITION, 3, MAKELPARAM(cell2.first, cell2.second)));
    // Leaving the shared cell must give up only item 3's claim on it; dropping the claim of item 2
    // as well would let a later item land on top of it.
    ASSERT_TRUE(SendMessage(m_list, LVM_SETITEMPOSITION, 3, MAKELPARAM(150, 100)));
    Insert(4, "new", 4);
    EXPECT_EQ(place(4), cell3);
    Insert(5, "next", 5);
    EXPECT_NE(place(5), cell2);
    EXPECT_NE(place(5), cell3);
    // Setting an item where it already is keeps its cell taken.
    ASSERT_TRUE(
        SendMessage(m_list, LVM_SETITEMPOSITION, 5, MAKELPARAM(place(5).first, place(5).second)));
    // If setting the same position had released the cell, this item would be placed onto item 5.
    Insert(6, "last", 6);
    EXPECT_NE(place(6), place(5));
    Pump();

    std::vector<int> asked;
    m_answer = [&asked](NMHDR* hdr) -> LRESULT {
        if (hdr->code != NM_CUSTOMDRAW)
            return 0;
        const auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
        if (cd->nmcd.dwDrawStage == CDDS_PREPAINT)
            return CDRF_NOTIFYITEMDRAW;
        // Records each item whose painting starts, in order, which shows how much a repaint really
        // touches.
        if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT)
            asked.push_back(static_cast<int>(cd->nmcd.dwItemSpec));
        return CDRF_DODEFAULT;
    };
    const RECT one = Rect(1, LVIR_BOUNDS);
    InvalidateRect(m_list, &one, TRUE);
    UpdateWindow(m_list);
    Pump();
    // Only the rectangle of item 1 was invalid, so no other item may be asked for.
    EXPECT_EQ(asked, std::vector<int>{1});
    asked.clear();
    InvalidateRect(m_list, nullptr, TRUE);
    UpdateWindow(m_list);
    Pump();
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    // The handler holds a reference to the local vector, so it is removed before the window's last
    // messages are sent and the vector goes away.
    m_answer = nullptr;
    DestroyWindow(m_list);
    Pump();
}

TEST_F(ListViewTest, OwnerDrawnRowsArePaintedByTheParent)
{
    MakeReport(LVS_REPORT | LVS_OWNERDRAWFIXED, 3);
    // Drops what the first paint recorded, so that the count below is one entry per row from a
    // single full repaint.
    m_drawItems.clear();
    InvalidateRect(m_list, nullptr, TRUE);
    UpdateWindow(m_list);
    Pump();
    ASSERT_EQ(m_drawItems.size(), 3u);
    EXPECT_EQ(m_drawItems[1].CtlType, static_cast<UINT>(ODT_LISTVIEW));
    EXPECT_EQ(m_drawItems[1].itemID, 1u);
    // The parent is given the row's item data, 100 + 1, with the request to draw.
    EXPECT_EQ(m_drawItems[1].itemData, 101u);
    const RECT row = Rect(1, LVIR_BOUNDS);
    // The list leaves the row's surface to the parent, so the parent's blue has to be what ends up
    // on screen.
    EXPECT_EQ(platform::GetBackBufferPixel(m_list, 20, row.top + 2), RGB(0, 0, 255));
}

TEST_F(ListViewTest, CheckBoxesToggleByClickAndSpace)
{
    MakeReport();
    // The first parameter says which extended style bits to change and the second gives their new
    // values.
    SendMessage(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT,
                LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    // State image 1 is the empty box and 2 the checked one. Switching the style on gives existing
    // rows an empty box.
    EXPECT_EQ(ListView_GetItemState(m_list, 0, LVIS_STATEIMAGEMASK),
              static_cast<UINT>(INDEXTOSTATEIMAGEMASK(1)));
    const RECT icon = Rect(0, LVIR_ICON);
    // Eight pixels to the left of the icon is where the check box is drawn.
    Click({icon.left - 8, (icon.top + icon.bottom) / 2});
    EXPECT_EQ(ListView_GetItemState(m_list, 0, LVIS_STATEIMAGEMASK),
              static_cast<UINT>(INDEXTOSTATEIMAGEMASK(2)));
    const auto changed = Find(LVN_ITEMCHANGED)->As<NMLISTVIEW>();
    EXPECT_EQ(changed.uNewState & LVIS_STATEIMAGEMASK, static_cast<UINT>(INDEXTOSTATEIMAGEMASK(2)));
    // Space acts on the focused row, so row 1 gets the focus by a click on its label, which does
    // not toggle the box.
    Click(LabelPoint(1));
    platform::SendTestKeyStroke(m_list, VK_SPACE);
    Pump();
    EXPECT_EQ(ListView_GetItemState(m_list, 1, LVIS_STATEIMAGEMASK),
              static_cast<UINT>(INDEXTOSTATEIMAGEMASK(2)));
}

TEST_F(ListViewTest, ScrollingMovesTheTopIndex)
{
    MakeReport(LVS_REPORT, 40);
    const int perPage = static_cast<int>(SendMessage(m_list, LVM_GETCOUNTPERPAGE, 0, 0));
    EXPECT_GT(perPage, 3);
    EXPECT_LT(perPage, 40);
    ASSERT_TRUE(SendMessage(m_list, LVM_ENSUREVISIBLE, 30, FALSE));
    // The list scrolls only as far as needed, so row 30 becomes the last full row. With 10 rows a
    // page the top is 30 - 10 + 1 = 21.
    EXPECT_EQ(SendMessage(m_list, LVM_GETTOPINDEX, 0, 0), 30 - perPage + 1);
    const RECT row = Rect(0, LVIR_BOUNDS);
    // In report view the distance is in pixels and negative means up, so five row heights move the
    // top from 21 to 16 in that example.
    SendMessage(m_list, LVM_SCROLL, 0, -(row.bottom - row.top) * 5);
    EXPECT_EQ(SendMessage(m_list, LVM_GETTOPINDEX, 0, 0), 30 - perPage + 1 - 5);
    SendMessage(m_list, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(SendMessage(m_list, LVM_GETTOPINDEX, 0, 0), 0);
}

// A header without a list: three items 60 pixels wide at 0, 60 and 120, with data 0, 10 and 20.
// The space from 180 to 300 stays empty, which the hit tests use.
class HeaderTest : public CommCtrlTest
{
protected:
    void SetUp() override
    {
        CommCtrlTest::SetUp();
        m_header = Create(WC_HEADER, HDS_BUTTONS, 0, 0, 300, 24, 70);
        for (int i = 0; i < 3; ++i) {
            HDITEM hd{};
            hd.mask = HDI_TEXT | HDI_WIDTH | HDI_LPARAM | HDI_FORMAT;
            std::string text = "col" + std::to_string(i);
            hd.pszText = text.data();
            hd.cxy = 60;
            hd.lParam = i * 10;
            hd.fmt = HDF_STRING;
            // The header keeps its own copy of the text, because the string is gone after each
            // turn of the loop.
            ASSERT_EQ(SendMessage(m_header, HDM_INSERTITEM, i, reinterpret_cast<LPARAM>(&hd)), i);
        }
        Pump();
        m_notes.clear();
    }
    HWND m_header = nullptr;
};

TEST_F(HeaderTest, ItemsLayoutHitTestAndOrder)
{
    EXPECT_EQ(SendMessage(m_header, HDM_GETITEMCOUNT, 0, 0), 3);
    RECT rc{};
    ASSERT_TRUE(SendMessage(m_header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&rc)));
    EXPECT_EQ(rc.left, 60);
    EXPECT_EQ(rc.right, 120);

    // A divider can be grabbed from both sides of its edge and belongs to the item on its left: x
    // = 61 is past the edge at 60 but still gives item 0.
    const struct
    {
        int x;
        UINT flags;
        int item;
    } cases[] = {
        {30, HHT_ONHEADER, 0},   {61, HHT_ONDIVIDER, 0}, {90, HHT_ONHEADER, 1},
        {118, HHT_ONDIVIDER, 1}, {250, HHT_NOWHERE, -1}, {-2, HHT_TOLEFT, -1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.x);
        HDHITTESTINFO ht{};
        ht.pt = {k.x, 5};
        EXPECT_EQ(SendMessage(m_header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht)), k.item);
        EXPECT_EQ(ht.flags, k.flags);
    }

    RECT area = {0, 0, 300, 200};
    WINDOWPOS wp{};
    HDLAYOUT layout{&area, &wp};
    // The header does not move itself here. It fills in the position it wants and lowers the top
    // of the area by its height, so the caller can place the rest below.
    ASSERT_TRUE(SendMessage(m_header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout)));
    EXPECT_GT(wp.cy, 10);
    EXPECT_EQ(wp.cx, 300);
    EXPECT_EQ(area.top, wp.cy);

    // The array lists item indexes from left to right. Item 2 comes first, so its rectangle starts
    // at 0 although its index is unchanged.
    int order[3] = {2, 0, 1};
    ASSERT_TRUE(SendMessage(m_header, HDM_SETORDERARRAY, 3, reinterpret_cast<LPARAM>(order)));
    EXPECT_EQ(SendMessage(m_header, HDM_ORDERTOINDEX, 0, 0), 2);
    SendMessage(m_header, HDM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&rc));
    EXPECT_EQ(rc.left, 0);
    // Item 0 appears twice and item 2 not at all, so this is no valid order and has to be refused.
    int bad[3] = {0, 0, 1};
    EXPECT_FALSE(SendMessage(m_header, HDM_SETORDERARRAY, 3, reinterpret_cast<LPARAM>(bad)));

    char buffer[16] = "";
    HDITEM hd{};
    hd.mask = HDI_TEXT | HDI_LPARAM | HDI_ORDER;
    hd.pszText = buffer;
    hd.cchTextMax = sizeof buffer;
    ASSERT_TRUE(SendMessage(m_header, HDM_GETITEM, 2, reinterpret_cast<LPARAM>(&hd)));
    EXPECT_STREQ(buffer, "col2");
    EXPECT_EQ(hd.lParam, 20);
    // Items are still addressed by index after reordering; iOrder tells where on screen the item
    // sits.
    EXPECT_EQ(hd.iOrder, 0);
    EXPECT_FALSE(SendMessage(m_header, HDM_GETITEM, 5, reinterpret_cast<LPARAM>(&hd)));

    ASSERT_TRUE(SendMessage(m_header, HDM_DELETEITEM, 0, 0));
    EXPECT_EQ(SendMessage(m_header, HDM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_FALSE(SendMessage(m_header, HDM_DELETEITEM, 4, 0));
}

TEST_F(HeaderTest, SetItemAsksFirstAndSortArrowsAndOwnerDrawPaint)
{
    // A nonzero answer to the changing notification vetoes the change, so HDM_SETITEM reports
    // failure.
    m_answer = [](NMHDR* hdr) -> LRESULT { return hdr->code == HDN_ITEMCHANGINGA; };
    HDITEM hd{};
    hd.mask = HDI_WIDTH;
    hd.cxy = 99;
    EXPECT_FALSE(SendMessage(m_header, HDM_SETITEM, 0, reinterpret_cast<LPARAM>(&hd)));
    m_answer = nullptr;
    ASSERT_TRUE(SendMessage(m_header, HDM_SETITEM, 0, reinterpret_cast<LPARAM>(&hd)));
    // The refused attempt leaves only the question; the accepted one gives the question and then
    // the confirmation.
    EXPECT_EQ(Codes(), (std::vector<UINT>{HDN_ITEMCHANGINGA, HDN_ITEMCHANGINGA, HDN_ITEMCHANGEDA}));

    hd.mask = HDI_FORMAT;
    hd.fmt = HDF_OWNERDRAW;
    SendMessage(m_header, HDM_SETITEM, 1, reinterpret_cast<LPARAM>(&hd));
    hd.fmt = HDF_STRING | HDF_SORTUP;
    SendMessage(m_header, HDM_SETITEM, 2, reinterpret_cast<LPARAM>(&hd));
    UpdateWindow(m_header);
    Pump();
    // Only item 1 was marked as owner drawn, so the parent is asked to draw once.
    ASSERT_EQ(m_drawItems.size(), 1u);
    EXPECT_EQ(m_drawItems[0].CtlType, static_cast<UINT>(ODT_HEADER));
    EXPECT_EQ(m_drawItems[0].itemID, 1u);
    // Item 0 is now 99 wide, so item 1 spans 99 to 158 and x = 110 falls inside it.
    EXPECT_EQ(platform::GetBackBufferPixel(m_header, 110, 10), RGB(0, 0, 255));
    // The arrow sits at the right of the third item.
    RECT rc{};
    SendMessage(m_header, HDM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&rc));
    const int cy = (rc.top + rc.bottom) / 2;
    EXPECT_EQ(platform::GetBackBufferPixel(m_header, rc.right - 10, cy),
              GetSysColor(COLOR_BTNSHADOW));
}

TEST_F(HeaderTest, PressAndReleaseOnAnItemClicksIt)
{
    // x = 90 is in the middle of item 1, which covers 60 to 119, away from both dividers.
    SendTestClick(m_header, TestButton::Left, 90, 8);
    Pump();
    ASSERT_EQ(Codes(), (std::vector<UINT>{HDN_ITEMCLICKA}));
    EXPECT_EQ(Find(HDN_ITEMCLICKA)->As<NMHEADERA>().iItem, 1);
    // Released elsewhere: no click.
    platform::AdvanceTestClock(2000);
    m_notes.clear();
    SendTestMouse(m_header, TestMouse::Press, TestButton::Left, 90, 8);
    // Moves onto item 2 with the button down, so press and release fall on different items.
    SendTestMouse(m_header, TestMouse::Move, TestButton::None, 150, 8);
    SendTestMouse(m_header, TestMouse::Release, TestButton::Left, 150, 8);
    Pump();
    EXPECT_TRUE(Codes().empty());
    // A double click on a divider asks for a fitting width.
    platform::AdvanceTestClock(2000);
    // x = 120 is the edge after item 1. Both clicks come without a clock step, so they count as a
    // double click.
    SendTestClick(m_header, TestButton::Left, 120, 8);
    SendTestClick(m_header, TestButton::Left, 120, 8);
    Pump();
    EXPECT_EQ(CountOf(HDN_DIVIDERDBLCLICKA), 1);
}

} // namespace

namespace {

TEST_F(ListViewTest, HotTrackingFollowsTheMouse)
{
    MakeReport();
    SendMessage(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_TRACKSELECT, LVS_EX_TRACKSELECT);
    const POINT pt = LabelPoint(2);
    SendTestMouse(m_list, TestMouse::Move, TestButton::None, pt.x, pt.y);
    Pump();
    // Merely moving over the row makes it hot; no button is involved.
    EXPECT_EQ(SendMessage(m_list, LVM_GETHOTITEM, 0, 0), 2);
    ASSERT_NE(Find(LVN_HOTTRACK), nullptr);
    EXPECT_EQ(Find(LVN_HOTTRACK)->As<NMLISTVIEW>().iItem, 2);
    // A parent that refuses keeps the hot item where it was.
    m_answer = [](NMHDR* hdr) -> LRESULT { return hdr->code == LVN_HOTTRACK; };
    // The parent now refuses, so moving onto row 0 must leave row 2 as the hot item.
    const POINT other = LabelPoint(0);
    SendTestMouse(m_list, TestMouse::Move, TestButton::None, other.x, other.y);
    Pump();
    EXPECT_EQ(SendMessage(m_list, LVM_GETHOTITEM, 0, 0), 2);

    // Off the items the parent hears item -1, and the list has no hot item whatever it says.
    m_notes.clear();
    const RECT client = [&] {
        RECT r{};
        GetClientRect(m_list, &r);
        return r;
    }();
    // The bottom right corner is below the four rows and beyond both columns, so the mouse is over
    // no item.
    SendTestMouse(m_list, TestMouse::Move, TestButton::None, client.right - 2, client.bottom - 2);
    Pump();
    ASSERT_NE(Find(LVN_HOTTRACK), nullptr);
    EXPECT_EQ(Find(LVN_HOTTRACK)->As<NMLISTVIEW>().iItem, -1);
    EXPECT_EQ(SendMessage(m_list, LVM_GETHOTITEM, 0, 0), -1);
}

TEST_F(ListViewTest, ListViewRunsItemsDownColumns)
{
    m_list = Create(WC_LISTVIEW, LVS_LIST, 10, 10, 300, 100, kListId);
    for (int i = 0; i < 20; ++i)
        Insert(i, "entry", i);
    const RECT first = Rect(0, LVIR_BOUNDS);
    const RECT second = Rect(1, LVIR_BOUNDS);
    EXPECT_EQ(second.left, first.left);
    EXPECT_EQ(second.top, first.bottom);
    // The number of whole rows in a column of 100 pixels. With rows 18 high that is 5, so item 5
    // starts the second column at the height of item 0.
    const int rows = 100 / (first.bottom - first.top);
    const RECT next = Rect(rows, LVIR_BOUNDS);
    EXPECT_EQ(next.top, first.top);
    EXPECT_EQ(next.left, first.right);
    LVHITTESTINFO ht{};
    ht.pt = {next.left + 20, next.top + 2};
    EXPECT_EQ(SendMessage(m_list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht)), rows);
    // No click has happened, so the focus and the focused item are set by hand before the key is
    // sent.
    SetFocus(m_list);
    ListView_SetItemState(m_list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    platform::SendTestKeyStroke(m_list, VK_RIGHT);
    Pump();
    // Right moves one column over on the same line, which from item 0 means as many items ahead as
    // a column holds.
    EXPECT_EQ(Selected(), (std::vector<int>{rows}));
}

} // namespace

namespace {

TEST_F(HeaderTest, DraggingAnItemMovesItWhenTheStyleAllows)
{
    // Without this style, press and move would not start a drag of the item.
    SetWindowLongA(m_header, GWL_STYLE, GetWindowLongA(m_header, GWL_STYLE) | HDS_DRAGDROP);
    SendTestMouse(m_header, TestMouse::Press, TestButton::Left, 20, 8);
    SendTestMouse(m_header, TestMouse::Move, TestButton::None, 60, 8);
    // Item 0 is dropped at x = 150, over the last item, and ends up behind it: 0, 1, 2 becomes 1,
    // 2, 0.
    SendTestMouse(m_header, TestMouse::Release, TestButton::Left, 150, 8);
    Pump();
    EXPECT_EQ(Codes(), (std::vector<UINT>{HDN_BEGINDRAG, HDN_ENDDRAG}));
    EXPECT_EQ(Find(HDN_ENDDRAG)->As<NMHEADERA>().iItem, 0);
    int order[3] = {};
    ASSERT_TRUE(SendMessage(m_header, HDM_GETORDERARRAY, 3, reinterpret_cast<LPARAM>(order)));
    EXPECT_EQ(std::vector<int>(order, order + 3), (std::vector<int>{1, 2, 0}));

    // A parent that refuses the drop keeps the order.
    m_answer = [](NMHDR* hdr) -> LRESULT { return hdr->code == HDN_ENDDRAG; };
    // The second press hits the same spot as the first, so time has to pass to keep it from being
    // a double click.
    platform::AdvanceTestClock(2000);
    // Item 1 now stands at the left, so this drag takes another item than the first one did.
    SendTestMouse(m_header, TestMouse::Press, TestButton::Left, 20, 8);
    SendTestMouse(m_header, TestMouse::Move, TestButton::None, 60, 8);
    SendTestMouse(m_header, TestMouse::Release, TestButton::Left, 150, 8);
    Pump();
    SendMessage(m_header, HDM_GETORDERARRAY, 3, reinterpret_cast<LPARAM>(order));
    EXPECT_EQ(std::vector<int>(order, order + 3), (std::vector<int>{1, 2, 0}));
}

/// The text a tooltip shows now, or "(none)" when it shows nothing.
std::string ListShownTip(HWND tips)
{
    // A hidden tooltip may still remember a tool, so visibility is checked before its text is
    // asked for.
    if (!IsWindowVisible(tips))
        return "(none)";
    char buf[256] = "";
    TTTOOLINFOA ti{};
    // The size has to be set before the first message. That message then fills in the current
    // tool, and the second uses it to find the text.
    ti.cbSize = sizeof ti;
    if (!SendMessageA(tips, TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&ti)))
        return "(none)";
    ti.lpszText = buf;
    SendMessageA(tips, TTM_GETTEXTA, sizeof buf, reinterpret_cast<LPARAM>(&ti));
    return buf;
}

TEST_F(ListViewTest, InfoTipsGiveTheParentACutOffLabelToExtend)
{
    MakeReport();
    ListView_SetExtendedListViewStyle(m_list, LVS_EX_INFOTIP);
    auto tips = reinterpret_cast<HWND>(SendMessageA(m_list, LVM_GETTOOLTIPS, 0, 0));
    ASSERT_NE(tips, nullptr);
    // Far wider than the 100 pixel column, so this label is drawn cut off while that of row 1
    // fits.
    SetText(2, 0, "c-item with a name far too long for its column");
    std::vector<std::pair<DWORD, std::string>> asked;
    m_answer = [&asked](NMHDR* hdr) -> LRESULT {
        if (hdr->code == LVN_GETINFOTIPA) {
            auto* it = reinterpret_cast<NMLVGETINFOTIPA*>(hdr);
            asked.emplace_back(it->dwFlags, it->pszText);
            std::string text = std::string(it->pszText) + "[" + std::to_string(it->iItem) + "/"
                               + std::to_string(it->lParam) + "]";
            // The parent writes its answer over the text it was given, within the size the list
            // allows.
            lstrcpynA(it->pszText, text.c_str(), it->cchTextMax);
        }
        return 0;
    };
    // Resting the mouse is what shows a tip: after the move the clock advances by the tooltip's
    // delay, and the second pump lets the timer fire.
    auto hover = [this](int item) {
        const POINT pt = LabelPoint(item);
        SendTestMouse(m_list, TestMouse::Move, TestButton::None, pt.x, pt.y);
        Pump();
        platform::AdvanceTestClock(GetDoubleClickTime());
        Pump();
    };
    hover(1);
    ASSERT_FALSE(asked.empty());
    // The label of row 1 is fully visible, so the flag says so and the text offered is empty. The
    // tip is then only what the parent adds, "[1/101]".
    EXPECT_EQ(asked[0], (std::pair<DWORD, std::string>{LVGIT_UNFOLDED, ""}));
    EXPECT_EQ(ListShownTip(tips), "[1/101]");
    asked.clear();
    hover(2);
    ASSERT_FALSE(asked.empty());
    // A cut-off label comes without the flag and with its full text, so the parent can extend it
    // and not have to fetch it first.
    EXPECT_EQ(asked[0].first, 0u);
    EXPECT_EQ(asked[0].second, "c-item with a name far too long for its column");
    EXPECT_EQ(ListShownTip(tips), "c-item with a name far too long for its column[2/102]");
}

} // namespace
