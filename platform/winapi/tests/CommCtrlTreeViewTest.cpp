/*
 * Checks the tree view control from the outside: tests build a small tree, send it messages or
 * synthetic input, and read back item state, notifications and pixels. The fixtures' helpers work
 * on the tree in m_tree, so that member must be set before items are added. Notifications to the
 * parent collect in m_notes, and m_answer, when set, supplies the parent's reply, which is how
 * refusals, callbacks and custom drawing are tested. Queued work needs Pump, timed behaviour also
 * needs the test clock moved on, and notes are cleared where earlier steps would blur the result.
 * The last test compares off-screen renderings with the shown tree.
 */
#include "CommCtrlTest.h"

#include <cstdio>
#include <functional>
#include <string>

namespace {

using commctrltest::CommCtrlTest;
using commctrltest::Note;
using platform::SendTestClick;
using platform::SendTestMouse;
using platform::TestButton;
using platform::TestMouse;

constexpr int kTreeId = 50;

class TreeViewTest : public CommCtrlTest
{
protected:
    // Points m_tree at the new control without destroying an earlier one; a test that makes
    // several trees has to remove them itself or leave them to the teardown.
    HWND MakeTree(DWORD style = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT)
    {
        m_tree = Create(WC_TREEVIEW, style, 10, 10, 200, 150, kTreeId);
        return m_tree;
    }
    // Returns the new item's handle, or null when the control refuses the insertion. The
    // const_cast is there because the structure serves reading and writing alike, while an
    // insertion just reads the text.
    HTREEITEM Add(const char* text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST,
                  LPARAM data = 0)
    {
        TVINSERTSTRUCT tis{};
        tis.hParent = parent;
        tis.hInsertAfter = after;
        tis.item.mask = TVIF_TEXT | TVIF_PARAM;
        tis.item.pszText = const_cast<LPSTR>(text);
        tis.item.lParam = data;
        return TreeView_InsertItem(m_tree, &tis);
    }
    // Yields "(none)" when the control does not accept the handle, so a bad item shows up as a
    // readable mismatch. For an item with callback text this call makes the control ask the
    // parent.
    std::string TextOf(HTREEITEM item)
    {
        char buffer[64] = "";
        TVITEM tv{};
        tv.mask = TVIF_TEXT | TVIF_HANDLE;
        tv.hItem = item;
        tv.pszText = buffer;
        tv.cchTextMax = sizeof buffer;
        return TreeView_GetItem(m_tree, &tv) ? buffer : "(none)";
    }
    // TRUE asks for the text's rectangle instead of the whole row. The item has to lie in an
    // expanded branch; otherwise the expectation fails and the rectangle stays zero.
    RECT LabelRect(HTREEITEM item)
    {
        RECT rc{};
        EXPECT_TRUE(TreeView_GetItemRect(m_tree, item, &rc, TRUE));
        return rc;
    }
    // Clicks three pixels inside the label at mid height. Moving the clock also lets the pause
    // before label editing run out, which the TVS_EDITLABELS probe relies on.
    void ClickLabel(HTREEITEM item)
    {
        const RECT rc = LabelRect(item);
        SendTestClick(m_tree, TestButton::Left, rc.left + 3, (rc.top + rc.bottom) / 2);
        Pump();
        platform::AdvanceTestClock(2000); // the next click is not a double click
    }
    void Key(int vk)
    {
        platform::SendTestKeyStroke(m_tree, vk);
        Pump();
    }
    // Returns the state bits selected by mask, so a result of 0 means that none of them is set.
    UINT State(HTREEITEM item, UINT mask)
    {
        return static_cast<UINT>(
            SendMessage(m_tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), mask));
    }

    HWND m_tree = nullptr;
};

TEST_F(TreeViewTest, InsertionPlacesItemsAndEveryNavigationCodeFindsThem)
{
    MakeTree();
    HTREEITEM b = Add("b");
    HTREEITEM c = Add("c");
    // TVI_FIRST puts "a" ahead of the two earlier roots, giving a, b, c.
    HTREEITEM a = Add("a", TVI_ROOT, TVI_FIRST);
    // Sorted insertion places "M" before the existing "z"; "n" then goes directly after "M" by
    // handle. The children of b end up as M, n, z, an order that differs from the order of
    // insertion.
    HTREEITEM bz = Add("z", b, TVI_SORT);
    HTREEITEM bm = Add("M", b, TVI_SORT);
    HTREEITEM bn = Add("n", b, bm);
    ASSERT_TRUE(a && b && c && bz && bm && bn);
    EXPECT_EQ(TreeView_GetCount(m_tree), 6u);

    // b is still collapsed here, so the visible walk goes from b straight to c, while TVGN_CHILD
    // and TVGN_NEXT reach the hidden children. With a null item, TVGN_CHILD gives the first root.
    const struct
    {
        HTREEITEM from;
        UINT code;
        HTREEITEM expected;
    } cases[] = {
        {nullptr, TVGN_ROOT, a},
        {a, TVGN_NEXT, b},
        {c, TVGN_NEXT, nullptr},
        {b, TVGN_PREVIOUS, a},
        {a, TVGN_PREVIOUS, nullptr},
        {b, TVGN_CHILD, bm},
        {nullptr, TVGN_CHILD, a},
        {bm, TVGN_NEXT, bn},
        {bn, TVGN_NEXT, bz},
        {bz, TVGN_PARENT, b},
        {b, TVGN_PARENT, nullptr},
        {nullptr, TVGN_FIRSTVISIBLE, a},
        {a, TVGN_NEXTVISIBLE, b},
        {b, TVGN_NEXTVISIBLE, c},
        {c, TVGN_PREVIOUSVISIBLE, b},
        {nullptr, TVGN_LASTVISIBLE, c},
        {nullptr, TVGN_CARET, nullptr},
        {nullptr, TVGN_DROPHILITE, nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "code " << k.code);
        EXPECT_EQ(TreeView_GetNextItem(m_tree, k.from, k.code), k.expected);
    }
    // Children become visible with their parent.
    ASSERT_TRUE(TreeView_Expand(m_tree, b, TVE_EXPAND));
    EXPECT_EQ(TreeView_GetNextItem(m_tree, b, TVGN_NEXTVISIBLE), bm);
    EXPECT_EQ(TreeView_GetNextItem(m_tree, nullptr, TVGN_LASTVISIBLE), c);
    EXPECT_EQ(TreeView_GetNextItem(m_tree, bz, TVGN_NEXTVISIBLE), c);

    EXPECT_EQ(TextOf(bn), "n");
    // The address of a member stands for a handle that belongs to no item. Reading, navigating and
    // inserting with it must end in a failure result.
    EXPECT_EQ(TextOf(reinterpret_cast<HTREEITEM>(&m_tree)), "(none)");
    EXPECT_EQ(TreeView_GetNextItem(m_tree, reinterpret_cast<HTREEITEM>(&m_tree), TVGN_NEXT),
              nullptr);
    TVINSERTSTRUCT bad{};
    bad.hParent = reinterpret_cast<HTREEITEM>(&m_tree);
    EXPECT_EQ(TreeView_InsertItem(m_tree, &bad), nullptr);
    EXPECT_EQ(TreeView_InsertItem(m_tree, nullptr), nullptr);
}

TEST_F(TreeViewTest, EachStyleBitChangesWhatItNames)
{
    // Each probe runs on a fresh tree of "a" (with the child "a1", expanded) and "b", made once
    // with the row's base styles only and once with its style added.
    HTREEITEM a = nullptr, a1 = nullptr, b = nullptr;
    const auto yes = [](bool on) { return std::string(on ? "yes" : "no"); };
    // Leaves out the pixel column right beside the label and stops at the first pixel that differs
    // from the background. UpdateWindow comes first so that the back buffer holds the current
    // state.
    const auto drawnBeside = [&](HTREEITEM item) {
        // Anything but the background left of the label, over the item's row
        UpdateWindow(m_tree);
        const RECT rc = LabelRect(item);
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = 0; x < rc.left - 1; ++x)
                if (platform::GetBackBufferPixel(m_tree, x, y) != GetSysColor(COLOR_WINDOW))
                    return true;
        return false;
    };
    const struct
    {
        const char* name;
        DWORD base;
        DWORD style;
        // Probes capture a, a1 and b by reference, because the loop below assigns new handles
        // before it runs each one. They return text, so a yes-or-no answer and a row height fit
        // the same table.
        std::function<std::string()> probe;
        // The expected results without and with the style. For styles that switch something off,
        // such as TVS_NOTOOLTIPS, the pair reads "yes" then "no".
        std::string without;
        std::string with;
    } cases[] = {
        {"TVS_HASLINES", 0, TVS_HASLINES, [&] { return yes(drawnBeside(a1)); }, "no", "yes"},
        {"TVS_HASBUTTONS", TVS_HASLINES | TVS_LINESATROOT, TVS_HASBUTTONS,
         [&] {
             // Aims half an indent left of the label. TVS_LINESATROOT is in the base styles so
             // that the root item has a slot there; without TVS_HASBUTTONS the same point is no
             // button.
             const RECT rc = LabelRect(a);
             TVHITTESTINFO ht{};
             ht.pt = {rc.left - static_cast<LONG>(SendMessage(m_tree, TVM_GETINDENT, 0, 0)) / 2,
                      (rc.top + rc.bottom) / 2};
             TreeView_HitTest(m_tree, &ht);
             return yes(ht.flags & TVHT_ONITEMBUTTON);
         },
         "no", "yes"},
        {"TVS_LINESATROOT", TVS_HASBUTTONS, TVS_LINESATROOT,
         [&] {
             // Root labels move right by at least one indent when the roots get a slot of their
             // own.
             return yes(LabelRect(a).left
                        >= static_cast<LONG>(SendMessage(m_tree, TVM_GETINDENT, 0, 0)));
         },
         "no", "yes"},
        {"TVS_CHECKBOXES", 0, TVS_CHECKBOXES, [&] { return yes(State(b, TVIS_STATEIMAGEMASK)); },
         "no", "yes"},
        {"TVS_EDITLABELS", 0, TVS_EDITLABELS,
         [&] {
             SetFocus(m_tree);
             // The first click selects b; a click on an item that was not selected does not start
             // an edit.
             ClickLabel(b);
             ClickLabel(b); // on the selected item: edit it after a pause
             // The clock has already been moved on inside ClickLabel, so this call lets the
             // delayed edit begin.
             Pump();
             return yes(SendMessage(m_tree, TVM_GETEDITCONTROL, 0, 0));
         },
         "no", "yes"},
        {"TVS_SHOWSELALWAYS", 0, TVS_SHOWSELALWAYS,
         [&] {
             // The probe does not focus the tree. In that state the selection is painted only when
             // the style asks for it.
             TreeView_SelectItem(m_tree, b);
             UpdateWindow(m_tree);
             const RECT rc = LabelRect(b);
             return yes(platform::GetBackBufferPixel(m_tree, rc.left + 1, (rc.top + rc.bottom) / 2)
                        != GetSysColor(COLOR_WINDOW));
         },
         "no", "yes"},
        {"TVS_FULLROWSELECT", 0, TVS_FULLROWSELECT,
         [&] {
             const RECT rc = LabelRect(b);
             // x = 180 is far to the right of the one-letter label but still inside the 200-pixel
             // tree, so it selects b only if the whole row counts.
             SendTestClick(m_tree, TestButton::Left, 180, (rc.top + rc.bottom) / 2);
             Pump();
             return yes(TreeView_GetSelection(m_tree) == b);
         },
         "no", "yes"},
        {"TVS_DISABLEDRAGDROP", 0, TVS_DISABLEDRAGDROP,
         [&] {
             const RECT rc = LabelRect(b);
             const int y = (rc.top + rc.bottom) / 2;
             SendTestMouse(m_tree, TestMouse::Press, TestButton::Left, rc.left + 3, y);
             // Moves 27 pixels right and 20 down from the press, well past the distance at which a
             // drag starts.
             SendTestMouse(m_tree, TestMouse::Move, TestButton::None, rc.left + 30, y + 20);
             SendTestMouse(m_tree, TestMouse::Release, TestButton::Left, rc.left + 30, y + 20);
             Pump();
             return yes(Find(TVN_BEGINDRAGA));
         },
         "yes", "no"},
        {"TVS_NOTOOLTIPS", 0, TVS_NOTOOLTIPS,
         [&] { return yes(SendMessage(m_tree, TVM_GETTOOLTIPS, 0, 0)); }, "yes", "no"},
        {"TVS_NOSCROLL", 0, TVS_NOSCROLL,
         [&] {
             // Forty more rows overfill the 150-pixel tree, so a scroll bar appears unless the
             // style forbids it.
             for (int i = 0; i < 40; ++i)
                 Add("more");
             Pump();
             return yes(GetWindowLongA(m_tree, GWL_STYLE) & WS_VSCROLL);
         },
         "yes", "no"},
        {"TVS_NONEVENHEIGHT", 0, TVS_NONEVENHEIGHT,
         [&] {
             // An odd height is rounded down to even, 17 to 16, unless the style allows odd
             // heights.
             SendMessage(m_tree, TVM_SETITEMHEIGHT, 17, 0);
             return std::to_string(SendMessage(m_tree, TVM_GETITEMHEIGHT, 0, 0));
         },
         "16", "17"},
    };
    for (const auto& c : cases) {
        for (const bool on : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (on ? " on" : " off"));
            MakeTree(c.base | (on ? c.style : 0));
            a = Add("a");
            a1 = Add("a1", a);
            b = Add("b");
            TreeView_Expand(m_tree, a, TVE_EXPAND);
            Pump();
            // Notes from building the tree are dropped, so a probe that searches for a
            // notification sees what it caused itself.
            m_notes.clear();
            EXPECT_EQ(c.probe(), on ? c.with : c.without);
            DestroyWindow(m_tree);
            Pump();
            // Separates the clicks of two probes in time; otherwise the next tree's first click
            // could count as the second half of a double click.
            platform::AdvanceTestClock(2000);
            m_notes.clear();
        }
    }
}

TEST_F(TreeViewTest, ClickTellsTheParentBeforeTheSelectionMoves)
{
    MakeTree();
    HTREEITEM a = Add("alpha", TVI_ROOT, TVI_LAST, 11);
    HTREEITEM b = Add("beta", TVI_ROOT, TVI_LAST, 22);
    // Gives the selection an old item, so that the next click has both an itemOld and an itemNew
    // to report.
    ClickLabel(a);
    m_notes.clear();
    ClickLabel(b);
    EXPECT_EQ(Codes(), (std::vector<UINT>{NM_CLICK, TVN_SELCHANGINGA, TVN_SELCHANGEDA}));
    const auto changed = Find(TVN_SELCHANGEDA)->As<NMTREEVIEWA>();
    EXPECT_EQ(changed.action, static_cast<UINT>(TVC_BYMOUSE));
    EXPECT_EQ(changed.itemOld.hItem, a);
    EXPECT_EQ(changed.itemNew.hItem, b);
    EXPECT_EQ(changed.itemNew.lParam, 22);
    EXPECT_EQ(Find(NM_CLICK)->id, static_cast<UINT_PTR>(kTreeId));
    EXPECT_EQ(TreeView_GetSelection(m_tree), b);
    EXPECT_EQ(State(b, TVIS_SELECTED), static_cast<UINT>(TVIS_SELECTED));
    EXPECT_EQ(State(a, TVIS_SELECTED), 0u);

    // A parent that refuses the change keeps the selection where it was.
    m_answer = [](NMHDR* hdr) -> LRESULT { return hdr->code == TVN_SELCHANGINGA; };
    m_notes.clear();
    ClickLabel(a);
    EXPECT_EQ(Codes(), (std::vector<UINT>{NM_CLICK, TVN_SELCHANGINGA}));
    EXPECT_EQ(TreeView_GetSelection(m_tree), b);
    // And one that takes the click itself stops it.
    m_answer = [](NMHDR* hdr) -> LRESULT { return hdr->code == NM_CLICK; };
    m_notes.clear();
    ClickLabel(a);
    EXPECT_EQ(Codes(), (std::vector<UINT>{NM_CLICK}));
}

TEST_F(TreeViewTest, ExpandButtonOpensAndTheParentCanRefuse)
{
    MakeTree();
    HTREEITEM a = Add("a");
    Add("a1", a);
    HTREEITEM b = Add("b");
    RECT label = LabelRect(a);
    // 19 / 2 is 9 in whole numbers, so the point lies 12 pixels left of the label. The hit test
    // below confirms that it is on the button before anything is clicked.
    const int buttonX = label.left - 19 / 2 - 3; // in the indent slot left of the label
    TVHITTESTINFO ht{};
    ht.pt = {buttonX, (label.top + label.bottom) / 2};
    ASSERT_EQ(TreeView_HitTest(m_tree, &ht), a);
    ASSERT_EQ(ht.flags, static_cast<UINT>(TVHT_ONITEMBUTTON));

    SendTestClick(m_tree, TestButton::Left, ht.pt.x, ht.pt.y);
    Pump();
    platform::AdvanceTestClock(2000);
    EXPECT_EQ(Codes({NM_CUSTOMDRAW, NM_SETFOCUS}),
              (std::vector<UINT>{TVN_ITEMEXPANDINGA, TVN_ITEMEXPANDEDA}));
    EXPECT_EQ(Find(TVN_ITEMEXPANDINGA)->As<NMTREEVIEWA>().action, static_cast<UINT>(TVE_EXPAND));
    EXPECT_EQ(Find(TVN_ITEMEXPANDINGA)->As<NMTREEVIEWA>().itemNew.hItem, a);
    EXPECT_TRUE(State(a, TVIS_EXPANDED));
    EXPECT_EQ(TreeView_GetSelection(m_tree), nullptr); // a button does not select

    // b has no children: its slot is indent, and nothing happens there.
    RECT lb = LabelRect(b);
    ht.pt = {buttonX, (lb.top + lb.bottom) / 2};
    TreeView_HitTest(m_tree, &ht);
    EXPECT_EQ(ht.flags, static_cast<UINT>(TVHT_ONITEMINDENT));

    // The same button would now collapse the item. The refusal stops it after the first
    // notification: no TVN_ITEMEXPANDEDA follows and the item stays open.
    m_answer = [](NMHDR* hdr) -> LRESULT { return hdr->code == TVN_ITEMEXPANDINGA; };
    m_notes.clear();
    SendTestClick(m_tree, TestButton::Left, buttonX, (label.top + label.bottom) / 2);
    Pump();
    EXPECT_EQ(Codes({NM_CUSTOMDRAW}), (std::vector<UINT>{TVN_ITEMEXPANDINGA}));
    EXPECT_TRUE(State(a, TVIS_EXPANDED));
}

TEST_F(TreeViewTest, CodeExpandingAgainHearsNothingUntilTheItemIsReset)
{
    MakeTree();
    HTREEITEM a = Add("a", TVI_ROOT, TVI_LAST, 1);
    HTREEITEM a1 = Add("a1", a, TVI_LAST, 2);
    Add("a1x", a1, TVI_LAST, 3);
    // The first expansion sets TVIS_EXPANDEDONCE. While that bit stands, collapsing and expanding
    // by message send no further TVN_ITEMEXPANDINGA, so the count below stays at 1.
    ASSERT_TRUE(TreeView_Expand(m_tree, a, TVE_EXPAND));
    EXPECT_EQ(CountOf(TVN_ITEMEXPANDINGA), 1);
    EXPECT_EQ(State(a, TVIS_EXPANDED | TVIS_EXPANDEDONCE),
              static_cast<UINT>(TVIS_EXPANDED | TVIS_EXPANDEDONCE));
    TreeView_Expand(m_tree, a, TVE_COLLAPSE);
    TreeView_Expand(m_tree, a, TVE_EXPAND);
    EXPECT_EQ(CountOf(TVN_ITEMEXPANDINGA), 1);
    EXPECT_TRUE(State(a, TVIS_EXPANDED));

    // A reset collapse deletes the children, deepest first, and forgets the expansion.
    m_notes.clear();
    ASSERT_TRUE(TreeView_Expand(m_tree, a, TVE_COLLAPSE | TVE_COLLAPSERESET));
    // TVN_DELETEITEMA describes the dying item in itemOld. Data 3 is the grandchild and 2 the
    // child; the parent with data 1 survives, so it is missing from the list.
    std::vector<LPARAM> deleted;
    for (const auto& n : m_notes)
        if (n.code == TVN_DELETEITEMA)
            deleted.push_back(n.As<NMTREEVIEWA>().itemOld.lParam);
    EXPECT_EQ(deleted, (std::vector<LPARAM>{3, 2}));
    EXPECT_EQ(TreeView_GetChild(m_tree, a), nullptr);
    // With TVIS_EXPANDEDONCE cleared as well, the item counts as one that has not been opened yet.
    EXPECT_EQ(State(a, TVIS_EXPANDED | TVIS_EXPANDEDONCE), 0u);
    EXPECT_FALSE(TreeView_Expand(m_tree, a, TVE_EXPAND)); // nothing left to show
}

TEST_F(TreeViewTest, KeyboardMovesTheCaretAndOpensAndClosesItems)
{
    MakeTree();
    HTREEITEM a = Add("apple");
    HTREEITEM a1 = Add("apricot", a);
    HTREEITEM b = Add("banana");
    HTREEITEM c = Add("cherry");
    SetFocus(m_tree);
    Pump();
    // Selecting by message leaves a selection note behind; the clearing below removes it, so the
    // next one found comes from the key.
    TreeView_SelectItem(m_tree, a);
    m_notes.clear();

    // "apple" is still collapsed, so the step down skips "apricot" and lands on "banana".
    Key(VK_DOWN);
    EXPECT_EQ(TreeView_GetSelection(m_tree), b);
    EXPECT_EQ(Find(TVN_SELCHANGEDA)->As<NMTREEVIEWA>().action, static_cast<UINT>(TVC_BYKEYBOARD));
    EXPECT_EQ(Find(TVN_KEYDOWN)->As<NMTVKEYDOWN>().wVKey, VK_DOWN);
    Key(VK_END);
    EXPECT_EQ(TreeView_GetSelection(m_tree), c);
    Key(VK_HOME);
    EXPECT_EQ(TreeView_GetSelection(m_tree), a);
    Key(VK_RIGHT); // opens
    EXPECT_TRUE(State(a, TVIS_EXPANDED));
    EXPECT_EQ(TreeView_GetSelection(m_tree), a);
    Key(VK_RIGHT); // to the first child
    EXPECT_EQ(TreeView_GetSelection(m_tree), a1);
    Key(VK_LEFT); // to the parent
    EXPECT_EQ(TreeView_GetSelection(m_tree), a);
    Key(VK_LEFT); // closes
    EXPECT_FALSE(State(a, TVIS_EXPANDED));
    // Typed characters search the labels by prefix, so "c" jumps from "apple" to "cherry".
    platform::SendTestText(m_tree, "c");
    Pump();
    EXPECT_EQ(TreeView_GetSelection(m_tree), c);

    m_notes.clear();
    Key(VK_RETURN);
    EXPECT_EQ(CountOf(NM_RETURN), 1);
}

TEST_F(TreeViewTest, CollapsingAnAncestorMovesTheCaretAndDeletingItSelectsANeighbour)
{
    MakeTree();
    HTREEITEM a = Add("a");
    HTREEITEM a1 = Add("a1", a);
    HTREEITEM b = Add("b", TVI_ROOT, TVI_LAST, 7);
    // a1 sits in a collapsed branch, so selecting it forces its parent open.
    TreeView_SelectItem(m_tree, a1);
    EXPECT_TRUE(State(a, TVIS_EXPANDED)); // the caret is always shown
    // The selected item would be hidden by the collapse, so the selection moves up to the item
    // being collapsed.
    TreeView_Expand(m_tree, a, TVE_COLLAPSE);
    EXPECT_EQ(TreeView_GetSelection(m_tree), a);

    m_notes.clear();
    // Deleting a takes its child along, hence two delete notifications and one item left. The
    // selection passes to b, the next sibling.
    ASSERT_TRUE(TreeView_DeleteItem(m_tree, a));
    EXPECT_EQ(TreeView_GetSelection(m_tree), b);
    EXPECT_EQ(CountOf(TVN_DELETEITEMA), 2);
    EXPECT_EQ(TreeView_GetCount(m_tree), 1u);
    EXPECT_FALSE(TreeView_DeleteItem(m_tree, a)); // already gone

    ASSERT_TRUE(TreeView_DeleteAllItems(m_tree));
    EXPECT_EQ(TreeView_GetCount(m_tree), 0u);
    EXPECT_EQ(TreeView_GetSelection(m_tree), nullptr);
}

TEST_F(TreeViewTest, CallbackItemsAskTheParent)
{
    MakeTree();
    // Plays a parent that supplies data on request. The mask tells which fields are wanted, and
    // lstrcpynA keeps the copy, terminator included, within the control's buffer.
    m_answer = [](NMHDR* hdr) -> LRESULT {
        if (hdr->code != TVN_GETDISPINFOA)
            return 0;
        auto* di = reinterpret_cast<NMTVDISPINFOA*>(hdr);
        if (di->item.mask & TVIF_TEXT)
            lstrcpynA(di->item.pszText, "from parent", di->item.cchTextMax);
        if (di->item.mask & TVIF_CHILDREN)
            di->item.cChildren = 1;
        return 0;
    };
    TVINSERTSTRUCT tis{};
    tis.hParent = TVI_ROOT;
    tis.hInsertAfter = TVI_LAST;
    tis.item.mask = TVIF_TEXT | TVIF_CHILDREN | TVIF_PARAM;
    // The two callback values tell the control to store neither text nor child count and to ask
    // the parent with TVN_GETDISPINFOA when it needs them.
    tis.item.pszText = LPSTR_TEXTCALLBACK;
    tis.item.cChildren = I_CHILDRENCALLBACK;
    tis.item.lParam = 99;
    HTREEITEM item = TreeView_InsertItem(m_tree, &tis);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(TextOf(item), "from parent");
    const Note* asked = Find(TVN_GETDISPINFOA);
    ASSERT_NE(asked, nullptr);
    // The request carries the item's handle and data, so a parent can tell which of its records is
    // meant.
    EXPECT_EQ(asked->As<NMTVDISPINFOA>().item.lParam, 99);
    EXPECT_EQ(asked->As<NMTVDISPINFOA>().item.hItem, item);

    // Told it has children, the item may be expanded: the parent fills it then.
    m_answer = [this, item, old = m_answer](NMHDR* hdr) -> LRESULT {
        if (hdr->code == TVN_ITEMEXPANDINGA && !TreeView_GetChild(m_tree, item))
            Add("child", item);
        return old(hdr);
    };
    EXPECT_TRUE(TreeView_Expand(m_tree, item, TVE_EXPAND));
    EXPECT_NE(TreeView_GetChild(m_tree, item), nullptr);
}

TEST_F(TreeViewTest, LabelEditingCommitsTypedTextAndEscapeCancels)
{
    MakeTree(TVS_HASBUTTONS | TVS_EDITLABELS);
    HTREEITEM a = Add("old");
    // For TVN_ENDLABELEDITA a nonzero reply means the opposite of a veto: the tree takes over the
    // typed text.
    m_answer = [](NMHDR* hdr) -> LRESULT { return hdr->code == TVN_ENDLABELEDITA; };
    // If a is not the first root, edit stays null and the assertion below stops the test.
    HWND edit = TreeView_GetNextItem(m_tree, nullptr, TVGN_ROOT) == a ? reinterpret_cast<HWND>(
                    SendMessage(m_tree, TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(a)))
                                                                      : nullptr;
    ASSERT_NE(edit, nullptr);
    Pump();
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(m_tree, TVM_GETEDITCONTROL, 0, 0)), edit);
    EXPECT_EQ(GetFocus(), edit);
    ASSERT_NE(Find(TVN_BEGINLABELEDITA), nullptr);
    EXPECT_EQ(Find(TVN_BEGINLABELEDITA)->text, "old");
    // The result is "new" and not "oldnew": the editor opens with the old text selected, so typing
    // replaces it.
    platform::SendTestText(edit, "new");
    Pump();
    platform::SendTestKeyStroke(edit, VK_RETURN);
    Pump();
    ASSERT_NE(Find(TVN_ENDLABELEDITA), nullptr);
    EXPECT_EQ(Find(TVN_ENDLABELEDITA)->text, "new");
    // Committing destroys the editor and hands the focus back to the tree.
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_EQ(TextOf(a), "new");
    EXPECT_EQ(GetFocus(), m_tree);

    m_notes.clear();
    edit =
        reinterpret_cast<HWND>(SendMessage(m_tree, TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(a)));
    ASSERT_NE(edit, nullptr);
    Pump();
    platform::SendTestText(edit, "dropped");
    platform::SendTestKeyStroke(edit, VK_ESCAPE);
    Pump();
    // A cancelled edit comes with no text, which the note holds as "(null)". The parent's reply
    // still says yes here, yet the label keeps its earlier text.
    EXPECT_EQ(Find(TVN_ENDLABELEDITA)->text, "(null)");
    EXPECT_EQ(TextOf(a), "new");

    // Losing the focus ends the edit and keeps the text, as the parent allows.
    m_notes.clear();
    edit =
        reinterpret_cast<HWND>(SendMessage(m_tree, TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(a)));
    ASSERT_NE(edit, nullptr);
    Pump();
    platform::SendTestText(edit, "kept");
    Pump();
    SetFocus(m_parent);
    Pump();
    Pump();
    EXPECT_EQ(TextOf(a), "kept");

    // A parent that refuses to start gets no editor.
    m_answer = [](NMHDR* hdr) -> LRESULT { return hdr->code == TVN_BEGINLABELEDITA; };
    EXPECT_EQ(SendMessage(m_tree, TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(a)), 0);
}

TEST_F(TreeViewTest, PressAndMoveBeginsADragWithoutSelecting)
{
    MakeTree();
    HTREEITEM a = Add("first", TVI_ROOT, TVI_LAST, 5);
    Add("second");
    const RECT rc = LabelRect(a);
    const int y = (rc.top + rc.bottom) / 2;
    SendTestMouse(m_tree, TestMouse::Press, TestButton::Left, rc.left + 3, y);
    // One pixel from the press is still a click with an unsteady hand; the move to rc.left + 30
    // makes it a drag.
    SendTestMouse(m_tree, TestMouse::Move, TestButton::None, rc.left + 4, y); // within the slop
    Pump();
    EXPECT_EQ(Find(TVN_BEGINDRAGA), nullptr);
    SendTestMouse(m_tree, TestMouse::Move, TestButton::None, rc.left + 30, y + 20);
    Pump();
    const Note* drag = Find(TVN_BEGINDRAGA);
    ASSERT_NE(drag, nullptr);
    const auto nm = drag->As<NMTREEVIEWA>();
    EXPECT_EQ(nm.itemNew.hItem, a);
    EXPECT_EQ(nm.itemNew.lParam, 5);
    // ptDrag is the point of the press, not the place where the mouse was when the drag was
    // noticed.
    EXPECT_EQ(nm.ptDrag.x, rc.left + 3);
    SendTestMouse(m_tree, TestMouse::Release, TestButton::Left, rc.left + 30, y + 20);
    Pump();
    // Once the press has become a drag, the release neither selects the item nor counts as a
    // click.
    EXPECT_EQ(TreeView_GetSelection(m_tree), nullptr);
    EXPECT_EQ(CountOf(NM_CLICK), 0);

    // The drag image list belongs to the caller, who has to destroy it.
    auto list = reinterpret_cast<HIMAGELIST>(
        SendMessage(m_tree, TVM_CREATEDRAGIMAGE, 0, reinterpret_cast<LPARAM>(a)));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(list), 1);
    ImageList_Destroy(list);
}

TEST_F(TreeViewTest, CustomDrawColoursOneItemAndHearsEveryStage)
{
    MakeTree(0);
    Add("plain");
    HTREEITEM marked = Add("marked", TVI_ROOT, TVI_LAST, 42);
    // Opts in step by step: the reply to CDDS_PREPAINT asks for item stages and a final stage, and
    // the reply for the item with data 42 sets its background and asks for that item's post-paint
    // stage.
    m_answer = [](NMHDR* hdr) -> LRESULT {
        if (hdr->code != NM_CUSTOMDRAW)
            return 0;
        auto* cd = reinterpret_cast<NMTVCUSTOMDRAW*>(hdr);
        if (cd->nmcd.dwDrawStage == CDDS_PREPAINT)
            return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && cd->nmcd.lItemlParam == 42) {
            cd->clrTextBk = RGB(0, 200, 0);
            return CDRF_NOTIFYPOSTPAINT;
        }
        return CDRF_DODEFAULT;
    };
    InvalidateRect(m_tree, nullptr, TRUE);
    UpdateWindow(m_tree);
    Pump();
    std::vector<DWORD> stages;
    for (const auto& n : m_notes)
        if (n.code == NM_CUSTOMDRAW)
            stages.push_back(n.As<NMCUSTOMDRAW>().dwDrawStage);
    ASSERT_GE(stages.size(), 5u);
    // There may have been earlier paints, so just the last five stages are compared. The plain
    // item answers CDRF_DODEFAULT and therefore has no post-paint stage; the marked one does.
    EXPECT_EQ(std::vector<DWORD>(stages.end() - 5, stages.end()),
              (std::vector<DWORD>{CDDS_PREPAINT, CDDS_ITEMPREPAINT, CDDS_ITEMPREPAINT,
                                  CDDS_ITEMPOSTPAINT, CDDS_POSTPAINT}));
    const RECT rc = LabelRect(marked);
    // Samples near the label's top right corner, to read the background and not a letter.
    EXPECT_EQ(platform::GetBackBufferPixel(m_tree, rc.right - 2, rc.top + 1), RGB(0, 200, 0));
    const RECT other = LabelRect(TreeView_GetRoot(m_tree));
    EXPECT_EQ(platform::GetBackBufferPixel(m_tree, other.right - 2, other.top + 1),
              GetSysColor(COLOR_WINDOW));
}

TEST_F(TreeViewTest, HitTestNamesEveryPartOfARow)
{
    MakeTree();
    // The list holds no pictures; its 16-pixel width alone is enough to give rows an icon column.
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
    TreeView_SetImageList(m_tree, images, TVSIL_NORMAL);
    HTREEITEM a = Add("item");
    Add("child", a);
    const RECT label = LabelRect(a);
    const int y = (label.top + label.bottom) / 2;
    const int indent = static_cast<int>(SendMessage(m_tree, TVM_GETINDENT, 0, 0));
    // Offsets run outwards from the label: 8 pixels left is the middle of the 16-pixel icon, and
    // past the icon, 3 pixels and half an indent further, is the button. The point at y = 140 is
    // inside the tree but below its single visible row; the last three lie outside the window.
    const struct
    {
        POINT pt;
        UINT flags;
        bool onItem;
    } cases[] = {
        {{label.left + 2, y}, TVHT_ONITEMLABEL, true},
        {{label.left - 8, y}, TVHT_ONITEMICON, true},
        {{label.left - 16 - 3 - indent / 2, y}, TVHT_ONITEMBUTTON, true},
        {{label.right + 5, y}, TVHT_ONITEMRIGHT, true},
        {{5, 140}, TVHT_NOWHERE, false},
        {{5, -3}, TVHT_ABOVE, false},
        {{5, 400}, TVHT_BELOW, false},
        {{-3, y}, TVHT_TOLEFT, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.pt.x << "," << k.pt.y);
        TVHITTESTINFO ht{};
        ht.pt = k.pt;
        EXPECT_EQ(TreeView_HitTest(m_tree, &ht), k.onItem ? a : nullptr);
        EXPECT_EQ(ht.flags, k.flags);
    }
    // The tree does not own a normal image list, so the list is detached first and then destroyed
    // here.
    TreeView_SetImageList(m_tree, nullptr, TVSIL_NORMAL);
    ImageList_Destroy(images);
}

TEST_F(TreeViewTest, CheckBoxesToggleWithSpaceAndClicks)
{
    MakeTree(TVS_CHECKBOXES);
    HTREEITEM a = Add("option");
    // State image 1 is the empty box and 2 the ticked one; the macro shifts the index into the
    // state image bits.
    EXPECT_EQ(State(a, TVIS_STATEIMAGEMASK), static_cast<UINT>(INDEXTOSTATEIMAGEMASK(1)));
    SetFocus(m_tree);
    TreeView_SelectItem(m_tree, a);
    Key(VK_SPACE);
    EXPECT_EQ(State(a, TVIS_STATEIMAGEMASK), static_cast<UINT>(INDEXTOSTATEIMAGEMASK(2)));
    const RECT label = LabelRect(a);
    TVHITTESTINFO ht{};
    // With no icon column the box sits directly left of the label, so 8 pixels left is the middle
    // of its 16 pixels.
    ht.pt = {label.left - 16 + 8, (label.top + label.bottom) / 2};
    ASSERT_EQ(TreeView_HitTest(m_tree, &ht), a);
    ASSERT_EQ(ht.flags, static_cast<UINT>(TVHT_ONITEMSTATEICON));
    SendTestClick(m_tree, TestButton::Left, ht.pt.x, ht.pt.y);
    Pump();
    EXPECT_EQ(State(a, TVIS_STATEIMAGEMASK), static_cast<UINT>(INDEXTOSTATEIMAGEMASK(1)));
}

// A positive result puts b first, so larger data comes earlier: for 1 and 3 it returns 2. The
// difference is narrowed to int, so the data must be close enough together to fit.
int CALLBACK ByDataDescending(LPARAM a, LPARAM b, LPARAM)
{
    return static_cast<int>(b - a);
}

TEST_F(TreeViewTest, SortingAndAppearanceSettings)
{
    MakeTree();
    Add("b", TVI_ROOT, TVI_LAST, 1);
    Add("C", TVI_ROOT, TVI_LAST, 3);
    Add("a", TVI_ROOT, TVI_LAST, 2);
    // "a" and "b" come before "C", so letter case is ignored; an order by character code would put
    // "C" first.
    ASSERT_TRUE(SendMessage(m_tree, TVM_SORTCHILDREN, FALSE, reinterpret_cast<LPARAM>(TVI_ROOT)));
    HTREEITEM first = TreeView_GetRoot(m_tree);
    EXPECT_EQ(TextOf(first), "a");
    EXPECT_EQ(TextOf(TreeView_GetNextSibling(m_tree, first)), "b");
    // The data is b = 1, C = 3 and a = 2, so sorting in descending order brings "C" to the top.
    TVSORTCB cb{TVI_ROOT, ByDataDescending, 0};
    ASSERT_TRUE(SendMessage(m_tree, TVM_SORTCHILDRENCB, FALSE, reinterpret_cast<LPARAM>(&cb)));
    EXPECT_EQ(TextOf(TreeView_GetRoot(m_tree)), "C");

    const LRESULT height = SendMessage(m_tree, TVM_SETITEMHEIGHT, 25, 0);
    EXPECT_GT(height, 0);
    EXPECT_EQ(SendMessage(m_tree, TVM_GETITEMHEIGHT, 0, 0), 24); // rounded down to even
    RECT row{};
    // FALSE asks for the whole row. With a height of 24 the second row runs from 24 to 48.
    TreeView_GetItemRect(m_tree, TreeView_GetNextSibling(m_tree, TreeView_GetRoot(m_tree)), &row,
                         FALSE);
    EXPECT_EQ(row.top, 24);
    EXPECT_EQ(row.bottom, 48);
    SendMessage(m_tree, TVM_SETINDENT, 30, 0);
    EXPECT_EQ(SendMessage(m_tree, TVM_GETINDENT, 0, 0), 30);

    // The setter returns the former colour, and -1 means that the system colour was in use.
    EXPECT_EQ(SendMessage(m_tree, TVM_SETBKCOLOR, 0, RGB(10, 20, 30)), -1);
    EXPECT_EQ(SendMessage(m_tree, TVM_GETBKCOLOR, 0, 0), RGB(10, 20, 30));
    UpdateWindow(m_tree);
    Pump();
    // Three rows of 24 pixels end at 72, so y = 140 shows bare background.
    EXPECT_EQ(platform::GetBackBufferPixel(m_tree, 195, 140), RGB(10, 20, 30));
}

} // namespace

namespace {

using commctrltest::CommCtrlTest;

class TreeViewParentTest : public CommCtrlTest
{
protected:
    // Appends under the given parent. m_tree has to be created by the test beforehand, since this
    // fixture does not choose the styles itself.
    HTREEITEM Add(const char* text, HTREEITEM parent = TVI_ROOT, LPARAM data = 0)
    {
        TVINSERTSTRUCT tis{};
        tis.hParent = parent;
        tis.hInsertAfter = TVI_LAST;
        tis.item.mask = TVIF_TEXT | TVIF_PARAM;
        tis.item.pszText = const_cast<LPSTR>(text);
        tis.item.lParam = data;
        return TreeView_InsertItem(m_tree, &tis);
    }
    HWND m_tree = nullptr;
};

TEST_F(TreeViewParentTest, ParentMayDeleteChildrenWhileTheyCollapse)
{
    m_tree = Create(WC_TREEVIEW, TVS_HASBUTTONS | TVS_LINESATROOT, 10, 10, 200, 150, 51);
    HTREEITEM a = Add("a");
    HTREEITEM a1 = Add("a1", a);
    Add("a2", a);
    // Selecting the child opens a, so there is an expanded item for the keys to collapse.
    TreeView_SelectItem(m_tree, a1);
    ASSERT_TRUE(SendMessage(m_tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(a), TVIS_EXPANDED));
    // As a lazily filled tree does: collapsing empties the item and forgets it was expanded.
    m_answer = [this, a](NMHDR* hdr) -> LRESULT {
        if (hdr->code == TVN_ITEMEXPANDINGA
            && reinterpret_cast<NMTREEVIEWA*>(hdr)->action == TVE_COLLAPSE) {
            // Takes the first remaining child until none is left; no handle is used after its item
            // is gone.
            while (HTREEITEM child = TreeView_GetChild(m_tree, a))
                TreeView_DeleteItem(m_tree, child);
            TVITEM tv{};
            tv.mask = TVIF_STATE | TVIF_CHILDREN | TVIF_HANDLE;
            tv.hItem = a;
            // tv.state is zero, so naming the two bits in stateMask clears them. A child count of
            // 1 keeps the button although the item is empty.
            tv.stateMask = TVIS_EXPANDED | TVIS_EXPANDEDONCE;
            tv.cChildren = 1;
            TreeView_SetItem(m_tree, &tv);
        }
        // The collapse is allowed to go on, so the control has to finish it with the children
        // already deleted.
        return 0;
    };
    SetFocus(m_tree);
    platform::SendTestKeyStroke(m_tree, VK_LEFT); // to the parent
    platform::SendTestKeyStroke(m_tree, VK_LEFT); // collapses it
    Pump();
    EXPECT_EQ(TreeView_GetChild(m_tree, a), nullptr);
    EXPECT_EQ(TreeView_GetSelection(m_tree), a);
    EXPECT_EQ(TreeView_GetCount(m_tree), 1u);
    EXPECT_EQ(CountOf(TVN_DELETEITEMA), 2);
    EXPECT_EQ(SendMessage(m_tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(a), TVIS_EXPANDED), 0);
    // It still offers a button, and expanding asks the parent again.
    m_answer = nullptr;
    m_notes.clear();
    platform::SendTestKeyStroke(m_tree, VK_RIGHT);
    Pump();
    EXPECT_EQ(CountOf(TVN_ITEMEXPANDINGA), 1);
}

TEST_F(TreeViewParentTest, ParentDeletingTheNewSelectionFromItsNotificationIsSurvived)
{
    m_tree = Create(WC_TREEVIEW, 0, 10, 10, 200, 150, 52);
    HTREEITEM a = Add("a");
    HTREEITEM b = Add("b");
    // Deletes the item while the control is in the middle of selecting it. The control has to
    // notice this after the call and report failure instead of selecting a deleted item.
    m_answer = [this, b](NMHDR* hdr) -> LRESULT {
        if (hdr->code == TVN_SELCHANGINGA
            && reinterpret_cast<NMTREEVIEWA*>(hdr)->itemNew.hItem == b)
            TreeView_DeleteItem(m_tree, b);
        return 0;
    };
    EXPECT_FALSE(TreeView_SelectItem(m_tree, b));
    EXPECT_EQ(TreeView_GetSelection(m_tree), nullptr);
    EXPECT_EQ(TreeView_GetCount(m_tree), 1u);
    // The tree must still work afterwards: selecting the remaining item succeeds.
    EXPECT_TRUE(TreeView_SelectItem(m_tree, a));
}

TEST_F(TreeViewParentTest, EnsureVisibleOpensAncestorsAndScrolls)
{
    m_tree = Create(WC_TREEVIEW, TVS_HASBUTTONS, 10, 10, 200, 100, 53);
    HTREEITEM last = nullptr;
    for (int i = 0; i < 30; ++i)
        last = Add("row");
    HTREEITEM deep = Add("deep", last);
    // The item is the child of a collapsed row far below the 100-pixel window, so the message has
    // to open the parent and also scroll.
    ASSERT_TRUE(SendMessage(m_tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(deep)));
    EXPECT_TRUE(
        SendMessage(m_tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(last), TVIS_EXPANDED));
    RECT rc{};
    ASSERT_TRUE(TreeView_GetItemRect(m_tree, deep, &rc, FALSE));
    RECT client{};
    GetClientRect(m_tree, &client);
    EXPECT_GE(rc.top, 0);
    EXPECT_LE(rc.bottom, client.bottom);
    // If the first visible item is no longer the root, the view has really scrolled.
    EXPECT_NE(TreeView_GetNextItem(m_tree, nullptr, TVGN_FIRSTVISIBLE), TreeView_GetRoot(m_tree));
    SendMessage(m_tree, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(TreeView_GetNextItem(m_tree, nullptr, TVGN_FIRSTVISIBLE), TreeView_GetRoot(m_tree));
    const int visible = static_cast<int>(SendMessage(m_tree, TVM_GETVISIBLECOUNT, 0, 0));
    EXPECT_GT(visible, 2);
    EXPECT_LT(visible, 30);
}

} // namespace

namespace {

TEST_F(TreeViewTest, RightButtonClicksOrBeginsARightDrag)
{
    MakeTree();
    HTREEITEM a = Add("first", TVI_ROOT, TVI_LAST, 3);
    const RECT rc = LabelRect(a);
    const int y = (rc.top + rc.bottom) / 2;
    SendTestClick(m_tree, TestButton::Right, rc.left + 3, y);
    Pump();
    platform::AdvanceTestClock(2000);
    EXPECT_EQ(CountOf(NM_RCLICK), 1);
    EXPECT_EQ(TreeView_GetSelection(m_tree), nullptr); // a right click does not select
    // The press may mark the item as a drop target for a moment; nothing of it may remain after
    // the click.
    EXPECT_EQ(TreeView_GetNextItem(m_tree, nullptr, TVGN_DROPHILITE), nullptr);

    m_notes.clear();
    SendTestMouse(m_tree, TestMouse::Press, TestButton::Right, rc.left + 3, y);
    // Moving away with the button held turns the right click into TVN_BEGINRDRAGA, and NM_RCLICK
    // must not follow.
    SendTestMouse(m_tree, TestMouse::Move, TestButton::None, rc.left + 40, y + 30);
    SendTestMouse(m_tree, TestMouse::Release, TestButton::Right, rc.left + 40, y + 30);
    Pump();
    ASSERT_NE(Find(TVN_BEGINRDRAGA), nullptr);
    EXPECT_EQ(Find(TVN_BEGINRDRAGA)->As<NMTREEVIEWA>().itemNew.lParam, 3);
    EXPECT_EQ(CountOf(NM_RCLICK), 0);
}

TEST_F(TreeViewTest, TrackSelectHighlightsTheItemUnderTheMouse)
{
    MakeTree(TVS_TRACKSELECT);
    HTREEITEM a = Add("hover me");
    const RECT rc = LabelRect(a);
    m_answer = [](NMHDR* hdr) -> LRESULT {
        auto* cd = reinterpret_cast<NMTVCUSTOMDRAW*>(hdr);
        if (hdr->code == NM_CUSTOMDRAW && cd->nmcd.dwDrawStage == CDDS_PREPAINT)
            return CDRF_NOTIFYITEMDRAW;
        return 0;
    };
    SendTestMouse(m_tree, TestMouse::Move, TestButton::None, rc.left + 3, rc.top + 2);
    UpdateWindow(m_tree);
    Pump();
    bool hot = false;
    // Each match overwrites hot, so the value that counts is from the latest paint, after the
    // mouse had moved.
    for (const auto& n : m_notes)
        if (n.code == NM_CUSTOMDRAW && n.As<NMCUSTOMDRAW>().dwDrawStage == CDDS_ITEMPREPAINT)
            hot = (n.As<NMCUSTOMDRAW>().uItemState & CDIS_HOT) != 0;
    EXPECT_TRUE(hot);
}

TEST_F(TreeViewTest, InsertMarkIsDrawnAtTheItemsEdge)
{
    MakeTree(0);
    HTREEITEM a = Add("first");
    Add("second");
    SendMessage(m_tree, TVM_SETINSERTMARKCOLOR, 0, RGB(250, 0, 0));
    // TRUE places the mark after the item, so it is looked for on the row's last pixel line.
    ASSERT_TRUE(SendMessage(m_tree, TVM_SETINSERTMARK, TRUE, reinterpret_cast<LPARAM>(a)));
    UpdateWindow(m_tree);
    Pump();
    RECT row{};
    TreeView_GetItemRect(m_tree, a, &row, FALSE);
    const RECT label = LabelRect(a);
    EXPECT_EQ(platform::GetBackBufferPixel(m_tree, label.left + 30, row.bottom - 1),
              RGB(250, 0, 0));
    // A null item takes the mark away again.
    ASSERT_TRUE(SendMessage(m_tree, TVM_SETINSERTMARK, 0, 0));
    UpdateWindow(m_tree);
    Pump();
    EXPECT_NE(platform::GetBackBufferPixel(m_tree, label.left + 30, row.bottom - 1),
              RGB(250, 0, 0));
}

/// The text a tooltip shows now, or "(none)" when it shows nothing.
std::string TreeShownTip(HWND tips)
{
    if (!IsWindowVisible(tips))
        return "(none)";
    char buf[256] = "";
    // The first request runs without a text buffer and just finds out which tool is current. The
    // filled structure then names that tool for the text request, with buf attached.
    TTTOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    if (!SendMessageA(tips, TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&ti)))
        return "(none)";
    ti.lpszText = buf;
    SendMessageA(tips, TTM_GETTEXTA, sizeof buf, reinterpret_cast<LPARAM>(&ti));
    return buf;
}

class TreeTipTest : public TreeViewTest
{
protected:
    // The first Pump delivers the move, which starts the tooltip's delay. That delay defaults to
    // the double-click time, so moving the clock by this amount and pumping again brings the tip
    // up.
    void HoverLabel(HTREEITEM item)
    {
        const RECT rc = LabelRect(item);
        SendTestMouse(m_tree, TestMouse::Move, TestButton::None, rc.left + 2,
                      (rc.top + rc.bottom) / 2);
        Pump();
        platform::AdvanceTestClock(GetDoubleClickTime());
        Pump();
    }
    HWND Tips() { return reinterpret_cast<HWND>(SendMessageA(m_tree, TVM_GETTOOLTIPS, 0, 0)); }
};

TEST_F(TreeTipTest, InfoTipsComeFromTheParentForTheItemUnderTheMouse)
{
    MakeTree(TVS_HASBUTTONS | TVS_INFOTIP);
    const HTREEITEM alpha = Add("Alpha", TVI_ROOT, TVI_LAST, 7);
    const HTREEITEM beta = Add("Beta", TVI_ROOT, TVI_LAST, 8);
    ASSERT_NE(Tips(), nullptr);
    HTREEITEM asked = nullptr;
    m_answer = [&asked](NMHDR* hdr) -> LRESULT {
        if (hdr->code == TVN_GETINFOTIPA) {
            auto* it = reinterpret_cast<NMTVGETINFOTIPA*>(hdr);
            asked = it->hItem;
            // The text is built from the item's data, so "Notes of 8" proves that the tip belongs
            // to beta. The size limit is the control's own buffer length.
            std::snprintf(it->pszText, static_cast<size_t>(it->cchTextMax), "Notes of %d",
                          static_cast<int>(it->lParam));
        }
        return 0;
    };
    HoverLabel(beta);
    EXPECT_EQ(TreeShownTip(Tips()), "Notes of 8");
    const Note* ask = Find(TVN_GETINFOTIPA);
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->from, m_tree);
    EXPECT_EQ(asked, beta);

    HoverLabel(alpha);
    EXPECT_EQ(TreeShownTip(Tips()), "Notes of 7");

    // Below the last item there is nothing to explain.
    SendTestMouse(m_tree, TestMouse::Move, TestButton::None, 20, 140);
    Pump();
    EXPECT_EQ(TreeShownTip(Tips()), "(none)");
}

TEST_F(TreeTipTest, WithoutInfoTipsOnlyACutOffLabelShowsWhole)
{
    // At 90 pixels wide the tree has room for "Go" but cuts off the longer label.
    m_tree = Create(WC_TREEVIEW, TVS_HASLINES, 10, 10, 90, 100, kTreeId);
    const HTREEITEM shortOne = Add("Go");
    const HTREEITEM longOne = Add("A rather long topic name");
    HoverLabel(shortOne);
    EXPECT_EQ(TreeShownTip(Tips()), "(none)");
    HoverLabel(longOne);
    EXPECT_EQ(TreeShownTip(Tips()), "A rather long topic name");
    // Without TVS_INFOTIP the tip is the label itself, and the parent is not asked for a text.
    EXPECT_EQ(Find(TVN_GETINFOTIPA), nullptr);

    MakeTree(TVS_NOTOOLTIPS);
    EXPECT_EQ(Tips(), nullptr);
}

} // namespace

namespace {

// Paints the tree into a memory bitmap of its client size through the control's own procedure,
// as a tree that renders itself to a picture does; the window itself shows nothing.
struct TreeDump
{
    WNDPROC m_original = nullptr;
    HDC m_memory = nullptr;
    HBITMAP m_bitmap = nullptr;
    // Points into the pixels of m_bitmap and is valid only as long as that bitmap exists. Rows run
    // from top to bottom, m_size.cx pixels each.
    DWORD* m_bits = nullptr;
    SIZE m_size{};
    int m_paints = 0;
};
// Global because the window procedure receives no context pointer; it therefore serves one dump
// window at a time.
TreeDump g_treeDump;

LRESULT CALLBACK TreeDumpProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Everything but painting goes straight to the control, so m_original has to stay set until
    // the window is gone.
    if (msg != WM_PAINT)
        return CallWindowProcA(g_treeDump.m_original, hWnd, msg, wParam, lParam);
    PAINTSTRUCT ps{};
    // BeginPaint and EndPaint mark the window as painted; without them WM_PAINT would keep coming
    // back. The window's own context is used just to create a matching one.
    HDC paint = BeginPaint(hWnd, &ps);
    // A repaint replaces the former picture, so the results of the previous one are released
    // first.
    if (g_treeDump.m_bitmap) {
        DeleteDC(g_treeDump.m_memory);
        DeleteObject(g_treeDump.m_bitmap);
    }
    RECT client{};
    GetClientRect(hWnd, &client);
    g_treeDump.m_size = {client.right, client.bottom};
    BITMAPINFO info{};
    // The negative height makes the bitmap top-down, so pixel (x, y) is at y * width + x.
    info.bmiHeader = {
        sizeof(BITMAPINFOHEADER), client.right, -client.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    g_treeDump.m_memory = CreateCompatibleDC(paint);
    g_treeDump.m_bitmap =
        CreateDIBSection(g_treeDump.m_memory, &info, DIB_RGB_COLORS,
                         reinterpret_cast<void**>(&g_treeDump.m_bits), nullptr, 0);
    HGDIOBJ old = SelectObject(g_treeDump.m_memory, g_treeDump.m_bitmap);
    // The control takes a context passed in wParam as the place to paint instead of the window.
    CallWindowProcA(g_treeDump.m_original, hWnd, WM_PAINT,
                    reinterpret_cast<WPARAM>(g_treeDump.m_memory), 0);
    SelectObject(g_treeDump.m_memory, old);
    ++g_treeDump.m_paints;
    EndPaint(hWnd, &ps);
    return 0;
}

} // namespace

// A tree rendered off screen into a memory context (painted there through its procedure, or
// printed) is pixel for pixel the tree the control shows.
TEST_F(TreeViewTest, PaintedOrPrintedIntoAMemoryContextItIsWhatItShows)
{
    HFONT font =
        CreateFont(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, 0, 0, 0, "Arial");
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
    {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, -16, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        DWORD* bits = nullptr;
        HBITMAP icon = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS,
                                        reinterpret_cast<void**>(&bits), nullptr, 0);
        // Makes a checkerboard from the sum of row and column: pixel 0 gives 0 and the yellow
        // value, pixel 1 gives 1 and the blue one, pixel 17 (row 1, column 1) gives 2 and yellow
        // again.
        for (int i = 0; i < 16 * 16; ++i)
            bits[i] = (i / 16 + i % 16) % 2 ? 0xFF2060C0u : 0xFFF0C020u;
        ImageList_Add(images, icon, nullptr);
        // The image list keeps its own copy, so the bitmap can go at once.
        DeleteObject(icon);
    }
    // Both trees get the same font, images, colours and items from here, so a difference in pixels
    // must come from the way they were painted. m_tree is switched because Add inserts into it.
    auto fill = [&](HWND tree) {
        SendMessage(tree, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        TreeView_SetImageList(tree, images, TVSIL_NORMAL);
        SendMessage(tree, TVM_SETBKCOLOR, 0, RGB(230, 240, 200));
        SendMessage(tree, TVM_SETTEXTCOLOR, 0, RGB(120, 0, 40));
        SendMessage(tree, TVM_SETLINECOLOR, 0, RGB(0, 90, 160));
        m_tree = tree;
        for (const char* top : {"Home", "Products", "About us"}) {
            HTREEITEM item = Add(top);
            for (const char* sub : {"Overview", "Details"})
                Add(sub, item);
            TreeView_Expand(tree, item, TVE_EXPAND);
        }
    };
    const DWORD style = TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_DISABLEDRAGDROP;
    HWND shown = MakeTree(style);
    fill(shown);
    UpdateWindow(shown);
    Pump();

    // As the picture-making tree does it: a child of the desktop far off screen, filled while
    // hidden, then shown and told to paint.
    HWND dump = CreateWindowExA(
        0, WC_TREEVIEW, "", style | WS_CHILD | WS_VISIBLE, -10000, -10000, 500, 500,
        GetDesktopWindow(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(4101)), nullptr, nullptr);
    ASSERT_NE(dump, nullptr);
    g_treeDump = {};
    g_treeDump.m_original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(dump, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TreeDumpProc)));
    ShowWindow(dump, SW_HIDE);
    fill(dump);
    RECT size{};
    GetWindowRect(shown, &size);
    // Both windows need the same size for a comparison by pixel; the client sizes are checked
    // below.
    SetWindowPos(dump, nullptr, 0, 0, size.right - size.left, size.bottom - size.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    ShowWindow(dump, SW_SHOW);
    UpdateWindow(dump);
    ASSERT_GT(g_treeDump.m_paints, 0);
    RECT client{};
    GetClientRect(shown, &client);
    ASSERT_EQ(g_treeDump.m_size.cx, client.right);
    ASSERT_EQ(g_treeDump.m_size.cy, client.bottom);

    // The shown tree printed into a memory context, by WM_PRINTCLIENT and by WM_PRINT.
    auto printed = [&](UINT msg, LPARAM flags) {
        BITMAPINFO info{};
        info.bmiHeader = {
            sizeof(BITMAPINFOHEADER), client.right, -client.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        DWORD* bits = nullptr;
        HDC memory = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS,
                                          reinterpret_cast<void**>(&bits), nullptr, 0);
        HGDIOBJ old = SelectObject(memory, bitmap);
        SendMessage(shown, msg, reinterpret_cast<WPARAM>(memory), flags);
        std::vector<DWORD> copy(bits, bits + client.right * client.bottom);
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        return copy;
    };
    const std::vector<DWORD> printClient = printed(WM_PRINTCLIENT, PRF_CLIENT);
    const std::vector<DWORD> print = printed(WM_PRINT, PRF_CLIENT | PRF_ERASEBKGND);

    int differing = 0;
    int background = 0;
    for (int y = 0; y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x) {
            const COLORREF screen = platform::GetBackBufferPixel(shown, x, y);
            const size_t i = static_cast<size_t>(y * client.right + x);
            for (DWORD pixel : {g_treeDump.m_bits[i], printClient[i], print[i]}) {
                // A bitmap pixel has red in the higher bits and a COLORREF has it in the lowest
                // byte, so the bytes are rearranged: 0xFF2060C0 becomes RGB(0x20, 0x60, 0xC0). The
                // top byte is ignored.
                const COLORREF memory =
                    RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
                // Adds 1 for a mismatch, so one position can count up to three times, once per
                // rendering.
                differing += memory != screen;
            }
            background += screen == RGB(230, 240, 200);
        }
    }
    EXPECT_EQ(differing, 0);
    // The picture is the tree, not an empty surface: mostly background, with the rest drawn.
    EXPECT_GT(background, client.right * client.bottom / 2);
    // More than 500 pixels must differ from the background, which an empty tree would not reach.
    EXPECT_LT(background, client.right * client.bottom - 500);
    platform::SaveWindowImage(shown, (::testing::TempDir() + "tree-shown.png").c_str());

    // The window goes first, because its last messages still pass through TreeDumpProc and need
    // m_original; the record is reset after that.
    DestroyWindow(dump);
    DeleteDC(g_treeDump.m_memory);
    DeleteObject(g_treeDump.m_bitmap);
    g_treeDump = {};
    ImageList_Destroy(images);
    DestroyWindow(shown);
    // The trees use the font without owning it, so it is deleted after both windows are destroyed.
    DeleteObject(font);
}
