#include "gantt/GantView.h"

#include "../document/TestMap.h"
#include "gantt/GanttOutlineGridCtrl.h"
#include "gantt/GanttOutlineView.h"
#include "tasks/TimeScaleUnits.h"
#include "tasks/TimeTypeProjectManagement.h"

#include <NdBase/BaseNode.h>
#include <NdBase/Container.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/WeekDay.h>

#include <afxwin.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

/// The chart opened on a document of the test, in a window of its own.
class CGantViewUnderTest : public CGantView
{
public:
    void Open(CMindMapDoc* pDocument, CWnd* pParent, int width, int height)
    {
        CView::m_pDocument = pDocument;
        Create(nullptr, "chart", WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), pParent, 1,
               nullptr);
        OnInitialUpdate();
    }
    CScrollBar& HorzBar() { return m_wndHorzBar; }
};

/// The task list opened on a document of the test.
class CGanttListUnderTest : public CGanttOutlineView
{
public:
    void Open(CMindMapDoc* pDocument, CWnd* pParent)
    {
        m_pDocument = pDocument;
        Create(nullptr, "list", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 300), pParent, 2, nullptr);
    }
};

class GantViewTest : public doctest::DocumentTest
{
protected:
    GantViewTest()
        : m_pDocument(doctest::NewDocument())
    {
        m_hPrevious = AfxGetResourceHandle();
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
        m_parent.CreateEx(0, AfxRegisterWndClass(0), "gantt", WS_POPUP, 0, 0, 900, 400, nullptr,
                          nullptr);
    }
    ~GantViewTest() override
    {
        // A view deletes itself when its window goes; one never opened is deleted here.
        if (m_view.GetSafeHwnd())
            m_view.DestroyWindow();
        else
            delete &m_view;
        m_parent.DestroyWindow();
        AfxSetResourceHandle(m_hPrevious);
    }

    /// A project of `n` main topics, each a task.
    void MakeProject(int n)
    {
        doctest::BuildMap(*m_pDocument, n, 0);
        m_pProject = m_pDocument->CreateTypedObject<CTimeTypeProjectManagement>(
            "CTimeTypeProjectManagement");
        m_pDocument->SetTimeType(m_pProject);
        m_pProject->SetProjectStartDate(CTimeTask(2005, 3, 7, 0, 0, 0));
        auto* pRoot = dynamic_cast<CBaseNode*>(m_pDocument->GetDocumentNode());
        for (CBaseNode* pMain : pRoot->GetSubNodes())
            m_tasks.push_back(dynamic_cast<CTaskTimeInfo*>(m_pProject->CreateTimeInfo(pMain)));
        m_pDocument->UpdateDirtyObjects();
    }
    /// Seconds from midnight at which work starts or ends on that day.
    double WorkTime(const CTimeTask& day, bool bEnd)
    {
        CWeekDay* pDay = m_pProject->GetDay(day);
        const CTimeTask time = bEnd ? pDay->GetEndWorkingTime() : pDay->GetStartWorkingTime();
        return std::fmod(time.GetTime(), 86400.0);
    }
    /// The task's times set as planned, without the engine moving them.
    void Place(int i, double start, double end, double deadline = 0)
    {
        m_tasks[i]->SetMileStone(false);
        m_tasks[i]->SetStartTime(start, false);
        m_tasks[i]->SetEndTime(end, false);
        m_tasks[i]->SetDeadline(CTimeTask(deadline));
    }

    std::unique_ptr<CMindMapDoc> m_pDocument;
    CTimeTypeProjectManagement* m_pProject = nullptr;
    std::vector<CTaskTimeInfo*> m_tasks;
    CWnd m_parent;
    CGantViewUnderTest& m_view = *new CGantViewUnderTest;
    HINSTANCE m_hPrevious;
};

TEST_F(GantViewTest, AnEmptyChartKeepsItsRangeInsideOut)
{
    doctest::BuildMap(*m_pDocument, 2, 0);
    m_view.Open(m_pDocument.get(), &m_parent, 600, 300);
    EXPECT_EQ(m_view.GetProjectStart().GetTime(), CTimeTask(2999, 0, 0, 0, 0, 0).GetTime());
    EXPECT_EQ(m_view.GetProjectEnd().GetTime(), CTimeTask(1900, 0, 0, 0, 0, 0).GetTime());
    CTimeTask expected(2999, 1, 1, 0, 0, 0);
    SnapTimeToUnitStep(expected, m_view.GetBottomUnit());
    expected = AddUnitSteps(expected, "-" + m_view.GetBottomUnit());
    EXPECT_EQ(m_view.GetViewStart().GetTime(), expected.GetTime());
    EXPECT_TRUE(m_view.GetRows().size() == 2u); // topics without task data have no bar
    m_view.RedrawWindow();                      // draws with nothing to lay out
}

TEST_F(GantViewTest, BarsCoverWholeDaysAtADayScale)
{
    MakeProject(4);
    // Monday 7 March 2005: work starts and ends at the calendar's hours.
    const CTimeTask monday(2005, 3, 7, 0, 0, 0);
    const double day = 86400;
    const double open = WorkTime(monday, false);
    const double close = WorkTime(monday, true);
    ASSERT_GT(close, open);
    const double m = monday.GetTime();
    Place(0, m + open, m + open);                 // zero length at the opening
    Place(1, m + open, m + day + close);          // two full days
    Place(2, m + 10 * 3600, m + day + 12 * 3600); // inside the days
    Place(3, m + 3 * day + open, m + 3 * day + 12 * 3600, m + 5 * day + 12 * 3600);
    m_view.Open(m_pDocument.get(), &m_parent, 800, 300);
    ASSERT_EQ(m_view.GetBottomUnit(), "1D");
    const int x0 = m_view.GetTimeScale().TimeToX(monday); // the chart starts a step earlier
    const int header = m_view.GetHeaderHeight();
    ASSERT_EQ(x0, 19);

    const struct
    {
        int task;
        Gdiplus::Rect rect;
    } cases[] = {
        {0, {x0 + 1, header, 1, 17}},
        {1, {x0 + 1, header + 19, 2 * 19 - 1, 17}},
        {2, {x0 + 7 + 1, header + 38, 19 + 9 - 7 - 1, 17}},
        {3, {x0 + 3 * 19 + 1, header + 57, 9 - 1, 17}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.task);
        const Gdiplus::Rect r = m_tasks[c.task]->GetGanttRect();
        EXPECT_EQ(r.X, c.rect.X);
        EXPECT_EQ(r.Y, c.rect.Y);
        EXPECT_EQ(r.Width, c.rect.Width);
        EXPECT_EQ(r.Height, c.rect.Height);
    }
    // A deadline on a Saturday shows at the start of Sunday; at noon on a working day, at noon.
    const Gdiplus::Rect deadline = m_tasks[3]->GetDeadLineRect();
    EXPECT_EQ(deadline.X, x0 + 6 * 19 - 5);
    EXPECT_EQ(deadline.Y, header + 57 + 3);
    m_tasks[3]->SetDeadline(CTimeTask(m + 2 * day + close));
    m_view.LayoutTasks();
    EXPECT_EQ(m_tasks[3]->GetDeadLineRect().X, x0 + 3 * 19 - 5) << "close of work: next day";
    m_tasks[3]->SetDeadline(CTimeTask(m + 2 * day + 12 * 3600));
    m_view.LayoutTasks();
    EXPECT_EQ(m_tasks[3]->GetDeadLineRect().X, x0 + 2 * 19 + 9 - 5);
}

TEST_F(GantViewTest, AWideRangeScalesTheScrollBarInPowersOfTwo)
{
    MakeProject(2);
    const CTimeTask start(2005, 3, 7, 9, 0, 0);
    Place(0, start.GetTime(), start.GetTime() + 86400);
    Place(1, start.GetTime() + 40 * 365 * 86400.0, start.GetTime() + 40 * 365 * 86400.0 + 3600);
    m_view.Open(m_pDocument.get(), &m_parent, 500, 300);
    const int scale = m_view.GetScrollScale();
    EXPECT_GT(scale, 1);
    EXPECT_EQ(scale & (scale - 1), 0) << "a power of two";
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    ASSERT_TRUE(m_view.HorzBar().GetScrollInfo(&info));
    EXPECT_LE(info.nMax, 32000);
    EXPECT_GT(info.nMax, 16000);

    // Dropping the thumb at the far right shows the end of the project two steps early.
    const int limit = m_view.HorzBar().GetScrollLimit();
    m_view.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, limit),
                       reinterpret_cast<LPARAM>(m_view.HorzBar().GetSafeHwnd()));
    const double right = m_view.XToTime(m_view.GetTimeScale().GetChartWidth()).GetTime();
    EXPECT_GT(right, m_view.GetProjectEnd().GetTime());
    EXPECT_LT(right, m_view.GetProjectEnd().GetTime() + 3 * 86400);
    // Line steps move by one bottom-tier step.
    const double before = m_view.GetViewStart().GetTime();
    m_view.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINELEFT, 0),
                       reinterpret_cast<LPARAM>(m_view.HorzBar().GetSafeHwnd()));
    EXPECT_DOUBLE_EQ(m_view.GetViewStart().GetTime(), before - 86400);
}

TEST_F(GantViewTest, TheTaskListKeepsItsColumnsInTheMap)
{
    MakeProject(2);
    const auto open = [this]() {
        auto* pList = new CGanttListUnderTest; // deletes itself with its window
        pList->Open(m_pDocument.get(), &m_parent);
        return pList;
    };
    const auto column = [](CGanttOutlineGridCtrl& grid, const char* pszClass) {
        for (int i = 0; i < grid.GetColumnTypeCount(); ++i)
            if (CString(grid.GetColumnType(i)->m_pCellClass->m_lpszClassName) == pszClass)
                return i;
        return -1;
    };

    // Without a container the width-stored columns fit their headings.
    CGanttListUnderTest* pList = open();
    CGanttOutlineGridCtrl* pGrid = pList->GetGanttGrid();
    ASSERT_NE(pGrid, nullptr);
    const int name = column(*pGrid, "CGridCellTreeCtrl");
    const int comment = column(*pGrid, "CGridCellComment");
    const int predecessors = column(*pGrid, "CGridCellTaskPredecessors");
    ASSERT_GE(name, 0);
    {
        // As the heading cell draws it, bold within its margins; a cell is drawn one pixel
        // narrower than its column.
        CClientDC dc(pGrid);
        CGridCellBase* pHeading = pGrid->GetCell(0, pGrid->GetGridColumnOfType(name));
        ASSERT_NE(pHeading, nullptr);
        EXPECT_EQ(std::string(pHeading->GetText()), "Task Name");
        EXPECT_GE(pGrid->GetColumnType(name)->m_nWidth - 1, pHeading->GetCellExtent(&dc).cx);
        EXPECT_GT(pGrid->GetColumnType(name)->m_nWidth,
                  dc.GetTextExtent(pGrid->GetColumnType(name)->GetHeading()).cx);
    }
    EXPECT_FALSE(m_pDocument->HasContainer("GanttOutlineContainer"));

    // Stored widths come back; so does a comment column shown by the user.
    pGrid->SetColumnWidth(pGrid->GetGridColumnOfType(name), 30);
    pGrid->ShowColumn(comment, TRUE);
    pGrid->SetColumnWidth(pGrid->GetGridColumnOfType(predecessors), 140);
    pGrid->SaveDocumentColumnState();
    ASSERT_TRUE(m_pDocument->HasContainer("GanttOutlineContainer"));
    pList->DestroyWindow();

    pList = open();
    pGrid = pList->GetGanttGrid();
    EXPECT_EQ(pGrid->GetColumnWidth(pGrid->GetGridColumnOfType(name)), 30);
    EXPECT_EQ(pGrid->GetColumnWidth(pGrid->GetGridColumnOfType(predecessors)), 140);
    EXPECT_GE(pGrid->GetGridColumnOfType(comment), 0);
    pGrid->ShowColumn(comment, FALSE);
    pGrid->SaveDocumentColumnState();
    pList->DestroyWindow();

    // With "LoadDocumentProperties" 0 the widths still come from the map, the shown flags
    // not.
    m_app.m_ints["GanttOutlineState/LoadDocumentProperties"] = 0;
    CContainer* pContainer = m_pDocument->GetContainer("GanttOutlineContainer");
    int stored = -1;
    EXPECT_TRUE(pContainer->GetProperty("CGridCellTaskPredecessors_ColWidth", stored));
    EXPECT_EQ(stored, 140);
    stored = -1;
    EXPECT_TRUE(pContainer->GetProperty("CGridCellTreeCtrl_ColWidth", stored));
    EXPECT_EQ(stored, 30);
    stored = -1;
    EXPECT_TRUE(pContainer->GetProperty("CGridCellComment_Show", stored));
    EXPECT_EQ(stored, 0);
    CComVariant shown(1L);
    pContainer->SetProperty("CGridCellComment_Show", shown);
    pList = open();
    pGrid = pList->GetGanttGrid();
    EXPECT_EQ(pGrid->GetColumnWidth(pGrid->GetGridColumnOfType(predecessors)), 140);
    EXPECT_LT(pGrid->GetGridColumnOfType(comment), 0);
    pList->DestroyWindow();

    // A damaged width gives the column its heading's width.
    for (long damaged : {-5L, 2147483647L}) {
        SCOPED_TRACE(damaged);
        CComVariant width(damaged);
        pContainer->SetProperty("CGridCellTaskPredecessors_ColWidth", width);
        pList = open();
        pGrid = pList->GetGanttGrid();
        const int nWidth = pGrid->GetColumnWidth(pGrid->GetGridColumnOfType(predecessors));
        EXPECT_GT(nWidth, 0);
        EXPECT_LT(nWidth, 1000);
        EXPECT_GT(pGrid->GetVirtualWidth(), 0);
        pList->DestroyWindow();
    }
}

} // namespace
