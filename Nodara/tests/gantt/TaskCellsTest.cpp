/*
 * Runs the entry, indicator and predecessor cells of the task grid against a real document and a
 * real grid window. Four branches with task data are listed one per row under a heading row, so
 * branch i sits in grid row i + 1. Tests of links and constraints change the model, call Commit to
 * recalculate, save and rebind, and then read the cells. The editing test goes the other way: it
 * types into a cell and checks the links in the model.
 */
#include "../states/MapViewFixture.h"
#include "gantt/GridCellTaskIndex.h"
#include "gantt/GridCellTaskIndicator.h"
#include "gantt/GridCellTaskPredecessors.h"
#include "res/OutlineRes.h"
#include "res/TasksRes.h"
#include "res/resource.h"
#include "tasks/DurationFormatter.h"

#include <NdBase/BaseNode.h>
#include <NdBase/TaskRelation.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/TimeTask.h>
#include <NdBase/TimeType.h>

#include <GridCtrlEx.h>
#include <InPlaceEdit.h>

#include <gtest/gtest.h>
#include <platform/DialogTest.h>
#include <platform/WindowTest.h>

#include <string>
#include <vector>

namespace {

using mapviewtest::MapViewTest;

std::string DecimalText(const char* text)
{
    std::string result = text;
    const std::string separator = CDurationFormatter::GetDecimalSeparator().GetString();
    if (const auto point = result.find('.'); point != std::string::npos)
        result.replace(point, 1, separator);
    return result;
}

// A project map (Centre with Branch 1 to 4) listed in a bare task grid with the entry,
// indicator and predecessor columns, as the Gantt task list shows them.
class TaskCellsTest : public MapViewTest
{
protected:
    void SetUp() override
    {
        // Strings and bitmaps are loaded by id from the test program itself, so the handle is
        // switched before the image list and the headings are made, and kept here for TearDown to
        // put back.
        m_hPreviousResources = AfxGetResourceHandle();
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
        BuildMap(4);
        auto* pType = m_pDocument->CreateTypedObject<CTimeType>("CTimeTypeProjectManagement");
        ASSERT_NE(pType, nullptr);
        m_pDocument->SetTimeType(pType);
        // A branch that already has time data keeps it. The check through Task also rejects time
        // data of another kind, which lets the tests use Task(i) without a null check.
        for (int i = 0; i < 4; ++i) {
            m_pBranches.push_back(Child(Main(), i));
            if (!m_pBranches.back()->GetTimeInfo())
                pType->CreateTimeInfo(m_pBranches.back());
            ASSERT_NE(Task(i), nullptr);
        }
        m_pDocument->UpdateDirtyObjects();
        m_pDocument->SaveState("Planned");

        ASSERT_TRUE(m_images.Create(IDB_OUTLINE_CELLS, 16, 1, RGB(255, 0, 255)));
        ASSERT_TRUE(m_grid.Create(CRect(0, 0, 400, 200), &m_parent, 100,
                                  WS_CHILD | WS_VISIBLE | WS_TABSTOP));
        m_grid.SetImageList(&m_images);
        m_grid.SetEditable(TRUE);
        m_grid.SetRowCount(1);
        m_grid.SetFixedRowCount(1);
        // The order of the three AddColumn calls fixes the column numbers the tests use: 0 for the
        // entry, 1 for the indicators, 2 for the predecessors.
        m_grid.AddColumn(new CGridColumn(RUNTIME_CLASS(CGridCellTaskIndex),
                                         RUNTIME_CLASS(CGridCellTaskIndex), IDS_PRED_ENTRY, TRUE,
                                         FALSE, 40));
        m_grid.AddColumn(new CGridColumn(RUNTIME_CLASS(CGridCellTaskIndicator),
                                         RUNTIME_CLASS(CGridCellTaskIndicator),
                                         IDS_OUTLINE_TASK_INDICATORS, TRUE, FALSE, 60));
        m_grid.AddColumn(new CGridColumn(RUNTIME_CLASS(CGridCell),
                                         RUNTIME_CLASS(CGridCellTaskPredecessors),
                                         IDS_OUTLINE_TASK_PREDECESSORS, TRUE, FALSE, 200));
        for (size_t i = 0; i < m_pBranches.size(); ++i)
            m_grid.InsertRow("");
        m_grid.UpdateColumns();
        Bind();
        m_grid.SetFocus();
        Pump();
    }
    void TearDown() override
    {
        // TearDown also runs after a failed ASSERT in SetUp, when the grid may have no window yet.
        // The window goes while the test program's resources are still in force.
        if (m_grid.GetSafeHwnd())
            m_grid.DestroyWindow();
        Pump();
        AfxSetResourceHandle(m_hPreviousResources);
    }

    CTaskTimeInfo* Task(int i)
    {
        return dynamic_cast<CTaskTimeInfo*>(m_pBranches[i]->GetTimeInfo());
    }
    // The number comes from the document's index of nodes, not from the grid row, so expected
    // texts are built from it.
    int Number(int i)
    {
        return static_cast<int>(m_pDocument->GetNodeIndex(m_pBranches[i]->GetObjectId()));
    }
    CGridCellNdBase* Cell(int i, int col)
    {
        return dynamic_cast<CGridCellNdBase*>(m_grid.GetCell(i + 1, col));
    }
    /// Binds every row to its branch again, as the outline does after each change.
    void Bind()
    {
        for (int col = 0; col < m_grid.GetColumnCount(); ++col) {
            if (auto* pHeading = dynamic_cast<CGridCellNdBase*>(m_grid.GetCell(0, col)))
                pHeading->SetObject(nullptr);
            for (size_t i = 0; i < m_pBranches.size(); ++i)
                if (CGridCellNdBase* pCell = Cell(static_cast<int>(i), col))
                    pCell->SetObject(m_pBranches[i]);
        }
    }
    std::string Text(int i, int col) { return m_grid.GetItemText(i + 1, col).GetString(); }
    // Makes branch from a predecessor of branch i. The lag is counted in the unit named by format,
    // so Link(2, 1, LT_FINISH_TO_START, 2) means two days with the default unit. Commit has to
    // follow before the cells are read.
    CTaskRelation* Link(int i, int from, LinkType type, double lag = 0, int format = DF_DAYS)
    {
        CTaskRelation* pLink = Task(i)->AddPredecessorTask(Task(from), type);
        if (pLink) {
            const CDurationFormatter formatter;
            // The relation keeps a time span, so the number is converted with the task's project.
            // The unit is stored beside it because the cell shows the lag in that unit.
            pLink->SetDuration(formatter.UnitsToSpan(lag, format, Task(i)->GetProject()));
            pLink->SetDurationFormat(static_cast<DurationFormat>(format));
        }
        return pLink;
    }
    void Commit()
    {
        // Recalculation comes before the snapshot, so that the saved state holds the updated
        // objects, and the cells are bound last to read the final values.
        m_pDocument->UpdateDirtyObjects();
        m_pDocument->SaveState("Linked");
        Bind();
    }
    /// Types the text into the predecessor cell of the row and presses Enter.
    void TypePredecessors(int i, const char* text)
    {
        CGridCellBase* pCell = m_grid.GetCell(i + 1, 2);
        CRect rect;
        m_grid.GetCellRect(i + 1, 2, &rect);
        m_grid.SetFocusCell(i + 1, 2);
        ASSERT_TRUE(pCell->Edit(i + 1, 2, rect, CPoint(0, 0), IDC_INPLACE_CONTROL, 0));
        CWnd* pEdit = pCell->GetEditWnd();
        ASSERT_NE(pEdit, nullptr);
        // This replaces the whole content of the editor, so the caller passes the complete list; a
        // link missing from it is deleted.
        pEdit->SetWindowText(text);
        platform::SendTestKeyStroke(pEdit->m_hWnd, VK_RETURN);
        Pump();
        Bind();
    }

    HINSTANCE m_hPreviousResources = nullptr;
    // Declared before m_grid and therefore destroyed after it: the grid has been given a pointer
    // to this list.
    CImageList m_images;
    CGridCtrlEx m_grid;
    std::vector<CBaseNode*> m_pBranches;
};

// The program's string tables are compiled apart: an id given twice shows another table's text.
TEST_F(TaskCellsTest, TheEntryHeadingHasAStringIdOfItsOwn)
{
    CString entry;
    CString warning;
    ASSERT_TRUE(entry.LoadString(IDS_PRED_ENTRY));
    ASSERT_TRUE(warning.LoadString(IDS_XML_IMPORT_INCOMPLETE));
    EXPECT_EQ(std::string(entry), "Entry");
    EXPECT_NE(std::string(warning), "Entry");
}

// FormatEntry and ParseEntry must undo each other for the four types, for negative and fractional
// lags, for elapsed units, percentages and units marked as estimated. No link is made, so number 5
// needs no matching task.
TEST_F(TaskCellsTest, EveryEntryTheCellWritesReadsBackToTheSameLink)
{
    struct Case
    {
        int nType;
        double dLag;
        int nFormat;
    };
    const Case cases[] = {
        {LT_FINISH_TO_START, 0, DF_NONE},
        {LT_START_TO_START, 0, DF_NONE},
        {LT_FINISH_TO_FINISH, 0, DF_NONE},
        {LT_START_TO_FINISH, 0, DF_NONE},
        {LT_FINISH_TO_START, 2, DF_DAYS},
        {LT_FINISH_TO_START, -2, DF_DAYS},
        {LT_START_TO_START, 1.5, DF_HOURS},
        {LT_FINISH_TO_FINISH, 3, DF_ELAPSED_HOURS},
        {LT_START_TO_FINISH, 45, DF_MINUTES},
        {LT_FINISH_TO_START, 1, DF_WEEKS},
        {LT_FINISH_TO_START, 2, DF_MONTHS + DF_ESTIMATED},
        {LT_FINISH_TO_START, 2.25, DF_ELAPSED_DAYS + DF_ESTIMATED},
        {LT_FINISH_TO_START, 20, DF_PERCENT},
        {LT_START_TO_START, -20, DF_PERCENT},
        {LT_FINISH_TO_START, 1, DF_PERCENT},
        {LT_FINISH_TO_START, 50, DF_ELAPSED_PERCENT},
    };
    for (const Case& c : cases) {
        LinkParseData data;
        data.m_nTaskNumber = 5;
        data.m_nLinkType = c.nType;
        data.m_dLag = c.dLag;
        data.m_nLagFormat = c.nFormat;
        const CString text = CGridCellTaskPredecessors::FormatEntry(data);
        SCOPED_TRACE(text.GetString());
        LinkParseData read;
        ASSERT_TRUE(CGridCellTaskPredecessors::ParseEntry(text, read));
        EXPECT_EQ(read.m_nTaskNumber, 5);
        EXPECT_EQ(read.m_nLinkType, c.nType);
        EXPECT_DOUBLE_EQ(read.m_dLag, c.dLag);
        // An entry without a lag has no unit in its text, so the four cases with lag 0 are
        // compared by number, type and lag.
        if (c.dLag != 0)
            EXPECT_EQ(read.m_nLagFormat, c.nFormat);
    }
}

// Blanks around the entry and lower case are accepted, a missing type means finish to start, and a
// missing lag means 0 with DF_NONE. An entry that does not begin with a task number is refused.
// "5sf-1.5 weeks" gives number 5, start to finish, lag -1.5 and DF_WEEKS.
TEST_F(TaskCellsTest, EntriesReadAsTypedWithTheirLagUnit)
{
    struct Case
    {
        const char* pszText;
        bool bRead;
        int nNumber;
        int nType;
        double dLag;
        int nFormat;
    };
    const Case cases[] = {
        {"5", true, 5, LT_FINISH_TO_START, 0, DF_NONE},
        {" 5SS ", true, 5, LT_START_TO_START, 0, DF_NONE},
        {"12ff", true, 12, LT_FINISH_TO_FINISH, 0, DF_NONE},
        {"5FS+2d", true, 5, LT_FINISH_TO_START, 2, DF_DAYS},
        // The unit after a blank is read too: it used to come back as days.
        {"5fs+2 hrs", true, 5, LT_FINISH_TO_START, 2, DF_HOURS},
        {"5sf-1.5 weeks", true, 5, LT_START_TO_FINISH, -1.5, DF_WEEKS},
        {"5fs-20%", true, 5, LT_FINISH_TO_START, -20, DF_PERCENT},
        {"5+2d", true, 5, LT_FINISH_TO_START, 0, DF_NONE}, // "+2" is no type it knows
        {"ss5", false, -1, LT_FINISH_TO_START, 0, DF_NONE},
        {"-1", false, -1, LT_FINISH_TO_START, 0, DF_NONE},
        {"", false, -1, LT_FINISH_TO_START, 0, DF_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszText);
        LinkParseData data;
        EXPECT_EQ(CGridCellTaskPredecessors::ParseEntry(c.pszText, data), c.bRead);
        if (!c.bRead)
            continue;
        EXPECT_EQ(data.m_nTaskNumber, c.nNumber);
        EXPECT_EQ(data.m_nLinkType, c.nType);
        EXPECT_DOUBLE_EQ(data.m_dLag, c.dLag);
        EXPECT_EQ(data.m_nLagFormat, c.nFormat);
    }
}

// Finish to start without a lag is shown as the bare number, another type adds its letters, and a
// lag brings the type back even for finish to start. With the numbers 2 and 3 for the first two
// branches, the last cell would read "2;3SS".
TEST_F(TaskCellsTest, PredecessorLinksShowAsNumbersTypesAndLags)
{
    ASSERT_NE(Link(3, 0, LT_FINISH_TO_START), nullptr);
    ASSERT_NE(Link(3, 1, LT_START_TO_START), nullptr);
    ASSERT_NE(Link(2, 1, LT_FINISH_TO_START, 2), nullptr);
    ASSERT_NE(Link(0, 1, LT_FINISH_TO_START, -2), nullptr);
    Commit();
    const CDurationFormatter formatter;
    const std::string days = formatter.FormatUnit(2, DF_DAYS).GetString();
    const std::string n0 = std::to_string(Number(0));
    const std::string n1 = std::to_string(Number(1));
    EXPECT_EQ(Text(3, 2), n0 + ";" + n1 + "SS");
    EXPECT_EQ(Text(2, 2), n1 + "FS+2 " + days);
    EXPECT_EQ(Text(0, 2), n1 + "FS-2 " + days);
    EXPECT_EQ(Text(1, 2), "");
}

// Takes one row through three edits that build on one another: a rewritten list, a list with a
// refused entry, and a cleared cell. Each stage starts from the links the stage before has left.
TEST_F(TaskCellsTest, EditedPredecessorsAddKeepAndDeleteLinksAsOneStep)
{
    ASSERT_NE(Link(3, 0, LT_FINISH_TO_START), nullptr);
    ASSERT_NE(Link(3, 1, LT_START_TO_START, 3, DF_HOURS), nullptr);
    Commit();
    const std::string n0 = std::to_string(Number(0));
    const std::string n1 = std::to_string(Number(1));
    const std::string n2 = std::to_string(Number(2));
    // The edit is made from the text the cell shows, so the kept entry must be readable in the
    // form the cell wrote it. Cutting after the first semicolon drops the first entry.
    const std::string shown = Text(3, 2);

    // The link to the first branch goes, the one to the second keeps its type and its lag in
    // hours, and a new finish-to-finish link to the third comes.
    TypePredecessors(3, (shown.substr(shown.find(';') + 1) + ";" + n2 + "FF").c_str());
    EXPECT_EQ(Task(3)->GetTaskRelation(Task(0)->GetObjectId()), nullptr);
    CTaskRelation* pKept = Task(3)->GetTaskRelation(Task(1)->GetObjectId());
    ASSERT_NE(pKept, nullptr);
    EXPECT_EQ(pKept->GetLinkType(), LT_START_TO_START);
    EXPECT_EQ(pKept->GetDurationFormat(), DF_HOURS);
    EXPECT_DOUBLE_EQ(pKept->GetDuration().GetTotalSeconds(), 3 * 3600);
    CTaskRelation* pAdded = Task(3)->GetTaskRelation(Task(2)->GetObjectId());
    ASSERT_NE(pAdded, nullptr);
    EXPECT_EQ(pAdded->GetLinkType(), LT_FINISH_TO_FINISH);
    EXPECT_EQ(UndoNames().front(), "Predecessor changed");
    EXPECT_EQ(Text(3, 2), n1 + "SS+3 " + std::string(CDurationFormatter().FormatUnit(3, DF_HOURS))
                              + ";" + n2 + "FF");

    // Its own number is refused with the engine's message; the other entries still apply.
    std::vector<std::string> messages;
    // The hook takes the place of the message box, which would otherwise wait for a click. It
    // holds a reference to messages, so it is removed again before that list goes out of scope.
    platform::SetMessageBoxHook([&](HWND, const char* pszText, const char*, UINT nType) {
        messages.emplace_back(pszText);
        EXPECT_TRUE(nType & MB_ICONEXCLAMATION);
        return IDOK;
    });
    TypePredecessors(3, (n0 + ";" + std::to_string(Number(3))).c_str());
    platform::SetMessageBoxHook(nullptr);
    EXPECT_EQ(messages,
              std::vector<std::string>{"You cannot make a task a predecessor of itself."});
    EXPECT_NE(Task(3)->GetTaskRelation(Task(0)->GetObjectId()), nullptr);
    EXPECT_EQ(Task(3)->GetTaskRelation(Task(1)->GetObjectId()), nullptr);
    EXPECT_EQ(Task(3)->GetTaskRelation(Task(2)->GetObjectId()), nullptr);
    EXPECT_EQ(Text(3, 2), n0);

    // Delete empties the cell and the task's links as one named step.
    ASSERT_NE(Cell(3, 2), nullptr);
    // ClearValue reports whether it changed something: true while there are links to delete, false
    // for a cell that is already empty.
    EXPECT_TRUE(Cell(3, 2)->ClearValue());
    EXPECT_TRUE(Task(3)->GetPredecessors().empty());
    EXPECT_EQ(UndoNames().front(), "Predecessor changed");
    Bind();
    EXPECT_FALSE(Cell(3, 2)->ClearValue());
}

TEST_F(TaskCellsTest, TheEntryColumnShowsEachTasksNumber)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Text(i, 0), std::to_string(Number(i)));
    CClientDC dc(&m_grid);
    EXPECT_EQ(m_grid.GetCell(0, 0)->GetCellExtent(&dc), CSize(0, 0));
}

TEST_F(TaskCellsTest, IndicatorsShowTheTasksStateWithItsExplanation)
{
    // Dates are formatted with the user's regional settings, so the expected texts follow the
    // machine the test runs on.
    const auto date = [](double time) {
        return std::string(
            CTimeTask(time).GetAsOleDateTime().Format(VAR_DATEVALUEONLY, LANG_USER_DEFAULT));
    };
    // Branch 1: a "Must Start On" constraint and a missed deadline; branch 2 the same, but
    // complete; branch 3 "Start No Earlier Than"; branch 4 nothing.
    for (int i : {0, 1}) {
        // The constraint date is the present start, so it agrees with the plan. The deadline lies
        // 86400 seconds, one day, before the end and is therefore missed.
        Task(i)->SetConstraintType(CT_MUST_START_ON);
        Task(i)->SetConstraintDate(CTimeTask(Task(i)->GetStartTime()), false);
        Task(i)->SetDeadline(CTimeTask(Task(i)->GetEndTime() - 86400));
    }
    m_pBranches[1]->SetPercentComplete(100);
    Task(2)->SetConstraintType(CT_START_NO_EARLIER_THAN);
    Task(2)->SetConstraintDate(CTimeTask(Task(2)->GetStartTime()), false);
    Commit();

    auto* pHeading = dynamic_cast<CGridCellTaskIndicator*>(m_grid.GetCell(0, 1));
    ASSERT_NE(pHeading, nullptr);
    EXPECT_EQ(pHeading->GetIndicators(), std::vector<int>{7});
    const auto indicators = [&](int i) {
        return dynamic_cast<CGridCellTaskIndicator*>(Cell(i, 1))->GetIndicators();
    };
    EXPECT_EQ(indicators(0), (std::vector<int>{9, 11}));
    EXPECT_EQ(Text(0, 1), "A constraint is set on this task:\nMust Start On "
                              + date(Task(0)->GetConstraintDate().GetTime())
                              + "\n\nThis task ends on " + date(Task(0)->GetEndTime())
                              + ".\nThis is past its deadline of "
                              + date(Task(0)->GetDeadline().GetTime()) + ".");
    // Completion takes precedence: the constraint and the missed deadline are still set, yet
    // neither adds a picture or a sentence.
    EXPECT_EQ(indicators(1), std::vector<int>{10});
    EXPECT_EQ(Text(1, 1), "This task was completed on " + date(Task(1)->GetEndTime()) + ".");
    EXPECT_EQ(indicators(2), std::vector<int>{8});
    EXPECT_TRUE(indicators(3).empty());
    EXPECT_EQ(Text(3, 1), "");
    EXPECT_EQ(Cell(3, 1)->GetImage(), -1);

    // The tip is the explanation; the pictures stand side by side on the rows' background.
    EXPECT_STREQ(Cell(0, 1)->GetTipText(), m_grid.GetItemText(1, 1));
    CClientDC dc(&m_grid);
    const int margin = static_cast<int>(Cell(0, 1)->GetMargin());
    // Each 16 pixel picture takes 17 with its gap, so two need 34, plus both margins less one: a
    // margin of 3 would give 39. The height follows the same sum.
    EXPECT_EQ(Cell(0, 1)->GetCellExtent(&dc),
              CSize(2 * 17 + 2 * margin - 1, 2 * 17 + 2 * margin - 1));
    CRect icon(0, 0, 60, 20);
    // The call narrows the cell's rectangle to the pictures. Two of them with one gap are 2 * 16 +
    // 1 = 33 wide, and in a height of 20 they start at (20 - 16) / 2 = 2.
    ASSERT_TRUE(dynamic_cast<CGridCellTaskIndicator*>(Cell(0, 1))->GetIconRect(icon));
    EXPECT_EQ(icon, CRect(margin, 2, margin + 33, 18));
    // A height of 15 cannot hold a picture 16 high, so there is no icon rectangle.
    CRect low(0, 0, 60, 15);
    EXPECT_FALSE(dynamic_cast<CGridCellTaskIndicator*>(Cell(0, 1))->GetIconRect(low));
}

TEST_F(TaskCellsTest, TheIndicatorHeadingShowsItsPictureOnTheDarkBackground)
{
    // The heading has to be painted before the back buffer is read, one pixel in from its corner.
    m_grid.RedrawWindow();
    Pump();
    CRect heading;
    ASSERT_TRUE(m_grid.GetCellRect(0, 1, &heading));
    EXPECT_EQ(platform::GetBackBufferPixel(m_grid.GetSafeHwnd(), heading.left + 1, heading.top + 1),
              RGB(61, 67, 91));
    platform::SaveWindowImage(m_grid.GetSafeHwnd(),
                              (::testing::TempDir() + "task-cells.png").c_str());
}

} // namespace
