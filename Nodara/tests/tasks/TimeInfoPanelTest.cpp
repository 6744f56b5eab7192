/*
 * Drives the panel and its three pages much as a user would and checks what reaches the map, the
 * undo list and the controls. The base fixture builds a map and a visible panel, and two derived
 * fixtures switch that map to task or project management and select branches before the test body
 * runs. Choices travel as window messages or direct handler calls, so their effect is complete
 * when the helper returns and can be read back from the nodes at once. Questions and warnings go
 * to overrides that record the id and return a preset answer, so no dialog blocks a run. Values
 * set directly on the map bypass the panel and need an update or refresh before the controls are
 * read.
 */
#include "tasks/TimeInfoPanel.h"

#include "../document/TestMap.h"
#include "res/OutlineRes.h"
#include "res/TasksRes.h"
#include "tasks/DurationFormatter.h"
#include "tasks/TimeTypeDaily.h"
#include "tasks/TimeTypeDate.h"
#include "tasks/TimeTypeProjectManagement.h"
#include "tasks/TimeTypeTaskManagement.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/TimeInfo.h>
#include <NdBase/TimeStd.h>
#include <NdBase/TimeTask.h>

#include <afxwin.h>

#include <gtest/gtest.h>
#include <platform/LocaleTest.h>
#include <platform/WindowTest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

/// The panel on the test's map, with its questions answered by the test.
class TimeInfoPanelUnderTest : public CTimeInfoPanel
{
public:
    // Not owned. Null stands for "no map open", which the panel must also be able to show.
    CMindMapDoc* m_pMap = nullptr;
    // Both answers refuse by default, so a test has to opt in before a change that asks first can
    // go through.
    int m_nWarningAnswer = IDCANCEL;
    int m_nQuestionAnswer = IDNO;
    // Ids are appended in the order they were asked and are not cleared between steps. Comparing
    // with a one-element list therefore also proves that nothing was asked earlier in the test.
    std::vector<UINT> m_warnings;
    std::vector<UINT> m_questions;

    CMindMapDoc* GetActiveMap() override { return m_pMap; }
    int Ask(UINT nText, UINT) override
    {
        m_questions.push_back(nText);
        return m_nQuestionAnswer;
    }
    /// Stands in for the user's edit in the task information dialog.
    std::function<void()> m_resourcesEdit;
    // Returns IDOK whether or not an edit ran, so the page cannot take the return value as a sign
    // that something changed.
    INT_PTR ShowResourcesDialog(CMindMapDoc*) override
    {
        if (m_resourcesEdit)
            m_resourcesEdit();
        return IDOK;
    }

protected:
    int ShowWarning(UINT nTemplate) override
    {
        m_warnings.push_back(nTemplate);
        return m_nWarningAnswer;
    }
};

/// A map of three main topics beside the panel.
class TimeInfoPanelTest : public doctest::DocumentTest
{
protected:
    TimeInfoPanelTest()
        : m_pDocument(doctest::NewDocument())
    {
        // MFC loads dialog templates and strings through this handle. It has to point at the test
        // executable before the panel is created, and the old value is kept for the destructor.
        m_hPrevious = AfxGetResourceHandle();
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
        doctest::BuildMap(*m_pDocument, 3, 0);
        auto* pRoot = dynamic_cast<CBaseNode*>(m_pDocument->GetDocumentNode());
        for (CBaseNode* pMain : pRoot->GetSubNodes())
            m_mains.push_back(pMain);
        // Set before the window is created, so a call to GetActiveMap during creation already
        // finds the document.
        m_panel.m_pMap = m_pDocument.get();
        // WS_VISIBLE matters: IsWindowVisible reports a child as visible only if its parents are
        // too, so under a hidden panel every page check would read false.
        m_panel.CreateEx(0, AfxRegisterWndClass(0), "Task Info", WS_POPUP | WS_VISIBLE, 0, 0, 240,
                         480, nullptr, nullptr);
    }
    ~TimeInfoPanelTest() override
    {
        // The window goes while the panel object, the document and the resource handle are still
        // in place. Only after this body do the members fall, in reverse order of declaration.
        m_panel.DestroyWindow();
        AfxSetResourceHandle(m_hPrevious);
    }
    // The name decides which class is created, while TType only decides the pointer handed back. A
    // caller that needs no special members can pass CTimeType with any of the names.
    template <class TType> TType* SetType(const char* name)
    {
        auto* pType = m_pDocument->CreateTypedObject<TType>(name);
        m_pDocument->SetTimeType(pType);
        // The type was set on the document behind the panel's back, so the panel has to be told.
        m_panel.UpdatePanel();
        return pType;
    }
    std::string TypeName() const
    {
        CTimeType* pType = m_pDocument->GetTimeType();
        return pType ? std::string(pType->GetType().GetString()) : std::string("none");
    }
    // Index 0 is the timeline and 1 is task management. SetCurSel sends no notification of its
    // own, so the CBN_SELCHANGE a user's choice would cause is sent by hand.
    void ChooseDocumentType(int index)
    {
        CComboBox& list = m_panel.GetDocumentTypeList();
        list.SetCurSel(index);
        m_panel.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TIMEINFO_DOCTYPE, CBN_SELCHANGE),
                            reinterpret_cast<LPARAM>(list.m_hWnd));
    }
    // Calls the page's handler directly instead of sending a notification. The tests use 0 for
    // dates, 1 for daily and 2 for weekly.
    void ChooseScale(int index)
    {
        auto* pScale =
            static_cast<CComboBox*>(m_panel.GetTimePage().GetDlgItem(IDC_TIMEINFO_SCALE));
        pScale->SetCurSel(index);
        m_panel.GetTimePage().ChangeTimeScale();
    }
    bool Enabled(UINT nID) { return m_panel.GetTimePage().GetDlgItem(nID)->IsWindowEnabled(); }
    // Takes the first description that is not empty as the latest step and skips empty entries.
    // Returns an empty string when there is no step at all.
    std::string LastUndo()
    {
        CStringArray descriptions;
        m_pDocument->GetUndoDescription(descriptions);
        for (int i = 0; i < descriptions.GetSize(); ++i)
            if (!descriptions[i].IsEmpty())
                return descriptions[i].GetString();
        return "";
    }

    HINSTANCE m_hPrevious = nullptr;
    // Declared before m_panel so that it is destroyed after it, because the panel holds a plain
    // pointer to this document.
    std::unique_ptr<CMindMapDoc> m_pDocument;
    // Borrowed from the document, in the order of the root's sub nodes. The tests address branches
    // by these indices.
    std::vector<CBaseNode*> m_mains;
    TimeInfoPanelUnderTest m_panel;
};

TEST_F(TimeInfoPanelTest, ThePageFollowsTheMapsTimeType)
{
    const struct
    {
        const char* type; // null: no map
        int docType;      // 0 timeline, 1 task management
        bool bTimePage;
        bool bTaskPage;
        bool bProjectPage;
        // -1 leaves the scale unchecked, for rows in which the time page is hidden.
        int scale;
    } cases[] = {
        {nullptr, 1, false, true, false, -1},
        {"CTimeTypeDaily", 0, true, false, false, 1},
        {"CTimeTypeTaskManagement", 1, false, true, false, -1},
        {"CTimeTypeDate", 0, true, false, false, 0},
        {"CTimeTypeProjectManagement", 1, false, false, true, -1},
    };
    for (const auto& c : cases) {
        // Without a map the panel is expected to look as it does for task management: list entry 1
        // and the task page.
        m_panel.m_pMap = c.type ? m_pDocument.get() : nullptr;
        if (c.type)
            SetType<CTimeType>(c.type);
        // SetType has already updated the panel for rows with a type, but the row without a map
        // skips SetType and depends on this call.
        m_panel.UpdatePanel();
        EXPECT_EQ(m_panel.GetDocumentTypeList().GetCurSel(), c.docType) << (c.type ? c.type : "");
        // IsWindowVisible returns a BOOL, and the comparison with FALSE turns it into a bool that
        // can be matched with the table.
        EXPECT_EQ(m_panel.GetTimePage().IsWindowVisible() != FALSE, c.bTimePage);
        EXPECT_EQ(m_panel.GetTaskPage().IsWindowVisible() != FALSE, c.bTaskPage);
        EXPECT_EQ(m_panel.GetProjectPage().IsWindowVisible() != FALSE, c.bProjectPage);
        if (c.scale >= 0) {
            auto* pScale =
                static_cast<CComboBox*>(m_panel.GetTimePage().GetDlgItem(IDC_TIMEINFO_SCALE));
            EXPECT_EQ(pScale->GetCurSel(), c.scale) << c.type;
        }
    }
    EXPECT_EQ(m_panel.GetSamples().size(), 5u);
}

TEST_F(TimeInfoPanelTest, ACancelledWarningLeavesTheKindOfTime)
{
    SetType<CTimeTypeTaskManagement>("CTimeTypeTaskManagement");
    // Switched on after the starting type is set, so the step looked for below comes from the
    // panel's own change.
    m_pDocument->EnableUndo(true);
    ChooseDocumentType(0);
    EXPECT_EQ(m_panel.m_warnings, std::vector<UINT>{IDD_WARN_TO_TIMELINE});
    EXPECT_EQ(TypeName(), "CTimeTypeTaskManagement");
    // The helper had already moved the list to 0, so finding 1 here shows that the panel put the
    // selection back after the refusal.
    EXPECT_EQ(m_panel.GetDocumentTypeList().GetCurSel(), 1);

    m_panel.m_nWarningAnswer = IDOK;
    ChooseDocumentType(0);
    // Going to the timeline lands on the date scale, entry 0 of the scale list.
    EXPECT_EQ(TypeName(), "CTimeTypeDate");
    EXPECT_EQ(LastUndo(), "Document type changed");
    EXPECT_TRUE(m_panel.GetTimePage().IsWindowVisible());

    ChooseDocumentType(1);
    // The way back has a warning of its own. Earlier warnings are still in the list, so only the
    // last one is compared.
    EXPECT_EQ(m_panel.m_warnings.back(), static_cast<UINT>(IDD_WARN_TO_TASKS));
    EXPECT_EQ(TypeName(), "CTimeTypeTaskManagement");
}

TEST_F(TimeInfoPanelTest, TheScaleListDropsWithEveryScaleWhateverTheDocksWidth)
{
    SetType<CTimeType>("CTimeTypeDate");
    auto* pScale = static_cast<CComboBox*>(m_panel.GetTimePage().GetDlgItem(IDC_TIMEINFO_SCALE));
    // An assertion, because the height check below multiplies by this count and means nothing if
    // the list has other entries.
    ASSERT_EQ(pScale->GetCount(), 5);
    // One width above and one below the 240 the panel was created with, so the layout runs in both
    // directions.
    for (const int width : {300, 200}) {
        m_panel.SetWindowPos(nullptr, 0, 0, width, 520, SWP_NOZORDER | SWP_NOMOVE);
        CRect field;
        pScale->GetWindowRect(&field);
        CRect dropped;
        // Gives the rectangle of the combo with its list open, even though the list is closed now.
        // The height beyond the closed field is the room for entries: with items 16 pixels high,
        // five of them need at least 80.
        pScale->SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
        EXPECT_GE(dropped.Height() - field.Height(), 5 * pScale->GetItemHeight(0)) << width;
    }
}

TEST_F(TimeInfoPanelTest, AnotherScaleAsksFirstOnlyWhenTimesWouldGo)
{
    SetType<CTimeTypeDate>("CTimeTypeDate");
    m_pDocument->EnableUndo(true);
    ChooseScale(2); // weekly, no time info anywhere
    // Dates to weekly goes through without a question because no branch has time information that
    // could be lost.
    EXPECT_TRUE(m_panel.m_questions.empty());
    EXPECT_EQ(TypeName(), "CTimeTypeWeekly");
    EXPECT_EQ(LastUndo(), "Timescale changed");

    // One branch with time information is enough to make the next change of scale ask.
    CTimeInfo* pInfo = m_pDocument->GetTimeType()->CreateTimeInfo(m_mains[0]);
    m_mains[0]->SetTimeInfo(pInfo);
    ChooseScale(1);
    // Exactly one entry: the weekly change before it asked nothing, and this one asked once. The
    // preset IDNO then keeps the weekly type.
    EXPECT_EQ(m_panel.m_questions, std::vector<UINT>{IDS_TIMEINFO_CHANGE_SCALE});
    EXPECT_EQ(TypeName(), "CTimeTypeWeekly");
    m_panel.m_nQuestionAnswer = IDYES;
    ChooseScale(1);
    EXPECT_EQ(TypeName(), "CTimeTypeDaily");
}

TEST_F(TimeInfoPanelTest, TimeButtonsFollowTheFirstSelectedBranch)
{
    SetType<CTimeTypeDate>("CTimeTypeDate");
    m_panel.UpdatePanel();
    EXPECT_FALSE(Enabled(IDC_TIMEINFO_START)) << "nothing selected";

    // The first branch selected is the one the buttons describe. The second is there to show later
    // that deleting reaches the whole selection.
    m_pDocument->ToggleSelect(m_mains[0], false);
    m_pDocument->ToggleSelect(m_mains[1], false);
    m_panel.UpdatePanel();
    // A selected branch without time information can only be given a start. End and delete need
    // existing information to work on.
    EXPECT_TRUE(Enabled(IDC_TIMEINFO_START));
    EXPECT_FALSE(Enabled(IDC_TIMEINFO_END));
    EXPECT_FALSE(Enabled(IDC_TIMEINFO_DELETE));

    CTimeType* pType = m_pDocument->GetTimeType();
    for (CBaseNode* pNode : {m_mains[0], m_mains[1]}) {
        CTimeInfo* pInfo = pType->CreateTimeInfo(pNode);
        // Resolution 2 means the time is given to the day.
        pInfo->SetStartFormatResolution(2);
        pInfo->SetStartTime(CTimeStd(2005, 3, 17, 0, 0, 0).GetTime(), true);
        pNode->SetTimeInfo(pInfo);
    }
    m_panel.UpdatePanel();
    EXPECT_TRUE(Enabled(IDC_TIMEINFO_END));
    EXPECT_TRUE(Enabled(IDC_TIMEINFO_DELETE));
    CString start;
    m_panel.GetTimePage().GetDlgItemText(IDC_TIMEINFO_START, start);
    EXPECT_FALSE(start.IsEmpty());

    // Setting this environment variable to a folder keeps the picture there. Otherwise it goes to
    // the temporary folder.
    const char* folder = std::getenv("NODARA_KEEP_IMAGES");
    const std::filesystem::path dir =
        folder ? std::filesystem::path(folder) : std::filesystem::temp_directory_path();
    // RDW_UPDATENOW paints the panel and its children before the call returns, so the picture does
    // not catch half-drawn controls. Pending messages are then worked off before saving.
    m_panel.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    platform::PumpMessages();
    EXPECT_TRUE(
        platform::SaveWindowImage(m_panel.m_hWnd, (dir / "time-info-panel.png").string().c_str()));

    m_pDocument->EnableUndo(true);
    m_panel.GetTimePage().DeleteTimes();
    EXPECT_EQ(m_mains[0]->GetTimeInfo(), nullptr);
    EXPECT_EQ(m_mains[1]->GetTimeInfo(), nullptr);
    EXPECT_EQ(LastUndo(), "Time info removed");
    // There is no UpdatePanel call in between, so the page has to refresh itself after deleting.
    EXPECT_FALSE(Enabled(IDC_TIMEINFO_DELETE));
}

// The start and end buttons write a date the way the user's locale does, in a "." locale and
// in a "," one, at every resolution a time can be given in.
TEST_F(TimeInfoPanelTest, TimeButtonsWriteDatesAsTheLocaleDoes)
{
    // A null entry is passed on as null, the same value the last loop uses to take the settings
    // back. An empty string is a real setting: with empty am and pm texts, 9:05 is written without
    // a suffix.
    struct Locale
    {
        const char* name;
        const char* longDate;
        const char* decimal;
        const char* am;
        const char* pm;
        const char* texts[4]; // year, month, day, minute
    };
    const Locale locales[] = {
        {"English",
         nullptr,
         nullptr,
         nullptr,
         nullptr,
         {"2026", "Mar 2026", "Mar 2, 2026", "Mar 2, 2026 9:05 AM"}},
        {"German",
         "dddd, d. MMMM yyyy",
         ",",
         "",
         "",
         {"2026", "Mar 2026", "2. Mar 2026", "2. Mar 2026 9:05"}},
    };
    SetType<CTimeTypeDate>("CTimeTypeDate");
    m_pDocument->ToggleSelect(m_mains[0], false);
    CTimeInfo* pInfo = m_pDocument->GetTimeType()->CreateTimeInfo(m_mains[0]);
    ASSERT_NE(pInfo, nullptr);
    pInfo->SetStartTime(CTimeStd(2026, 3, 2, 9, 5, 0).GetTime(), true);
    // Start and end are the same moment, so one table of texts serves both buttons.
    pInfo->SetEndTime(CTimeStd(2026, 3, 2, 9, 5, 0).GetTime(), true);
    // The loop goes on changing pInfo after this call and expects the buttons to follow, so the
    // test relies on the node holding this very object.
    m_mains[0]->SetTimeInfo(pInfo);
    for (const Locale& locale : locales) {
        SCOPED_TRACE(locale.name);
        platform::SetUserLocaleValue(LOCALE_SLONGDATE, locale.longDate);
        platform::SetUserLocaleValue(LOCALE_SDECIMAL, locale.decimal);
        platform::SetUserLocaleValue(LOCALE_S1159, locale.am);
        platform::SetUserLocaleValue(LOCALE_S2359, locale.pm);
        // Runs parallel to the texts: entry i of one belongs to entry i of the other. The numbers
        // are not consecutive, so texts[3], the minute form, goes with resolution 4.
        const int resolutions[] = {0, 1, 2, 4};
        for (int i = 0; i < 4; ++i) {
            pInfo->SetStartFormatResolution(resolutions[i]);
            pInfo->SetEndFormatResolution(resolutions[i]);
            m_panel.UpdatePanel();
            CString start, end;
            m_panel.GetTimePage().GetDlgItemText(IDC_TIMEINFO_START, start);
            m_panel.GetTimePage().GetDlgItemText(IDC_TIMEINFO_END, end);
            EXPECT_STREQ(start, locale.texts[i]) << "resolution " << resolutions[i];
            EXPECT_STREQ(end, locale.texts[i]) << "resolution " << resolutions[i];
        }
    }
    // Puts the settings back for the tests that follow. The loop above uses only EXPECT checks, so
    // a mismatch there does not skip this clean-up.
    for (LCTYPE type : {LOCALE_SLONGDATE, LOCALE_SDECIMAL, LOCALE_S1159, LOCALE_S2359})
        platform::SetUserLocaleValue(type, nullptr);
}

/// The task page on a task map whose first two main topics are selected.
class TaskInfoPageTest : public TimeInfoPanelTest
{
protected:
    TaskInfoPageTest()
    {
        SetType<CTimeTypeTaskManagement>("CTimeTypeTaskManagement");
        m_pDocument->ToggleSelect(m_mains[0], false);
        m_pDocument->ToggleSelect(m_mains[1], false);
        m_panel.UpdatePanel();
        // Comes last so that setting up the type and the selection is not meant to count among a
        // test's undo steps.
        m_pDocument->EnableUndo(true);
    }
    CTaskInfoPanelDlg& Page() { return m_panel.GetTaskPage(); }
    // The cast is unchecked, so the id must belong to a combo box on this page.
    CComboBox& Combo(UINT nID) { return *static_cast<CComboBox*>(Page().GetDlgItem(nID)); }
    void Choose(UINT nID, int index)
    {
        Combo(nID).SetCurSel(index);
        Page().SendMessage(WM_COMMAND, MAKEWPARAM(nID, CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(Combo(nID).m_hWnd));
    }
    // Sends the message straight to the page, so a disabled button would not hold it back. Whether
    // a button is enabled has to be checked separately with PageEnabled.
    void Click(UINT nID)
    {
        Page().SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                           reinterpret_cast<LPARAM>(Page().GetDlgItem(nID)->m_hWnd));
    }
    // A null date plays the cleared check box of the picker and is reported as GDT_NONE. Only the
    // page is notified and the control itself is not touched, so what the picker shows afterwards
    // was written by the page.
    void PickDate(UINT nID, const COleDateTime* pDate)
    {
        NMDATETIMECHANGE change{};
        change.nmhdr.code = DTN_DATETIMECHANGE;
        change.nmhdr.idFrom = nID;
        change.dwFlags = pDate ? GDT_VALID : GDT_NONE;
        if (pDate)
            pDate->GetAsSystemTime(change.st);
        Page().SendMessage(WM_NOTIFY, nID, reinterpret_cast<LPARAM>(&change));
    }
    bool PageEnabled(UINT nID) { return Page().GetDlgItem(nID)->IsWindowEnabled() != FALSE; }
    // Counts the descriptions that are not empty. Tests take the number before an action and
    // compare it afterwards, so the starting count does not matter.
    int UndoSteps()
    {
        CStringArray descriptions;
        m_pDocument->GetUndoDescription(descriptions);
        int count = 0;
        for (int i = 0; i < descriptions.GetSize(); ++i)
            count += descriptions[i].IsEmpty() ? 0 : 1;
        return count;
    }
};

TEST_F(TaskInfoPageTest, ShowsTheFirstSelectedBranchsPriorityAndCompletion)
{
    EXPECT_TRUE(Page().IsWindowVisible());
    EXPECT_FALSE(m_panel.GetTimePage().IsWindowVisible());
    // The rows sit on both sides of the limits. Priority 667 is High and 666 Normal, 334 is Normal
    // and 333 Low. Completion goes to the nearest ten with halves rounded up: 44 gives position 4,
    // 45 gives 5, and 96 gives 10.
    const struct
    {
        int priority;
        int priorityPos; // High, Normal, Low
        int completion;
        int completionPos;
    } cases[] = {
        {700, 0, 45, 5},   {667, 0, 44, 4},  {666, 1, 0, 0},
        {500, 1, 100, 10}, {334, 1, 96, 10}, {333, 2, 5, 1},
    };
    for (const auto& c : cases) {
        m_mains[0]->SetPriority(c.priority);
        m_mains[0]->SetPercentComplete(c.completion);
        Page().Refresh();
        EXPECT_EQ(Combo(IDC_TASKPAGE_PRIORITY).GetCurSel(), c.priorityPos) << c.priority;
        EXPECT_EQ(Combo(IDC_TASKPAGE_COMPLETION).GetCurSel(), c.completionPos) << c.completion;
    }
}

TEST_F(TaskInfoPageTest, PriorityAndCompletionGoToEverySelectedBranchAsOneStep)
{
    m_mains[2]->SetPriority(500);
    Choose(IDC_TASKPAGE_PRIORITY, 0);
    // The list writes the ends of the range: High becomes 1000 and, below, Low becomes 0.
    EXPECT_EQ(m_mains[0]->GetPriority(), 1000);
    EXPECT_EQ(m_mains[1]->GetPriority(), 1000);
    EXPECT_EQ(m_mains[2]->GetPriority(), 500) << "not selected";
    EXPECT_EQ(LastUndo(), "Priority changed");
    Choose(IDC_TASKPAGE_PRIORITY, 2);
    EXPECT_EQ(m_mains[1]->GetPriority(), 0);

    const int steps = UndoSteps();
    Choose(IDC_TASKPAGE_COMPLETION, 3);
    EXPECT_EQ(m_mains[0]->GetPercentComplete(), 30);
    EXPECT_EQ(m_mains[1]->GetPercentComplete(), 30);
    EXPECT_EQ(LastUndo(), "Completion changed");
    // Two branches changed, yet the count grows by one, so a single undo takes back the whole
    // choice.
    EXPECT_EQ(UndoSteps(), steps + 1);
    Choose(IDC_TASKPAGE_COMPLETION, 3);
    EXPECT_EQ(UndoSteps(), steps + 1) << "nothing changed, no step";
}

TEST_F(TaskInfoPageTest, DatesCreateAndRemoveTimeInformation)
{
    EXPECT_FALSE(PageEnabled(IDC_TASKPAGE_END));
    EXPECT_FALSE(PageEnabled(IDC_TASKPAGE_DELETE));
    const COleDateTime start(2007, 4, 2, 0, 0, 0);
    PickDate(IDC_TASKPAGE_START, &start);
    for (CBaseNode* pNode : {m_mains[0], m_mains[1]}) {
        // An assertion, because the lines below dereference the time information that picking a
        // start should have created.
        ASSERT_NE(pNode->GetTimeInfo(), nullptr);
        EXPECT_EQ(pNode->GetTimeInfo()->GetStartFormatResolution(), 2);
        const COleDateTime shown =
            CTimeTask(pNode->GetTimeInfo()->GetStartTime()).GetAsOleDateTime();
        EXPECT_EQ(shown.GetYear(), 2007);
        EXPECT_EQ(shown.GetMonth(), 4);
        EXPECT_EQ(shown.GetDay(), 2);
    }
    EXPECT_EQ(m_mains[2]->GetTimeInfo(), nullptr);
    EXPECT_EQ(LastUndo(), "Task start date changed");
    EXPECT_TRUE(PageEnabled(IDC_TASKPAGE_END));
    COleDateTime picked;
    EXPECT_EQ(Page().GetStartPicker().GetTime(picked), TRUE);
    EXPECT_EQ(picked.GetDay(), 2);

    const COleDateTime end(2007, 4, 9, 0, 0, 0);
    PickDate(IDC_TASKPAGE_END, &end);
    EXPECT_EQ(m_mains[1]->GetTimeInfo()->GetEndFormatResolution(), 2);
    EXPECT_EQ(CTimeTask(m_mains[1]->GetTimeInfo()->GetEndTime()).GetAsOleDateTime().GetDay(), 9);
    EXPECT_EQ(LastUndo(), "Task end date changed");
    PickDate(IDC_TASKPAGE_END, nullptr);
    // Clearing the end keeps the time information and its start. A resolution of -1 marks that
    // there is no end.
    EXPECT_EQ(m_mains[0]->GetTimeInfo()->GetEndFormatResolution(), -1);
    SYSTEMTIME none{};
    EXPECT_EQ(Page().GetEndPicker().GetTime(&none), static_cast<DWORD>(GDT_NONE));

    const int steps = UndoSteps();
    PickDate(IDC_TASKPAGE_START, nullptr);
    // Clearing the start removes the time information altogether, on both branches and in one
    // step.
    EXPECT_EQ(m_mains[0]->GetTimeInfo(), nullptr);
    EXPECT_EQ(m_mains[1]->GetTimeInfo(), nullptr);
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_FALSE(PageEnabled(IDC_TASKPAGE_END));
}

TEST_F(TaskInfoPageTest, DeleteTimesClearsAllSelectedBranches)
{
    const COleDateTime start(2007, 4, 2, 0, 0, 0);
    PickDate(IDC_TASKPAGE_START, &start);
    Click(IDC_TASKPAGE_DELETE);
    EXPECT_EQ(m_mains[0]->GetTimeInfo(), nullptr);
    EXPECT_EQ(m_mains[1]->GetTimeInfo(), nullptr);
    EXPECT_EQ(LastUndo(), "Time info removed");
    EXPECT_FALSE(PageEnabled(IDC_TASKPAGE_DELETE));
}

TEST_F(TaskInfoPageTest, ProjectManagementOnlyAfterTheWarning)
{
    Click(IDC_TASKPAGE_ENABLE_PM);
    // The refused click still has to show the warning once but must leave the type alone.
    EXPECT_EQ(m_panel.m_warnings, std::vector<UINT>{IDD_WARN_TO_PROJECT});
    EXPECT_EQ(TypeName(), "CTimeTypeTaskManagement");
    m_panel.m_nWarningAnswer = IDOK;
    Click(IDC_TASKPAGE_ENABLE_PM);
    EXPECT_EQ(TypeName(), "CTimeTypeProjectManagement");
    EXPECT_EQ(LastUndo(), "Document type changed");
    EXPECT_FALSE(Page().IsWindowVisible());
    EXPECT_TRUE(m_panel.GetProjectPage().IsWindowVisible());
}

TEST_F(TaskInfoPageTest, ResourcesStepOnlyWhenTheDialogLeftChanges)
{
    const int steps = UndoSteps();
    Click(IDC_TASKPAGE_RESOURCES_BUTTON);
    // The dialog was confirmed with IDOK, but no edit ran, so no step may appear.
    EXPECT_EQ(UndoSteps(), steps) << "nothing changed";
    // Any change made to the map while the dialog is open should count, so a priority is used. 900
    // lies in the High range, which is position 0 in the list checked below.
    m_panel.m_resourcesEdit = [this] { m_mains[0]->SetPriority(900); };
    Click(IDC_TASKPAGE_RESOURCES_BUTTON);
    EXPECT_EQ(LastUndo(), "Resources changed");
    EXPECT_EQ(Combo(IDC_TASKPAGE_PRIORITY).GetCurSel(), 0) << "the page refreshed";
}

TEST_F(TaskInfoPageTest, TypedResourcesGoToEverySelectedBranchButAnUntouchedFieldCopiesNothing)
{
    // The field shows the first selected branch, which has no resources set here. If leaving it
    // always wrote its text, "Bob" on the second branch would be lost.
    m_mains[1]->SetResourcesFromString("Bob");
    Page().Refresh();
    // Sends the notification an edit field gives when it loses the focus, which is when the page
    // takes over typed text.
    auto leave = [this] {
        Page().SendMessage(
            WM_COMMAND, MAKEWPARAM(IDC_TASKPAGE_RESOURCES, EN_KILLFOCUS),
            reinterpret_cast<LPARAM>(Page().GetDlgItem(IDC_TASKPAGE_RESOURCES)->m_hWnd));
    };
    const int steps = UndoSteps();
    leave();
    EXPECT_EQ(m_mains[1]->GetResourcesAsString(), "Bob");
    EXPECT_EQ(UndoSteps(), steps);

    Page().SetDlgItemText(IDC_TASKPAGE_RESOURCES, "Ann");
    leave();
    EXPECT_EQ(m_mains[0]->GetResourcesAsString(), "Ann");
    EXPECT_EQ(m_mains[1]->GetResourcesAsString(), "Ann");
    EXPECT_EQ(LastUndo(), "Resources changed");
    EXPECT_EQ(UndoSteps(), steps + 1);
}

/// The project page on a project map: the first two main topics are selected tasks, the third
/// a summary task above a sub task.
class ProjectInfoPageTest : public TimeInfoPanelTest
{
protected:
    ProjectInfoPageTest()
    {
        m_pType = SetType<CTimeTypeProjectManagement>("CTimeTypeProjectManagement");
        m_pType->SetProjectStartDate(CTimeTask(2007, 1, 1, 0, 0, 0));
        auto* pRoot = dynamic_cast<CDocumentNode*>(m_pDocument->GetDocumentNode());
        m_pSub = pRoot->CreateNode(m_mains[2]);
        m_mains[2]->InsertBack(m_pSub);
        // The results are not attached here, unlike in the timeline tests. The tests read them
        // back through the nodes' GetTimeInfo.
        for (CBaseNode* pNode : {m_mains[0], m_mains[1], m_mains[2], m_pSub})
            m_pType->CreateTimeInfo(pNode);
        m_pDocument->ToggleSelect(m_mains[0], false);
        m_pDocument->ToggleSelect(m_mains[1], false);
        // The summary is selected as well, after the two tasks, so each change also shows whether
        // summaries are passed over.
        m_pDocument->ToggleSelect(m_mains[2], false);
        m_panel.UpdatePanel();
        m_pDocument->EnableUndo(true);
    }
    CPMInfoPanelDlg& Page() { return m_panel.GetProjectPage(); }
    CComboBox& Combo(UINT nID) { return *static_cast<CComboBox*>(Page().GetDlgItem(nID)); }
    CString Text(UINT nID)
    {
        CString text;
        Page().GetDlgItemText(nID, text);
        return text;
    }
    void Choose(UINT nID, int index)
    {
        Combo(nID).SetCurSel(index);
        Page().SendMessage(WM_COMMAND, MAKEWPARAM(nID, CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(Combo(nID).m_hWnd));
    }
    /// Typing into an editable combo and leaving it.
    void Type(UINT nID, const char* text)
    {
        if (text)
            Combo(nID).SetWindowText(text);
        Page().SendMessage(WM_COMMAND, MAKEWPARAM(nID, CBN_KILLFOCUS),
                           reinterpret_cast<LPARAM>(Combo(nID).m_hWnd));
    }
    // The duration field reports through its own message, with its address as the first parameter.
    // Null leaves the text untouched here too.
    void TypeDuration(const char* text)
    {
        if (text)
            Page().GetDurationEdit().SetWindowText(text);
        Page().SendMessage(WM_NODARA_DURATION_CHANGED,
                           reinterpret_cast<WPARAM>(&Page().GetDurationEdit()), 0);
    }
    void Click(UINT nID)
    {
        Page().SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                           reinterpret_cast<LPARAM>(Page().GetDlgItem(nID)->m_hWnd));
    }
    void PickDate(UINT nID, const COleDateTime& date)
    {
        NMDATETIMECHANGE change{};
        change.nmhdr.code = DTN_DATETIMECHANGE;
        change.nmhdr.idFrom = nID;
        change.dwFlags = GDT_VALID;
        date.GetAsSystemTime(change.st);
        Page().SendMessage(WM_NOTIFY, nID, reinterpret_cast<LPARAM>(&change));
    }
    bool PageEnabled(UINT nID) { return Page().GetDlgItem(nID)->IsWindowEnabled() != FALSE; }
    int UndoSteps()
    {
        CStringArray descriptions;
        m_pDocument->GetUndoDescription(descriptions);
        int count = 0;
        for (int i = 0; i < descriptions.GetSize(); ++i)
            count += descriptions[i].IsEmpty() ? 0 : 1;
        return count;
    }
    // Gives null when the node has no time information or one of another kind.
    CTaskTimeInfo* Task(CBaseNode* pNode)
    {
        return dynamic_cast<CTaskTimeInfo*>(pNode->GetTimeInfo());
    }
    // Turns seconds into a day number so that dates compare without their time of day: 2 days and
    // 9 hours is 205200 seconds and gives 2. The floor keeps times before zero on the right day,
    // -1 second being day -1 rather than 0.
    static int Day(double time) { return static_cast<int>(std::floor(time / 86400.0)); }

    CTimeTypeProjectManagement* m_pType = nullptr;
    CBaseNode* m_pSub = nullptr;
};

TEST_F(ProjectInfoPageTest, ShowsTheFirstSelectedBranchAndLocksWhatASummaryComputes)
{
    EXPECT_TRUE(Page().IsWindowVisible());
    EXPECT_FALSE(m_panel.GetTaskPage().IsWindowVisible());
    m_mains[0]->SetPriority(700);
    m_mains[0]->SetPercentComplete(45);
    Page().Refresh();
    // Shows the exact number, where the task page would only show High.
    EXPECT_EQ(Text(IDC_TASKPAGE_PRIORITY), "700");
    EXPECT_EQ(Text(IDC_TASKPAGE_COMPLETION), "45%");
    EXPECT_FALSE(Text(IDC_PMPAGE_DURATION).IsEmpty());
    for (UINT nID : {IDC_PMPAGE_DURATION, IDC_TASKPAGE_START, IDC_TASKPAGE_END,
                     IDC_TASKPAGE_COMPLETION, IDC_TASKPAGE_PRIORITY, IDC_PMPAGE_DISABLE_PM})
        EXPECT_TRUE(PageEnabled(nID)) << nID;

    // The summary is now selected first and a task second. The first one decides, so the computed
    // fields lock even though the selection contains an ordinary task.
    m_pDocument->CSelectSet::Clear(false);
    m_pDocument->ToggleSelect(m_mains[2], false);
    m_pDocument->ToggleSelect(m_mains[0], false);
    Page().Refresh();
    for (UINT nID :
         {IDC_PMPAGE_DURATION, IDC_TASKPAGE_START, IDC_TASKPAGE_END, IDC_TASKPAGE_COMPLETION})
        EXPECT_FALSE(PageEnabled(nID)) << nID;
    for (UINT nID : {IDC_PMPAGE_DURATION_LABEL, IDC_TASKPAGE_PRIORITY, IDC_TASKPAGE_RESOURCES})
        EXPECT_TRUE(PageEnabled(nID)) << nID;

    m_pDocument->CSelectSet::Clear(false);
    Page().Refresh();
    // With nothing selected the branch fields are locked, but leaving project management concerns
    // the whole map and stays possible.
    EXPECT_FALSE(PageEnabled(IDC_TASKPAGE_PRIORITY));
    EXPECT_EQ(Combo(IDC_TASKPAGE_PRIORITY).GetCurSel(), 1);
    EXPECT_TRUE(PageEnabled(IDC_PMPAGE_DISABLE_PM));
}

TEST_F(ProjectInfoPageTest, PriorityAndCompletionFromTheListOrTyped)
{
    // Typed priorities are pulled into 0 to 1000, so "1500" becomes 1000 and "-3" becomes 0. A
    // completion of "150" is refused instead, and the 50 expected there is left over from the row
    // before, so the order of the rows matters.
    const struct
    {
        UINT nID;
        int selection; // -1: typed
        const char* typed;
        int priority;   // expected on every selected branch, -1 unchecked
        int completion; // expected on the selected tasks, -1 unchecked
    } cases[] = {
        {IDC_TASKPAGE_PRIORITY, 3, nullptr, 300, -1},
        {IDC_TASKPAGE_PRIORITY, -1, "1500", 1000, -1},
        {IDC_TASKPAGE_PRIORITY, -1, "-3", 0, -1},
        {IDC_TASKPAGE_PRIORITY, -1, " 250", 250, -1},
        {IDC_TASKPAGE_COMPLETION, 7, nullptr, -1, 70},
        {IDC_TASKPAGE_COMPLETION, -1, "50%", -1, 50},
        {IDC_TASKPAGE_COMPLETION, -1, "150", -1, 50},
    };
    // Remembered before the first row, since no row may change it although the summary is part of
    // the selection.
    const int summaryCompletion = m_mains[2]->GetPercentComplete();
    for (const auto& c : cases) {
        if (c.selection >= 0)
            Choose(c.nID, c.selection);
        else
            Type(c.nID, c.typed);
        for (CBaseNode* pNode : {m_mains[0], m_mains[1]}) {
            if (c.priority >= 0) {
                EXPECT_EQ(pNode->GetPriority(), c.priority) << c.selection << c.typed;
            }
            if (c.completion >= 0) {
                EXPECT_EQ(pNode->GetPercentComplete(), c.completion) << c.selection << c.typed;
            }
        }
        if (c.priority >= 0) {
            EXPECT_EQ(m_mains[2]->GetPriority(), c.priority) << "summaries take a priority";
        }
        EXPECT_EQ(m_mains[2]->GetPercentComplete(), summaryCompletion)
            << "a summary's completion stays";
    }
    EXPECT_EQ(LastUndo(), "Completion changed");
    EXPECT_EQ(Text(IDC_TASKPAGE_COMPLETION), "50%") << "refreshed after a refused value";
}

TEST_F(ProjectInfoPageTest, LeavingAnUntouchedFieldKeepsEveryBranchsOwnValue)
{
    // The two branches get different values, so a field that wrote back the first branch's text
    // would overwrite the second branch visibly.
    m_mains[0]->SetPriority(200);
    m_mains[1]->SetPriority(900);
    m_mains[1]->SetPercentComplete(60);
    m_mains[1]->SetResourcesFromString("Ann");
    const COleDateTime start(2007, 4, 2, 0, 0, 0);
    PickDate(IDC_TASKPAGE_START, start);
    // Three days of eight hours, in seconds: 86400.
    Task(m_mains[1])->SetDuration(CTimeSpanTask(3 * 8 * 3600.0), true);
    const double duration = Task(m_mains[1])->GetDuration().GetSpan();
    Page().Refresh();
    // Counted after all the set-up, so that only the four untouched fields left below could add a
    // step.
    const int steps = UndoSteps();

    Type(IDC_TASKPAGE_PRIORITY, nullptr);
    Type(IDC_TASKPAGE_COMPLETION, nullptr);
    TypeDuration(nullptr);
    Page().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TASKPAGE_RESOURCES, EN_KILLFOCUS),
                       reinterpret_cast<LPARAM>(Page().GetDlgItem(IDC_TASKPAGE_RESOURCES)->m_hWnd));
    EXPECT_EQ(m_mains[1]->GetPriority(), 900);
    EXPECT_EQ(m_mains[1]->GetPercentComplete(), 60);
    EXPECT_EQ(m_mains[1]->GetResourcesAsString(), "Ann");
    EXPECT_EQ(Task(m_mains[1])->GetDuration().GetSpan(), duration);
    EXPECT_EQ(UndoSteps(), steps);

    Type(IDC_TASKPAGE_PRIORITY, "high");
    EXPECT_EQ(m_mains[0]->GetPriority(), 200) << "no number, no change";
    EXPECT_EQ(Text(IDC_TASKPAGE_PRIORITY), "200");
    // Typing "-3" sets the priority to 0, but an empty field must not be read as a number.
    Type(IDC_TASKPAGE_PRIORITY, "");
    EXPECT_EQ(m_mains[1]->GetPriority(), 900) << "an emptied field is no zero";
    EXPECT_EQ(UndoSteps(), steps);
}

TEST_F(ProjectInfoPageTest, DatesGoToEveryTaskAndAStartAfterTheEndTakesTheEndAlong)
{
    const COleDateTime start(2007, 4, 2, 0, 0, 0);
    PickDate(IDC_TASKPAGE_START, start);
    EXPECT_EQ(LastUndo(), "Task start date changed");
    // Read after the first pick, to show at the end that the later start did not move the summary.
    const double summaryStart = Task(m_mains[2])->GetStartTime();
    for (CBaseNode* pNode : {m_mains[0], m_mains[1]}) {
        EXPECT_EQ(Task(pNode)->GetStartFormatResolution(), 2);
        // Compares days only, so the time of day at which a task starts plays no part.
        EXPECT_EQ(Day(Task(pNode)->GetStartTime()), Day(CTimeTask(start).GetTime()));
    }
    const COleDateTime end(2007, 4, 5, 0, 0, 0);
    PickDate(IDC_TASKPAGE_END, end);
    EXPECT_EQ(LastUndo(), "Task end date changed");
    EXPECT_EQ(Day(Task(m_mains[1])->GetEndTime()), Day(CTimeTask(end).GetTime()));

    // April 10 lies beyond the end on April 5. Keeping that end would put it before the start, so
    // it has to move along.
    const COleDateTime later(2007, 4, 10, 0, 0, 0);
    PickDate(IDC_TASKPAGE_START, later);
    for (CBaseNode* pNode : {m_mains[0], m_mains[1]}) {
        EXPECT_EQ(Day(Task(pNode)->GetStartTime()), Day(CTimeTask(later).GetTime()));
        EXPECT_GE(Task(pNode)->GetEndTime(), Task(pNode)->GetStartTime());
    }
    EXPECT_NE(Day(Task(m_mains[2])->GetStartTime()), Day(CTimeTask(later).GetTime()))
        << "the summary follows its sub task only";
    EXPECT_EQ(Day(Task(m_mains[2])->GetStartTime()), Day(summaryStart));
}

TEST_F(ProjectInfoPageTest, ATypedDurationIsOneStepForTheTasksOnly)
{
    const double summary = Task(m_mains[2])->GetDuration().GetSpan();
    const int steps = UndoSteps();
    TypeDuration("3 days");
    EXPECT_EQ(LastUndo(), "Task duration changed");
    EXPECT_EQ(UndoSteps(), steps + 1);
    const CDurationFormatter formatter;
    for (CBaseNode* pNode : {m_mains[0], m_mains[1]}) {
        EXPECT_EQ(Task(pNode)->GetDurationFormat(), DF_DAYS);
        // Converted back through the task's own project rather than by dividing seconds, since a
        // day of work is not 24 hours.
        EXPECT_DOUBLE_EQ(
            formatter.SpanToUnits(Task(pNode)->GetDuration(), DF_DAYS, Task(pNode)->GetProject()),
            3.0);
    }
    EXPECT_EQ(Task(m_mains[2])->GetDuration().GetSpan(), summary);
    // The page has rewritten the field after the change. Leaving that text alone must not be taken
    // for new input.
    TypeDuration(nullptr);
    EXPECT_EQ(UndoSteps(), steps + 1) << "the refreshed text left untouched";
}

TEST_F(ProjectInfoPageTest, TaskListOnlyAfterTheWarning)
{
    Click(IDC_PMPAGE_DISABLE_PM);
    EXPECT_EQ(m_panel.m_warnings, std::vector<UINT>{IDD_WARN_TO_TASK_LIST});
    EXPECT_EQ(TypeName(), "CTimeTypeProjectManagement");
    m_panel.m_nWarningAnswer = IDOK;
    Click(IDC_PMPAGE_DISABLE_PM);
    EXPECT_EQ(TypeName(), "CTimeTypeTaskManagement");
    EXPECT_EQ(LastUndo(), "Document type changed");
    EXPECT_FALSE(Page().IsWindowVisible());
    EXPECT_TRUE(m_panel.GetTaskPage().IsWindowVisible());
}

TEST_F(ProjectInfoPageTest, PictureOfThePage)
{
    // The values only fill the fields for the picture. What is checked is that the image could be
    // saved, not how it looks.
    m_mains[0]->SetPriority(700);
    m_mains[0]->SetResourcesFromString("Ann; Bob");
    const COleDateTime start(2007, 4, 2, 0, 0, 0);
    PickDate(IDC_TASKPAGE_START, start);
    const char* folder = std::getenv("NODARA_KEEP_IMAGES");
    const std::filesystem::path dir =
        folder ? std::filesystem::path(folder) : std::filesystem::temp_directory_path();
    m_panel.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    platform::PumpMessages();
    EXPECT_TRUE(platform::SaveWindowImage(m_panel.m_hWnd,
                                          (dir / "project-info-page.png").string().c_str()));
}

} // namespace
