/*
 * Drives a CCheckListBox with synthetic clicks and key strokes and reads back its checks,
 * selection, notifications and painted pixels. The fixture puts a list with control id 7 on a
 * visible parent, which logs the id of a list whenever it reports a check change. The tests send
 * input, pump messages so that it takes effect, and then compare the list's state with the
 * parent's log. The sorting test adds a second list of its own, with id 8, on the same parent.
 */
#include <afxchecklistbox.h>
#include <afxwin.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <string>
#include <vector>

namespace {

/// Records the check changes its lists tell it of.
class CCheckListParent : public CWnd
{
public:
    std::vector<int> m_changes; // the lists' control ids

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // WM_COMMAND carries the notification code in the high word and the control id in the low
        // word. Other codes go unrecorded, so a click that merely selects leaves the log as it
        // was.
        if (HIWORD(wParam) == CLBN_CHKCHANGE)
            m_changes.push_back(LOWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
};

class CheckListBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::UseTestClock(1000000);
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400,
                                      300, nullptr, nullptr));
        // LBS_NOTIFY makes the list report to its parent, and the 7 is the id the tests expect in
        // m_changes.
        ASSERT_TRUE(m_list.Create(LBS_NOTIFY | WS_VISIBLE | WS_VSCROLL, CRect(10, 10, 210, 110),
                                  &m_parent, 7));
    }
    void TearDown() override
    {
        m_list.DestroyWindow();
        m_parent.DestroyWindow();
        platform::PumpMessages();
        platform::UseRealClock();
    }
    // Gives a client point at the caller's x and half way down the entry: one spanning y 16 to 32
    // yields y 24.
    POINT ItemPoint(int nIndex, int x)
    {
        CRect item;
        m_list.GetItemRect(nIndex, &item);
        return POINT{x, item.top + item.Height() / 2};
    }

    CCheckListParent m_parent;
    CCheckListBox m_list;
};

// Sorted entries keep the item data and check given them wherever sorting puts them, also
// after an entry before them goes.
TEST_F(CheckListBoxTest, SortedEntriesKeepTheirDataAndCheck)
{
    CCheckListBox sorted;
    ASSERT_TRUE(sorted.Create(LBS_SORT | WS_VISIBLE, CRect(220, 10, 390, 110), &m_parent, 8));
    // Added out of order, so later insertions move earlier entries and a check tied to an index
    // would end up on the wrong text.
    const struct
    {
        const char* text;
        DWORD_PTR data;
        int check;
    } entries[] = {{"Gamma", 3, 1}, {"Alpha", 1, 0}, {"Beta", 2, 1}};
    for (const auto& entry : entries) {
        // The index returned is the place after sorting: 0 for Gamma, 0 for Alpha, then 1 for
        // Beta. Data and check must go there, not to the loop's position.
        const int nIndex = sorted.AddString(entry.text);
        ASSERT_GE(nIndex, 0);
        sorted.SetItemData(nIndex, entry.data);
        sorted.SetCheck(nIndex, entry.check);
    }
    const auto listed = [&sorted] {
        std::vector<std::string> seen;
        for (int i = 0; i < sorted.GetCount(); ++i) {
            CString text;
            sorted.GetText(i, text);
            seen.push_back(std::string(text.GetString()) + " "
                           + std::to_string(sorted.GetItemData(i)) + " "
                           + std::to_string(sorted.GetCheck(i)));
        }
        return seen;
    };
    EXPECT_EQ(listed(), (std::vector<std::string>{"Alpha 1 0", "Beta 2 1", "Gamma 3 1"}));
    sorted.DeleteString(0);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Beta 2 1", "Gamma 3 1"}));
    // Entries 0 and 1 remain. Reading the check of entry 5 gives 0, and the list must still answer
    // after the attempt to set it.
    EXPECT_EQ(sorted.GetCheck(5), 0) << "out of range";
    sorted.SetCheck(5, 1);
    // Neither style was passed to Create; the list has to add both itself.
    EXPECT_TRUE(sorted.GetStyle() & LBS_OWNERDRAWFIXED);
    EXPECT_TRUE(sorted.GetStyle() & LBS_HASSTRINGS);
    sorted.DestroyWindow();
}

// A click on an entry's box or the space bar toggles it and tells the parent; a click on the
// text only selects the entry.
TEST_F(CheckListBoxTest, TheBoxAndTheSpaceBarToggleAnEntry)
{
    m_list.AddString("One");
    m_list.AddString("Two");
    platform::PumpMessages();
    const POINT box = ItemPoint(1, 6);
    platform::SendTestClick(m_list.m_hWnd, platform::TestButton::Left, box.x, box.y);
    platform::PumpMessages();
    EXPECT_EQ(m_list.GetCheck(1), 1);
    EXPECT_EQ(m_list.GetCheck(0), 0);
    EXPECT_EQ(m_parent.m_changes, std::vector<int>{7});

    const POINT text = ItemPoint(1, 100);
    platform::SendTestClick(m_list.m_hWnd, platform::TestButton::Left, text.x, text.y);
    platform::PumpMessages();
    EXPECT_EQ(m_list.GetCheck(1), 1);
    EXPECT_EQ(m_list.GetCurSel(), 1);
    EXPECT_EQ(m_parent.m_changes.size(), 1u);

    // The earlier clicks left entry 1 selected, so the space bar acts on it: its check goes from 1
    // to 0 and a second 7 is logged.
    m_list.SetFocus();
    platform::SendTestKeyStroke(m_list.m_hWnd, VK_SPACE);
    platform::PumpMessages();
    EXPECT_EQ(m_list.GetCheck(1), 0);
    EXPECT_EQ(m_parent.m_changes, (std::vector<int>{7, 7}));
}

// The box of a checked entry shows its mark; a clear one shows none.
TEST_F(CheckListBoxTest, TheBoxShowsTheCheck)
{
    m_list.AddString("Checked");
    m_list.AddString("Clear");
    m_list.SetCheck(0, 1);
    // Paints the pending changes now, so the pixels read below show the checks just set.
    m_list.UpdateWindow();
    platform::PumpMessages();
    const auto darkPixels = [this](int nIndex) {
        CRect item;
        m_list.GetItemRect(nIndex, &item);
        int count = 0;
        // Inside the box, clear of its frame.
        for (int y = item.top + 4; y < item.bottom - 4; ++y)
            for (int x = 5; x < 13; ++x) {
                const COLORREF colour = platform::GetBackBufferPixel(m_list.m_hWnd, x, y);
                count += colour != CLR_INVALID && GetRValue(colour) < 128 && GetGValue(colour) < 128
                         && GetBValue(colour) < 128;
            }
        return count;
    };
    EXPECT_GT(darkPixels(0), 3);
    EXPECT_EQ(darkPixels(1), 0);
}

} // namespace
