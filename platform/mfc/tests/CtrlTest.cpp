/*
 * Checks the MFC control classes against real child windows: buttons, edit, list, combo, scroll
 * bar and static controls. The fixture creates a parent window for each test, and the test bodies
 * create their controls inside it. Most tests call a wrapper and read the result back through
 * another one. The rest check message reflection: a control sends its drawing, measuring,
 * comparing and keyboard questions to the parent, and MFC hands them back to virtual methods of
 * the control's own class. The small derived classes override those virtuals, record the calls and
 * give known answers.
 */
#include <afxwin.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <utility>
#include <vector>

namespace {

// Owner-drawn list box that takes each item's data as its colour, so a test can tell from one
// pixel which item was painted there. The vectors record what the virtuals were asked.
class CDrawnList : public CListBox
{
public:
    std::vector<UINT> m_drawn;
    std::vector<UINT> m_measured;
    std::vector<DWORD_PTR> m_deleted;

    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        m_drawn.push_back(lpDIS->itemID);
        // A new brush is made for every item, so it must also be deleted every time, or each
        // repaint would leak one.
        HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(lpDIS->itemData));
        FillRect(lpDIS->hDC, &lpDIS->rcItem, b);
        DeleteObject(b);
    }
    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override
    {
        m_measured.push_back(lpMIS->itemID);
        // 18 pixels per item put item 0 at 0 to 17 and item 1 at 18 to 35; the pixel checks rely
        // on it.
        lpMIS->itemHeight = 18;
    }
    int CompareItem(LPCOMPAREITEMSTRUCT lpCIS) override
    {
        // Gives -1, 0 or 1. Subtracting the unsigned values instead would wrap around whenever the
        // first one is smaller.
        return lpCIS->itemData1 < lpCIS->itemData2 ? -1 : lpCIS->itemData1 > lpCIS->itemData2;
    }
    void DeleteItem(LPDELETEITEMSTRUCT lpDIS) override { m_deleted.push_back(lpDIS->itemData); }
};

// Answers the keyboard questions of a list box that wants its keys.
class CKeyedList : public CListBox
{
public:
    // -1 asks the list box for its default handling, so a test that sets no answer gets ordinary
    // behaviour.
    int m_vkeyAnswer = -1;
    int m_charAnswer = -1;
    std::vector<std::pair<UINT, UINT>> m_vkeys; // key, caret
    std::vector<std::pair<UINT, UINT>> m_chars;

    int VKeyToItem(UINT nKey, UINT nIndex) override
    {
        m_vkeys.emplace_back(nKey, nIndex);
        return m_vkeyAnswer;
    }
    int CharToItem(UINT nKey, UINT nIndex) override
    {
        m_chars.emplace_back(nKey, nIndex);
        return m_charAnswer;
    }
};

class COwnerButton : public CButton
{
public:
    int m_draws = 0;
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        ++m_draws;
        // A stock brush belongs to the system, so there is nothing to delete here.
        FillRect(lpDIS->hDC, &lpDIS->rcItem, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
};

class CtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Replaces the real clock for the length of the test; TearDown puts it back.
        platform::UseTestClock(1000000);
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400,
                                      300, nullptr, nullptr));
    }
    // Controls local to the test body are already destroyed here. The parent goes next, then the
    // messages still queued are handled, and the real clock returns last.
    void TearDown() override
    {
        m_parent.DestroyWindow();
        platform::PumpMessages();
        platform::UseRealClock();
    }
    CWnd m_parent;
};

TEST_F(CtrlTest, ButtonWrappers)
{
    CButton check;
    ASSERT_TRUE(
        check.Create("Check", BS_AUTO3STATE | WS_VISIBLE, CRect(10, 10, 110, 30), &m_parent, 5));
    EXPECT_TRUE(check.IsKindOf(RUNTIME_CLASS(CButton)));
    EXPECT_EQ(check.GetCheck(), BST_UNCHECKED);
    check.SetCheck(BST_INDETERMINATE);
    EXPECT_EQ(check.GetCheck(), BST_INDETERMINATE);
    // Sets the pressed look without a click, so the check mark isn't changed; GetState reports it
    // as a separate bit.
    check.SetState(TRUE);
    EXPECT_TRUE(check.GetState() & BST_PUSHED);
    check.SetState(FALSE);
    // The mask leaves just the button type, as other style bits may be set beside it.
    EXPECT_EQ(check.GetButtonStyle() & BS_TYPEMASK, static_cast<UINT>(BS_AUTO3STATE));
    check.SetButtonStyle(BS_AUTOCHECKBOX);
    EXPECT_EQ(check.GetButtonStyle() & BS_TYPEMASK, static_cast<UINT>(BS_AUTOCHECKBOX));
    EXPECT_EQ(check.GetDlgCtrlID(), 5);
}

TEST_F(CtrlTest, OwnerDrawButtonDrawsThroughReflection)
{
    COwnerButton button;
    ASSERT_TRUE(button.Create("", BS_OWNERDRAW | WS_VISIBLE, CRect(10, 10, 70, 40), &m_parent, 6));
    // Forces the paint now; pumping then handles what is still queued before the results are read.
    button.UpdateWindow();
    platform::PumpMessages();
    // The exact number of paints isn't fixed, so one is enough.
    EXPECT_GT(button.m_draws, 0);
    // The button is 60 by 30 pixels, so this is its centre, and white can come from the brush in
    // DrawItem.
    EXPECT_EQ(platform::GetBackBufferPixel(button.m_hWnd, 30, 15), RGB(255, 255, 255));
}

TEST_F(CtrlTest, EditWrappers)
{
    CEdit edit;
    ASSERT_TRUE(edit.Create(ES_MULTILINE | ES_AUTOHSCROLL | WS_VISIBLE, CRect(10, 10, 210, 110),
                            &m_parent, 7));
    edit.SetWindowText("one\r\ntwo");
    EXPECT_EQ(edit.GetLineCount(), 2);
    // Three letters and the two characters of the line break put the start of the second line at
    // 5.
    EXPECT_EQ(edit.LineIndex(1), 5);
    // Takes a character index, not a line number: 5 lies in the second line, which has three
    // characters.
    EXPECT_EQ(edit.LineLength(5), 3);
    EXPECT_EQ(edit.LineFromChar(6), 1);
    char line[8] = {};
    EXPECT_EQ(edit.GetLine(1, line, sizeof line), 3);
    // GetLine doesn't terminate the text it copies, so the length has to be given.
    EXPECT_EQ(CString(line, 3), "two");
    edit.SetSel(5, 8);
    int start = 0;
    int end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 8);
    // TRUE makes the replacement undoable, which the Undo below depends on.
    edit.ReplaceSel("2", TRUE);
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, "one\r\n2");
    EXPECT_TRUE(edit.CanUndo());
    EXPECT_TRUE(edit.GetModify());
    edit.Undo();
    edit.GetWindowText(text);
    EXPECT_EQ(text, "one\r\ntwo");
    edit.SetLimitText(50);
    EXPECT_EQ(edit.GetLimitText(), 50u);
    edit.SetMargins(3, 4);
    // The left margin is in the low word and the right one in the high word.
    EXPECT_EQ(edit.GetMargins(), static_cast<DWORD>(MAKELONG(3, 4)));
    EXPECT_TRUE(edit.SetReadOnly(TRUE));
    EXPECT_TRUE(edit.GetStyle() & ES_READONLY);
}

TEST_F(CtrlTest, ListBoxWrappers)
{
    CListBox list;
    ASSERT_TRUE(
        list.Create(LBS_SORT | LBS_NOTIFY | WS_VISIBLE, CRect(10, 10, 160, 110), &m_parent, 8));
    list.AddString("pear");
    list.AddString("apple");
    // InsertString doesn't sort, even with LBS_SORT; -1 means the end, so the index is 2 after
    // apple and pear.
    EXPECT_EQ(list.InsertString(-1, "zzz"), 2);
    EXPECT_EQ(list.GetCount(), 3);
    CString s;
    list.GetText(0, s);
    EXPECT_EQ(s, "apple");
    // There is no item 9. The string still holds "apple" from the call before, so it must be
    // emptied, not left alone.
    list.GetText(9, s);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(list.SetCurSel(1), 1);
    EXPECT_EQ(list.GetCurSel(), 1);
    int marker = 0;
    list.SetItemDataPtr(1, &marker);
    EXPECT_EQ(list.GetItemDataPtr(1), &marker);
    // The search ignores case, and -1 starts it at the first item.
    EXPECT_EQ(list.FindStringExact(-1, "PEAR"), 1);
    EXPECT_EQ(list.SelectString(-1, "zz"), 2);
    // Returns the number of items left, not the index removed.
    EXPECT_EQ(list.DeleteString(0), 2);
    list.ResetContent();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(CtrlTest, OwnerDrawListBoxVirtualsThroughReflection)
{
    CDrawnList list;
    ASSERT_TRUE(list.Create(LBS_OWNERDRAWVARIABLE | LBS_NOINTEGRALHEIGHT | WS_VISIBLE,
                            CRect(10, 10, 110, 110), &m_parent, 9));
    // An owner-drawn list box without LBS_HASSTRINGS keeps the pointer itself as item data and
    // never reads text through it, so a colour can be passed in its place.
    list.AddString(reinterpret_cast<LPCTSTR>(static_cast<UINT_PTR>(RGB(255, 0, 0))));
    list.AddString(reinterpret_cast<LPCTSTR>(static_cast<UINT_PTR>(RGB(0, 0, 255))));
    // With variable heights each item is measured as it is added, once, and by its index.
    EXPECT_EQ(list.m_measured, (std::vector<UINT>{0, 1}));
    EXPECT_EQ(list.GetItemHeight(0), 18);
    list.UpdateWindow();
    platform::PumpMessages();
    EXPECT_FALSE(list.m_drawn.empty());
    // Rows 5 and 25 fall into the first and the second item, given the height of 18.
    EXPECT_EQ(platform::GetBackBufferPixel(list.m_hWnd, 20, 5), RGB(255, 0, 0));
    EXPECT_EQ(platform::GetBackBufferPixel(list.m_hWnd, 20, 25), RGB(0, 0, 255));
}

TEST_F(CtrlTest, SortedOwnerDrawListBoxComparesAndDeletesThroughReflection)
{
    CDrawnList list;
    ASSERT_TRUE(list.Create(LBS_OWNERDRAWFIXED | LBS_SORT | WS_VISIBLE, CRect(10, 10, 110, 110),
                            &m_parent, 9));
    // Added out of order, so the result 10, 20, 30 shows that CompareItem decided the place of
    // each item.
    for (const UINT_PTR data : {30, 10, 20})
        list.AddString(reinterpret_cast<LPCTSTR>(data));
    EXPECT_EQ(list.GetItemData(0), 10u);
    EXPECT_EQ(list.GetItemData(1), 20u);
    EXPECT_EQ(list.GetItemData(2), 30u);
    list.DeleteString(0);
    // Checked while the list still exists, as destroying it would delete the other two items as
    // well.
    ASSERT_EQ(list.m_deleted.size(), 1u);
    EXPECT_EQ(list.m_deleted[0], 10u);
}

TEST_F(CtrlTest, ListBoxKeysReachVKeyToItemThroughReflection)
{
    // What the list box does with the virtual's answer to VK_DOWN, from the first item.
    const std::pair<int, int> cases[] = {{-2, 0}, {-1, 1}, {2, 3}};
    // -2 says the key is fully handled, so the selection stays at 0. -1 asks for the default,
    // which moves down from 0 to 1. An index asks for the default on that item, so down from 2
    // arrives at 3.
    for (const auto& [answer, expectedSel] : cases) {
        // Names the answer under test in any failure message, since all cases share the same
        // lines.
        SCOPED_TRACE(answer);
        CKeyedList list;
        ASSERT_TRUE(list.Create(LBS_OWNERDRAWFIXED | LBS_WANTKEYBOARDINPUT | WS_VISIBLE,
                                CRect(10, 10, 110, 110), &m_parent, 12));
        for (const UINT_PTR data : {1, 2, 3, 4})
            list.AddString(reinterpret_cast<LPCTSTR>(data));
        list.SetCurSel(0);
        list.m_vkeyAnswer = answer;
        // The keystroke needs a focused window to go to.
        list.SetFocus();
        platform::SendTestKeyStroke(list.m_hWnd, VK_DOWN);
        platform::PumpMessages();
        // Exactly one question, asked with the caret position from before the key took effect.
        EXPECT_EQ(list.m_vkeys, (std::vector<std::pair<UINT, UINT>>{{VK_DOWN, 0}}));
        EXPECT_EQ(list.GetCurSel(), expectedSel);
    }
}

TEST_F(CtrlTest, ListBoxCharactersReachCharToItemThroughReflection)
{
    const std::pair<int, int> cases[] = {{2, 2}, {-1, 0}};
    // A character doesn't move the caret by itself, so the answer 2 selects item 2 directly,
    // unlike the arrow key above. With -1 the selection stays at 0.
    for (const auto& [answer, expectedSel] : cases) {
        SCOPED_TRACE(answer);
        CKeyedList list;
        ASSERT_TRUE(list.Create(LBS_OWNERDRAWFIXED | LBS_WANTKEYBOARDINPUT | WS_VISIBLE,
                                CRect(10, 10, 110, 110), &m_parent, 12));
        for (const UINT_PTR data : {1, 2, 3, 4})
            list.AddString(reinterpret_cast<LPCTSTR>(data));
        list.SetCurSel(0);
        list.m_charAnswer = answer;
        list.SetFocus();
        platform::SendTestText(list.m_hWnd, "x");
        platform::PumpMessages();
        EXPECT_EQ(list.m_chars, (std::vector<std::pair<UINT, UINT>>{{'x', 0}}));
        EXPECT_EQ(list.GetCurSel(), expectedSel);
    }
}

TEST_F(CtrlTest, ComboBoxWrappers)
{
    CComboBox combo;
    ASSERT_TRUE(combo.Create(CBS_DROPDOWN | WS_VISIBLE, CRect(10, 10, 160, 160), &m_parent, 10));
    combo.AddString("one");
    combo.AddString("two");
    EXPECT_EQ(combo.GetCount(), 2);
    // Choosing an item also copies its text into the edit part, which is what GetWindowText reads
    // next.
    EXPECT_EQ(combo.SetCurSel(1), 1);
    CString s;
    combo.GetWindowText(s);
    EXPECT_EQ(s, "two");
    combo.GetLBText(0, s);
    EXPECT_EQ(s, "one");
    EXPECT_TRUE(combo.SetEditSel(0, 2));
    // Start and end of the selection are packed into the low and the high word.
    EXPECT_EQ(combo.GetEditSel(), static_cast<DWORD>(MAKELONG(0, 2)));
    EXPECT_FALSE(combo.GetDroppedState());
    combo.ShowDropDown(TRUE);
    EXPECT_TRUE(combo.GetDroppedState());
    combo.ShowDropDown(FALSE);
    COMBOBOXINFO info{};
    // The size has to be filled in before the call, which uses it to recognise the structure.
    info.cbSize = sizeof info;
    EXPECT_TRUE(combo.GetComboBoxInfo(&info));
    // hwndItem is the edit field, a child window of its own.
    EXPECT_NE(info.hwndItem, combo.m_hWnd);
    // Finds by prefix and without regard to case, so T matches "two".
    EXPECT_EQ(combo.FindString(-1, "T"), 1);
}

TEST_F(CtrlTest, ScrollBarWrappers)
{
    CScrollBar bar;
    ASSERT_TRUE(bar.Create(SBS_HORZ | WS_VISIBLE, CRect(10, 10, 210, 27), &m_parent, 11));
    bar.SetScrollRange(0, 50);
    int lo = -1;
    int hi = -1;
    bar.GetScrollRange(&lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 50);
    SCROLLINFO si{};
    // Just the page is set, so the range 0 to 50 from above stays.
    si.fMask = SIF_PAGE;
    si.nPage = 11;
    EXPECT_TRUE(bar.SetScrollInfo(&si));
    // The highest position leaves a full page visible: 50 - 11 + 1 = 40.
    EXPECT_EQ(bar.GetScrollLimit(), 40);
    // Returns the previous position, 0. The requested 45 lies beyond the limit and ends up as 40.
    EXPECT_EQ(bar.SetScrollPos(45), 0);
    EXPECT_EQ(bar.GetScrollPos(), 40);
    EXPECT_TRUE(bar.GetScrollInfo(&si));
    EXPECT_EQ(si.nPage, 11u);
}

TEST_F(CtrlTest, StaticWrappers)
{
    CStatic label;
    ASSERT_TRUE(label.Create("text", SS_BITMAP | WS_VISIBLE, CRect(0, 0, 50, 50), &m_parent));
    EXPECT_EQ(label.GetBitmap(), nullptr);
    HDC screen = ::GetDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 4, 4);
    ::ReleaseDC(nullptr, screen);
    // Returns the bitmap shown before, which is null the first time.
    EXPECT_EQ(label.SetBitmap(bmp), nullptr);
    EXPECT_EQ(label.GetBitmap(), bmp);
    // The control doesn't own the bitmap, so it is taken out first and then deleted by the test.
    label.SetBitmap(nullptr);
    DeleteObject(bmp);
}

} // namespace
