#include "../document/TestMap.h"
#include "editing/TextNotePopup.h"
#include "gantt/GantView.h"
#include "gantt/GanttState.h"
#include "gantt/GanttStateTextComment.h"
#include "res/OutlineRes.h"
#include "res/resource.h"
#include "tasks/NdProject.h"
#include "tasks/TimeScaleUnits.h"
#include "tasks/TimeTypeProjectManagement.h"

#include <NdBase/BaseNode.h>
#include <NdBase/Node.h>
#include <NdBase/TaskRelation.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/TextNote.h>
#include <NdBase/WeekDay.h>

#include <afxwin.h>
#include <commctrl.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

std::function<void(HWND)> g_ganttStatesWhileOpen;

// Acts on the dialog that is up once the modal loop runs.
void CALLBACK GanttStatesTestTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    auto act = std::move(g_ganttStatesWhileOpen);
    g_ganttStatesWhileOpen = nullptr;
    if (act)
        act(::GetActiveWindow());
}

class CGanttStatesView : public CGantView
{
public:
    void Open(CMindMapDoc* pDocument, CWnd* pParent)
    {
        CView::m_pDocument = pDocument;
        Create(nullptr, "chart", WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 300), pParent, 1, nullptr);
        OnInitialUpdate();
    }
};

/// Three tasks of a project starting Monday 7 March 2005, on a day scale of 19 pixels a day;
/// the planning engine schedules them as soon as it can.
class GanttStatesTest : public doctest::DocumentTest
{
protected:
    GanttStatesTest()
        : m_pDocument(doctest::NewDocument())
    {
        m_hPrevious = AfxGetResourceHandle();
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
        m_parent.CreateEx(0, AfxRegisterWndClass(0), "gantt", WS_POPUP, 0, 0, 900, 400, nullptr,
                          nullptr);
        doctest::BuildMap(*m_pDocument, 3, 0);
        m_pProject = m_pDocument->CreateTypedObject<CTimeTypeProjectManagement>(
            "CTimeTypeProjectManagement");
        m_pDocument->SetTimeType(m_pProject);
        m_pProject->SetProjectStartDate(m_monday);
        auto* pRoot = dynamic_cast<CBaseNode*>(m_pDocument->GetDocumentNode());
        for (CBaseNode* pMain : pRoot->GetSubNodes()) {
            m_nodes.push_back(pMain);
            m_tasks.push_back(dynamic_cast<CTaskTimeInfo*>(m_pProject->CreateTimeInfo(pMain)));
        }
        m_pDocument->UpdateDirtyObjects();
        const double m = m_monday.GetTime();
        Place(0, m + Work(0, false), m + kDay + Work(1, true));
        Place(1, m + 2 * kDay + Work(2, false), m + 2 * kDay + Work(2, true));
        Place(2, m + 3 * kDay + Work(3, false), m + 4 * kDay + Work(4, true));
        m_pDocument->EnableUndo(true);
        m_pDocument->SaveState("Made");
        m_view.Open(m_pDocument.get(), &m_parent);
    }
    ~GanttStatesTest() override
    {
        if (m_view.GetSafeHwnd())
            m_view.DestroyWindow();
        m_parent.DestroyWindow();
        AfxSetResourceHandle(m_hPrevious);
    }

    static constexpr double kDay = 86400;
    /// Seconds from midnight at which work starts or ends on that day of the week.
    double Work(int day, bool bEnd)
    {
        CWeekDay* pDay = m_pProject->GetDay(CTimeTask(m_monday.GetTime() + day * kDay));
        const CTimeTask time = bEnd ? pDay->GetEndWorkingTime() : pDay->GetStartWorkingTime();
        return std::fmod(time.GetTime(), kDay);
    }
    void Place(int i, double start, double end)
    {
        m_tasks[i]->SetMileStone(false);
        m_tasks[i]->SetStartTime(start, false);
        m_tasks[i]->SetEndTime(end, false);
    }
    /// Day `day` of the week (0 Monday) at the given seconds.
    double At(int day, double seconds) const { return m_monday.GetTime() + day * kDay + seconds; }
    /// A client point in the middle of the row of task `i`, at x.
    CPoint InRow(int i, int x) const
    {
        return CPoint(x, m_view.GetHeaderHeight() + i * CGantView::kRowHeight + 8);
    }
    void Send(UINT message, CPoint point, WPARAM flags = 0)
    {
        m_view.SendMessage(message, flags, MAKELPARAM(point.x, point.y));
    }
    /// Moves to the press point, presses, moves through `path` with the button down, releases.
    void Drag(CPoint press, std::initializer_list<CPoint> path)
    {
        Send(WM_MOUSEMOVE, press);
        Send(WM_LBUTTONDOWN, press, MK_LBUTTON);
        CPoint last = press;
        for (CPoint point : path) {
            Send(WM_MOUSEMOVE, point, MK_LBUTTON);
            last = point;
        }
        Send(WM_LBUTTONUP, last);
    }
    std::string LastStep()
    {
        CStringArray steps;
        m_pDocument->GetUndoDescription(steps);
        return steps.GetSize() ? std::string(steps[0]) : std::string();
    }
    /// The links of the three tasks as "AB" for A a predecessor of B, in task order.
    std::string Links()
    {
        std::string links;
        for (size_t i = 0; i < m_tasks.size(); ++i)
            for (size_t j = 0; j < m_tasks.size(); ++j)
                if (m_tasks[j]->GetTaskRelation(m_tasks[i]->GetObjectId())) {
                    if (!links.empty())
                        links += ',';
                    links += static_cast<char>('A' + i);
                    links += static_cast<char>('A' + j);
                }
        return links;
    }
    /// The program's own units, from years to quarter hours, on the chart in weeks over days.
    void UseShippedTimeScale()
    {
        CGanttTimeScale& scale = m_view.GetTimeScale();
        scale.LoadDefinitions(
            (std::filesystem::path(NODARA_TEST_DATA) / ".." / ".." / "res" / "GanttTime.ini")
                .string()
                .c_str());
        ASSERT_EQ(scale.GetLastError(), "");
        scale.ApplyTiers(false);
        m_view.ResetViewStart();
        m_view.LayoutTasks();
    }
    /// Links A to C and finds a point of the link where the plan puts its bars: C then starts
    /// once A ends. (-1, -1) when no point between A's end and C's start hits it.
    CPoint LinkPoint()
    {
        m_tasks[2]->AddPredecessorTask(m_tasks[0], LT_FINISH_TO_START);
        m_pDocument->UpdateTaskDependencies();
        m_view.LayoutTasks();
        EXPECT_GE(m_tasks[2]->GetStartTime(), m_tasks[0]->GetEndTime());
        for (int y = m_view.GetHeaderHeight(); y < InRow(2, 0).y + 10; ++y)
            for (int x = Right(0) - 10; x < Left(2) + 10; ++x) {
                Send(WM_MOUSEMOVE, CPoint(x, y));
                if (m_view.GetHoveredRelation())
                    return CPoint(x, y);
            }
        return CPoint(-1, -1);
    }
    int Left(int i) const { return m_tasks[i]->GetGanttRect().X; }
    int Right(int i) const { return m_tasks[i]->GetGanttRect().GetRight(); }

    std::unique_ptr<CMindMapDoc> m_pDocument;
    CTimeTypeProjectManagement* m_pProject = nullptr;
    std::vector<CBaseNode*> m_nodes;
    std::vector<CTaskTimeInfo*> m_tasks;
    const CTimeTask m_monday{2005, 3, 7, 0, 0, 0};
    CWnd m_parent;
    CGanttStatesView& m_view = *new CGanttStatesView;
    HINSTANCE m_hPrevious;
};

TEST_F(GanttStatesTest, DraggingABarMovesItsTaskOrTurnsIntoALink)
{
    ASSERT_EQ(m_view.GetBottomUnit(), "1D");
    const struct
    {
        const char* name;
        int dx, dy;
        int days; // A's start moves by, to the opening of a day
        const char* links;
        const char* step;
    } cases[] = {
        // One day right: the next day's opening, the duration kept.
        {"a day later", 19, 0, 1, "", "Task start date changed"},
        // 9 pixels down is still a move; in place it changes nothing yet records the step.
        {"nine down", 0, 9, 0, "", "Task start date changed"},
        // Mostly sideways stays a move however far down.
        {"sideways", 19, 12, 1, "", "Task start date changed"},
        // 10 down, more than sideways: a link, dropped on B.
        {"ten down", 0, 10, 0, "AB", "Predecessor changed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (CTaskRelation* pLink : std::vector<CTaskRelation*>(
                 m_tasks[1]->GetPredecessors().begin(), m_tasks[1]->GetPredecessors().end()))
            pLink->Delete();
        m_view.LayoutTasks();
        const double duration = m_tasks[0]->GetDuration();
        const double start = m_tasks[0]->GetStartTime();
        ASSERT_EQ(std::fmod(start, kDay), Work(0, false));
        // The undo history keeps no empty steps: a release in place shows its step by taking
        // the change still pending.
        if (c.dx == 0 && c.dy < 10)
            m_nodes[2]->SetPercentComplete(m_nodes[2]->GetPercentComplete() + 1);
        const int before = m_pDocument->GetUndoCount();
        const CPoint press = InRow(0, Left(0) + 10);
        const CPoint moved(press.x + c.dx, press.y + c.dy);
        // A link ends over B's bar, a move where it was dragged to.
        if (std::string(c.links).empty())
            Drag(press, {moved});
        else
            Drag(press, {moved, InRow(1, Left(1) + 5)});
        EXPECT_DOUBLE_EQ(m_tasks[0]->GetStartTime(), start + c.days * kDay);
        EXPECT_DOUBLE_EQ(m_tasks[0]->GetDuration(), duration);
        EXPECT_EQ(Links(), c.links);
        EXPECT_EQ(m_pDocument->GetUndoCount(), before + 1);
        EXPECT_EQ(LastStep(), c.step);
        EXPECT_EQ(::GetCapture(), nullptr);
        EXPECT_EQ(m_view.GetActiveState(), nullptr);
    }

    // Undo from the chart (Ctrl+Z reaches it as the active view) takes the last step back.
    const double start = m_tasks[0]->GetStartTime();
    EXPECT_TRUE(m_view.OnCmdMsg(ID_EDIT_UNDO_STEP, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(Links(), "");
    Drag(InRow(0, Left(0) + 10), {InRow(0, Left(0) + 10 + 19)});
    EXPECT_DOUBLE_EQ(m_tasks[0]->GetStartTime(), start + kDay);
    EXPECT_TRUE(m_view.OnCmdMsg(ID_EDIT_UNDO_STEP, CN_COMMAND, nullptr, nullptr));
    EXPECT_DOUBLE_EQ(m_tasks[0]->GetStartTime(), start);
}

TEST_F(GanttStatesTest, ADragShowsTheDatesAndDurationItWouldGive)
{
    // Unlinked, the planning engine starts A and B as soon as it can: one day's work each on
    // Monday, whatever the fixture placed.
    for (int i : {0, 1}) {
        ASSERT_DOUBLE_EQ(m_tasks[i]->GetStartTime(), At(0, Work(0, false)));
        ASSERT_DOUBLE_EQ(m_tasks[i]->GetEndTime(), At(0, Work(0, true)));
    }
    const auto text = [this](double start, double end, const char* duration) {
        return std::string("Start Date: ") + m_view.FormatDateText(CTimeTask(start)).GetString()
               + "\nEnd Date: " + m_view.FormatDateText(CTimeTask(end)).GetString()
               + "\nDuration: " + duration;
    };
    const struct
    {
        const char* name;
        int task;
        int pressX;
        int dx;
        double start, end;
        const char* duration; // as the box words it: the durations are estimates
    } cases[] = {
        // B two days later: Wednesday's work.
        {"move", 1, Left(1) + 5, 2 * 19, At(2, Work(2, false)), At(2, Work(2, true)), "1 day?"},
        // A's right end two days on, into Wednesday: three days of work ending that evening.
        {"resize", 0, Right(0) - 2, 2 * 19, At(0, Work(0, false)), At(2, Work(2, true)), "3 days?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CPoint press = InRow(c.task, c.pressX);
        Send(WM_MOUSEMOVE, press);
        Send(WM_LBUTTONDOWN, press, MK_LBUTTON);
        Send(WM_MOUSEMOVE, press + CPoint(c.dx, 0), MK_LBUTTON);
        EXPECT_EQ(std::string(m_view.GetDragInfo()), text(c.start, c.end, c.duration));
        Send(WM_LBUTTONUP, press + CPoint(c.dx, 0));
        EXPECT_EQ(m_view.GetDragInfo(), "");
        // What the box promised is what the release did.
        EXPECT_DOUBLE_EQ(m_tasks[c.task]->GetStartTime(), c.start);
        EXPECT_DOUBLE_EQ(m_tasks[c.task]->GetEndTime(), c.end);
    }
}

TEST_F(GanttStatesTest, ALinkDroppedOnItsSourceOrEmptySpaceLinksNothing)
{
    const int before = m_pDocument->GetUndoCount();
    const CPoint press = InRow(0, Left(0) + 10);
    Drag(press, {CPoint(press.x, press.y + 12), InRow(0, Left(0) + 12)});
    Drag(press, {CPoint(press.x, press.y + 12), InRow(1, Right(1) + 60)});
    EXPECT_EQ(Links(), "");
    EXPECT_EQ(m_pDocument->GetUndoCount(), before);
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(GanttStatesTest, DraggingTheRightEndSetsTheDuration)
{
    // Released in Thursday's step: A runs Monday to Thursday, four working days.
    const CPoint press = InRow(0, Right(0) - 2);
    const int thursday = m_view.GetTimeScale().TimeToX(CTimeTask(At(3, 12 * 3600)));
    Drag(press, {InRow(0, thursday)});
    EXPECT_DOUBLE_EQ(m_tasks[0]->GetStartTime(), At(0, Work(0, false)));
    EXPECT_DOUBLE_EQ(m_tasks[0]->GetEndTime(), At(3, Work(3, true)));
    EXPECT_EQ(LastStep(), "Task duration changed");
    EXPECT_EQ(m_view.GetActiveState(), nullptr);
}

TEST_F(GanttStatesTest, TheCompletionMarkSetsTheCompletionWithinTheBar)
{
    const struct
    {
        int start;   // percent before
        int toRight; // pixels from the bar's left at release; large values pass its end
        int expect;
    } cases[] = {
        {50, -30, 0},
        {0, 500, 100},
        {0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toRight);
        m_nodes[2]->SetPercentComplete(c.start);
        const double start = m_tasks[2]->GetStartTime();
        const Gdiplus::Rect bar = m_tasks[2]->GetGanttRect();
        const int mark = bar.X + c.start * bar.Width / 100;
        Drag(InRow(2, mark + 1), {InRow(2, bar.X + c.toRight)});
        EXPECT_EQ(m_nodes[2]->GetPercentComplete(), c.expect);
        EXPECT_EQ(LastStep(), "Completion changed");
        EXPECT_DOUBLE_EQ(m_tasks[2]->GetStartTime(), start) << "not moved";
    }
    // Half way along the bar: the integer share of its width.
    m_nodes[2]->SetPercentComplete(0);
    const Gdiplus::Rect bar = m_tasks[2]->GetGanttRect();
    Drag(InRow(2, bar.X), {InRow(2, bar.X + 10)});
    EXPECT_EQ(m_nodes[2]->GetPercentComplete(), 10 * 100 / bar.Width);
}

TEST_F(GanttStatesTest, TheDeadlineMarkerMovesTheDeadlineAndOnlyADragTakesTheMouse)
{
    // A click on empty chart space leaves the mouse free for the task list.
    Send(WM_MOUSEMOVE, InRow(1, Right(1) + 100));
    Send(WM_LBUTTONDOWN, InRow(1, Right(1) + 100), MK_LBUTTON);
    EXPECT_EQ(::GetCapture(), nullptr);
    Send(WM_LBUTTONUP, InRow(1, Right(1) + 100));

    m_tasks[1]->SetDeadline(CTimeTask(At(3, 12 * 3600)));
    m_view.LayoutTasks();
    const Gdiplus::Rect marker = m_tasks[1]->GetDeadLineRect();
    const CPoint press(marker.X + 5, marker.Y + 5 - m_view.GetRowScrollOffset());
    // Dropped on Saturday: that day's default finish time; on Friday: its close of work.
    const int saturday = m_view.GetTimeScale().TimeToX(CTimeTask(At(5, 12 * 3600)));
    Send(WM_MOUSEMOVE, press);
    Send(WM_LBUTTONDOWN, press, MK_LBUTTON);
    EXPECT_EQ(::GetCapture(), m_view.GetSafeHwnd());
    Send(WM_MOUSEMOVE, CPoint(saturday, press.y), MK_LBUTTON);
    Send(WM_LBUTTONUP, CPoint(saturday, press.y));
    const double finish = std::fmod(m_pProject->GetDefaultFinishTime().GetTime(), kDay);
    EXPECT_DOUBLE_EQ(m_tasks[1]->GetDeadline().GetTime(), At(5, finish));
    EXPECT_EQ(LastStep(), "Deadline changed");
    EXPECT_EQ(::GetCapture(), nullptr);

    const Gdiplus::Rect moved = m_tasks[1]->GetDeadLineRect();
    const int friday = m_view.GetTimeScale().TimeToX(CTimeTask(At(4, 12 * 3600)));
    Drag(CPoint(moved.X + 5, moved.Y + 5), {CPoint(friday, moved.Y + 5)});
    EXPECT_DOUBLE_EQ(m_tasks[1]->GetDeadline().GetTime(), At(4, Work(4, true)));
}

TEST_F(GanttStatesTest, LinkAndUnlinkTheSelectedTasks)
{
    const struct
    {
        const char* before;
        const char* selected;
        UINT command;
        const char* after;
    } cases[] = {
        // Linking chains the selection in its order, finish to start.
        {"", "ABC", ID_GANTT_3, "AB,BC"},
        {"", "CA", ID_GANTT_3, "CA"},
        {"", "B", ID_GANTT_3, ""},
        // One task selected: all its links go, both ways.
        {"AB,BC", "B", ID_GANTT_4, ""},
        {"AB,BC", "A", ID_GANTT_4, "BC"},
        // Several: only the links between selected tasks.
        {"AB,BC", "AB", ID_GANTT_4, "BC"},
        {"AB,BC", "AC", ID_GANTT_4, "AB,BC"},
        {"AB,AC,BC", "ABC", ID_GANTT_4, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " / " + c.selected);
        for (CTaskTimeInfo* pTask : m_tasks)
            for (CTaskRelation* pLink : std::vector<CTaskRelation*>(
                     pTask->GetPredecessors().begin(), pTask->GetPredecessors().end()))
                pLink->Delete();
        for (const char* p = c.before; *p; p += (p[2] ? 3 : 2))
            m_tasks[p[1] - 'A']->AddPredecessorTask(m_tasks[p[0] - 'A'], LT_FINISH_TO_START);
        ASSERT_EQ(Links(), c.before);
        m_pDocument->CSelectSet::Clear(false);
        for (const char* p = c.selected; *p; ++p)
            m_pDocument->ToggleSelect(m_nodes[*p - 'A'], false);
        const int before = m_pDocument->GetUndoCount();
        EXPECT_TRUE(m_view.OnCmdMsg(c.command, CN_COMMAND, nullptr, nullptr));
        EXPECT_EQ(Links(), c.after);
        EXPECT_EQ(m_pDocument->GetUndoCount(), before + 1);
        EXPECT_EQ(LastStep(),
                  c.command == ID_GANTT_3 ? "Predecessor added" : "Predecessor deleted");
    }
}

/// Picks the entry of that text in a list of the dialog, as a person's click does.
void GanttStatesPick(HWND hDialog, int nID, const char* pszText)
{
    HWND hCombo = ::GetDlgItem(hDialog, nID);
    const LRESULT index = ::SendMessageA(hCombo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(pszText));
    ASSERT_NE(index, CB_ERR) << pszText;
    ::SendMessageA(hCombo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessageA(hDialog, WM_COMMAND, MAKEWPARAM(nID, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(hCombo));
}

TEST_F(GanttStatesTest, AHeaderDoubleClickPicksTheTiersAndOnlyOKChangesTheChart)
{
    UseShippedTimeScale();
    CGanttTimeScale& scale = m_view.GetTimeScale();
    const auto tiers = [&scale] {
        return std::string(scale.GetTopLabel()->m_pUnit->m_strId) + "/"
               + scale.GetBottomLabel()->m_pUnit->m_strId.GetString();
    };
    ASSERT_EQ(tiers(), "Weeks/Days");
    const int undoCount = m_pDocument->GetUndoCount();
    const int left = Left(2);
    const int right2 = Right(2);
    // Runs the double click with `act` answering a dialog, if one comes up.
    bool bShown = false;
    const auto doubleClick = [&](CPoint point, std::function<void(HWND)> act) {
        bShown = false;
        g_ganttStatesWhileOpen = [&bShown, act](HWND hDialog) {
            bShown = true;
            act(hDialog);
        };
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, GanttStatesTestTimer);
        Send(WM_LBUTTONDBLCLK, point, MK_LBUTTON);
        if (!bShown) {
            ::KillTimer(nullptr, timer);
            g_ganttStatesWhileOpen = nullptr;
        }
    };
    const auto press = [](HWND hDialog, int nID) {
        ::SendMessageA(hDialog, WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(hDialog, nID)));
    };

    // Below the header the double click is not the time scale's.
    doubleClick(InRow(1, 600), [&](HWND hDialog) { press(hDialog, IDCANCEL); });
    EXPECT_FALSE(bShown);

    // Cancelled after a change of units: the chart stays as it was and nothing is recorded.
    doubleClick(CPoint(300, 5), [&](HWND hDialog) {
        CString caption;
        CWnd::FromHandle(hDialog)->GetWindowText(caption);
        EXPECT_EQ(caption, "Gantt Timescale");
        GanttStatesPick(hDialog, IDC_TIER_TOP_UNITS, "Months");
        press(hDialog, IDCANCEL);
    });
    EXPECT_TRUE(bShown);
    EXPECT_EQ(tiers(), "Weeks/Days");
    EXPECT_EQ(Left(2), left);
    EXPECT_EQ(m_pDocument->GetUndoCount(), undoCount);

    // OK: months over weeks, kept in the project, one undo step, the bars laid out anew.
    doubleClick(CPoint(300, 5), [&](HWND hDialog) {
        GanttStatesPick(hDialog, IDC_TIER_TOP_UNITS, "Months");
        if (const char* pszFolder = std::getenv("NODARA_RENDER_DIR"))
            platform::SaveWindowImage(hDialog,
                                      (std::string(pszFolder) + "/gantt-timescale.png").c_str());
        press(hDialog, IDOK);
    });
    EXPECT_TRUE(bShown);
    EXPECT_EQ(tiers(), "Months/Weeks");
    EXPECT_EQ(m_pDocument->GetUndoCount(), undoCount + 1);
    EXPECT_EQ(LastStep(), "Tier resolution changed");
    auto* pProject = dynamic_cast<CNdProject*>(m_pDocument->GetProject());
    ASSERT_NE(pProject, nullptr);
    EXPECT_EQ(pProject->GetTopTierUnitId(), "Months");
    EXPECT_EQ(pProject->GetBottomTierUnitId(), "Weeks");
    EXPECT_LT(Right(2) - Left(2), 19);
    EXPECT_EQ(m_view.GetViewStart().GetTime(), [&] {
        CTimeTask start = m_view.GetProjectStart();
        SnapTimeToUnitStep(start, "1W");
        return AddUnitSteps(start, "-1W").GetTime();
    }());

    // Undo takes the chart back to the tiers it had.
    EXPECT_TRUE(m_view.OnCmdMsg(ID_EDIT_UNDO_STEP, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(tiers(), "Weeks/Days");
    pProject = dynamic_cast<CNdProject*>(m_pDocument->GetProject());
    ASSERT_NE(pProject, nullptr);
    EXPECT_EQ(pProject->GetTopTierUnitId(), "Weeks");
    EXPECT_EQ(Right(2) - Left(2), right2 - left);
}

/// Sends a double click with `act` answering the dialog it may bring up; true when one came.
bool GanttStatesDoubleClick(CWnd& view, CPoint point, std::function<void(HWND)> act)
{
    bool bShown = false;
    g_ganttStatesWhileOpen = [&bShown, act](HWND hDialog) {
        bShown = true;
        act(hDialog);
    };
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, GanttStatesTestTimer);
    view.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    if (!bShown) {
        ::KillTimer(nullptr, timer);
        g_ganttStatesWhileOpen = nullptr;
    }
    return bShown;
}

TEST_F(GanttStatesTest, AClickSelectsTheTaskAloneAndADoubleClickOpensItsDialog)
{
    const auto selected = [this] {
        std::string names;
        for (int i = 1; i <= m_pDocument->GetCount(); ++i)
            for (size_t n = 0; n < m_nodes.size(); ++n)
                if (m_pDocument->GetAt(i) == m_nodes[n])
                    names += static_cast<char>('A' + n);
        return names;
    };
    m_pDocument->ToggleSelect(m_nodes[2], false);
    // A click beside the bars leaves the selection alone; one on a bar selects that task only.
    Drag(InRow(0, Right(2) + 60), {});
    EXPECT_EQ(selected(), "C");
    Drag(InRow(1, Left(1) + 5), {});
    EXPECT_EQ(selected(), "B");

    const auto cancel = [](HWND hDialog) {
        ::SendMessageA(hDialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(hDialog, IDCANCEL)));
    };
    int page = -1;
    const auto cancelOnPage = [&page, cancel](HWND hDialog) {
        page = TabCtrl_GetCurSel(::FindWindowExA(hDialog, nullptr, WC_TABCONTROLA, nullptr));
        cancel(hDialog);
    };
    // A double click on a task opens its information dialog, but only with a selection.
    Send(WM_MOUSEMOVE, InRow(1, Left(1) + 5));
    EXPECT_TRUE(GanttStatesDoubleClick(m_view, InRow(1, Left(1) + 5), cancelOnPage));
    EXPECT_EQ(page, 0);
    m_pDocument->CSelectSet::Clear(false);
    EXPECT_FALSE(GanttStatesDoubleClick(m_view, InRow(1, Left(1) + 5), cancel));

    // On a link: the link's own task alone, the dialog on its predecessors.
    const CPoint onLink = LinkPoint();
    ASSERT_GE(onLink.x, 0) << "no point of the link found";
    m_pDocument->ToggleSelect(m_nodes[1], false);
    page = -1;
    EXPECT_TRUE(GanttStatesDoubleClick(m_view, onLink, cancelOnPage));
    EXPECT_EQ(page, 1);
    EXPECT_EQ(selected(), "C");
    // Anywhere else below the header a double click does nothing.
    Send(WM_MOUSEMOVE, InRow(0, Right(2) + 60));
    EXPECT_FALSE(GanttStatesDoubleClick(m_view, InRow(0, Right(2) + 60), cancel));
}

TEST_F(GanttStatesTest, TheCommentOpensUnderTheBarAndIsStoredWhenTheEditEnds)
{
    auto* pState =
        dynamic_cast<CGanttStateTextComment*>(m_view.LookupHook("CGanttStateTextComment"));
    ASSERT_NE(pState, nullptr);
    const struct
    {
        const char* typed;
        const char* after; // null: no comment
        const char* step;  // null: no undo step
    } cases[] = {
        {"one\r\ntwo", "one\ntwo", "Comment added"},
        {"one\r\ntwo", "one\ntwo", nullptr},
        {"three", "three", "Comment changed"},
        {"", nullptr, "Comment deleted"},
        {"", nullptr, nullptr},
    };
    m_pDocument->ToggleSelect(m_nodes[1], false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const int steps = m_pDocument->GetUndoCount();
        // F11 is a key, not an accelerator: the chart takes it as the command.
        if (&c == &cases[0])
            m_view.SendMessage(WM_KEYDOWN, VK_F11, 0);
        else
            ASSERT_TRUE(m_view.OnCmdMsg(ID_INSERT_COMMENT, CN_COMMAND, nullptr, nullptr));
        ASSERT_TRUE(pState->IsActive());
        CTextNotePopup* pPopup = pState->GetPopup();
        ASSERT_NE(pPopup, nullptr);
        ASSERT_TRUE(pPopup->IsEditing());
        CRect place;
        pPopup->GetWindowRect(&place);
        m_view.ScreenToClient(&place);
        EXPECT_EQ(place.TopLeft(), CPoint(Left(1), m_tasks[1]->GetGanttRect().GetBottom()));
        // Clicks in the chart meanwhile neither select nor drag.
        Drag(InRow(0, Left(0) + 5), {InRow(0, Left(0) + 40)});
        EXPECT_TRUE(pState->IsActive());
        pPopup->GetEdit().SetWindowText(c.typed);
        pPopup->GetEdit().SetModify(TRUE);
        pPopup->SendMessage(CTextNotePopup::WM_END_EDIT);
        EXPECT_FALSE(pState->IsActive());
        CTextNote* pNote = dynamic_cast<CNode*>(m_nodes[1])->GetTextNote();
        if (c.after) {
            ASSERT_NE(pNote, nullptr);
            EXPECT_EQ(std::string(pNote->GetText()), c.after);
        } else {
            EXPECT_EQ(pNote, nullptr);
        }
        EXPECT_EQ(m_pDocument->GetUndoCount(), steps + (c.step ? 1 : 0));
        if (c.step) {
            EXPECT_EQ(LastStep(), c.step);
        }
    }
    EXPECT_EQ(m_tasks[0]->GetStartTime(), At(0, Work(0, false)));
}

TEST_F(GanttStatesTest, TheContextMenuFollowsWhatIsUnderTheClickAndItsCommandsRun)
{
    UseShippedTimeScale();
    auto* pState = dynamic_cast<CGanttState*>(m_view.LookupHook("CGanttStateTaskSelect"));
    ASSERT_NE(pState, nullptr);
    const CPoint onLink = LinkPoint();
    ASSERT_GE(onLink.x, 0) << "no point of the link found";
    m_pDocument->ToggleSelect(m_nodes[2], false);

    const struct
    {
        const char* name;
        CPoint at;
        int popup;
        CBaseNode* pSelected;
    } cases[] = {
        {"header", CPoint(Left(1), 5), IDR_GANTT_POPUP_TIER, m_nodes[2]},
        {"link", onLink, -1, m_nodes[2]},
        {"empty chart", InRow(0, Right(2) + 60), IDR_GANTT_POPUP_VIEW, m_nodes[2]},
        {"task", InRow(1, Left(1) + 5), IDR_GANTT_POPUP_TASK, m_nodes[1]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pState->ContextMenuAt(c.at), c.popup);
        EXPECT_EQ(m_pDocument->GetCount(), 1);
        EXPECT_EQ(m_pDocument->GetAt(1), c.pSelected);
    }

    // Each menu's commands answer on the chart: the task's dialog, the fit, the time scale.
    std::string caption;
    const auto cancel = [&caption](HWND hDialog) {
        CString text;
        CWnd::FromHandle(hDialog)->GetWindowText(text);
        caption = text.GetString();
        ::SendMessageA(hDialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(hDialog, IDCANCEL)));
    };
    for (UINT nID : {ID_GANTT_TIMESCALE, ID_GANTT_TASK_INFO}) {
        SCOPED_TRACE(nID);
        caption.clear();
        g_ganttStatesWhileOpen = cancel;
        ::SetTimer(nullptr, 0, 10, GanttStatesTestTimer);
        EXPECT_TRUE(m_view.OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr));
        EXPECT_FALSE(caption.empty());
    }
    const int width = Right(2) - Left(0);
    EXPECT_TRUE(m_view.OnCmdMsg(ID_GANTT_FIT, CN_COMMAND, nullptr, nullptr));
    EXPECT_NE(Right(2) - Left(0), width);
}

TEST_F(GanttStatesTest, TheKeyboardsMenuOpensAtTheSelectedBarOrThePanesCorner)
{
    auto* pState = dynamic_cast<CGanttState*>(m_view.LookupHook("CGanttStateTaskSelect"));
    ASSERT_NE(pState, nullptr);
    const auto under = [this](int i) {
        return CPoint(Left(i), m_tasks[i]->GetGanttRect().GetBottom());
    };
    const struct
    {
        const char* name;
        CBaseNode* pSelected; // null: nothing selected
        int popup;
        CPoint at;
        CTaskTimeInfo* pTask;
    } cases[] = {
        {"task", m_nodes[1], IDR_GANTT_POPUP_TASK, under(1), m_tasks[1]},
        {"another task", m_nodes[2], IDR_GANTT_POPUP_TASK, under(2), m_tasks[2]},
        {"nothing selected", nullptr, IDR_GANTT_POPUP_VIEW, CPoint(0, 0), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_pDocument->CSelectSet::Clear(false);
        if (c.pSelected)
            m_pDocument->ToggleSelect(c.pSelected, false);
        CPoint at(-1, -1);
        EXPECT_EQ(pState->KeyboardContextMenu(at), c.popup);
        EXPECT_EQ(at, c.at);
        EXPECT_EQ(pState->GetTask(), c.pTask);
        // The selection is kept as it is.
        EXPECT_EQ(m_pDocument->GetCount(), c.pSelected ? 1 : 0);
    }

    // A bar scrolled out to the left gets its menu at the pane's left edge, on its row.
    const CTimeTask later(At(14, 0));
    m_view.ResetViewStart(&later);
    m_view.LayoutTasks();
    ASSERT_LT(Right(0), 0);
    m_pDocument->CSelectSet::Clear(false);
    m_pDocument->ToggleSelect(m_nodes[0], false);
    CPoint at;
    EXPECT_EQ(pState->KeyboardContextMenu(at), IDR_GANTT_POPUP_TASK);
    EXPECT_EQ(at, CPoint(0, m_tasks[0]->GetGanttRect().GetBottom()));
}

} // namespace
