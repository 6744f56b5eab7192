// A map's "Properties": its file on General, the summary fields that OK stores, and the dates
// and editing time on Statistics.

#include "../AppTestSupport.h"
#include "app/DocPropGeneralDlg.h"
#include "app/DocPropStatisticsDlg.h"
#include "app/DocPropertiesDlg.h"
#include "app/MindMapApp.h"
#include "document/MindMapDoc.h"
#include "res/ShellRes.h"

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// A clock that stands still, so the creation date on the Statistics page can be compared with an
// exact text.
int64_t DocPropertiesTestClock()
{
    return 1'700'000'000;
}

class DocPropertiesTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        m_app = std::make_unique<CMindMapApp>();
        // Set before the document is made, because a new map's creation date comes from this
        // clock.
        CSummaryInfo::SetClockForTesting(DocPropertiesTestClock);
        m_pDocument = std::make_unique<CMindMapDoc>();
    }
    // Takes things down in the reverse order of SetUp. The dialog holds a plain pointer to the
    // document and must go first. The clock is shared by all summaries, so it is put back for the
    // tests that follow.
    void TearDown() override
    {
        if (m_pDialog && m_pDialog->GetSafeHwnd())
            m_pDialog->DestroyWindow();
        m_pDialog.reset();
        m_pDocument.reset();
        CSummaryInfo::SetClockForTesting(nullptr);
        m_app.reset();
        ProfileTest::TearDown();
    }
    /// The dialog over the map, made as the command makes it but without its modal loop.
    void Open()
    {
        m_pDialog = std::make_unique<CDocPropertiesDlg>(m_pDocument.get());
        // In a helper, a failed ASSERT leaves only the helper; the calling test goes on after
        // Open.
        ASSERT_TRUE(m_pDialog->Create());
        m_pDialog->ShowWindow(SW_SHOW);
        platform::PumpMessages();
    }
    // Reads a control's text from the page with the given index: 0 is General, 1 the summary, 2
    // Statistics. A page that does not exist reads as empty text.
    std::string Text(int nPage, int nControl) const
    {
        CWnd* pPage = m_pDialog->GetPage(nPage);
        CString text;
        if (pPage)
            pPage->GetDlgItemText(nControl, text);
        return text.GetString();
    }

    // Members are destroyed from the last to the first, so even without the resets in TearDown the
    // dialog goes before its document, and the document before the application.
    std::unique_ptr<CMindMapApp> m_app;
    std::unique_ptr<CMindMapDoc> m_pDocument;
    std::unique_ptr<CDocPropertiesDlg> m_pDialog;
};

TEST_F(DocPropertiesTest, SizeAndEditingTimeTexts)
{
    // Kilobytes are bytes divided by 1024 and rounded down, so 1023 bytes show as 0KB. The last
    // size does not fit in 32 bits: 5000000000 / 1024 is 4882812.5, shown as 4882812.
    const struct
    {
        uint64_t nBytes;
        const char* pszText;
    } sizes[] = {
        {10240, "10KB (10240 bytes)"},
        {0, "0KB (0 bytes)"},
        {1023, "0KB (1023 bytes)"},
        {5'000'000'000ULL, "4882812KB (5000000000 bytes)"},
    };
    for (const auto& c : sizes)
        EXPECT_EQ(CDocPropGeneralDlg::SizeText(c.nBytes), c.pszText) << c.nBytes;
    // Seconds become whole minutes, rounded down: 119 gives 1 and 59 gives 0. Hours are not split
    // off, so 7200 shows as 120 minutes, and the word stays plural for 1.
    const struct
    {
        int64_t nSeconds;
        const char* pszText;
    } times[] = {{119, "1 minutes"}, {0, "0 minutes"}, {59, "0 minutes"}, {7200, "120 minutes"}};
    for (const auto& c : times)
        EXPECT_EQ(CDocPropStatisticsDlg::EditTimeText(c.nSeconds), c.pszText) << c.nSeconds;
}

TEST_F(DocPropertiesTest, ANeverSavedMapShowsAnEmptyGeneralPage)
{
    Open();
    for (int nControl :
         {IDC_DOCPROP_NAME, IDC_DOCPROP_TYPE, IDC_DOCPROP_LOCATION, IDC_DOCPROP_SIZE})
        EXPECT_EQ(Text(0, nControl), "") << nControl;
    // Three tabs, General first and shown; Ctrl+Tab walks them and stops at either end.
    CTabCtrl& tabs = m_pDialog->GetTabs();
    // Fatal on a mismatch, because the pages are used by index below.
    ASSERT_EQ(tabs.GetItemCount(), 3);
    EXPECT_EQ(tabs.GetCurSel(), 0);
    EXPECT_TRUE(m_pDialog->GetPage(0)->IsWindowVisible());
    EXPECT_FALSE(m_pDialog->GetPage(1)->IsWindowVisible());
    // From tab 0 the three steps lead to 1, 2 and again 2: the last one must not wrap round to the
    // first tab. The way back ends at 0 in the same manner.
    for (int nStep : {1, 1, 1})
        m_pDialog->StepTab(nStep);
    EXPECT_EQ(tabs.GetCurSel(), 2);
    EXPECT_TRUE(m_pDialog->GetPage(2)->IsWindowVisible());
    EXPECT_FALSE(m_pDialog->GetPage(0)->IsWindowVisible());
    for (int nStep : {-1, -1, -1})
        m_pDialog->StepTab(nStep);
    EXPECT_EQ(tabs.GetCurSel(), 0);
}

TEST_F(DocPropertiesTest, ASavedMapShowsItsFile)
{
    // The file really exists with 10240 bytes, as the page shows its size. Its content is no map,
    // which does not matter here because only the path is given to the document.
    const std::filesystem::path file = WriteFile("maps/Ideas.ndp", std::string(10240, 'x'));
    m_pDocument->SetPathName(file.string().c_str(), FALSE);
    Open();
    EXPECT_EQ(Text(0, IDC_DOCPROP_NAME), "Ideas.ndp");
    EXPECT_EQ(Text(0, IDC_DOCPROP_TYPE), "Tarnvale Nodara 2.0 document");
    EXPECT_EQ(Text(0, IDC_DOCPROP_LOCATION), file.parent_path().string());
    EXPECT_EQ(Text(0, IDC_DOCPROP_SIZE), "10KB (10240 bytes)");
}

TEST_F(DocPropertiesTest, OKStoresTheSummaryEditsAndStatisticsShowTheStoredValues)
{
    // The class is named because MFC documents have a title of their own; this one is the title in
    // the summary.
    m_pDocument->CSummaryInfo::SetTitle("Old title");
    m_pDocument->SetSubject("Subject");
    m_pDocument->SetComments("line one\r\nline two");
    m_pDocument->SetLastAuthor("bert");
    m_pDocument->SetRevisionNumber("7");
    m_pDocument->SetEditTime(119);
    m_pDocument->SetLastPrintedTime(0);
    Open();
    EXPECT_EQ(Text(1, IDC_DOCPROP_TITLE), "Old title");
    EXPECT_EQ(Text(1, IDC_DOCPROP_SUBJECT), "Subject");
    EXPECT_EQ(Text(1, IDC_DOCPROP_COMMENTS), "line one\r\nline two");
    EXPECT_EQ(Text(2, IDC_DOCPROP_LAST_SAVED_BY), "bert");
    EXPECT_EQ(Text(2, IDC_DOCPROP_REVISION), "7");
    EXPECT_EQ(Text(2, IDC_DOCPROP_EDITING_TIME), "1 minutes");
    EXPECT_EQ(Text(2, IDC_DOCPROP_CREATED),
              CDocPropStatisticsDlg::DateTimeText(DocPropertiesTestClock()).GetString());
    // Without this, two empty texts would satisfy the comparison above.
    EXPECT_NE(Text(2, IDC_DOCPROP_CREATED), "");
    EXPECT_EQ(Text(2, IDC_DOCPROP_PRINTED), ""); // never printed

    // An emptied title is stored as empty; each field goes to its own place.
    CWnd* pSummary = m_pDialog->GetPage(1);
    pSummary->SetDlgItemText(IDC_DOCPROP_TITLE, "");
    pSummary->SetDlgItemText(IDC_DOCPROP_MANAGER, "Manager");
    pSummary->SetDlgItemText(IDC_DOCPROP_KEYWORDS, "a, b");
    // Sent straight to the dialog, as a press of the OK button would be, since no modal loop is
    // running.
    m_pDialog->SendMessage(WM_COMMAND, IDOK);
    platform::PumpMessages();
    EXPECT_EQ(m_pDocument->CSummaryInfo::GetTitle(), "");
    EXPECT_EQ(m_pDocument->GetManager(), "Manager");
    EXPECT_EQ(m_pDocument->GetKeywords(), "a, b");
    // The fields that were not edited must come through OK unchanged: the subject as it was set,
    // the company still empty.
    EXPECT_EQ(m_pDocument->GetSubject(), "Subject");
    EXPECT_EQ(m_pDocument->GetCompany(), "");
}

TEST_F(DocPropertiesTest, CancelLeavesTheSummaryAlone)
{
    m_pDocument->CSummaryInfo::SetTitle("Kept");
    Open();
    // The edit stays in the control; only OK carries it to the document, so after Cancel the old
    // title must still be there.
    m_pDialog->GetPage(1)->SetDlgItemText(IDC_DOCPROP_TITLE, "Changed");
    m_pDialog->SendMessage(WM_COMMAND, IDCANCEL);
    platform::PumpMessages();
    EXPECT_EQ(m_pDocument->CSummaryInfo::GetTitle(), "Kept");
}

} // namespace
