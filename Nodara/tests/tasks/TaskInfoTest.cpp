/*
 * Drives the task information dialog and its general and resources pages through real windows,
 * then checks the branches, tasks and undo list of the document behind them. The fixture builds a
 * map of three main topics; a test adds a project if it needs one, selects topics, and opens the
 * dialog or a single page on that selection. Input goes in as control text, hand-made
 * notifications or direct calls, and OnOK carries it into the document. The order matters: the
 * project and the selection have to be in place before the window is created. The resource tests
 * extend the same fixture with helpers for the grid.
 */
#include "../document/TestMap.h"
#include "res/TasksRes.h"
#include "tasks/TaskGeneralDlg.h"
#include "tasks/TaskInfoDlg.h"
#include "tasks/TaskResourceDlg.h"
#include "tasks/TimeTypeProjectManagement.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/Node.h>
#include <NdBase/ProjectBase.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/TimeTask.h>

#include <GridCtrlEx.h>
#include <InPlaceList.h>
#include <afxwin.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr double kDay = 86400.0;

/// A project map of three main topics, each a task; the test chooses the selection.
class TaskInfoTest : public doctest::DocumentTest
{
protected:
    // Builds the map without a project, so a test can also look at topics that have no task data;
    // MakeProject adds it on demand.
    TaskInfoTest()
        : m_pDocument(doctest::NewDocument())
    {
        // Dialog templates are looked up through MFC's global resource handle. It is pointed at
        // the running executable here, and the old value is kept so that the destructor can put it
        // back for later tests.
        m_hPrevious = AfxGetResourceHandle();
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
        doctest::BuildMap(*m_pDocument, 3, 0);
        auto* pRoot = dynamic_cast<CBaseNode*>(m_pDocument->GetDocumentNode());
        // The index used throughout the tests is the topic's position below the root: 0 is the
        // first main topic and 2 the last.
        for (CBaseNode* pMain : pRoot->GetSubNodes())
            m_mains.push_back(pMain);
        // A popup without WS_VISIBLE: the dialogs get a real parent window, but the parent itself
        // does not appear on the screen.
        m_parent.CreateEx(0, AfxRegisterWndClass(0), "task", WS_POPUP, 0, 0, 700, 400, nullptr,
                          nullptr);
    }
    ~TaskInfoTest() override
    {
        // The window is destroyed here in the body, while the members declared before it, the
        // document among them, still exist.
        m_parent.DestroyWindow();
        AfxSetResourceHandle(m_hPrevious);
    }

    // Turns the three topics into tasks. It appends to m_tasks, so call it once per test; after a
    // second call the indexes of the new tasks would no longer match those of m_mains.
    void MakeProject()
    {
        auto* pProject = m_pDocument->CreateTypedObject<CTimeTypeProjectManagement>(
            "CTimeTypeProjectManagement");
        // The project becomes the document's time type and gets its start date before the loop
        // creates the tasks.
        m_pDocument->SetTimeType(pProject);
        pProject->SetProjectStartDate(CTimeTask(2005, 3, 7, 0, 0, 0));
        // One task per main topic in the same order, which is why m_tasks[n] belongs to m_mains[n]
        // in the checks.
        for (CBaseNode* pMain : m_mains)
            m_tasks.push_back(dynamic_cast<CTaskTimeInfo*>(pProject->CreateTimeInfo(pMain)));
        // Rebuilds the index from object id to number once the tasks have been added.
        m_pDocument->UpdateOIdToIndexMap(dynamic_cast<CBaseNode*>(m_pDocument->GetDocumentNode()));
    }
    // Adds topics to the selection that is already there, so a test that selects twice has to
    // clear first. The numbers index m_mains without a range check and must be 0 to 2.
    void Select(std::initializer_list<int> mains)
    {
        for (int n : mains)
            m_pDocument->ToggleSelect(m_mains[static_cast<size_t>(n)], false);
    }
    // Reads the captions back from the tab control itself, in display order, so the comparison
    // covers both which tabs exist and where they stand.
    std::vector<std::string> Tabs(CTaskInfoDlg& dialog)
    {
        std::vector<std::string> tabs;
        char text[64];
        for (int i = 0; i < dialog.GetTabs().GetItemCount(); ++i) {
            TCITEM item{};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            // The limit counts characters including the closing null. With a char buffer sizeof
            // gives that count, so up to 63 characters of a caption fit.
            item.cchTextMax = sizeof(text);
            dialog.GetTabs().GetItem(i, &item);
            tabs.emplace_back(text);
        }
        return tabs;
    }
    static std::string Text(CWnd& page, UINT nID)
    {
        CString text;
        page.GetDlgItemText(nID, text);
        return text.GetString();
    }
    /// A picker's change as the control reports it; a null date is "none".
    static void PickDate(CTaskGeneralDlg& page, UINT nID, const COleDateTime* pDate)
    {
        // Only the notification is sent; the picker's own value is not set here. Zeroing the
        // structure leaves the date empty when there is none to fill in.
        NMDATETIMECHANGE change{};
        change.nmhdr.code = DTN_DATETIMECHANGE;
        change.nmhdr.idFrom = nID;
        change.dwFlags = pDate ? GDT_VALID : GDT_NONE;
        if (pDate)
            pDate->GetAsSystemTime(change.st);
        page.SendMessage(WM_NOTIFY, nID, reinterpret_cast<LPARAM>(&change));
    }
    // Does what a mouse click would do in two steps. CheckDlgButton changes the box but sends no
    // BN_CLICKED, so the state is set first and the command follows; a handler that reads the box
    // then finds the new state.
    static void Click(CTaskGeneralDlg& page, UINT nID, UINT nState)
    {
        page.CheckDlgButton(nID, nState);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                         reinterpret_cast<LPARAM>(page.GetDlgItem(nID)->GetSafeHwnd()));
    }

    HINSTANCE m_hPrevious = nullptr;
    // Owns the map. The raw pointers in m_mains and m_tasks refer to objects inside it and are
    // valid only while it lives.
    std::unique_ptr<CMindMapDoc> m_pDocument;
    std::vector<CBaseNode*> m_mains;
    // Empty until MakeProject has run, so a test without a project must not index it; one test
    // also uses this emptiness to tell whether the project exists.
    std::vector<CTaskTimeInfo*> m_tasks;
    CWnd m_parent;
};

TEST_F(TaskInfoTest, TabsAndCaptionFollowTheSelectionAndTheProject)
{
    const struct
    {
        bool bProject;
        std::initializer_list<int> selection;
        std::vector<std::string> tabs;
        const char* caption;
    } cases[] = {
        {true, {1}, {"General", "Predecessors", "Resources"}, "Task Information"},
        {true, {0, 2}, {"General", "Resources"}, "Multiple Task Information"},
        {false, {1}, {"Resources"}, "Task Information"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // The project stays in the document for the following rows of the table, so it is made
        // only by the first row that asks for it.
        if (c.bProject && m_tasks.empty())
            MakeProject();
        if (!c.bProject && !m_tasks.empty())
            continue;
        // Without this the topics would add up: topic 1 of the first row would still be selected
        // when the second row picks 0 and 2. The qualified name calls the selection set's own
        // Clear.
        m_pDocument->CSelectSet::Clear(false);
        Select(c.selection);
        CTaskInfoDlg dialog(&m_parent, m_pDocument.get());
        ASSERT_TRUE(dialog.Create());
        EXPECT_EQ(Tabs(dialog), c.tabs);
        CString caption;
        dialog.GetWindowText(caption);
        EXPECT_EQ(std::string(caption), c.caption);
        dialog.DestroyWindow();
    }
}

TEST_F(TaskInfoTest, CtrlTabMovesBetweenTabsAndStopsAtTheEnds)
{
    MakeProject();
    Select({1});
    CTaskInfoDlg dialog(&m_parent, m_pDocument.get());
    // Must be set before Create, which opens the dialog on this page. With a project the tabs are
    // General 0, Predecessors 1 and Resources 2, so the test begins on the last one.
    dialog.m_nInitialPage = 2;
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.GetTabs().GetCurSel(), 2);
    // The style bit tells whether the page itself is switched on. IsWindowVisible would also
    // require its parent windows to be visible, which is not the point here.
    EXPECT_TRUE(dialog.GetResourcesPage().GetStyle() & WS_VISIBLE);
    dialog.ShowWindow(SW_SHOW);
    // The same message serves for both key presses; whether it moves forward or back depends only
    // on the Shift entry in the keyboard state set before each call.
    MSG msg{dialog.GetSafeHwnd(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    // The high bit, 0x80, marks a key as held down. The whole table is read first and written
    // back, so the other keys keep their state.
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    dialog.PreTranslateMessage(&msg);
    EXPECT_EQ(dialog.GetTabs().GetCurSel(), 2) << "no tab after the last";
    // Control is still down from before, so the same Tab now means Ctrl+Shift+Tab and moves from 2
    // to 1.
    keys[VK_SHIFT] = 0x80;
    ::SetKeyboardState(keys);
    EXPECT_TRUE(dialog.PreTranslateMessage(&msg));
    EXPECT_EQ(dialog.GetTabs().GetCurSel(), 1);
    EXPECT_TRUE(dialog.GetPredecessorsPage().GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(dialog.GetResourcesPage().GetStyle() & WS_VISIBLE);
    // Releases both keys again; the state belongs to the thread and would otherwise carry over
    // into tests that run after this one.
    keys[VK_CONTROL] = keys[VK_SHIFT] = 0;
    ::SetKeyboardState(keys);
    dialog.DestroyWindow();
}

// Covers both halves of the rule on one document: OK with nothing touched adds no undo step, and
// OK after one edit adds exactly one, although three branches change.
TEST_F(TaskInfoTest, OkRecordsOneUndoStepOnlyWhenSomethingChanged)
{
    MakeProject();
    // Makes the three branches differ: priority 700 against 500 for the others. An untouched OK
    // that wrote one common value to all of them would show up in the checks.
    m_mains[0]->SetPriority(700);
    m_mains[0]->SetPercentComplete(30);
    m_pDocument->EnableUndo(true);
    // Counting from here keeps the test independent of steps recorded while the map was built.
    const int nBefore = m_pDocument->GetUndoCount();
    Select({0, 1, 2});
    {
        CTaskInfoDlg dialog(&m_parent, m_pDocument.get());
        ASSERT_TRUE(dialog.Create());
        dialog.OnOK();
    }
    EXPECT_EQ(m_pDocument->GetUndoCount(), nBefore) << "several branches, nothing touched";
    EXPECT_EQ(m_mains[0]->GetPriority(), 700);
    EXPECT_EQ(m_mains[0]->GetPercentComplete(), 30);
    EXPECT_EQ(m_mains[1]->GetPriority(), 500);

    {
        // A second dialog on the same selection, opened after the first object has gone out of
        // scope. Only the priority is typed, and it replaces 700, 500 and 500 alike.
        CTaskInfoDlg dialog(&m_parent, m_pDocument.get());
        ASSERT_TRUE(dialog.Create());
        dialog.GetGeneralPage().SetDlgItemText(IDC_TASKGEN_PRIORITY, "900");
        dialog.OnOK();
    }
    EXPECT_EQ(m_pDocument->GetUndoCount(), nBefore + 1);
    CStringArray descriptions;
    m_pDocument->GetUndoDescription(descriptions);
    ASSERT_GE(descriptions.GetSize(), 1);
    EXPECT_EQ(std::string(descriptions[0]), "Task properties changed");
    for (CBaseNode* pMain : m_mains)
        EXPECT_EQ(pMain->GetPriority(), 900);
}

// Runs the same topic first without and then with a project. That order is needed because
// MakeProject changes the document for the rest of the test.
TEST_F(TaskInfoTest, OneBranchUntouchedKeepsItsValuesWithOrWithoutTaskData)
{
    m_mains[1]->SetPriority(250);
    m_mains[1]->SetPercentComplete(40);
    for (bool bProject : {false, true}) {
        SCOPED_TRACE(bProject ? "task" : "no task data");
        if (bProject)
            MakeProject();
        m_pDocument->CSelectSet::Clear(false);
        Select({1});
        CTaskGeneralDlg page(&m_parent, m_pDocument.get());
        ASSERT_TRUE(page.Create());
        EXPECT_EQ(Text(page, IDC_TASKGEN_PRIORITY), "250");
        EXPECT_EQ(Text(page, IDC_TASKGEN_COMPLETION), "40");
        // Taken before OnOK so there is something to compare with. Without a project m_tasks is
        // empty, so the condition also keeps the index from being used.
        const double dStart = bProject ? m_tasks[1]->GetStartTime() : 0.0;
        page.OnOK();
        page.DestroyWindow();
        EXPECT_EQ(m_mains[1]->GetPriority(), 250);
        EXPECT_EQ(m_mains[1]->GetPercentComplete(), 40);
        if (bProject) {
            EXPECT_EQ(m_tasks[1]->GetStartTime(), dStart);
            EXPECT_EQ(m_tasks[1]->GetConstraintType(), CT_AS_SOON_AS_POSSIBLE);
            // A deadline of 0.0 stands for no deadline; an untouched picker must not turn into a
            // date.
            EXPECT_EQ(m_tasks[1]->GetDeadline().GetTime(), 0.0);
        }
    }
}

TEST_F(TaskInfoTest, SeveralBranchesTakeOnlyWhatWasFilledIn)
{
    MakeProject();
    // The two selected tasks now have different constraints, so the page has no common value to
    // show and leaves the field blank. The blank must then count as untouched: task 2 still has
    // this type after OK.
    m_tasks[2]->SetConstraintType(CT_MUST_START_ON);
    Select({0, 2});
    CTaskGeneralDlg page(&m_parent, m_pDocument.get());
    ASSERT_TRUE(page.Create());
    EXPECT_EQ(page.IsDlgButtonChecked(IDC_TASKGEN_MILESTONE), BST_INDETERMINATE);
    EXPECT_EQ(Text(page, IDC_TASKGEN_CONSTRAINT_TYPE), "");
    const COleDateTime deadline(2005, 4, 15, 0, 0, 0);
    PickDate(page, IDC_TASKGEN_DEADLINE, &deadline);
    // Remembered before OK because the duration was not filled in and must come through unchanged,
    // while the deadline reaches both selected tasks.
    const CTimeSpanTask duration0 = m_tasks[0]->GetDuration();
    page.OnOK();
    for (int n : {0, 2}) {
        EXPECT_EQ(m_tasks[n]->GetDeadline().GetTime(), CTimeTask(deadline).GetTime());
        EXPECT_EQ(m_mains[n]->GetPriority(), 500);
    }
    EXPECT_EQ(m_tasks[0]->GetDuration().GetSpan(), duration0.GetSpan());
    EXPECT_EQ(m_tasks[2]->GetConstraintType(), CT_MUST_START_ON);
    EXPECT_EQ(m_tasks[1]->GetDeadline().GetTime(), 0.0) << "not selected";
    page.DestroyWindow();
}

// Start and end are both given along with a constraint type. The two dates win: the task moves to
// the start date and gets a span, and the chosen type is dropped.
TEST_F(TaskInfoTest, StartAndEndTogetherSetTheSpanAndSkipTheConstraint)
{
    MakeProject();
    Select({1});
    CTaskGeneralDlg page(&m_parent, m_pDocument.get());
    ASSERT_TRUE(page.Create());
    // CB_SETCURSEL does not raise CBN_SELCHANGE, so the notification is sent by hand. The constant
    // is used as a list position, which works only while the list holds the types in the order of
    // their values; the check on GetConstraintType confirms it.
    page.GetDlgItem(IDC_TASKGEN_CONSTRAINT_TYPE)->SendMessage(CB_SETCURSEL, CT_MUST_START_ON);
    page.SendMessage(
        WM_COMMAND, MAKEWPARAM(IDC_TASKGEN_CONSTRAINT_TYPE, CBN_SELCHANGE),
        reinterpret_cast<LPARAM>(page.GetDlgItem(IDC_TASKGEN_CONSTRAINT_TYPE)->GetSafeHwnd()));
    EXPECT_EQ(page.GetConstraintType(), CT_MUST_START_ON);
    const COleDateTime start(2005, 3, 14, 10, 0, 0);
    const COleDateTime end(2005, 3, 18, 0, 0, 0);
    PickDate(page, IDC_TASKGEN_START, &start);
    PickDate(page, IDC_TASKGEN_END, &end);
    page.OnOK();
    EXPECT_NE(m_tasks[1]->GetConstraintType(), CT_MUST_START_ON) << "the typed type is not applied";
    const double dStart = m_tasks[1]->GetStartTime();
    // Only the day is fixed, as a half-open range from midnight on the 14th up to but not
    // including midnight on the 15th. The hour within that day is left open.
    EXPECT_GE(dStart, CTimeTask(COleDateTime(2005, 3, 14, 0, 0, 0)).GetTime());
    EXPECT_LT(dStart, CTimeTask(COleDateTime(2005, 3, 15, 0, 0, 0)).GetTime());
    EXPECT_GT(m_tasks[1]->GetDuration().GetSpan(), 0.0);
    page.DestroyWindow();
}

// Picking a constraint date selects a fitting type at once, and taking the date away returns to
// the default type. Both depend on whether the project is scheduled from its start or its finish.
TEST_F(TaskInfoTest, ConstraintDateSwitchesTheTypeByTheSchedulingDirection)
{
    MakeProject();
    Select({1});
    for (bool bFromStart : {true, false}) {
        SCOPED_TRACE(bFromStart ? "from start" : "from finish");
        // Set before the page is created, so each round opens a new page under its own direction.
        // Neither round calls OnOK; the picks remain on the page.
        m_pDocument->GetProject()->SetScheduleFromStart(bFromStart);
        CTaskGeneralDlg page(&m_parent, m_pDocument.get());
        ASSERT_TRUE(page.Create());
        const COleDateTime date(2005, 5, 2, 0, 0, 0);
        PickDate(page, IDC_TASKGEN_CONSTRAINT_DATE, &date);
        EXPECT_EQ(page.GetConstraintType(),
                  bFromStart ? CT_START_NO_EARLIER_THAN : CT_FINISH_NO_LATER_THAN);
        EXPECT_EQ(Text(page, IDC_TASKGEN_CONSTRAINT_TYPE),
                  bFromStart ? "Start No Earlier Than" : "Finish No Later Than");
        PickDate(page, IDC_TASKGEN_CONSTRAINT_DATE, nullptr);
        EXPECT_EQ(page.GetConstraintType(),
                  bFromStart ? CT_AS_SOON_AS_POSSIBLE : CT_AS_LATE_AS_POSSIBLE);
        page.DestroyWindow();
    }
}

TEST_F(TaskInfoTest, FieldsHoldTheirLimitsAndTheMilestoneBoxWritesTheDuration)
{
    MakeProject();
    Select({1});
    CTaskGeneralDlg page(&m_parent, m_pDocument.get());
    ASSERT_TRUE(page.Create());
    // The limits act as soon as the text changes, before any OnOK: 1500 comes back as 1000, and -5
    // as 0.
    page.SetDlgItemText(IDC_TASKGEN_PRIORITY, "1500");
    page.SetDlgItemText(IDC_TASKGEN_COMPLETION, "-5");
    EXPECT_EQ(Text(page, IDC_TASKGEN_PRIORITY), "1000");
    EXPECT_EQ(Text(page, IDC_TASKGEN_COMPLETION), "0");
    // Checking writes a duration of 0 and unchecking writes "1 day?". The third click checks the
    // box again so that OnOK stores a zero span and the task becomes a milestone.
    Click(page, IDC_TASKGEN_MILESTONE, BST_CHECKED);
    EXPECT_EQ(Text(page, IDC_TASKGEN_DURATION), "0");
    Click(page, IDC_TASKGEN_MILESTONE, BST_UNCHECKED);
    EXPECT_EQ(Text(page, IDC_TASKGEN_DURATION), "1 day?");
    Click(page, IDC_TASKGEN_MILESTONE, BST_CHECKED);
    page.OnOK();
    EXPECT_EQ(m_tasks[1]->GetDuration().GetSpan(), 0.0);
    EXPECT_TRUE(m_tasks[1]->IsMilestone());
    EXPECT_EQ(m_mains[1]->GetPriority(), 1000);
    page.DestroyWindow();
}

TEST_F(TaskInfoTest, SummaryTaskOffersOnlyLooseConstraints)
{
    MakeProject();
    auto* pRoot = dynamic_cast<CDocumentNode*>(m_pDocument->GetDocumentNode());
    // A task becomes a summary by having a subtask, so the topic needs a child that is also part
    // of the project. The assertion on IsSummary makes sure the setup has worked before the page
    // is tested.
    CBaseNode* pSub = pRoot->CreateNode(m_mains[0]);
    ASSERT_NE(pSub, nullptr);
    m_mains[0]->InsertBack(pSub);
    auto* pProject = dynamic_cast<CTimeTypeProjectManagement*>(m_pDocument->GetTimeType());
    pProject->CreateTimeInfo(pSub);
    Select({0});
    ASSERT_TRUE(m_tasks[0]->IsSummary());
    CTaskGeneralDlg page(&m_parent, m_pDocument.get());
    ASSERT_TRUE(page.Create());
    auto* pCombo = static_cast<CComboBox*>(page.GetDlgItem(IDC_TASKGEN_CONSTRAINT_TYPE));
    // Compares the item data rather than positions: the list leaves out types, so an entry's
    // position no longer equals its constraint value.
    std::vector<int> types;
    for (int i = 0; i < pCombo->GetCount(); ++i)
        types.push_back(static_cast<int>(pCombo->GetItemData(i)));
    EXPECT_EQ(types, (std::vector<int>{CT_AS_SOON_AS_POSSIBLE, CT_START_NO_EARLIER_THAN,
                                       CT_FINISH_NO_LATER_THAN}));
    EXPECT_FALSE(page.GetDlgItem(IDC_TASKGEN_DURATION)->IsWindowEnabled());
    page.DestroyWindow();
}

TEST_F(TaskInfoTest, LineBreakInTheNameSurvivesTheEdit)
{
    MakeProject();
    auto* pNode = dynamic_cast<CNode*>(m_mains[1]);
    ASSERT_NE(pNode, nullptr);
    // The assertion after this proves that the property written is the name and that the line
    // break is kept in it.
    pNode->UpdateProperty("149", "Two\nlines");
    ASSERT_EQ(std::string(pNode->GetName()), "Two\nlines");
    Select({1});
    CTaskGeneralDlg page(&m_parent, m_pDocument.get());
    ASSERT_TRUE(page.Create());
    // The bytes C2 A0 are a no-break space in UTF-8, which stands in for the line break in the
    // field. On OK only that character turns back into a break; the ordinary space in "more lines"
    // stays a space.
    EXPECT_EQ(Text(page, IDC_TASKGEN_NAME), "Two\xC2\xA0lines");
    page.SetDlgItemText(IDC_TASKGEN_NAME, "Two\xC2\xA0more lines");
    page.OnOK();
    EXPECT_EQ(std::string(pNode->GetName()), "Two\nmore lines");
    page.DestroyWindow();
}

} // namespace

/// The resources page over a map with or without a project.
class TaskResourcePageTest : public TaskInfoTest
{
protected:
    /// Types the name into the add row's editor and ends the edit as the editor does.
    static void TypeName(CTaskResourceDlg& page, const char* name)
    {
        CGridCtrlEx& grid = page.GetGrid();
        // The add row is the last one and moves down with each name added, so its number is worked
        // out on every call.
        const int nRow = grid.GetRowCount() - 1;
        CGridCellBase* pCell = grid.GetCell(nRow, 0);
        ASSERT_NE(pCell, nullptr);
        CRect rect;
        grid.GetCellRect(nRow, 0, &rect);
        ASSERT_TRUE(pCell->Edit(nRow, 0, rect, CPoint(0, 0), IDC_INPLACE_CONTROL, 0));
        auto* pList = dynamic_cast<CInPlaceList*>(pCell->GetEditWnd());
        ASSERT_NE(pList, nullptr);
        pList->SetWindowText(name);
        pList->EndEdit();
    }
    static std::vector<std::string> Names(const CTaskResourceDlg& page)
    {
        std::vector<std::string> names;
        for (const CString& name : page.GetNames())
            names.emplace_back(name.GetString());
        return names;
    }
    static std::vector<std::string> Rows(CTaskResourceDlg& page)
    {
        std::vector<std::string> rows;
        // Row 0 holds the heading and is skipped. The add row is included, which is why the
        // expected lists end with an empty string.
        for (int nRow = 1; nRow < page.GetGrid().GetRowCount(); ++nRow)
            rows.emplace_back(page.GetGrid().GetCell(nRow, 0)->GetText());
        return rows;
    }
    static void SelectRow(CTaskResourceDlg& page, int nRow)
    {
        // The grid keeps the selected range and the focus cell apart, so both are moved to the
        // same row.
        page.GetGrid().SetSelectedRange(nRow, 0, nRow, 0);
        page.GetGrid().SetFocusCell(nRow, 0);
    }
    static std::string Resources(CBaseNode* pNode)
    {
        return pNode->GetResourcesAsString().GetString();
    }
};

TEST_F(TaskResourcePageTest, OneBranchTakesExactlyThePagesListWithoutAProject)
{
    m_mains[0]->SetResourcesFromString("Ann;Bob");
    m_pDocument->EnableUndo(true);
    const int nBefore = m_pDocument->GetUndoCount();
    Select({0});
    CTaskInfoDlg dialog(&m_parent, m_pDocument.get());
    ASSERT_TRUE(dialog.Create());
    CTaskResourceDlg& page = dialog.GetResourcesPage();
    EXPECT_TRUE(page.GetStyle() & WS_VISIBLE) << "the only tab is shown";
    // Rows 1 and 2 hold the names and row 3 is the add row, which explains the cell numbers in the
    // two checks that follow.
    EXPECT_EQ(Rows(page), (std::vector<std::string>{"Ann", "Bob", ""}));
    EXPECT_TRUE(page.GetGrid().GetCell(1, 0)->GetState() & GVIS_READONLY);
    EXPECT_FALSE(page.GetGrid().GetCell(3, 0)->GetState() & GVIS_READONLY) << "the add row";

    TypeName(page, "Cid");
    EXPECT_EQ(Rows(page), (std::vector<std::string>{"Ann", "Bob", "Cid", ""}));
    EXPECT_EQ(page.GetGrid().GetFocusCell().row, 4) << "ready for the next name";
    TypeName(page, "  ");
    EXPECT_EQ(Names(page), (std::vector<std::string>{"Ann", "Bob", "Cid"})) << "a blank adds none";

    // Row 1 is Ann. Once she is removed Bob moves up into row 1, and the focus is expected on that
    // same number.
    SelectRow(page, 1);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TASKRES_REMOVE, BN_CLICKED),
                     reinterpret_cast<LPARAM>(page.GetDlgItem(IDC_TASKRES_REMOVE)->GetSafeHwnd()));
    EXPECT_EQ(Rows(page), (std::vector<std::string>{"Bob", "Cid", ""}));
    EXPECT_EQ(page.GetGrid().GetFocusCell().row, 1) << "the focus stays where the row was";

    EXPECT_EQ(Resources(m_mains[0]), "Ann;Bob") << "nothing changes before OK";
    dialog.OnOK();
    EXPECT_EQ(Resources(m_mains[0]), "Bob;Cid");
    // The name was typed as "Cid" and is found as "cid", so the lookup ignores case.
    EXPECT_NE(m_pDocument->GetResource("cid"), nullptr) << "a new name makes the resource";
    // Removing Ann, adding Cid and creating the new resource count together as one undo step.
    EXPECT_EQ(m_pDocument->GetUndoCount(), nBefore + 1);
}

// With several branches the page lists only names to add, so existing resources stay: Ann becomes
// "Ann;Bob" in the first branch, and the second, which had none, gets "Bob".
TEST_F(TaskResourcePageTest, SeveralBranchesAddTheNamesToTheirOwn)
{
    MakeProject();
    m_mains[0]->SetResourcesFromString("Ann");
    m_mains[2]->SetResourcesFromString("Dora");
    Select({0, 1});
    CTaskInfoDlg dialog(&m_parent, m_pDocument.get());
    ASSERT_TRUE(dialog.Create());
    CTaskResourceDlg& page = dialog.GetResourcesPage();
    EXPECT_EQ(Rows(page), (std::vector<std::string>{""})) << "several branches start empty";
    TypeName(page, "Bob");
    dialog.OnOK();
    EXPECT_EQ(Resources(m_mains[0]), "Ann;Bob");
    EXPECT_EQ(Resources(m_mains[1]), "Bob");
    EXPECT_EQ(Resources(m_mains[2]), "Dora") << "not selected";
    // Ann, Dora and Bob make three; a separate Bob for each branch would make four.
    EXPECT_EQ(m_pDocument->GetResources().size(), 3u) << "Bob is one resource for both";
}

TEST_F(TaskResourcePageTest, DeleteRemovesRowsEvenWhileTheNameIsBeingTyped)
{
    m_mains[0]->SetResourcesFromString("Ann;Bob");
    Select({0});
    CTaskInfoDlg dialog(&m_parent, m_pDocument.get());
    ASSERT_TRUE(dialog.Create());
    CTaskResourceDlg& page = dialog.GetResourcesPage();
    // Access is checked on CWnd, where PreTranslateMessage is public. The function is virtual, so
    // the page's own override runs all the same.
    CWnd& pageWnd = page;

    SelectRow(page, 2);
    MSG key{page.GetGrid().GetSafeHwnd(), WM_KEYDOWN, VK_DELETE, 0, 0, {}};
    EXPECT_TRUE(pageWnd.PreTranslateMessage(&key));
    EXPECT_EQ(Rows(page), (std::vector<std::string>{"Ann", ""}));

    // The add row has the focus again; a name half typed goes with its row.
    const int nAdd = page.GetGrid().GetRowCount() - 1;
    CGridCellBase* pCell = page.GetGrid().GetCell(nAdd, 0);
    CRect rect;
    page.GetGrid().GetCellRect(nAdd, 0, &rect);
    ASSERT_TRUE(pCell->Edit(nAdd, 0, rect, CPoint(0, 0), IDC_INPLACE_CONTROL, 0));
    CWnd* pEditor = pCell->GetEditWnd();
    ASSERT_NE(pEditor, nullptr);
    pEditor->SetWindowText("Zed");
    // While an in-place editor is open the keys go to its window, so the message is redirected
    // there. The page has to catch Delete from the editor as well as from the grid.
    key.hwnd = pEditor->GetSafeHwnd();
    EXPECT_TRUE(pageWnd.PreTranslateMessage(&key));
    EXPECT_EQ(Rows(page), (std::vector<std::string>{"Ann", ""}));
    dialog.OnOK();
    EXPECT_EQ(Resources(m_mains[0]), "Ann");
}
