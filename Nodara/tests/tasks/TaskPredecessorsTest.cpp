/*
 * Exercises the predecessors page of a task: its grid rows, the in-place editors and what OK
 * writes back as task links. A test may first add links or change the selection, then calls Open,
 * edits cells and reads the result from the grid, from the page's rows or, after OK, from the
 * tasks. Edits stay in the page's rows until IDOK is sent. Row 0 is the heading and the last row
 * is the one for adding; the columns are number, name, link type and lag. Messages are collected
 * by a subclass, so refusals can be compared as text.
 */
#include "../document/TestMap.h"
#include "outline/InPlaceDurationEdit.h"
#include "res/TasksRes.h"
#include "tasks/GridCellPredecessorLag.h"
#include "tasks/GridCellPredecessorName.h"
#include "tasks/InPlaceListEx.h"
#include "tasks/TaskPredecessorsDlg.h"
#include "tasks/TimeTypeProjectManagement.h"

#include <NdBase/BaseNode.h>
#include <NdBase/TaskRelation.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/TimeTask.h>

#include <GridCtrlEx.h>
#include <afxwin.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <string>
#include <vector>

namespace {

/// The page with its messages recorded instead of shown.
class CTestPredecessorsDlg : public CTaskPredecessorsDlg
{
public:
    using CTaskPredecessorsDlg::CTaskPredecessorsDlg;
    // Kept in the order shown, so a test can check both the number of messages and the wording of
    // each.
    std::vector<std::string> m_messages;

protected:
    // Answers as if OK had been pressed. A real message box would wait for a user and stop the
    // run.
    int ShowMessage(const CString& text, UINT) override
    {
        m_messages.emplace_back(text.GetString());
        return IDOK;
    }
};

/// A project map of four main topics with a sub topic each, every topic a task numbered as a
/// plan numbers them; the second main topic is selected and edited, and the first one is a
/// summary task.
class TaskPredecessorsTest : public doctest::DocumentTest
{
protected:
    // The page object already exists when this body runs, holding its parent and document, but it
    // has no window yet. That comes with Open, so a test can still change links and selection
    // beforehand.
    TaskPredecessorsTest()
        : m_pDocument(doctest::NewDocument())
    {
        m_hPrevious = AfxGetResourceHandle();
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
        doctest::BuildMap(*m_pDocument, 4, 1);
        auto* pRoot = dynamic_cast<CBaseNode*>(m_pDocument->GetDocumentNode());
        auto* pProject = m_pDocument->CreateTypedObject<CTimeTypeProjectManagement>(
            "CTimeTypeProjectManagement");
        m_pDocument->SetTimeType(pProject);
        pProject->SetProjectStartDate(CTimeTask(2005, 3, 7, 0, 0, 0));
        // Each turn adds one topic, its task and its subtask, so the same index in m_mains,
        // m_tasks and m_subTasks means the same branch: m_subTasks[2] lies below m_mains[2].
        for (CBaseNode* pMain : pRoot->GetSubNodes()) {
            m_mains.push_back(pMain);
            m_tasks.push_back(dynamic_cast<CTaskTimeInfo*>(pProject->CreateTimeInfo(pMain)));
            m_subTasks.push_back(dynamic_cast<CTaskTimeInfo*>(
                pProject->CreateTimeInfo(*pMain->GetSubNodes().begin())));
        }
        // Has to follow the creation of the tasks, because Number reads the task numbers from this
        // index.
        m_pDocument->UpdateOIdToIndexMap(pRoot);
        m_pDocument->ToggleSelect(m_mains[1], false);
        m_parent.CreateEx(0, AfxRegisterWndClass(0), "task", WS_POPUP, 0, 0, 700, 400, nullptr,
                          nullptr);
    }
    ~TaskPredecessorsTest() override
    {
        // The page has no window if a test stopped before Open. Where it has one, it goes before
        // its parent and before the resource handle is restored.
        if (m_page.GetSafeHwnd())
            m_page.DestroyWindow();
        m_parent.DestroyWindow();
        AfxSetResourceHandle(m_hPrevious);
    }

    // A failed assertion here marks the test as failed but leaves only this helper; the calling
    // test carries on with its next line.
    void Open() { ASSERT_TRUE(m_page.Create()); }
    CGridCtrlEx& Grid() { return m_page.GetGrid(); }
    std::string Text(int nRow, int nCol) { return Grid().GetItemText(nRow, nCol).GetString(); }
    // The number a user would type for this topic's task. The tests ask for it rather than writing
    // fixed numbers, so they do not depend on how the plan counts.
    int Number(int nMain)
    {
        return static_cast<int>(
            m_pDocument->GetNodeIndex(m_mains[static_cast<size_t>(nMain)]->GetObjectId()));
    }
    /// Ends an edit of the cell with the text, as the grid does after an in-place editor.
    void EndEditWith(int nRow, int nCol, const char* text)
    {
        // The text alone changes nothing in the page; OnEndEdit is what makes it take the value
        // over. Text that is refused therefore also goes through here.
        CGridCellBase* pCell = Grid().GetCell(nRow, nCol);
        ASSERT_NE(pCell, nullptr);
        pCell->SetText(text);
        pCell->OnEndEdit();
    }
    // Accepting a predecessor puts a new row after it and moves this one down, so the number has
    // to be asked for each time.
    int AddRow() { return Grid().GetRowCount() - 1; }

    HINSTANCE m_hPrevious = nullptr;
    std::unique_ptr<CMindMapDoc> m_pDocument;
    std::vector<CBaseNode*> m_mains;
    std::vector<CTaskTimeInfo*> m_tasks;
    std::vector<CTaskTimeInfo*> m_subTasks;
    CWnd m_parent;
    CTestPredecessorsDlg m_page{&m_parent, m_pDocument.get()}; // after the map it edits
};

TEST_F(TaskPredecessorsTest, ATaskWithoutPredecessorsShowsTheAddRowFocused)
{
    Open();
    EXPECT_EQ(Grid().GetRowCount(), 2);
    EXPECT_EQ(Text(0, 1), "Task Name");
    EXPECT_EQ(Text(1, 1), "<Add Predecessor>");
    EXPECT_EQ(Text(1, 0), "");
    EXPECT_EQ(Grid().GetFocusCell().row, 1);
    EXPECT_EQ(Grid().GetFocusCell().col, 1);
    // Without a chosen task there is no link whose type could be set, so the cell is locked.
    EXPECT_TRUE(Grid().GetItemState(1, 2) & GVIS_READONLY);
}

using TaskPredecessorsPageTest = TaskPredecessorsTest;

TEST_F(TaskPredecessorsPageTest, ExistingLinksShowWithNumberTypeAndLag)
{
    CTaskRelation* pLink = m_tasks[1]->AddPredecessorTask(m_subTasks[2], LT_START_TO_START);
    ASSERT_NE(pLink, nullptr);
    pLink->SetDurationFormat(DF_DAYS);
    // The span is in seconds and a working day has 480 minutes: 2 * 480 * 60 = 57600, shown as "2
    // days" because the format is set to days.
    pLink->SetDuration(CTimeSpanTask(2 * 480 * 60.0));
    Open();
    ASSERT_EQ(Grid().GetRowCount(), 3);
    EXPECT_EQ(Text(1, 1), std::string(m_subTasks[2]->GetName()));
    EXPECT_EQ(Text(1, 2), "Start to Start (SS)");
    EXPECT_EQ(Text(1, 3), "2 days");
    EXPECT_EQ(Text(2, 1), "<Add Predecessor>");
    EXPECT_TRUE(Grid().GetItemState(1, 0) & GVIS_READONLY);
}

TEST_F(TaskPredecessorsPageTest, TypedNumbersPickTasksAndRefuseUnknownOnesAndItself)
{
    Open();
    const std::string own = std::to_string(Number(1));
    EndEditWith(AddRow(), 0, own.c_str());
    // The map has eight tasks, four main topics with one sub topic each, so 999 matches none of
    // them.
    EndEditWith(AddRow(), 0, "999");
    ASSERT_EQ(m_page.m_messages.size(), 2u);
    EXPECT_EQ(m_page.m_messages[0], "You cannot make a task a predecessor of itself.");
    EXPECT_EQ(m_page.m_messages[1],
              "Invalid task ID.\nThis task ID number does not exist. Specify a task ID number "
              "that is used in the project plan.");
    // A refused number leaves the grid as it was: the heading, the add row and an empty number
    // cell.
    EXPECT_EQ(Grid().GetRowCount(), 2);
    EXPECT_EQ(Text(1, 0), "");

    const std::string other = std::to_string(Number(2));
    // An accepted number turns the add row into row 1, fills in the name, the default type and a
    // zero lag, and a new add row follows.
    EndEditWith(AddRow(), 0, other.c_str());
    ASSERT_EQ(Grid().GetRowCount(), 3);
    EXPECT_EQ(Text(1, 0), other);
    EXPECT_EQ(Text(1, 1), std::string(m_tasks[2]->GetName()));
    EXPECT_EQ(Text(1, 2), "Finish to Start (FS)");
    EXPECT_EQ(Text(1, 3), "0 day");
}

TEST_F(TaskPredecessorsPageTest, PickingANameLinksTheNodeOfThatEntry)
{
    // Two topics of the same name, and a collapsed branch: the entry, not the text or the
    // position, decides.
    m_mains[2]->SetCollapsed(true);
    Open();
    auto* pCell = dynamic_cast<CGridCellPredecessorName*>(Grid().GetCell(AddRow(), 1));
    ASSERT_NE(pCell, nullptr);
    // Eight topics less the edited one and the hidden sub topic leave six. The ids run parallel to
    // the entries of the list, so an index found here can be used as a list position later.
    const std::vector<GUID>& ids = pCell->GetOptionIds();
    // Every visible topic but the edited one; Main 3's sub topic is hidden.
    EXPECT_EQ(ids.size(), 6u);
    for (const GUID& id : ids)
        EXPECT_FALSE(IsEqualGUID(id, m_mains[1]->GetObjectId()));
    // The size serves as the mark for not found; the assertion after the loop catches it before
    // the value is used as an index.
    size_t nMain2 = ids.size();
    for (size_t i = 0; i < ids.size(); ++i)
        if (IsEqualGUID(ids[i], m_mains[2]->GetObjectId()))
            nMain2 = i;
    ASSERT_LT(nMain2, ids.size());

    CRect rect;
    Grid().GetCellRect(AddRow(), 1, &rect);
    // A real editor is opened here because EndEditWith passes only text, which could not tell two
    // topics of the same name apart.
    ASSERT_TRUE(pCell->Edit(AddRow(), 1, rect, CPoint(0, 0), IDC_INPLACE_CONTROL, 0));
    auto* pList = dynamic_cast<CInPlaceListEx*>(pCell->GetEditWnd());
    ASSERT_NE(pList, nullptr);
    pList->SetCurSel(static_cast<int>(nMain2));
    pList->EndEdit();
    ASSERT_EQ(Grid().GetRowCount(), 3);
    EXPECT_EQ(m_page.GetRows()[0]->m_pPredecessor, m_tasks[2]);
}

TEST_F(TaskPredecessorsPageTest, ASummarySuccessorOffersOnlyFinishToStartAndStartToStart)
{
    // The fixture has selected the second topic. It is replaced before Open so that the page edits
    // the first one, whose sub topic makes it a summary task.
    m_pDocument->CSelectSet::Clear(false);
    m_pDocument->ToggleSelect(m_mains[0], false);
    ASSERT_TRUE(m_tasks[0]->IsSummary());
    Open();
    EndEditWith(AddRow(), 0, std::to_string(Number(2)).c_str());
    auto* pTypes = dynamic_cast<CGridCellCombo*>(Grid().GetCell(1, 2));
    ASSERT_NE(pTypes, nullptr);
    // Start to Start is tried first because a new row already begins as Finish to Start; choosing
    // that first would prove nothing.
    EndEditWith(1, 2, "Start to Start (SS)");
    EXPECT_EQ(m_page.GetRows()[0]->m_nLinkType, LT_START_TO_START);
    EndEditWith(1, 2, "Finish to Start (FS)");
    EXPECT_EQ(m_page.GetRows()[0]->m_nLinkType, LT_FINISH_TO_START);
    EndEditWith(1, 2, "Finish to Finish (FF)"); // not offered: nothing changes
    EXPECT_EQ(m_page.GetRows()[0]->m_nLinkType, LT_FINISH_TO_START);
}

TEST_F(TaskPredecessorsPageTest, LagsReadPercentAndNegativeDurations)
{
    Open();
    EndEditWith(AddRow(), 0, std::to_string(Number(2)).c_str());
    EndEditWith(1, 3, "50%");
    EXPECT_EQ(m_page.GetRows()[0]->m_nLagFormat, DF_PERCENT);
    // A percentage is stored as the typed number, 50 rather than 0.5, and the format tells it
    // apart from a time.
    EXPECT_DOUBLE_EQ(m_page.GetRows()[0]->m_dLag, 50);
    EXPECT_EQ(Text(1, 3), "50%");
    EndEditWith(1, 3, "-2 days");
    EXPECT_EQ(m_page.GetRows()[0]->m_nLagFormat, DF_DAYS);
    // The typed unit replaces the percent format and the sign is kept: -2 working days are -57600
    // seconds.
    EXPECT_DOUBLE_EQ(m_page.GetRows()[0]->m_dLag, -2 * 480 * 60.0);
    EXPECT_EQ(Text(1, 3), "-2 days");
}

TEST_F(TaskPredecessorsPageTest, TheLagEditsInPlaceWithTheDurationEdit)
{
    Open();
    EndEditWith(AddRow(), 0, std::to_string(Number(2)).c_str());
    EndEditWith(1, 3, "2 days");
    // Opens the editor on the lag cell of row 1 and returns it, or null if the cell refuses. The
    // cell is fetched anew for each use, since the test edits it twice.
    auto startEdit = [&]() -> CInPlaceDurationEdit* {
        CRect rect;
        Grid().GetCellRect(1, 3, &rect);
        CGridCellBase* pCell = Grid().GetCell(1, 3);
        if (!pCell->Edit(1, 3, rect, CPoint(0, 0), IDC_INPLACE_CONTROL, 0))
            return nullptr;
        return dynamic_cast<CInPlaceDurationEdit*>(pCell->GetEditWnd());
    };
    CInPlaceDurationEdit* pEdit = startEdit();
    ASSERT_NE(pEdit, nullptr);
    CString shown;
    pEdit->GetWindowText(shown);
    EXPECT_EQ(shown, "2 days");
    pEdit->SetWindowText("-3 hrs");
    platform::SendTestKeyStroke(pEdit->m_hWnd, VK_RETURN);
    // Handles messages still waiting in the queue, so the end of the edit has been dealt with
    // before the row is checked.
    platform::PumpMessages();
    EXPECT_EQ(m_page.GetRows()[0]->m_nLagFormat, DF_HOURS);
    EXPECT_DOUBLE_EQ(m_page.GetRows()[0]->m_dLag, -3 * 3600.0);
    EXPECT_EQ(Text(1, 3), "-3 hrs");
    EXPECT_EQ(Grid().GetCell(1, 3)->GetEditWnd(), nullptr);

    // Escape keeps the lag it had.
    pEdit = startEdit();
    ASSERT_NE(pEdit, nullptr);
    // Differs from the stored lag in both unit and amount, so a value taken over despite Escape
    // could not go unnoticed.
    pEdit->SetWindowText("25%");
    platform::SendTestKeyStroke(pEdit->m_hWnd, VK_ESCAPE);
    platform::PumpMessages();
    EXPECT_DOUBLE_EQ(m_page.GetRows()[0]->m_dLag, -3 * 3600.0);
    EXPECT_EQ(Text(1, 3), "-3 hrs");

    // The add row has no link yet: nothing to edit.
    CRect rect;
    Grid().GetCellRect(2, 3, &rect);
    EXPECT_FALSE(Grid().GetCell(2, 3)->Edit(2, 3, rect, CPoint(0, 0), IDC_INPLACE_CONTROL, 0));
}

TEST_F(TaskPredecessorsPageTest, OkKeepsChangesRemovesDeletedRowsAddsNewOnesAndReportsRefusals)
{
    CTaskRelation* pKept = m_tasks[1]->AddPredecessorTask(m_subTasks[0], LT_FINISH_TO_START);
    CTaskRelation* pGone = m_tasks[1]->AddPredecessorTask(m_tasks[0], LT_FINISH_TO_START);
    ASSERT_TRUE(pKept && pGone);
    // Main 3 follows the edited task, so Main 3 as its predecessor would close a cycle.
    ASSERT_NE(m_tasks[2]->AddPredecessorTask(m_tasks[1], LT_FINISH_TO_START), nullptr);
    // The ids are copied now because OK deletes one of the relations, after which its pointer must
    // not be used. Looking up an id shows whether the object still exists.
    const GUID keptId = pKept->GetObjectId();
    const GUID goneId = pGone->GetObjectId();
    Open();
    ASSERT_EQ(Grid().GetRowCount(), 4);
    // Rows follow the order in which the links were added: row 1 is the link to keep and row 2 the
    // one to delete.
    EndEditWith(1, 2, "Start to Start (SS)");
    Grid().SetSelectedRange(2, 1, 2, 1);
    m_page.DeleteSelectedRows();
    ASSERT_EQ(Grid().GetRowCount(), 3);
    // The grid accepts this row although the link would close a cycle; the refusal comes only with
    // OK. That is why five rows are counted: heading, kept link, two new ones and the add row.
    EndEditWith(AddRow(), 0, std::to_string(Number(2)).c_str()); // closes a cycle
    EndEditWith(AddRow(), 0, std::to_string(Number(3)).c_str());
    ASSERT_EQ(Grid().GetRowCount(), 5);
    m_page.SendMessage(WM_COMMAND, IDOK);

    ASSERT_EQ(m_page.m_messages.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this compares just the
    // beginning of the message.
    EXPECT_EQ(m_page.m_messages[0].rfind("You are trying to link a task to another task", 0), 0u);
    EXPECT_EQ(m_pDocument->GetObjectA(goneId), nullptr);
    auto* pStill = dynamic_cast<CTaskRelation*>(m_pDocument->GetObjectA(keptId));
    ASSERT_NE(pStill, nullptr);
    EXPECT_EQ(pStill->GetLinkType(), LT_START_TO_START);
    EXPECT_NE(m_tasks[1]->GetTaskRelation(m_tasks[3]->GetObjectId()), nullptr);
    EXPECT_EQ(m_tasks[1]->GetTaskRelation(m_tasks[2]->GetObjectId()), nullptr);
    // The kept link and the new one to the fourth topic remain. The refused link did not stop the
    // others from being stored.
    EXPECT_EQ(m_tasks[1]->GetPredecessors().size(), 2u);
}

TEST_F(TaskPredecessorsPageTest, DeletingEveryRowDeletesEveryLinkOnOk)
{
    ASSERT_NE(m_tasks[1]->AddPredecessorTask(m_subTasks[0], LT_FINISH_TO_START), nullptr);
    ASSERT_NE(m_tasks[1]->AddPredecessorTask(m_subTasks[2], LT_START_TO_START), nullptr);
    Open();
    // The range runs from the first link to the last row and so includes the add row. Both links
    // go, yet two rows are left, because the add row is not deleted.
    Grid().SetSelectedRange(1, 0, Grid().GetRowCount() - 1, 3);
    m_page.DeleteSelectedRows();
    EXPECT_EQ(Grid().GetRowCount(), 2);
    m_page.SendMessage(WM_COMMAND, IDOK);
    EXPECT_TRUE(m_tasks[1]->GetPredecessors().empty());
}

} // namespace
