/*
 * Checks that hours and days typed into the calendar options are converted, range-checked and
 * stored in the right place. Hours are typed as decimal numbers but kept as minutes, so that
 * conversion is tested first without any window. The fixture's tests then drive real dialogs: text
 * goes into the controls, Commit writes it to the project if one is set and otherwise to the
 * profile, and the stored values are read back. The last test opens the whole options sheet,
 * switches tabs with a hand-built notification and saves a picture of the result.
 */
#include "../AppTestSupport.h"
#include "app/MindMapApp.h"
#include "res/TasksRes.h"
#include "tasks/CalendarOptionsDlg.h"

#include <NdBase/ProjectBase.h>

#include <gtest/gtest.h>

namespace {

TEST(CalendarOptions, HoursReadWithEitherDecimalMark)
{
    const struct
    {
        const char* text;
        const char* separator;
        // Minutes are rounded, not cut: 8.333 * 60 is 499.98 and must give 500. A comma is read
        // even when the separator is a point, and text without a number counts as 0.
        int minutes;
    } cases[] = {
        {"7,5", ",", 450}, {"7.5", ".", 450}, {"7,5", ".", 450}, {"8.333", ".", 500},
        {"8", ",", 480},   {"abc", ",", 0},   {"7'5", "'", 450},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CCalendarOptionsDlg::HoursToMinutes(
                      CCalendarOptionsDlg::ParseHours(c.text, c.separator)),
                  c.minutes)
            << c.text << " with " << c.separator;
    // Both decimals stay even when they are zero, so 2400 minutes show as 40.00.
    EXPECT_EQ(CCalendarOptionsDlg::FormatHours(450, ","), "7,50");
    EXPECT_EQ(CCalendarOptionsDlg::FormatHours(2400, "."), "40.00");
}

class CalendarOptionsPageTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        m_app.SetRegistryKey("Tarnvale");
        m_app.SetAppRegEntry("Nodara 2.0 QX");
        m_hPrevious = AfxGetResourceHandle();
        // Dialog templates and strings are looked up through this handle, so it must point at the
        // test executable before any page is created.
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
        // The page lives in the Options sheet.
        ASSERT_TRUE(m_sheet.CreateEx(0, AfxRegisterWndClass(0), "sheet", WS_POPUP, 0, 0, 500, 400,
                                     nullptr, nullptr));
    }
    void TearDown() override
    {
        // The window goes first, while the resource handle it was created under is still set; the
        // base class is torn down last, mirroring SetUp.
        m_sheet.DestroyWindow();
        AfxSetResourceHandle(m_hPrevious);
        ProfileTest::TearDown();
    }
    /// The page over the profile with the three fields typed in, committed.
    void CommitTyped(const char* day, const char* week, const char* month)
    {
        CCalendarOptionsDlg page(&m_sheet, IDD_CALENDAR_OPTIONS_PAGE);
        ASSERT_TRUE(page.Create());
        page.SetDlgItemText(IDC_CALOPT_HOURS_DAY, day);
        page.SetDlgItemText(IDC_CALOPT_HOURS_WEEK, week);
        page.SetDlgItemText(IDC_CALOPT_DAYS_MONTH, month);
        page.Commit();
        page.DestroyWindow();
    }
    int Stored(const char* entry)
    {
        // The default of -1 marks an entry that was never written. GetProfileInt returns it as
        // unsigned, and the cast makes it -1 again.
        return static_cast<int>(m_app.GetProfileInt("Project", entry, -1));
    }

    CMindMapApp m_app;
    CWnd m_sheet;
    HINSTANCE m_hPrevious = nullptr;
};

TEST_F(CalendarOptionsPageTest, ThePageShowsAndStoresTheDefaultsForNewDocuments)
{
    // Only the day length is stored, so the week and month fields below must come from the
    // defaults: 2400 minutes (40 hours) and 20 days.
    m_app.WriteProfileInt("Project", "WorkingTimePerDay", 450);
    CCalendarOptionsDlg page(&m_sheet, IDD_CALENDAR_OPTIONS_PAGE);
    ASSERT_TRUE(page.Create());
    CString text;
    page.GetDlgItemText(IDC_CALOPT_HOURS_DAY, text);
    // The expected text is built with the page's own decimal mark, so the check holds under any
    // user locale.
    EXPECT_EQ(text, CCalendarOptionsDlg::FormatHours(450, page.m_strDecimal));
    page.GetDlgItemText(IDC_CALOPT_HOURS_WEEK, text);
    EXPECT_EQ(text, CCalendarOptionsDlg::FormatHours(2400, page.m_strDecimal));
    EXPECT_EQ(page.GetDlgItemInt(IDC_CALOPT_DAYS_MONTH), 20u);
    page.DestroyWindow();

    // The two marks are mixed on purpose: 8.333 hours round to 500 minutes and 37,5 hours are
    // 2250, whatever the locale's mark is.
    CommitTyped("8.333", "37,5", "22");
    EXPECT_EQ(Stored("WorkingTimePerDay"), 500);
    EXPECT_EQ(Stored("WorkingTimePerWeek"), 2250);
    EXPECT_EQ(Stored("WorkingDaysPerMonth"), 22);

    // Out of range: each keeps what was stored, the others are taken.
    CommitTyped("25", "40", "150");
    EXPECT_EQ(Stored("WorkingTimePerDay"), 500);
    EXPECT_EQ(Stored("WorkingTimePerWeek"), 2400);
    EXPECT_EQ(Stored("WorkingDaysPerMonth"), 22);
}

TEST_F(CalendarOptionsPageTest, AProjectsValuesGoToTheProjectNotTheProfile)
{
    CProjectBase project;
    project.SetWorkingDaysPerMonth(18);
    CCalendarOptionsDlg dialog(nullptr, IDD_CALENDAR_OPTIONS);
    // Project and title are set before Create because the heading and fields are checked right
    // after it. The project is declared before the dialog and so outlives the pointer held here.
    dialog.m_pProject = &project;
    dialog.m_strDocumentTitle = "Plan.ndp*";
    ASSERT_TRUE(dialog.Create());
    CString heading;
    dialog.GetDlgItemText(IDC_CALOPT_HEADING, heading);
    // The trailing asterisk of the document title is left out of the heading.
    EXPECT_EQ(heading, "Calendar options for 'Plan.ndp'");
    EXPECT_EQ(dialog.GetDlgItemInt(IDC_CALOPT_DAYS_MONTH), 18u);
    dialog.SetDlgItemText(IDC_CALOPT_DAYS_MONTH, "21");
    dialog.Commit();
    EXPECT_EQ(project.GetWorkingDaysPerMonth(), 21);
    // Still -1: committing to a project must not create a profile entry, or the defaults for new
    // documents would change with it.
    EXPECT_EQ(Stored("WorkingDaysPerMonth"), -1);
    dialog.DestroyWindow();
}

TEST_F(CalendarOptionsPageTest, ValidationNamesTheFirstFieldOutOfRange)
{
    CCalendarOptionsDlg page(&m_sheet, IDD_CALENDAR_OPTIONS_PAGE);
    ASSERT_TRUE(page.Create());
    EXPECT_TRUE(page.Validate());
    EXPECT_TRUE(m_messages.empty());
    // A week has only 168 hours, so 200 cannot be valid. The untouched defaults passed just before
    // without a message.
    page.SetDlgItemText(IDC_CALOPT_HOURS_WEEK, "200");
    EXPECT_FALSE(page.Validate());
    EXPECT_EQ(m_messages, std::vector<std::string>{"The value entered is not valid."});
    page.DestroyWindow();
}

} // namespace

#include "app/OptionsDlg.h"
#include "res/resource.h"

#include <platform/WindowTest.h>

#include <cstdlib>
#include <filesystem>

namespace {

TEST_F(CalendarOptionsPageTest, TheOptionsSheetShowsThePageOnItsThirdTab)
{
    COptionsDlg sheet;
    ASSERT_TRUE(sheet.Create(IDD_OPTIONS, nullptr));
    auto* pTabs = static_cast<CTabCtrl*>(sheet.GetDlgItem(IDC_OPTIONS_TABS));
    ASSERT_NE(pTabs, nullptr);
    ASSERT_EQ(pTabs->GetItemCount(), 3);
    char label[64] = {};
    TCITEM item{};
    item.mask = TCIF_TEXT;
    // GetItem copies the label into the caller's buffer, so both the pointer and the size must be
    // set beforehand.
    item.pszText = label;
    item.cchTextMax = sizeof label;
    pTabs->GetItem(2, &item);
    EXPECT_STREQ(label, "Project Management");

    pTabs->SetCurSel(2);
    // SetCurSel changes the selected tab without sending TCN_SELCHANGE, so the sheet would not
    // swap pages unless the notification is sent by hand.
    NMHDR notice{pTabs->m_hWnd, static_cast<UINT_PTR>(IDC_OPTIONS_TABS), TCN_SELCHANGE};
    sheet.SendMessage(WM_NOTIFY, IDC_OPTIONS_TABS, reinterpret_cast<LPARAM>(&notice));
    CWnd* pDayEdit = nullptr;
    // Looks for a child whose own visible style is set and which contains the day field. The style
    // bit does not depend on the sheet being shown, which happens only further down.
    for (CWnd* pChild = sheet.GetWindow(GW_CHILD); pChild && !pDayEdit;
         pChild = pChild->GetWindow(GW_HWNDNEXT))
        if (pChild->GetStyle() & WS_VISIBLE)
            pDayEdit = pChild->GetDlgItem(IDC_CALOPT_HOURS_DAY);
    ASSERT_NE(pDayEdit, nullptr); // the visible page is the calendar page
    EXPECT_FALSE(pDayEdit->GetParent()->GetDlgItem(IDC_CALOPT_HELP)->GetStyle() & WS_VISIBLE);

    sheet.ShowWindow(SW_SHOWNOACTIVATE);
    // Forces the sheet and its children to paint at once, so the saved picture is not taken of
    // windows still waiting to be drawn.
    sheet.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    platform::PumpMessages();
    // When the variable is set, the picture goes to that folder; otherwise it goes to the test's
    // own directory.
    const char* pszKeep = std::getenv("NODARA_KEEP_IMAGES");
    const std::string image =
        (pszKeep ? std::filesystem::path(pszKeep) : m_dir) / "options-project.png";
    EXPECT_TRUE(platform::SaveWindowImage(sheet.m_hWnd, image.c_str()));
    sheet.DestroyWindow();
}

} // namespace
