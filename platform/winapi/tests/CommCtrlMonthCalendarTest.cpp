#include "CommCtrlTest.h"

using commctrltest::CommCtrlTest;

namespace {

class MonthCalendarTest : public CommCtrlTest
{
protected:
    void SetUp() override
    {
        CommCtrlTest::SetUp();
        m_cal = Create(MONTHCAL_CLASSA, 0, 0, 0, 10, 10, 41);
        RECT need{};
        ASSERT_TRUE(SendMessageA(m_cal, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&need)));
        MoveWindow(m_cal, 10, 10, need.right, need.bottom, TRUE);
        SYSTEMTIME day = Date(2024, 2, 15);
        ASSERT_TRUE(SendMessageA(m_cal, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&day)));
        m_answer = [this](NMHDR* hdr) -> LRESULT {
            if (hdr->code == MCN_SELCHANGE || hdr->code == MCN_SELECT)
                m_days.push_back(reinterpret_cast<NMSELCHANGE*>(hdr)->stSelStart);
            return 0;
        };
        Pump();
    }
    static SYSTEMTIME Date(int y, int m, int d)
    {
        SYSTEMTIME t{};
        t.wYear = static_cast<WORD>(y);
        t.wMonth = static_cast<WORD>(m);
        t.wDay = static_cast<WORD>(d);
        return t;
    }
    SYSTEMTIME Selected()
    {
        SYSTEMTIME t{};
        SendMessageA(m_cal, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&t));
        return t;
    }
    /// The selected day's cell, found by its highlight.
    RECT SelectedCell()
    {
        RECT rc{};
        GetClientRect(m_cal, &rc);
        RECT cell = {rc.right, rc.bottom, -1, -1};
        const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
        // Rows of the title band may share the colour; a day's cell is narrow.
        for (int y = 0; y < rc.bottom; ++y) {
            int first = -1, last = -1;
            for (int x = 0; x < rc.right; ++x)
                if (platform::GetBackBufferPixel(m_cal, x, y) == highlight) {
                    first = first < 0 ? x : first;
                    last = x;
                }
            if (first < 0 || last - first > rc.right / 4)
                continue;
            cell = {std::min<LONG>(cell.left, first), std::min<LONG>(cell.top, y),
                    std::max<LONG>(cell.right, last + 1), std::max<LONG>(cell.bottom, y + 1)};
        }
        return cell;
    }

    HWND m_cal = nullptr;
    std::vector<SYSTEMTIME> m_days;
};

TEST_F(MonthCalendarTest, ClickingADaySelectsItAndTellsTheParent)
{
    const RECT cell = SelectedCell();
    ASSERT_LT(cell.left, cell.right);
    const int w = cell.right - cell.left;
    platform::SendTestClick(m_cal, platform::TestButton::Left, cell.left + w + w / 2,
                            (cell.top + cell.bottom) / 2);
    Pump();
    EXPECT_EQ(Codes(), (std::vector<UINT>{MCN_SELCHANGE, MCN_SELECT}));
    ASSERT_EQ(m_days.size(), 2u);
    EXPECT_EQ(m_days[0].wDay, 16);
    EXPECT_EQ(m_days[0].wDayOfWeek, 5); // a Friday
    EXPECT_EQ(Selected().wDay, 16);
    const RECT moved = SelectedCell();
    EXPECT_EQ(moved.left, cell.left + w);

    // Clicking the selected day again selects without a change.
    m_notes.clear();
    platform::SendTestClick(m_cal, platform::TestButton::Left, moved.left + 2, moved.top + 2);
    Pump();
    EXPECT_EQ(Codes(), (std::vector<UINT>{MCN_SELECT}));
}

TEST_F(MonthCalendarTest, KeysMoveTheSelectionAcrossMonthsWithinTheRange)
{
    SetFocus(m_cal);
    struct Step
    {
        int vk;
        int month;
        int day;
    };
    const Step steps[] = {{VK_DOWN, 2, 22}, {VK_DOWN, 2, 29}, {VK_RIGHT, 3, 1},
                          {VK_PRIOR, 2, 1}, {VK_LEFT, 1, 31}, {VK_NEXT, 2, 29}};
    for (const Step& s : steps) {
        platform::SendTestKeyStroke(m_cal, s.vk);
        Pump();
        EXPECT_EQ(Selected().wMonth, s.month) << s.vk;
        EXPECT_EQ(Selected().wDay, s.day) << s.vk;
    }
    EXPECT_EQ(CountOf(MCN_SELCHANGE), 6);
    EXPECT_EQ(CountOf(MCN_SELECT), 0);

    SYSTEMTIME range[2] = {Date(2024, 2, 10), Date(2024, 3, 5)};
    ASSERT_TRUE(
        SendMessageA(m_cal, MCM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range)));
    platform::SendTestKeyStroke(m_cal, VK_NEXT); // 29 March is past the maximum
    Pump();
    EXPECT_EQ(Selected().wDay, 29);
    SYSTEMTIME outside = Date(2024, 4, 1);
    EXPECT_FALSE(SendMessageA(m_cal, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&outside)));
    SYSTEMTIME bad = Date(2023, 2, 29);
    EXPECT_FALSE(SendMessageA(m_cal, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&bad)));
    EXPECT_FALSE(SendMessageA(m_cal, MCM_GETCURSEL, 0, 0));
    SYSTEMTIME out[2]{};
    EXPECT_EQ(SendMessageA(m_cal, MCM_GETRANGE, 0, reinterpret_cast<LPARAM>(out)),
              GDTR_MIN | GDTR_MAX);
    EXPECT_EQ(out[0].wDay, 10);
}

} // namespace
