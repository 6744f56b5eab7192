/*
 * Tests the tab control through its messages, simulated mouse and keyboard input, and the pixels
 * it paints. MakeTabs() builds a control in the fixture's parent window, input goes to it in its
 * own client coordinates, and Pump() lets the results arrive. What the control tells its parent is
 * then read from m_notes and m_drawItems, while m_answer decides what the parent replies. Many
 * tests clear those records first, so that only the step under test is counted. A second fixture
 * starts with a row too long for its control, to test scrolling.
 */
#include "CommCtrlTest.h"

#include <cstdio>
#include <string>

using commctrltest::CommCtrlTest;
using platform::SendTestClick;
using platform::TestButton;

namespace {

// Adds tab building and aiming to the common fixture. The controls are children of m_parent, so
// most tests leave their destruction to TearDown().
class TabControlTest : public CommCtrlTest
{
protected:
    // Builds a tab control with id 77 and one tab for each text. Tab i carries lParam 100 + i,
    // which lets a test recognise a tab after its index has changed. The closing Pump() lets the
    // first paint finish before a test starts to look.
    HWND MakeTabs(DWORD style, std::initializer_list<const char*> texts, int cx = 300, int cy = 200)
    {
        HWND tab = Create(WC_TABCONTROLA, style, 10, 10, cx, cy, 77);
        int i = 0;
        for (const char* text : texts) {
            TCITEMA item{};
            item.mask = TCIF_TEXT | TCIF_PARAM;
            // The field is not const because the same structure also receives text; an insertion
            // only reads it.
            item.pszText = const_cast<LPSTR>(text);
            item.lParam = 100 + i;
            EXPECT_EQ(TabCtrl_InsertItem(tab, i, &item), i);
            ++i;
        }
        Pump();
        return tab;
    }
    // Gives the middle of tab i in the control's client coordinates, the form that the test clicks
    // and TCM_HITTEST take. The tab has to exist, or the expectation fails and the point is (0,
    // 0).
    static POINT Centre(HWND tab, int i)
    {
        RECT rc{};
        EXPECT_TRUE(TabCtrl_GetItemRect(tab, i, &rc));
        return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }
};

TEST_F(TabControlTest, ClickingATabAsksTheParentThenSelectsIt)
{
    HWND tab = MakeTabs(0, {"General", "Layout", "Colours"});
    EXPECT_EQ(TabCtrl_GetCurSel(tab), 0); // the first tab inserted is selected silently
    EXPECT_TRUE(m_notes.empty());

    const POINT pt = Centre(tab, 2);
    SendTestClick(tab, TestButton::Left, pt.x, pt.y);
    Pump();
    // The parent is asked first and told of the change second; the click itself is reported last,
    // when the new selection is already in place.
    EXPECT_EQ(Codes(), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE, NM_CLICK}));
    EXPECT_EQ(m_notes[0].id, 77u);
    EXPECT_EQ(m_notes[0].from, tab);
    EXPECT_EQ(TabCtrl_GetCurSel(tab), 2);
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURFOCUS, 0, 0), 2);

    // Clicking the selected tab changes nothing.
    m_notes.clear();
    SendTestClick(tab, TestButton::Left, pt.x, pt.y);
    Pump();
    EXPECT_EQ(Codes(), (std::vector<UINT>{NM_CLICK}));
}

// A page shown in the display area is a sibling beneath the control: away from the tabs the
// control lets the mouse through to it.
TEST_F(TabControlTest, ThePagesInTheDisplayAreaTakeTheMouse)
{
    HWND tab = MakeTabs(0, {"General", "Fonts"});
    // WM_NCHITTEST carries screen coordinates, so the client point has to be converted first.
    const auto hit = [tab](POINT pt) {
        ClientToScreen(tab, &pt);
        return SendMessageA(tab, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    };
    EXPECT_EQ(hit(Centre(tab, 1)), HTCLIENT);
    // The point is well below the single row of tabs in a control 200 high, so it falls in the
    // display area.
    EXPECT_EQ(hit(POINT{150, 120}), HTTRANSPARENT);
}

// A page's controls created after the tabs lie beneath them, over the display area; the
// pointer passes the tabs' control there and reaches them.
TEST_F(TabControlTest, ClicksInTheDisplayAreaReachThePageBeneath)
{
    HWND tab = MakeTabs(0, {"Folders", "Files"});
    // The control's own rectangle in the parent's coordinates: 300 by 200 at (10, 10).
    // TCM_ADJUSTRECT shrinks it to the display area in the same coordinates, so the result can be
    // used directly to place sibling windows.
    RECT area = {10, 10, 310, 210};
    TabCtrl_AdjustRect(tab, FALSE, &area);
    const int cx = (area.right - area.left) / 2;
    HWND tree = Create(WC_TREEVIEWA, TVS_HASLINES, area.left, area.top, cx, 100, 78);
    HWND list =
        Create(WC_LISTVIEWA, LVS_LIST | LVS_SINGLESEL, area.left + cx, area.top, cx, 100, 79);
    ASSERT_TRUE(tree && list);
    TVINSERTSTRUCTA ins{};
    ins.hParent = TVI_ROOT;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = const_cast<LPSTR>("First");
    HTREEITEM first = TreeView_InsertItem(tree, &ins);
    // The rest of the structure is used again, so this item also goes last under the root.
    ins.item.pszText = const_cast<LPSTR>("Second");
    HTREEITEM second = TreeView_InsertItem(tree, &ins);
    for (const char* text : {"One", "Two", "Three"}) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        // The current count as index appends the item, which keeps the texts in order and puts
        // "Three" at index 2.
        item.iItem = ListView_GetItemCount(list);
        item.pszText = const_cast<LPSTR>(text);
        ListView_InsertItem(list, &item);
    }
    Pump();
    // Starts from the first item, so that the click on the second is a real change. The notes are
    // cleared afterwards because this selection may leave notifications of its own, which Find()
    // would otherwise pick up.
    TreeView_SelectItem(tree, first);
    m_notes.clear();

    RECT label{};
    // TRUE asks for the rectangle of the text alone, not the whole line, so the click lands on the
    // label.
    ASSERT_TRUE(TreeView_GetItemRect(tree, second, &label, TRUE));
    SendTestClick(tree, TestButton::Left, (label.left + label.right) / 2,
                  (label.top + label.bottom) / 2);
    Pump();
    EXPECT_EQ(TreeView_GetSelection(tree), second);
    EXPECT_NE(Find(TVN_SELCHANGEDA), nullptr);
    EXPECT_EQ(GetFocus(), tree);

    // LVM_GETITEMRECT reads the wanted part from the left field before it overwrites the
    // rectangle, so LVIR_BOUNDS has to be set there on the way in.
    RECT item{LVIR_BOUNDS};
    ASSERT_TRUE(SendMessageA(list, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item)));
    SendTestClick(list, TestButton::Left, (item.left + item.right) / 2,
                  (item.top + item.bottom) / 2);
    Pump();
    EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_SELECTED), 2);
    EXPECT_EQ(GetFocus(), list);
    // Neither click in the display area has moved the tab selection.
    EXPECT_EQ(TabCtrl_GetCurSel(tab), 0);

    // The tabs themselves still take their clicks.
    const POINT pt = Centre(tab, 1);
    SendTestClick(tab, TestButton::Left, pt.x, pt.y);
    Pump();
    EXPECT_EQ(TabCtrl_GetCurSel(tab), 1);
}

TEST_F(TabControlTest, AParentCancelsTheChange)
{
    HWND tab = MakeTabs(0, {"One", "Two"});
    // A nonzero answer to TCN_SELCHANGING refuses the change. The other notifications get 0, and
    // the record shows the result: no TCN_SELCHANGE, but the click is still reported.
    m_answer = [](NMHDR* hdr) -> LRESULT { return hdr->code == TCN_SELCHANGING; };
    const POINT pt = Centre(tab, 1);
    SendTestClick(tab, TestButton::Left, pt.x, pt.y);
    Pump();
    EXPECT_EQ(Codes(), (std::vector<UINT>{TCN_SELCHANGING, NM_CLICK}));
    EXPECT_EQ(TabCtrl_GetCurSel(tab), 0);
}

TEST_F(TabControlTest, RightClickAndKeyboard)
{
    HWND tab = MakeTabs(0, {"One", "Two", "Three"});
    const POINT pt = Centre(tab, 1);
    SendTestClick(tab, TestButton::Right, pt.x, pt.y);
    Pump();
    // A right click is reported to the parent but does not select the tab under it.
    EXPECT_EQ(Codes(), (std::vector<UINT>{NM_RCLICK}));
    EXPECT_EQ(TabCtrl_GetCurSel(tab), 0);

    // Focus is given before the notes are cleared, so the list checked below starts with the key
    // stroke.
    SetFocus(tab);
    m_notes.clear();
    WORD key = 0;
    // The key is read here, while the notification is live: SizeOf() has no entry for TCN_KEYDOWN,
    // so the recorded copy holds only the NMHDR.
    m_answer = [&key](NMHDR* hdr) -> LRESULT {
        if (hdr->code == TCN_KEYDOWN)
            key = reinterpret_cast<NMTCKEYDOWN*>(hdr)->wVKey;
        return 0;
    };
    platform::SendTestKeyStroke(tab, VK_RIGHT);
    Pump();
    EXPECT_EQ(Codes(), (std::vector<UINT>{TCN_KEYDOWN, TCN_SELCHANGING, TCN_SELCHANGE}));
    EXPECT_EQ(key, VK_RIGHT);
    EXPECT_EQ(TabCtrl_GetCurSel(tab), 1);
    platform::SendTestKeyStroke(tab, VK_END);
    Pump();
    EXPECT_EQ(TabCtrl_GetCurSel(tab), 2);
    m_notes.clear();
    platform::SendTestKeyStroke(tab, VK_RIGHT); // already at the end
    Pump();
    // The selection does not wrap round. The parent hears of the key, but with no change to make
    // it is not asked about one.
    EXPECT_EQ(Codes(), (std::vector<UINT>{TCN_KEYDOWN}));
}

TEST_F(TabControlTest, ItemsKeepTextParamsAndTheSelectionAcrossInsertAndDelete)
{
    HWND tab = MakeTabs(0, {"A", "B", "C"});
    // Selecting by message does not notify the parent, unlike a click; the last check of this test
    // relies on that.
    TabCtrl_SetCurSel(tab, 1);
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPSTR>("Front");
    EXPECT_EQ(TabCtrl_InsertItem(tab, 0, &item), 0);
    EXPECT_EQ(TabCtrl_GetCurSel(tab), 2); // still "B"
    // An index past the end is cut to the count, here 4, and appends. A negative index is refused.
    // The tabs are now Front, A, B, C, Front.
    EXPECT_EQ(TabCtrl_InsertItem(tab, 99, &item), 4);
    EXPECT_EQ(TabCtrl_InsertItem(tab, -1, &item), -1);

    char buf[4] = "";
    TCITEMA get{};
    get.mask = TCIF_TEXT | TCIF_PARAM;
    get.pszText = buf;
    // Room for three characters and the terminator, so "Front" comes back cut.
    get.cchTextMax = sizeof buf;
    ASSERT_TRUE(SendMessageA(tab, TCM_GETITEMA, 0, reinterpret_cast<LPARAM>(&get)));
    EXPECT_STREQ(buf, "Fro"); // cut to the buffer
    ASSERT_TRUE(SendMessageA(tab, TCM_GETITEMA, 2, reinterpret_cast<LPARAM>(&get)));
    EXPECT_STREQ(buf, "B");
    // "B" was inserted as tab 1 and keeps its 100 + 1, although it now stands at index 2.
    EXPECT_EQ(get.lParam, 101);
    // There are five tabs, so index 5 is the first one out of range.
    EXPECT_FALSE(SendMessageA(tab, TCM_GETITEMA, 5, reinterpret_cast<LPARAM>(&get)));
    EXPECT_FALSE(SendMessageA(tab, TCM_GETITEMA, 0, 0));

    item.pszText = const_cast<LPSTR>("Bee");
    // The mask names only the text, so the call leaves the tab's other fields as they are.
    EXPECT_TRUE(SendMessageA(tab, TCM_SETITEMA, 2, reinterpret_cast<LPARAM>(&item)));
    SendMessageA(tab, TCM_GETITEMA, 2, reinterpret_cast<LPARAM>(&get));
    EXPECT_STREQ(buf, "Bee");

    EXPECT_TRUE(SendMessageA(tab, TCM_DELETEITEM, 0, 0));
    // With the first tab gone, "Bee" moves from index 2 to 1 and the selection follows it.
    // Deleting that tab leaves nothing selected, rather than passing the selection to a neighbour.
    EXPECT_EQ(TabCtrl_GetCurSel(tab), 1);
    EXPECT_TRUE(SendMessageA(tab, TCM_DELETEITEM, 1, 0));
    EXPECT_EQ(TabCtrl_GetCurSel(tab), -1); // the selected tab went
    EXPECT_FALSE(SendMessageA(tab, TCM_DELETEITEM, 7, 0));
    EXPECT_EQ(TabCtrl_SetCurSel(tab, 9), -1);
    EXPECT_EQ(TabCtrl_GetItemCount(tab), 3);
    EXPECT_TRUE(m_notes.empty()); // none of this is the user's doing
}

TEST_F(TabControlTest, LayoutRowsSizesAndTheDisplayArea)
{
    HWND tab = MakeTabs(TCS_MULTILINE | TCS_FIXEDWIDTH,
                        {"One", "Two", "Three", "Four", "Five", "Six"}, 200, 150);
    // The width of 60 counts because the tabs have a fixed width. Three of them take 180 of the
    // 200 pixels and a fourth would need 240, so six tabs make two rows of three.
    SendMessageA(tab, TCM_SETITEMSIZE, 0, MAKELPARAM(60, 20));
    RECT r0{}, r3{};
    TabCtrl_GetItemRect(tab, 0, &r0);
    TabCtrl_GetItemRect(tab, 3, &r3);
    EXPECT_EQ(r0.right - r0.left, 60);
    EXPECT_EQ(r0.bottom - r0.top, 20);
    EXPECT_EQ(SendMessageA(tab, TCM_GETROWCOUNT, 0, 0), 2);
    EXPECT_EQ(r3.left, r0.left); // the fourth tab starts the second row
    EXPECT_EQ(r3.top, r0.bottom);

    RECT display = {0, 0, 200, 150};
    TabCtrl_AdjustRect(tab, FALSE, &display);
    EXPECT_GE(display.top, r3.bottom);
    EXPECT_GT(display.left, 0);
    RECT back = display;
    // TRUE runs the calculation backwards, from display area to window, and has to give back
    // exactly the rectangle it started from.
    TabCtrl_AdjustRect(tab, TRUE, &back);
    EXPECT_EQ(back.left, 0);
    EXPECT_EQ(back.top, 0);
    EXPECT_EQ(back.right, 200);
    EXPECT_EQ(back.bottom, 150);

    TCHITTESTINFO hit{};
    hit.pt = Centre(tab, 4);
    EXPECT_EQ(SendMessageA(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 4);
    EXPECT_EQ(hit.flags, static_cast<UINT>(TCHT_ONITEMLABEL));
    // Two rows of 20 end far above y = 120, so this point is in the display area.
    hit.pt = {100, 120};
    EXPECT_EQ(SendMessageA(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
    EXPECT_EQ(hit.flags, static_cast<UINT>(TCHT_NOWHERE));
}

TEST_F(TabControlTest, BottomTabsSitUnderTheDisplayArea)
{
    HWND tab = MakeTabs(TCS_BOTTOM, {"One", "Two"}, 200, 150);
    RECT rc{};
    TabCtrl_GetItemRect(tab, 0, &rc);
    // In a control 150 high, the row has to lie in the lower part.
    EXPECT_GT(rc.top, 100);
    RECT display = {0, 0, 200, 150};
    TabCtrl_AdjustRect(tab, FALSE, &display);
    EXPECT_LE(display.bottom, rc.top);
    // No row stands above the display area, so only a narrow margin is left at the top.
    EXPECT_LT(display.top, 10);
    const POINT pt = Centre(tab, 1);
    SendTestClick(tab, TestButton::Left, pt.x, pt.y);
    Pump();
    EXPECT_EQ(TabCtrl_GetCurSel(tab), 1);
}

TEST_F(TabControlTest, OwnerDrawnTabsAreDrawnByTheParent)
{
    HWND tab = MakeTabs(TCS_OWNERDRAWFIXED | TCS_FIXEDWIDTH, {"One", "Two"}, 200, 100);
    // MakeTabs() has already let the control paint. Clearing here leaves just the drawing requests
    // of the one repaint forced below.
    m_drawItems.clear();
    InvalidateRect(tab, nullptr, TRUE);
    Pump();
    ASSERT_EQ(m_drawItems.size(), 2u);
    // Unselected tabs are drawn first, so the selected one stands above its neighbours.
    EXPECT_EQ(m_drawItems[0].itemID, 1u);
    EXPECT_EQ(m_drawItems[1].itemID, 0u);
    EXPECT_EQ(m_drawItems[1].CtlType, static_cast<UINT>(ODT_TAB));
    EXPECT_TRUE(m_drawItems[1].itemState & ODS_SELECTED);
    // The parent is handed the tab's own lParam, which is 100 for tab 0.
    EXPECT_EQ(m_drawItems[1].itemData, 100u);
    const POINT pt = Centre(tab, 1);
    // ParentProc() fills each item with this blue, so finding it here shows that the parent drew
    // on the control's own surface.
    EXPECT_EQ(platform::GetBackBufferPixel(tab, pt.x, pt.y), RGB(0, 0, 255));
}

TEST_F(TabControlTest, PaintsTabsTextAndTheDisplayFrame)
{
    HWND tab = MakeTabs(0, {"WWWW", "Two"}, 200, 100);
    RECT rc{};
    TabCtrl_GetItemRect(tab, 0, &rc);
    // Looks for at least one pixel in the exact text colour, inside a margin of 2 that keeps the
    // tab's border out of the search. The wide letters give the search plenty of strokes to meet.
    bool dark = false;
    for (int x = rc.left + 2; x < rc.right - 2; ++x)
        for (int y = rc.top + 2; y < rc.bottom - 2; ++y)
            dark = dark || platform::GetBackBufferPixel(tab, x, y) == GetSysColor(COLOR_BTNTEXT);
    EXPECT_TRUE(dark);
    EXPECT_EQ(platform::GetBackBufferPixel(tab, 100, 60), GetSysColor(COLOR_BTNFACE));
    // The display frame's raised edge: light on the left, dark on the right.
    RECT display = {0, 0, 200, 100};
    TabCtrl_AdjustRect(tab, FALSE, &display);
    // The outermost columns of a control 200 wide, at a height well inside the display area, where
    // the frame's sides run.
    EXPECT_NE(platform::GetBackBufferPixel(tab, 199, 60), GetSysColor(COLOR_BTNFACE));
    EXPECT_NE(platform::GetBackBufferPixel(tab, 0, 60), GetSysColor(COLOR_BTNFACE));
}

TEST_F(TabControlTest, ButtonsShowTheSelectionSunken)
{
    HWND tab = MakeTabs(TCS_BUTTONS, {"One", "Two"}, 200, 100);
    RECT r0{}, r1{};
    TabCtrl_GetItemRect(tab, 0, &r0);
    TabCtrl_GetItemRect(tab, 1, &r1);
    EXPECT_GT(r1.left, r0.right); // buttons keep a gap
    // Sunken: dark top-left; raised: light top-left.
    EXPECT_NE(platform::GetBackBufferPixel(tab, r0.left, r0.top),
              platform::GetBackBufferPixel(tab, r1.left, r1.top));
    RECT display = {0, 0, 200, 100};
    TabCtrl_AdjustRect(tab, FALSE, &display);
    // Buttons have no frame round the display area, so it starts at the very left edge.
    EXPECT_EQ(display.left, 0);
    EXPECT_GE(display.top, r0.bottom);
}

} // namespace

namespace {

TEST_F(TabControlTest, ImagesWidenTheTabAndAreHitAsIcons)
{
    HWND tab = MakeTabs(0, {"Text"}, 300, 100);
    RECT plain{};
    TabCtrl_GetItemRect(tab, 0, &plain);
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
    ASSERT_NE(images, nullptr);
    // Gives the list one image slot without drawing into it; the test needs only the image's size.
    ImageList_SetImageCount(images, 1);
    // The message returns the list that was set before, and there was none.
    EXPECT_EQ(SendMessageA(tab, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images)), 0);
    TCITEMA item{};
    // Only the image is set, so the tab keeps its text and has to grow by at least the 16 pixels
    // of the icon.
    item.mask = TCIF_IMAGE;
    item.iImage = 0;
    ASSERT_TRUE(SendMessageA(tab, TCM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    RECT withImage{};
    TabCtrl_GetItemRect(tab, 0, &withImage);
    EXPECT_GE(withImage.right - withImage.left, plain.right - plain.left + 16);
    TCHITTESTINFO hit{};
    // Eight pixels in from the left edge falls on the 16-pixel icon, before the label begins.
    hit.pt = {withImage.left + 8, (withImage.top + withImage.bottom) / 2};
    EXPECT_EQ(SendMessageA(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 0);
    EXPECT_EQ(hit.flags, static_cast<UINT>(TCHT_ONITEMICON));
    SendMessageA(tab, TCM_SETTOOLTIPS, reinterpret_cast<WPARAM>(m_parent), 0);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(tab, TCM_GETTOOLTIPS, 0, 0)), m_parent);
    // The tab control uses the image list but does not own it. The control goes first, so that it
    // never holds a destroyed list, and the test then frees the list itself.
    DestroyWindow(tab);
    ImageList_Destroy(images);
}

} // namespace

namespace {

// Begins each test with six tabs that do not fit in 200 pixels, so the control shows an up-down
// child whose arrows scroll the row. The helpers work in the client coordinates of the window they
// address.
class TabScrollTest : public TabControlTest
{
protected:
    void SetUp() override
    {
        // The base has to run first: it creates the parent window that MakeTabs() needs.
        TabControlTest::SetUp();
        m_tab = MakeTabs(
            0,
            {"First page", "Second page", "Third page", "Fourth page", "Fifth page", "Sixth page"},
            200, 120);
        // Null if the control made no arrows, which the first test checks before it clicks them.
        m_arrows = FindWindowExA(m_tab, nullptr, UPDOWN_CLASSA, nullptr);
    }
    // Clicks 3 pixels in from the right or left end of the up-down window, which picks one arrow
    // or the other, and pumps so that the scroll is done on return.
    void ClickArrow(bool right)
    {
        RECT rc{};
        GetClientRect(m_arrows, &rc);
        SendTestClick(m_arrows, TestButton::Left, right ? rc.right - 3 : 3, rc.bottom / 2);
        Pump();
    }
    RECT ItemRect(int i)
    {
        RECT rc{};
        EXPECT_TRUE(TabCtrl_GetItemRect(m_tab, i, &rc));
        return rc;
    }
    // Returns the index of the tab at a client point, or -1 where there is none.
    int HitAt(int x, int y)
    {
        TCHITTESTINFO info{};
        info.pt = {x, y};
        return static_cast<int>(
            SendMessageA(m_tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    }

    HWND m_tab = nullptr;
    HWND m_arrows = nullptr;
};

TEST_F(TabScrollTest, ArrowsScrollTheRowAndHitTestsFollow)
{
    ASSERT_NE(m_arrows, nullptr);
    RECT arrows{};
    GetWindowRect(m_arrows, &arrows);
    RECT tabWindow{};
    GetWindowRect(m_tab, &tabWindow);
    EXPECT_EQ(arrows.right, tabWindow.right); // at the right end of the row
    // Kept from before any scrolling, as the positions that the later checks compare with.
    const RECT first = ItemRect(0), second = ItemRect(1);
    EXPECT_EQ(HitAt(first.left + 3, (first.top + first.bottom) / 2), 0);

    ClickArrow(true);
    // One click scrolls by one whole tab: the second now starts where the first did, and a hit
    // test at the same point finds it.
    EXPECT_EQ(ItemRect(1).left, first.left);
    EXPECT_LE(ItemRect(0).right, first.left);
    EXPECT_EQ(HitAt(first.left + 3, (first.top + first.bottom) / 2), 1);
    EXPECT_EQ(HitAt(1, (first.top + first.bottom) / 2), -1); // the scrolled-off tab is not hit
    EXPECT_EQ(TabCtrl_GetCurSel(m_tab), 0);                  // scrolling selects nothing

    // The row stops once the last tab is in view, whatever the clicks.
    for (int k = 0; k < 10; ++k)
        ClickArrow(true);
    const RECT last = ItemRect(5);
    // Both edges are screen coordinates; their difference places the arrows within the control.
    // The row stops where the last tab just fits, so the tab before it is still in view.
    EXPECT_LE(last.right, arrows.left - tabWindow.left);
    EXPECT_GT(ItemRect(4).left, 0);

    // Ten clicks are more than six tabs can need, so the row returns to its start and has to stop
    // there.
    for (int k = 0; k < 10; ++k)
        ClickArrow(false);
    EXPECT_EQ(ItemRect(0).left, first.left);
    EXPECT_EQ(ItemRect(1).left, second.left);
}

TEST_F(TabScrollTest, SelectingByKeyboardBringsTheTabIntoViewAndWideningDropsTheArrows)
{
    SetFocus(m_tab);
    platform::SendTestKeyStroke(m_tab, VK_END);
    Pump();
    EXPECT_EQ(TabCtrl_GetCurSel(m_tab), 5);
    RECT arrows{};
    GetWindowRect(m_arrows, &arrows);
    POINT arrowsLeft = {arrows.left, arrows.top};
    ScreenToClient(m_tab, &arrowsLeft);
    EXPECT_LE(ItemRect(5).right, arrowsLeft.x);
    EXPECT_GT(ItemRect(5).left, 0);

    // All the tabs fit in 1000 pixels. The arrow window is dropped, so m_arrows must not be used
    // from here on, and the row returns to its unscrolled start at x = 2.
    SetWindowPos(m_tab, nullptr, 0, 0, 1000, 120, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    EXPECT_EQ(FindWindowExA(m_tab, nullptr, UPDOWN_CLASSA, nullptr), nullptr);
    EXPECT_EQ(ItemRect(0).left, 2);
}

TEST_F(TabControlTest, TooltipStyleAsksTheParentForEachTabsTip)
{
    HWND tab = MakeTabs(TCS_TOOLTIPS, {"One", "Two", "Three"});
    auto tips = reinterpret_cast<HWND>(SendMessageA(tab, TCM_GETTOOLTIPS, 0, 0));
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(SendMessageA(tips, TTM_GETTOOLCOUNT, 0, 0), 3);
    // The tooltip asks for text by tool, and idFrom is the tab's index. The buffer is static
    // because the tooltip reads the pointer after this handler has returned.
    m_answer = [tips](NMHDR* hdr) -> LRESULT {
        if (hdr->code == TTN_GETDISPINFOA && hdr->hwndFrom == tips) {
            static char text[32];
            std::snprintf(text, sizeof text, "Tip of tab %d", static_cast<int>(hdr->idFrom));
            reinterpret_cast<NMTTDISPINFOA*>(hdr)->lpszText = text;
        }
        return 0;
    };

    const POINT pt = Centre(tab, 1);
    platform::SendTestMouse(tab, platform::TestMouse::Move, TestButton::None, pt.x, pt.y);
    Pump();
    // The tip appears only after the pointer has rested for the initial delay. That delay is read
    // from the tooltip rather than assumed, and the second Pump() lets the expired timer act.
    platform::AdvanceTestClock(
        static_cast<DWORD>(SendMessageA(tips, TTM_GETDELAYTIME, TTDT_INITIAL, 0)));
    Pump();
    // Points into m_notes, so it is good only until another notification is recorded.
    const commctrltest::Note* ask = Find(TTN_GETDISPINFOA);
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->id, 1u);
    EXPECT_TRUE(IsWindowVisible(tips));
    char shown[64] = "";
    TTTOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    // Identifies the tool first, with no text buffer set; the buffer is then added for
    // TTM_GETTEXTA, which fetches the text of that tool.
    ASSERT_TRUE(SendMessageA(tips, TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
    ti.lpszText = shown;
    SendMessageA(tips, TTM_GETTEXTA, sizeof shown, reinterpret_cast<LPARAM>(&ti));
    EXPECT_STREQ(shown, "Tip of tab 1");

    // A deleted tab takes its tool with it; the others keep their rectangles.
    SendMessageA(tab, TCM_DELETEITEM, 0, 0);
    EXPECT_EQ(SendMessageA(tips, TTM_GETTOOLCOUNT, 0, 0), 2);
    TTTOOLINFOA t1{};
    t1.cbSize = sizeof t1;
    // A tool is known by its window and id together. After the deletion the ids follow the new
    // indexes, so id 1 has to match the rectangle of what is now tab 1.
    t1.hwnd = tab;
    t1.uId = 1;
    ASSERT_TRUE(SendMessageA(tips, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&t1)));
    RECT rc{};
    TabCtrl_GetItemRect(tab, 1, &rc);
    EXPECT_EQ(t1.rect.left, rc.left);
    EXPECT_EQ(t1.rect.right, rc.right);
    EXPECT_EQ(t1.rect.top, rc.top);

    // The control created this tooltip itself, so destroying the control has to destroy it too.
    DestroyWindow(tab);
    EXPECT_FALSE(IsWindow(tips));
}

} // namespace
