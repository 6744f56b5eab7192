/*
 * Drives a time-of-day dialog and a return-aware edit control with window messages and checks
 * their fields, members and notices. The fixture owns a hidden parent window that records what its
 * children report, so a test can look at both sides of an exchange. Open sets the clock format and
 * builds the dialog on that parent; it has to run before Field, Enabled, Spin and Commit, which go
 * through the dialog pointer it fills. The edit control's test uses the parent alone and never
 * opens the dialog.
 */
#include "editing/EditReturn.h"
#include "res/TasksRes.h"
#include "tasks/TimePickDialog.h"
#include "tasks/TimePicker.h"

#include <afxwin.h>

#include <gtest/gtest.h>
#include <platform/LocaleTest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

/// A picker stand-in that counts the notices its children send.
class CTimePickTestParent : public CWnd
{
public:
    // Filled together with m_ids, so the same index in both vectors belongs to one notice, in
    // order of arrival.
    std::vector<UINT> m_messages;
    std::vector<WPARAM> m_ids;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMECHANGE || message == WM_NODARA_EDIT_TYPED
            || message == WM_NODARA_EDIT_COMMIT) {
            m_messages.push_back(message);
            m_ids.push_back(wParam);
        }
        // Recording does not swallow a message; the default handling still runs.
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

/// The fields on a 12-hour clock (the test locale's) or, with `b24Hour`, on a 24-hour one.
class TimePickTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_hPrevious = AfxGetResourceHandle();
        // Dialog templates are looked up in the module the resource handle names, here the test
        // executable. The previous handle goes back in TearDown.
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "picker", WS_POPUP, 0, 0, 400, 200,
                                      nullptr, nullptr));
    }
    void TearDown() override
    {
        // The child window goes before its parent. The pointer is null when a test never called
        // Open or has already reset the dialog.
        if (m_pDialog)
            m_pDialog->DestroyWindow();
        m_parent.DestroyWindow();
        // Null drops the value set by Open, so the 24-hour format does not leak into the next
        // test.
        platform::SetUserLocaleValue(LOCALE_STIMEFORMAT, nullptr);
        AfxSetResourceHandle(m_hPrevious);
    }
    CTimePickDialog& Open(bool b24Hour)
    {
        // The format is in place before the dialog is constructed, so the dialog meets it from its
        // first step on.
        platform::SetUserLocaleValue(LOCALE_STIMEFORMAT, b24Hour ? "HH:mm:ss" : nullptr);
        m_pDialog = std::make_unique<CTimePickDialog>(&m_parent);
        EXPECT_TRUE(m_pDialog->Create(&m_parent, nullptr));
        return *m_pDialog;
    }
    CString Field(UINT nId) const
    {
        CString text;
        m_pDialog->GetDlgItemText(static_cast<int>(nId), text);
        return text;
    }
    bool Enabled(UINT nId) const
    {
        return m_pDialog->GetDlgItem(static_cast<int>(nId))->IsWindowEnabled();
    }
    void Spin(UINT nSpin, int delta)
    {
        NMUPDOWN notice{};
        notice.hdr.hwndFrom = m_pDialog->GetDlgItem(static_cast<int>(nSpin))->GetSafeHwnd();
        notice.hdr.idFrom = nSpin;
        notice.hdr.code = UDN_DELTAPOS;
        notice.iDelta = delta;
        // Sent, not posted: the handler has finished when Spin returns, and the caller can check
        // at once.
        m_pDialog->SendMessage(WM_NOTIFY, nSpin, reinterpret_cast<LPARAM>(&notice));
    }
    /// Types the text into the field and commits it as Enter or the focus loss would.
    void Commit(UINT nId, const char* text)
    {
        // Setting the text already raises the edit's change notification, so the dialog may react
        // before the commit follows.
        m_pDialog->SetDlgItemText(static_cast<int>(nId), text);
        m_pDialog->SendMessage(WM_NODARA_EDIT_COMMIT, nId);
    }
    int TimeChanges() const
    {
        return static_cast<int>(
            std::count(m_parent.m_messages.begin(), m_parent.m_messages.end(), WM_TIMECHANGE));
    }

    HINSTANCE m_hPrevious = nullptr;
    CTimePickTestParent m_parent;
    std::unique_ptr<CTimePickDialog> m_pDialog;
};

TEST_F(TimePickTest, TwelveHourClockShowsAmAndPmAndGivesTheDayHourBack)
{
    CTimePickDialog& dialog = Open(false);
    ASSERT_TRUE(dialog.m_b12Hour);
    // 15 is shown as 15 - 12 = 3 with m_nAmPm 1, and GetHours adds the 12 again.
    dialog.SetTime("15", "30", "");
    EXPECT_EQ(Field(IDC_TIMEPICK_HOURS), "3");
    EXPECT_EQ(dialog.m_nAmPm, 1);
    EXPECT_EQ(dialog.GetHours(), "15");
    EXPECT_EQ(dialog.GetMinutes(), "30");
    // Hours 0 and 12 both show as "12"; only m_nAmPm tells them apart when the hour is read back.
    dialog.SetTime("0", "", "");
    EXPECT_EQ(Field(IDC_TIMEPICK_HOURS), "12");
    EXPECT_EQ(dialog.m_nAmPm, 0);
    EXPECT_EQ(dialog.GetHours(), "0");
    dialog.SetTime("12", "", "");
    EXPECT_EQ(Field(IDC_TIMEPICK_HOURS), "12");
    EXPECT_EQ(dialog.GetHours(), "12");
    // An empty hour stays empty and does not turn into 0.
    dialog.SetTime("", "", "");
    EXPECT_EQ(dialog.GetHours(), "");
}

TEST_F(TimePickTest, ClearingAFieldClearsTheFinerOnesAndDisablesThem)
{
    CTimePickDialog& dialog = Open(true);
    dialog.SetTime("10", "20", "30");
    EXPECT_TRUE(Enabled(IDC_TIMEPICK_MINUTES));
    EXPECT_TRUE(Enabled(IDC_TIMEPICK_SECONDS));
    // SetTime may have sent notices of its own, so the count is compared with a starting point and
    // not with zero.
    const int before = TimeChanges();
    // No commit follows: emptying a field takes effect on the change alone.
    dialog.SetDlgItemText(IDC_TIMEPICK_HOURS, "");
    EXPECT_EQ(dialog.m_strMinutes, "");
    EXPECT_EQ(dialog.m_strSeconds, "");
    EXPECT_EQ(Field(IDC_TIMEPICK_MINUTES), "");
    EXPECT_FALSE(Enabled(IDC_TIMEPICK_MINUTES));
    EXPECT_FALSE(Enabled(IDC_TIMEPICK_SECONDS));
    EXPECT_GT(TimeChanges(), before);

    // Going from empty to a value is also taken at once, and enables just the next finer field.
    dialog.SetDlgItemText(IDC_TIMEPICK_HOURS, "4");
    EXPECT_EQ(dialog.m_strHours, "4");
    EXPECT_TRUE(Enabled(IDC_TIMEPICK_MINUTES));
    EXPECT_FALSE(Enabled(IDC_TIMEPICK_SECONDS));
    dialog.SetDlgItemText(IDC_TIMEPICK_MINUTES, "5");
    EXPECT_TRUE(Enabled(IDC_TIMEPICK_SECONDS));
    // A change between two given values waits for the commit.
    dialog.SetDlgItemText(IDC_TIMEPICK_MINUTES, "7");
    EXPECT_EQ(dialog.m_strMinutes, "5");
}

TEST_F(TimePickTest, CommittedValuesAreClampedToTheirField)
{
    CTimePickDialog& dialog = Open(true);
    dialog.SetTime("10", "", "");
    // Minutes and seconds end at 59 and the hours of this clock at 23, so 75 becomes 59 and 31
    // becomes 23.
    Commit(IDC_TIMEPICK_MINUTES, "75");
    EXPECT_EQ(Field(IDC_TIMEPICK_MINUTES), "59");
    EXPECT_EQ(dialog.GetMinutes(), "59");
    Commit(IDC_TIMEPICK_HOURS, "31");
    EXPECT_EQ(dialog.GetHours(), "23");
    Commit(IDC_TIMEPICK_SECONDS, "7");
    EXPECT_EQ(dialog.m_strSeconds, "7");
    // An emptied hours field clears the time below it.
    Commit(IDC_TIMEPICK_HOURS, "");
    EXPECT_EQ(dialog.m_strHours, "");
    EXPECT_EQ(dialog.m_strMinutes, "");
    EXPECT_EQ(dialog.m_strSeconds, "");
}

TEST_F(TimePickTest, TheArrowsWrapAroundTheClock)
{
    // A spun field wraps without carrying into its neighbour: 58 minutes and 3 more are 61, which
    // shows as 1.
    const struct
    {
        bool b24Hour;
        UINT spin;
        const char* hours;
        int amPm;
        const char* start; // of the spun field
        int delta;
        const char* result;
        int resultAmPm;
    } cases[] = {
        {true, IDC_TIMEPICK_SECONDS_SPIN, "1", 0, "0", -1, "59", 0},
        {true, IDC_TIMEPICK_SECONDS_SPIN, "1", 0, "59", 1, "0", 0},
        {true, IDC_TIMEPICK_MINUTES_SPIN, "1", 0, "58", 3, "1", 0},
        {true, IDC_TIMEPICK_HOURS_SPIN, "23", 0, "23", 1, "0", 0},
        {true, IDC_TIMEPICK_HOURS_SPIN, "0", 0, "0", -1, "23", 0},
        {false, IDC_TIMEPICK_HOURS_SPIN, "12", 0, "12", 1, "1", 1},
        {false, IDC_TIMEPICK_HOURS_SPIN, "11", 0, "11", 1, "12", 0},
        {false, IDC_TIMEPICK_HOURS_SPIN, "1", 1, "1", -1, "12", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " by " << c.delta);
        CTimePickDialog& dialog = Open(c.b24Hour);
        dialog.SetTime("", "", "");
        // The members are written directly, so the start state is reached without change notices
        // from the controls.
        dialog.m_strHours = c.hours;
        dialog.m_nAmPm = c.amPm;
        CString* pField = c.spin == IDC_TIMEPICK_SECONDS_SPIN   ? &dialog.m_strSeconds
                          : c.spin == IDC_TIMEPICK_MINUTES_SPIN ? &dialog.m_strMinutes
                                                                : &dialog.m_strHours;
        // Comes before the start value, because pField may point at the minutes and must then win.
        dialog.m_strMinutes = "0";
        *pField = c.start;
        Spin(c.spin, c.delta);
        EXPECT_EQ(*pField, c.result);
        EXPECT_EQ(dialog.m_nAmPm, c.resultAmPm);
        m_pDialog->DestroyWindow();
        // Leaves a null pointer, so TearDown does not destroy the last case's window a second
        // time.
        m_pDialog.reset();
    }
}

TEST_F(TimePickTest, TheReturnAwareEditReportsTypingAndCommits)
{
    CEditReturn edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &m_parent, 77));
    edit.SendMessage(WM_KEYUP, 'A');
    edit.SendMessage(WM_KEYUP, VK_SHIFT); // no text key
    edit.SendMessage(WM_KEYUP, VK_RETURN);
    edit.SendMessage(WM_KILLFOCUS);
    // Shift adds nothing, while Return reports typing as well as a commit; four messages therefore
    // give four notices.
    const std::vector<UINT> expected = {WM_NODARA_EDIT_TYPED, WM_NODARA_EDIT_TYPED,
                                        WM_NODARA_EDIT_COMMIT, WM_NODARA_EDIT_COMMIT};
    EXPECT_EQ(m_parent.m_messages, expected);
    // The notices carry the control id, 77, in wParam, which lets one parent tell several edits
    // apart.
    EXPECT_EQ(m_parent.m_ids, std::vector<WPARAM>(4, 77));
    edit.DestroyWindow();
}

} // namespace
