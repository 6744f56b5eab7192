/*
 * Shows the visible branches of a map that carry task times as a Gantt chart, which can be
 * scrolled, zoomed, dragged and printed. LayoutTasks collects the rows, has PlaceRow give each its
 * rectangles and lets IndexRows file the links by the row lines they cross; OnDraw then paints
 * just the rows and links that touch the window. m_ViewStart, the time at the left edge, is shared
 * by nearly everything here: after it changes, the rows must be laid out again or marked stale
 * with MoveRowsAlong. Measuring and printing move it for a while and put it back.
 */
#include "gantt/GantView.h"

#include "app/NodaraPrint.h"
#include "document/MindMapDoc.h"
#include "gantt/GanttOutlineGridCtrl.h"
#include "gantt/GanttOutlineView.h"
#include "gantt/GanttStateCompletion.h"
#include "gantt/GanttStateDeadline.h"
#include "gantt/GanttStatePredecessor.h"
#include "gantt/GanttStatePredecessorDlg.h"
#include "gantt/GanttStateTaskDialog.h"
#include "gantt/GanttStateTaskMove.h"
#include "gantt/GanttStateTaskResize.h"
#include "gantt/GanttStateTaskSelect.h"
#include "gantt/GanttStateTextComment.h"
#include "gantt/GanttStateTierResolution.h"
#include "gantt/IGanttPanes.h"
#include "gantt/StateGanttStandard.h"
#include "res/StatesRes.h"
#include "res/resource.h"
#include "states/IMapFrame.h"
#include "states/StateConvertDocument.h"
#include "states/StateUndoRedo.h"
#include "tasks/TimeScaleUnits.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/DrawInfo.h>
#include <NdBase/NDBaseHelper.h>
#include <NdBase/Node.h>
#include <NdBase/ProjectBase.h>
#include <NdBase/TaskRelation.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/WeekDay.h>

#include <afxdlgs.h>
#include <afxdocview.h>
#include <afxoledate.h>

#include <algorithm>
#include <cmath>
#include <ctime>

IMPLEMENT_DYNCREATE(CGantView, CView)

BEGIN_MESSAGE_MAP(CGantView, CView)
ON_WM_SIZE()
ON_WM_MOUSEWHEEL()
ON_WM_VSCROLL()
ON_WM_HSCROLL()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
ON_MESSAGE(WM_APP + 659, OnFirstRow)
ON_MESSAGE(WM_NODARA_ZOOM, OnZoomRequest)
ON_COMMAND(ID_ZOOM_IN, OnZoomIn)
ON_COMMAND(ID_ZOOM_OUT, OnZoomOut)
ON_UPDATE_COMMAND_UI(ID_ZOOM_IN, OnUpdateZoomIn)
ON_UPDATE_COMMAND_UI(ID_ZOOM_OUT, OnUpdateZoomOut)
// Every print goes through the preview, where the spread is chosen.
ON_COMMAND(ID_FILE_PRINT, OnPrintWithPreview)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnPrintWithPreview)
ON_COMMAND(ID_FILE_PRINT_DIRECT, OnPrintWithPreview)
END_MESSAGE_MAP()

namespace {

constexpr double kGantViewDay = 86400.0;
constexpr int kGantViewMaxScrollRange = 32000;

// Gives null for a null node, a node without time data and time data of another kind. The rest of
// the view uses this as its test of whether a node is a task row.
CTaskTimeInfo* GantViewTask(CNode* pNode)
{
    return pNode ? dynamic_cast<CTaskTimeInfo*>(pNode->GetTimeInfo()) : nullptr;
}

// The midnight that opens the day of t, on the same scale as GetTime(), so that GetTime() minus
// this is the time of day in seconds.
double GantViewStartOfDay(const CTimeTask& t)
{
    return t.GetTotalDays() * kGantViewDay;
}

// The time of day a working day starts or ends, in seconds from its midnight.
double GantViewWorkTime(CProjectBase& calendar, const CTimeTask& t, bool bEnd)
{
    CWeekDay* pDay = calendar.GetDay(t);
    // A time of day is not negative, so -1 matches nothing in PlaceRow and a day unknown to the
    // calendar leaves the bar at its exact times.
    if (!pDay)
        return -1;
    const CTimeTask time = bEnd ? pDay->GetEndWorkingTime() : pDay->GetStartWorkingTime();
    // The remainder drops whole days from the stored time: 3 * 86400 + 61200 becomes 61200, which
    // is 17:00.
    return std::fmod(time.GetTime(), kGantViewDay);
}

// The midnight after t, whatever its time of day: Tuesday 17:00 becomes Wednesday 17:00 and is
// then snapped to Wednesday 00:00.
CTimeTask GantViewNextDay(const CTimeTask& t)
{
    CTimeTask next = AddUnitSteps(t, "1D");
    SnapTimeToUnitStep(next, "1D");
    return next;
}

CTimeTask GantViewNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The C library counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    return CTimeTask(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                     local.tm_min, local.tm_sec);
}

} // namespace

CGantView::CGantView()
    : m_TimeScale(this)
    , m_pPrint(std::make_unique<CNodaraPrint>(this))
{}

// Defined here, where NodaraPrint.h is included, because unique_ptr needs the complete type to
// delete it.
CGantView::~CGantView() = default;

// Null when the parent frame does not offer the panes interface; the callers test for it and then
// go without vertical scrolling.
IGanttPanes* CGantView::GetPanes() const
{
    return dynamic_cast<IGanttPanes*>(GetParentFrame());
}

// The checks for an observer, the bar and the tool tip keep a repeated call from making second
// ones. The order of the last steps matters: the range gives the view its start, the tiers give
// the unit it is snapped to, and the rows are counted by the scroll bars.
void CGantView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    m_pMapDocument = dynamic_cast<CMindMapDoc*>(CView::GetDocument());
    if (m_pMapDocument && !m_pMapDocument->IsObserver(this))
        m_pMapDocument->AddObserver(this);
    RegisterStates();
    CStateManager::SetDocument(m_pMapDocument);

    CRect client;
    GetClientRect(&client);
    if (!m_wndHorzBar.GetSafeHwnd()) {
        // With SBS_BOTTOMALIGN Windows gives the bar its standard height at the bottom of the
        // rectangle, so the whole client area can be passed and the real height is read back
        // afterwards.
        m_wndHorzBar.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ | SBS_BOTTOMALIGN, client, this,
                            kScrollBarId);
        CRect bar;
        m_wndHorzBar.GetClientRect(&bar);
        m_nScrollBarHeight = bar.Height();
    }
    if (!m_wndToolTip.GetSafeHwnd())
        m_wndToolTip.Create(this);

    m_TimeScale.SetDocument(m_pMapDocument);
    m_TimeScale.SetTierHeight(14);
    // A provisional width that lets the tiers be arranged; UpdateChartWidth sets the window's
    // width at the end.
    m_TimeScale.SetChartWidth(500);
    m_TimeScale.ArrangeTiers();
    if (!m_TimeScale.GetTier(1)) {
        m_TimeScale.AddTier();
        m_TimeScale.AddTier();
    }
    // Rows are placed below this height, so it has to be known before the first LayoutTasks.
    m_nHeaderHeight = m_TimeScale.GetHeaderHeight();

    UpdateProjectRange();
    m_TimeScale.LoadTiersFromProject();
    ResetViewStart();
    LayoutTasks();
    // Set before the two calls below, because UpdateScrollBars returns at once while it is false.
    m_bInitialised = true;
    UpdateScrollBars();
    UpdateChartWidth();
}

void CGantView::RegisterStates()
{
    CleanUp();
    if (!m_pMapDocument || !m_pMapDocument->GetDocumentNode())
        return;
    // The manager asks the newest state first: the narrow grips of a bar (completion mark,
    // right end) come before the bar's body.
    AddHook(new CGanttStateTextComment);
    AddHook(new CGanttStatePredecessorDlg);
    AddHook(new CStateGanttStandard);
    AddHook(new CGanttStatePredecessor);
    AddHook(new CStateUndoRedo);
    // Read from the bottom up, the list gives the order of asking: completion before resize,
    // resize before move. A new state belongs below those it has to win against.
    AddHook(new CGanttStateTaskMove);
    AddHook(new CGanttStateTaskResize);
    AddHook(new CGanttStateCompletion);
    AddHook(new CGanttStateDeadline);
    AddHook(new CGanttStateTierResolution);
    AddHook(new CGanttStateTaskDialog);
    // Asked first: it selects the clicked task and lets the click go on to the drags.
    AddHook(new CGanttStateTaskSelect);
}

// The rectangle is in the coordinates of the unscrolled chart, as OnDraw paints it under the
// scroll transform. One with neither width nor height ends the feedback and drops the text too;
// one with a single positive side is still drawn. RedrawWindow paints at once, so the feedback
// keeps up with the mouse.
void CGantView::SetDragFeedback(const Gdiplus::Rect& rect, bool bFilled)
{
    if (rect.Width <= 0 && rect.Height <= 0)
        m_strDragInfo.Empty();
    m_dragFeedback = rect;
    m_bDragFeedbackFilled = bFilled;
    if (GetSafeHwnd())
        RedrawWindow();
}

// Stores the text without repainting, so it has to come before the SetDragFeedback call that
// should show it.
void CGantView::SetDragInfo(const CString& text, int x, int y)
{
    m_strDragInfo = text;
    m_dragInfoAt = CPoint(x, y);
}

// Searches the displayed rows, so a task in a collapsed branch is not found. Stale rows are placed
// first, because the caller may go on to read the task's rectangles.
CTaskTimeInfo* CGantView::FindTask(const GUID& id) const
{
    PlaceAllRows();
    if (IsEqualGUID(id, ID_NULL_OBJECT))
        return nullptr;
    for (CNode* pNode : m_rows) {
        CTaskTimeInfo* pTask = GantViewTask(pNode);
        if (pTask && IsEqualGUID(pTask->GetObjectId(), id))
            return pTask;
    }
    return nullptr;
}

// The id is that of the task, not of the node; the result is the branch that carries the task.
CNode* CGantView::FindTaskNode(const GUID& taskId) const
{
    PlaceAllRows();
    if (IsEqualGUID(taskId, ID_NULL_OBJECT))
        return nullptr;
    for (CNode* pNode : m_rows) {
        CTaskTimeInfo* pTask = GantViewTask(pNode);
        if (pTask && IsEqualGUID(pTask->GetObjectId(), taskId))
            return pNode;
    }
    return nullptr;
}

CTaskRelation* CGantView::GetHoveredRelation() const
{
    PlaceAllRows();
    if (IsEqualGUID(m_hoveredId, ID_NULL_OBJECT))
        return nullptr;
    for (CNode* pNode : m_rows) {
        CTaskTimeInfo* pTask = GantViewTask(pNode);
        if (!pTask)
            continue;
        // A link is looked up in the row of its successor, so it is found only while that task is
        // among the rows.
        for (CTaskRelation* pLink : pTask->GetPredecessors())
            if (pLink && IsEqualGUID(pLink->GetObjectId(), m_hoveredId))
                return pLink;
    }
    return nullptr;
}

CTaskTimeInfo* CGantView::GetHoveredTask() const
{
    // m_hoveredId may be the id of a link as well; FindTask compares it with tasks alone and gives
    // null then.
    return FindTask(m_hoveredId);
}

int CGantView::MouseMove(UINT, CPoint& point)
{
    if (!m_pMapDocument || !m_pMapDocument->GetProject())
        return 0;
    PlaceAllRows(); // links and bars of rows off screen are hit as well
    // Rectangles are kept as if the chart were not scrolled, so the offset is added to the mouse
    // position: y 100 with an offset of 40 is tested as 140.
    const Gdiplus::Point at(point.x, point.y + GetRowScrollOffset());
    const GUID previous = m_hoveredId;
    m_hoveredId = ID_NULL_OBJECT;
    for (CNode* pNode : m_rows) {
        CTaskTimeInfo* pTask = GantViewTask(pNode);
        if (!pTask)
            continue;
        if (CDisplayableObject* pHit = pTask->HitTest(at, false)) {
            m_hoveredId = pHit->GetObjectId();
            break;
        }
        // PlaceRow leaves the marker's rectangle untouched when there is no deadline, so an old
        // one may remain; the deadline itself has to be tested first.
        if (pTask->GetDeadline().GetTime() != 0 && pTask->GetDeadLineRect().Contains(at)) {
            m_hoveredId = pTask->GetObjectId();
            break;
        }
    }
    // The second round, with the other mode of HitTest, runs only if no row took the point, so a
    // hit of the first round wins even over one in an earlier row.
    if (IsEqualGUID(m_hoveredId, ID_NULL_OBJECT)) {
        for (CNode* pNode : m_rows) {
            CTaskTimeInfo* pTask = GantViewTask(pNode);
            if (CDisplayableObject* pHit = pTask ? pTask->HitTest(at, true) : nullptr) {
                m_hoveredId = pHit->GetObjectId();
                break;
            }
        }
    }
    // Repaints on a change of the hovered object only, not on every move of the mouse.
    if (!IsEqualGUID(previous, m_hoveredId) && GetSafeHwnd())
        Invalidate();
    return 0;
}

void CGantView::UpdateProjectRange()
{
    // The far ends are swapped on purpose, so the first task replaces both: tasks of 3 to 5 March
    // and 1 to 4 March give 1 to 5 March. Without tasks the range stays inverted, from 2999 to
    // 1900.
    m_ProjectStart = CTimeTask(2999, 0, 0, 0, 0, 0);
    m_ProjectEnd = CTimeTask(1900, 0, 0, 0, 0, 0);
    if (!m_pMapDocument)
        return;
    auto* pDraw = dynamic_cast<CBaseNode*>(m_pMapDocument->GetDrawNode());
    if (!pDraw)
        return;
    std::vector<CNode*> nodes;
    // The arguments match those in LayoutTasks, so the range covers the same nodes as the rows.
    CNDBaseHelper::GetFlatVisibleStructure(pDraw, nodes, pDraw != m_pMapDocument->GetDocumentNode(),
                                           true);
    for (CNode* pNode : nodes) {
        CTaskTimeInfo* pTask = GantViewTask(pNode);
        if (!pTask)
            continue;
        m_ProjectStart = CTimeTask(std::min(m_ProjectStart.GetTime(), pTask->GetStartTime()));
        m_ProjectEnd = CTimeTask(std::max(m_ProjectEnd.GetTime(), pTask->GetEndTime()));
    }
}

// Puts the left edge one bottom unit before the given time, or before the project start if there
// is none. With unit "1D", 10 March 08:00 snaps to 10 March 00:00 and becomes 9 March. The rows
// are not moved: the callers follow with LayoutTasks or MoveRowsAlong.
void CGantView::ResetViewStart(const CTimeTask* pTime)
{
    m_ViewStart = pTime ? *pTime : m_ProjectStart;
    const CString unit = GetBottomUnit();
    SnapTimeToUnitStep(m_ViewStart, unit);
    m_ViewStart = AddUnitSteps(m_ViewStart, "-" + unit);
}

// Full layout, needed when tasks, rows or links may have changed. m_rows takes all visible nodes,
// m_taskRows those with a task; row numbers count the latter, so a node without a task takes up no
// line.
void CGantView::LayoutTasks()
{
    if (!m_pMapDocument)
        return;
    auto* pDraw = dynamic_cast<CBaseNode*>(m_pMapDocument->GetDrawNode());
    if (!pDraw)
        return;
    CNDBaseHelper::GetFlatVisibleStructure(pDraw, m_rows,
                                           pDraw != m_pMapDocument->GetDocumentNode(), true);
    m_taskRows.clear();
    for (CNode* pNode : m_rows)
        if (CTaskTimeInfo* pTask = GantViewTask(pNode))
            m_taskRows.push_back(pTask);
    m_rowPlacedAt.assign(m_taskRows.size(), 0);
    // Raising the number after setting the stamps to 0 makes every row stale, so each PlaceRow
    // below does its work.
    ++m_nPlacement;
    for (int row = 0; row < static_cast<int>(m_taskRows.size()); ++row)
        PlaceRow(row);
    // Each PlaceRow counted this down by one from whatever it held, so it is set to its true value
    // here.
    m_nUnplacedRows = 0;
    m_pMapDocument->UpdateDirtyObjects();
    IndexRows();
}

// Computes the bar and deadline rectangles of one task row for the present view start and scale. A
// stamp equal to m_nPlacement means the row is done, which makes repeated calls cheap and keeps
// the count of unplaced rows right. The row must be a valid index and the document set.
void CGantView::PlaceRow(int row) const
{
    if (m_rowPlacedAt[row] == m_nPlacement)
        return;
    m_rowPlacedAt[row] = m_nPlacement;
    --m_nUnplacedRows;
    CTaskTimeInfo* pTask = m_taskRows[row];
    CProjectBase* pCalendar = m_pMapDocument->GetProject();
    // With units shorter than a day, such as hours, the exact times are drawn and the rounding to
    // whole days below is skipped.
    const bool bWholeDays = GetUnitSeconds(GetBottomUnit(), false) >= kGantViewDay;
    const int y = m_nHeaderHeight - 1 + row * kRowHeight;
    CTimeTask start(pTask->GetStartTime());
    CTimeTask end(pTask->GetEndTime());
    if (bWholeDays && pCalendar) {
        // Bars cover whole days: work starting at the opening of a day starts the day, work
        // ending at its close ends it.
        if (start.GetTime() - GantViewStartOfDay(start)
            == GantViewWorkTime(*pCalendar, start, false)) {
            // A task without length must move as a whole. If just its start went from 08:00 to
            // midnight, it would appear as a bar of eight hours. The test has to come before the
            // start is snapped.
            if (end.GetTime() == start.GetTime())
                SnapTimeToUnitStep(end, "1D");
            SnapTimeToUnitStep(start, "1D");
        }
        // With working days from 08:00 to 17:00, a task from Monday 08:00 to Tuesday 17:00 now
        // runs from Monday 00:00 to Wednesday 00:00 and fills two day columns.
        if (end.GetTime() - GantViewStartOfDay(end) == GantViewWorkTime(*pCalendar, end, true))
            end = GantViewNextDay(end);
    }
    const int x1 = m_TimeScale.TimeToX(start);
    const int x2 = m_TimeScale.TimeToX(end);
    // The bar stays clear of the grid lines at both ends: x1 = 40 and x2 = 80 give a bar from 41
    // to 79. A very short task still gets a width of 1, so it can be seen and hit.
    pTask->SetGanttRect(Gdiplus::Rect(x1 + 1, y + 1, std::max(x2 - x1 - 1, 1), 17));
    CTimeTask deadline = pTask->GetDeadline();
    if (deadline.GetTime() != 0) {
        if (bWholeDays && pCalendar) {
            const bool bWorking = pCalendar->IsWorkingDay(deadline);
            // A deadline on a free day or at the close of a working day is marked at the end of
            // that day, which is the next midnight.
            if (!bWorking
                || deadline.GetTime() - GantViewStartOfDay(deadline)
                       == GantViewWorkTime(*pCalendar, deadline, true))
                deadline = GantViewNextDay(deadline);
        }
        // The marker is 11 wide and starts 5 to the left, so its middle column is exactly on the
        // deadline.
        pTask->SetDeadLineRect(Gdiplus::Rect(m_TimeScale.TimeToX(deadline) - 5, y + 4, 11, 12));
    }
}

// Marks the rows as stale without computing anything, which keeps horizontal scrolling quick in
// long charts. OnDraw places the rows it needs, PlaceAllRows the rest. This is enough only while
// rows and links stay the same, because the index of links is kept; otherwise LayoutTasks is
// needed.
void CGantView::MoveRowsAlong()
{
    ++m_nPlacement;
    m_nUnplacedRows = static_cast<int>(m_taskRows.size());
}

// Brings the remaining stale rows up to date before code reads rectangles that may be off screen.
// Rows already placed since the last move are skipped by their stamp.
void CGantView::PlaceAllRows() const
{
    if (m_nUnplacedRows <= 0 || !m_pMapDocument)
        return;
    for (int row = 0; row < static_cast<int>(m_taskRows.size()); ++row)
        PlaceRow(row);
    // Placing rows is followed by this update here, in LayoutTasks and in OnDraw.
    m_pMapDocument->UpdateDirtyObjects();
}

// Numbers the task rows and files their links in a segment tree over the lines between rows, so
// OnDraw can ask which links cross a line without looking at all of them. The tree is stored flat:
// m_crossingRows holds the entries of all nodes one after another, m_crossingStart where each
// node's entries begin.
void CGantView::IndexRows()
{
    m_taskRows.clear();
    m_taskRowOf.clear();
    m_strayLinkRows.clear();
    for (CNode* pNode : m_rows)
        if (CTaskTimeInfo* pTask = GantViewTask(pNode)) {
            m_taskRowOf.emplace(pTask, static_cast<int>(m_taskRows.size()));
            m_taskRows.push_back(pTask);
        }
    // Each link that spans rows crosses the lines lo + 1 … hi; the range is filed at the
    // nodes that cover it, so a line's links are those of the nodes from its leaf up.
    struct Span
    {
        int nFirstLine, nLastLine, nRow;
    };
    std::vector<Span> spans;
    for (int row = 0; row < static_cast<int>(m_taskRows.size()); ++row) {
        for (CTaskRelation* pLink : m_taskRows[row]->GetSuccessors()) {
            const auto other = m_taskRowOf.find(pLink ? pLink->GetSuccessorTask() : nullptr);
            // The link leads to a task that is not shown, so it has no second row to span. Its row
            // is kept aside and OnDraw considers it at each paint.
            if (other == m_taskRowOf.end()) {
                // Rows come in rising order, so comparing with the last entry is enough to list a
                // row once.
                if (m_strayLinkRows.empty() || m_strayLinkRows.back() != row)
                    m_strayLinkRows.push_back(row);
            } else if (other->second != row) {
                spans.push_back(
                    {std::min(row, other->second) + 1, std::max(row, other->second), row});
            }
        }
    }
    const int nLines = static_cast<int>(m_taskRows.size()) + 1;
    m_nCrossingLeaves = 1;
    // Rounding up to a power of two puts all leaves on one level: 6 rows have 7 lines and get 8
    // leaves. The leaf of line i is node i + 8, and the parent of a node is half its number.
    while (m_nCrossingLeaves < nLines)
        m_nCrossingLeaves *= 2;
    const auto forEachNode = [this](const Span& span, auto&& visit) {
        for (int l = span.nFirstLine + m_nCrossingLeaves,
                 r = span.nLastLine + 1 + m_nCrossingLeaves;
             l < r; l /= 2, r /= 2) {
            if (l & 1)
                visit(l++);
            if (r & 1)
                visit(--r);
        }
    };
    m_crossingStart.assign(2 * m_nCrossingLeaves + 1, 0);
    // Counts go one place too far right, so that after the running sum below, the entries of node
    // n lie from m_crossingStart[n] up to m_crossingStart[n + 1].
    for (const Span& span : spans)
        forEachNode(span, [this](int node) { ++m_crossingStart[node + 1]; });
    for (size_t i = 1; i < m_crossingStart.size(); ++i)
        m_crossingStart[i] += m_crossingStart[i - 1];
    m_crossingRows.assign(m_crossingStart.back(), 0);
    // A copy that serves as the next free place of each node; the starts themselves must stay
    // unchanged for AddRowsCrossing.
    std::vector<int> filled(m_crossingStart.begin(), m_crossingStart.end() - 1);
    for (const Span& span : spans)
        forEachNode(span, [&](int node) { m_crossingRows[filled[node]++] = span.nRow; });
}

void CGantView::AddRowsCrossing(int line, std::vector<int>& rows) const
{
    if (line < 0 || line >= m_nCrossingLeaves)
        return;
    for (int node = line + m_nCrossingLeaves; node >= 1; node /= 2)
        rows.insert(rows.end(), m_crossingRows.begin() + m_crossingStart[node],
                    m_crossingRows.begin() + m_crossingStart[node + 1]);
}

// Draws those links of a row off screen that overlap the rows first to last. With rows 10 to 20
// shown, a link from 5 to 30 is drawn and one from 5 to 8 is not. Links to tasks without a row are
// drawn as well, since their extent is not known here.
void CGantView::DrawLinksInto(int row, int first, int last, const DrawInfo& info)
{
    for (CTaskRelation* pLink : m_taskRows[row]->GetSuccessors()) {
        if (!pLink)
            continue;
        const auto other = m_taskRowOf.find(pLink->GetSuccessorTask());
        if (other == m_taskRowOf.end()
            || (std::max(row, other->second) >= first && std::min(row, other->second) <= last))
            pLink->Draw(info);
    }
}

void CGantView::ScrollToTime(CTimeTask time)
{
    SnapTimeToUnitStep(time, GetBottomUnit());
    m_ViewStart = time;
    // The snapped time is compared with the exact project start. If the project starts on 10 March
    // at 08:00, scrolling there with unit "1D" gives midnight, which is earlier, so the view gets
    // its usual margin and starts on 9 March.
    if (m_ViewStart.GetTime() < m_ProjectStart.GetTime())
        ResetViewStart();
    SetScrollPosFromTime(m_ViewStart);
    LayoutTasks();
    if (GetSafeHwnd())
        Invalidate();
}

void CGantView::CenterOnTime(const CTimeTask& time)
{
    // The x that has to become the left edge: in a chart 800 wide, a time at x 1000 is centred by
    // starting at x 600. A negative x stands for a time before the present edge.
    const int x = m_TimeScale.TimeToX(time) - m_TimeScale.GetChartWidth() / 2;
    CTimeTask start = m_TimeScale.XToTime(x);
    SnapTimeToUnitStep(start, GetBottomUnit());
    ScrollToTime(start);
}

// Zooming in holds the left edge, while ZoomOut holds the middle of the chart.
void CGantView::ZoomIn()
{
    const CTimeTask left = m_TimeScale.XToTime(0);
    m_TimeScale.ZoomIn();
    m_TimeScale.ApplyTiers(true);
    ScrollToTime(left);
    // The thumb was set against the range of the old scale; this computes the new range and sets
    // the thumb again.
    UpdateScrollBars();
}

void CGantView::ZoomOut()
{
    // Taken before the scale changes, because the same x stands for another time afterwards.
    const CTimeTask centre = m_TimeScale.XToTime(m_TimeScale.GetChartWidth() / 2);
    m_TimeScale.ZoomOut();
    m_TimeScale.ApplyTiers(true);
    if (GetSafeHwnd())
        Invalidate();
    CenterOnTime(centre);
    UpdateScrollBars();
}

void CGantView::FitToProject()
{
    UpdateProjectRange();
    m_TimeScale.FitToSpan(m_ProjectEnd.GetTime() - m_ProjectStart.GetTime());
    // Comes after the fit, since the start is snapped to the bottom unit and that may have
    // changed.
    ResetViewStart();
    LayoutTasks();
    UpdateScrollBars();
    if (GetSafeHwnd())
        Invalidate();
}

bool CGantView::RunTierDialog()
{
    if (!m_TimeScale.RunTierDialog())
        return false;
    ResetViewStart();
    SetScrollPosFromTime(m_ViewStart);
    LayoutTasks();
    // The page count, and with it the scroll range, follows the new scale.
    UpdateScrollBars();
    if (GetSafeHwnd())
        Invalidate();
    return true;
}

// How many window widths the project takes, with the started one counted: 2500 pixels in a window
// of 800 give 4. Both positions are measured from the same view start, so the present scroll
// position cancels out.
int CGantView::GetPageCount()
{
    CRect client;
    GetClientRect(&client);
    if (client.Width() < 1)
        return 1;
    const int span = m_TimeScale.TimeToX(m_ProjectEnd) - m_TimeScale.TimeToX(m_ProjectStart);
    return span / client.Width() + 1;
}

void CGantView::UpdateScrollBars()
{
    if (!m_bInitialised || !GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    const int visible = client.Height() - m_nHeaderHeight - m_nScrollBarHeight;
    const int needed = static_cast<int>(m_rows.size()) * kRowHeight;
    const bool bVertical = needed > visible;
    if (IGanttPanes* pFrame = GetPanes()) {
        if (bVertical)
            pFrame->SetScrollRange(visible, needed - 2);
        // A change of the bar re-lays the panes out, and the size message that follows
        // comes back here.
        if (pFrame->ShowScrollBar(bVertical))
            return;
    }
    if (!m_wndHorzBar.GetSafeHwnd())
        return;
    // Scroll bars count in 16 bits on some systems: the range stays within 32000 units.
    long long range = static_cast<long long>(GetPageCount()) * client.Width();
    m_nScrollScale = 1;
    // A range of 100000 pixels is halved to 50000 and 25000 with a scale of 4, so one unit of the
    // bar then stands for 4 pixels. Whatever reads or sets the thumb has to apply m_nScrollScale.
    while (range > kGantViewMaxScrollRange) {
        range /= 2;
        m_nScrollScale *= 2;
    }
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    // The position is not among the flags; UpdateScrollPos sets it below, once the range is known.
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    info.nMax = static_cast<int>(range);
    info.nPage = static_cast<UINT>(std::max(client.Width(), 0));
    m_wndHorzBar.SetScrollInfo(&info, TRUE);
    m_wndHorzBar.MoveWindow(0, client.Height() - m_nScrollBarHeight, client.Width(),
                            m_nScrollBarHeight);
    UpdateScrollPos();
}

// Derives the thumb from the chart, not the other way round. A project start at x -1230 means 1230
// pixels were scrolled: with scale 2 that is 615, lowered to 600 for steps of 40. While the margin
// before the project start is in view the value is negative and becomes 0.
void CGantView::UpdateScrollPos()
{
    if (!m_wndHorzBar.GetSafeHwnd())
        return;
    CTimeTask start = m_ProjectStart;
    SnapTimeToUnitStep(start, GetBottomUnit());
    const int limit = m_wndHorzBar.GetScrollLimit();
    int pos = std::clamp(-m_TimeScale.TimeToX(start) / m_nScrollScale, 0, std::max(limit, 0));
    const int step = m_TimeScale.GetStepWidth();
    if (step > 0)
        pos -= pos % step;
    m_wndHorzBar.SetScrollPos(pos, TRUE);
}

void CGantView::SetScrollPosFromTime(const CTimeTask& time)
{
    if (!m_wndHorzBar.GetSafeHwnd())
        return;
    // Measured from the project start instead of the view start, so the result does not depend on
    // where the chart stands now.
    const int x = m_TimeScale.TimeToX(time, m_ProjectStart.GetTime());
    const int limit = std::max(m_wndHorzBar.GetScrollLimit(), 0);
    m_wndHorzBar.SetScrollPos(std::clamp(x / m_nScrollScale, 0, limit), TRUE);
}

// The tiers are arranged for a given width, so ArrangeTiers has to follow SetChartWidth, as it
// does wherever this view changes the width.
void CGantView::UpdateChartWidth()
{
    CRect client;
    GetClientRect(&client);
    m_TimeScale.SetChartWidth(client.Width());
    m_TimeScale.ArrangeTiers();
}

int CGantView::GetRowScrollOffset()
{
    IGanttPanes* pFrame = GetPanes();
    const int pos = pFrame ? pFrame->GetScrollPos() : 0;
    // Rounds up to whole rows, so a row line meets the header: with rows 20 high, positions 1 to
    // 20 all give 20. OnVScroll rounds the same way for the list.
    return (pos + kRowHeight - 1) / kRowHeight * kRowHeight;
}

CString CGantView::FormatDateText(const CTimeTask& time) const
{
    CString text = FormatDateOnly(time);
    // The clock time is added only when the columns are shorter than a day.
    if (GetUnitSeconds(GetBottomUnit(), false) < kGantViewDay)
        text += " " + FormatTierLabelSample(time, "%h1:%m1");
    return text;
}

void CGantView::DrawBackground(Gdiplus::Graphics& graphics, int bodyHeight)
{
    CProjectBase* pCalendar = m_pMapDocument->GetProject();
    if (!pCalendar)
        return;
    // The shading of non-working time: a light blue weave.
    Gdiplus::Bitmap tile(3, 3, Gdiplus::PixelFormat32bppARGB);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            tile.SetPixel(x, y, Gdiplus::Color(0xFFD3DCEC));
    for (const auto& [x, y] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{2, 2}})
        tile.SetPixel(x, y, Gdiplus::Color(0xFFFFFFFF));
    Gdiplus::TextureBrush shading(&tile, Gdiplus::WrapModeTile);
    const Gdiplus::Pen grid(Gdiplus::Color(0xFFC6C3C6), 1.0f);
    const Gdiplus::Pen today(m_pMapDocument->GetGanttTodayColor(), 1.0f);
    const bool bVertical = m_pMapDocument->GetGanttShowVrtLines();
    const bool bToday = m_pMapDocument->GetGanttShowToday();
    const CTimeTask now = GantViewNow();
    const CString unit = GetBottomUnit();
    CTimeTask t1 = m_ViewStart;
    // Limits the walk when units become narrower than a pixel: a chart 800 wide allows 3216 steps.
    const int maxSteps = 4 * m_TimeScale.GetChartWidth() + 16;
    for (int step = 0; step < maxSteps; ++step) {
        bool bVisible = false;
        const int x1 = m_TimeScale.TimeToX(t1, &bVisible);
        const CTimeTask t2 = AddUnitSteps(t1, unit);
        // A unit that does not move the time forward would keep the loop in one place.
        if (t2.GetTime() <= t1.GetTime())
            break;
        const int x2 = m_TimeScale.TimeToX(t2);
        // A column is shaded only if it holds no working time at all, so a week with one working
        // day stays white.
        if (bVisible && !pCalendar->HasWorkingTime(t1, CTimeSpanTask(t2.GetTime() - t1.GetTime())))
            graphics.FillRectangle(&shading, x1, m_nHeaderHeight - 1, x2 - x1, bodyHeight);
        if (bVertical)
            graphics.DrawLine(&grid, x1, m_nHeaderHeight, x1, m_nHeaderHeight + bodyHeight - 2);
        if (bToday && now.GetTime() >= t1.GetTime() && now.GetTime() <= t2.GetTime()) {
            const int x = m_TimeScale.TimeToX(now);
            graphics.DrawLine(&today, x, m_nHeaderHeight, x, m_nHeaderHeight + bodyHeight - 2);
        }
        t1 = t2;
        // Tested after the drawing, so the first column past the edge still gets its grid line.
        if (!bVisible)
            break;
    }
}

// The counterpart of DrawBackground for DrawChartTo. It walks the columns in the same way but
// leaves out the line for today.
void CGantView::DrawWholeBackground(Gdiplus::Graphics& graphics, int bodyHeight, int chartWidth)
{
    CProjectBase* pCalendar = m_pMapDocument->GetProject();
    if (!pCalendar)
        return;
    // Hatched rather than woven: the weave turns grey and muddy on paper.
    const Gdiplus::HatchBrush shading(Gdiplus::HatchStyleLightUpwardDiagonal,
                                      Gdiplus::Color(0xFFE6E7EB), Gdiplus::Color(0xFFFFFFFF));
    const Gdiplus::Pen grid(Gdiplus::Color(0xFFC6C3C6), 1.0f);
    const bool bVertical = m_pMapDocument->GetGanttShowVrtLines();
    const CString unit = GetBottomUnit();
    CTimeTask t1 = m_ViewStart;
    const int maxSteps = 4 * chartWidth + 16;
    for (int step = 0; step < maxSteps; ++step) {
        bool bVisible = false;
        const int x1 = m_TimeScale.TimeToX(t1, &bVisible);
        const CTimeTask t2 = AddUnitSteps(t1, unit);
        if (t2.GetTime() <= t1.GetTime())
            break;
        const int x2 = m_TimeScale.TimeToX(t2);
        if (bVisible && !pCalendar->HasWorkingTime(t1, CTimeSpanTask(t2.GetTime() - t1.GetTime())))
            graphics.FillRectangle(&shading, x1, m_nHeaderHeight + 1, x2 - x1, bodyHeight - 3);
        if (bVertical)
            graphics.DrawLine(&grid, x1, m_nHeaderHeight, x1, m_nHeaderHeight + bodyHeight - 3);
        t1 = t2;
        if (!bVisible)
            break;
    }
}

// Finds the grid of the outline view that shows the same document. Null if no such view is open,
// which the callers take as nothing to measure or print.
COutlineGridCtrl* CGantView::GetTaskList() const
{
    CDocument* pDocument = CView::GetDocument();
    if (!pDocument)
        return nullptr;
    POSITION position = pDocument->GetFirstViewPosition();
    while (position) {
        CView* pOther = pDocument->GetNextView(position);
        if (IDocumentView::IsKind(pOther, IDocumentView::VIEW_GANTT_OUTLINE))
            if (auto* pList = dynamic_cast<CGanttOutlineView*>(pOther))
                return pList->GetGanttGrid();
    }
    return nullptr;
}

CSize CGantView::GetTaskListExtent() const
{
    COutlineGridCtrl* pGrid = GetTaskList();
    if (!pGrid)
        return CSize(0, 0);
    // One unit per column and row is added to the grid's own extent: 300 by 200 with 3 columns and
    // 10 rows becomes 303 by 210.
    CSize extent = pGrid->GetTotalExtent();
    extent.cx += pGrid->GetColumnCount();
    extent.cy += pGrid->GetRowCount();
    return extent;
}

void CGantView::PrintTaskList(CDC* pDC)
{
    if (COutlineGridCtrl* pGrid = GetTaskList())
        pGrid->PrintAll(pDC, nullptr);
}

// Measures the width of the whole chart, not of the window. The view is moved to the project
// start, laid out, measured and put back, because the right end of a task's text depends on the
// view start. It costs two full layouts; the result is at least about 500.
int CGantView::GetChartWidth()
{
    if (!m_pMapDocument)
        return 0;
    const CTimeTask savedStart = m_ViewStart;
    const int savedWidth = m_TimeScale.GetChartWidth();
    UpdateProjectRange();
    ResetViewStart();
    LayoutTasks();
    int width = 500;
    for (CNode* pNode : m_rows)
        if (CTaskTimeInfo* pTask = GantViewTask(pNode))
            width = std::max(width, pTask->GetTaskAndTextRightPos());
    const CString unit = GetBottomUnit();
    // Leaves room on the right and ends at a column line: with unit "1D", a text ending on 12
    // March at 15:00 takes the chart to 14 March 00:00.
    CTimeTask end = AddUnitSteps(AddUnitSteps(m_TimeScale.XToTime(width), unit), unit);
    SnapTimeToUnitStep(end, unit);
    width = m_TimeScale.TimeToX(end);
    m_TimeScale.SetChartWidth(savedWidth);
    m_TimeScale.ArrangeTiers();
    m_ViewStart = savedStart;
    LayoutTasks();
    return width;
}

void CGantView::DrawChartTo(CDC* pDC, CSize* pSize, float fPageScale)
{
    // Set first, so that an early return reports an empty size.
    if (pSize)
        *pSize = CSize(0, 0);
    if (!m_pMapDocument || !pDC)
        return;
    const CTimeTask savedStart = m_ViewStart;
    const int savedWidth = m_TimeScale.GetChartWidth();
    UpdateProjectRange();
    ResetViewStart();
    LayoutTasks();
    // GetChartWidth restores the state it finds, so the view has to stand at the project start
    // before the call; the layout it leaves is the one drawn below.
    const int width = GetChartWidth();
    m_TimeScale.SetChartWidth(width);
    m_TimeScale.ArrangeTiers();
    // Moves down one row per task, the same count that PlaceRow uses, so the lines meet the bars.
    int lastLine = m_nHeaderHeight - 1;
    {
        Gdiplus::Graphics graphics(pDC->GetSafeHdc());
        graphics.SetPageUnit(Gdiplus::UnitPixel);
        graphics.SetPageScale(fPageScale > 0 ? fPageScale : 1.0f);
        {
            // Through a picture of its own, placed by its size: the header's cache is drawn at
            // a point, and a device's scale would not reach it.
            const int headerHeight = std::max(m_TimeScale.GetHeaderHeight(), 1);
            Gdiplus::Bitmap header(std::max(width, 1), headerHeight, Gdiplus::PixelFormat32bppARGB);
            {
                Gdiplus::Graphics onHeader(&header);
                m_TimeScale.DrawHeader(onHeader);
            }
            graphics.DrawImage(&header, Gdiplus::Rect(0, 0, std::max(width, 1), headerHeight));
        }
        const int bodyHeight = static_cast<int>(m_rows.size()) * kRowHeight;
        DrawWholeBackground(graphics, bodyHeight, width);

        const Gdiplus::Pen grid(Gdiplus::Color(0xFFC6C3C6), 1.0f);
        const bool bHorizontal = m_pMapDocument->GetGanttShowHrzLines();
        for (CNode* pNode : m_rows) {
            if (!GantViewTask(pNode))
                continue;
            if (bHorizontal)
                graphics.DrawLine(&grid, 0, lastLine, width, lastLine);
            lastLine += kRowHeight;
        }
        graphics.DrawLine(&grid, 0, lastLine, width, lastLine);

        DrawInfo info;
        info.pGraphics = &graphics;
        info.eSmoothingMode = Gdiplus::SmoothingModeAntiAlias;
        info.nRenderMode = 1;
        info.bShadows = true;
        info.nFlags = 0;
        info.bSelection = true;
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        // Layer 3 is drawn for all rows before layer 4, so links and deadline markers lie on top
        // of the bars of later rows too. Nothing is left out here, as the whole chart goes to the
        // device.
        for (int pass : {3, 4}) {
            info.nLayer = pass;
            for (CNode* pNode : m_rows)
                if (CTaskTimeInfo* pTask = GantViewTask(pNode))
                    pTask->DrawTask(info);
        }
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeNone);
        const Gdiplus::Pen frame(Gdiplus::Color(0xFF000000), 1.0f);
        // The left side falls at x -1, outside the drawing; the right side lands on x = width.
        graphics.DrawRectangle(&frame, -1, 0, width + 1, lastLine);
    }
    if (pSize)
        *pSize = CSize(width, lastLine + 1);
    // Back to the window's view. The rows need a new layout because their rectangles still belong
    // to the printed one.
    m_TimeScale.SetChartWidth(savedWidth);
    m_TimeScale.ArrangeTiers();
    m_ViewStart = savedStart;
    LayoutTasks();
    if (GetSafeHwnd())
        Invalidate();
}

// Paints the window through a bitmap of its own size. The header goes first, then, clipped and
// moved by the scroll offset, the columns, row lines, bars, links and drag feedback. The finished
// picture is copied in one go, which avoids flicker.
void CGantView::OnDraw(CDC* pDC)
{
    if (!m_bInitialised || !m_pMapDocument)
        return;
    CRect client;
    GetClientRect(&client);
    if (client.Width() <= 0 || client.Height() <= 0)
        return;
    if (!m_pBuffer || static_cast<int>(m_pBuffer->GetWidth()) != client.Width()
        || static_cast<int>(m_pBuffer->GetHeight()) != client.Height())
        m_pBuffer = std::make_unique<Gdiplus::Bitmap>(client.Width(), client.Height(),
                                                      Gdiplus::PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(m_pBuffer.get());
        graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
        m_TimeScale.DrawHeader(graphics);
        // Set before the transform, so the clip stays in place while the rows move, and scrolled
        // rows are cut off at the header.
        graphics.SetClip(
            Gdiplus::Rect(0, m_nHeaderHeight, client.Width(), client.Height() - m_nHeaderHeight));
        const int offset = GetRowScrollOffset();
        graphics.TranslateTransform(0, static_cast<Gdiplus::REAL>(-offset));
        const int bodyHeight = static_cast<int>(m_rows.size()) * kRowHeight;
        DrawBackground(graphics, bodyHeight);

        // The rows on screen, and one more at each edge for what reaches over a row line: a
        // link's turn and arrow head, the lines of a row.
        const int nTasks = static_cast<int>(m_taskRows.size());
        const int top = m_nHeaderHeight - 1;
        // With rows 20 high, a header of 30, an offset of 100 and a window of 230, first is 101 /
        // 20 - 1 = 4 and last is 301 / 20 + 1 = 16, limited to the last task. Without tasks last
        // is -1 and the row loops do not run.
        const int first = std::max(0, (offset + 1) / kRowHeight - 1);
        const int last = std::min(nTasks - 1, (offset + client.Height() - top) / kRowHeight + 1);

        const Gdiplus::Pen grid(Gdiplus::Color(0xFFC6C3C6), 1.0f);
        if (m_pMapDocument->GetGanttShowHrzLines())
            for (int row = first; row <= last; ++row) {
                const int y = top + row * kRowHeight;
                graphics.DrawLine(&grid, 0, y, client.Width(), y);
            }
        const int closing = top + nTasks * kRowHeight;
        graphics.DrawLine(&grid, 0, closing, client.Width(), closing);

        DrawInfo info;
        info.pGraphics = &graphics;
        info.eSmoothingMode = Gdiplus::SmoothingModeAntiAlias;
        info.nRenderMode = 1;
        info.bShadows = true;
        info.nFlags = 0;
        info.bSelection = true;
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        // A row off screen may link across the screen.
        std::vector<int> across(m_strayLinkRows);
        // A link between a row on screen and one off it, or past the whole screen, must cross the
        // upper edge of row first or the lower edge of row last. Two queries therefore find these
        // links; sorting and unique then remove the repeated rows.
        AddRowsCrossing(first, across);
        AddRowsCrossing(last + 1, across);
        std::sort(across.begin(), across.end());
        across.erase(std::unique(across.begin(), across.end()), across.end());
        // A link drawn here has both ends on screen or one among the rows across it.
        if (m_nUnplacedRows > 0) {
            for (int row = first; row <= last; ++row)
                PlaceRow(row);
            for (int row : across)
                PlaceRow(row);
            m_pMapDocument->UpdateDirtyObjects();
        }
        // Bars and their labels stay inside their rows; those wholly off screen are left out.
        info.nLayer = 3;
        for (int row = first; row <= last; ++row) {
            CTaskTimeInfo* pTask = m_taskRows[row];
            // Skips bars that begin right of the window, and those whose bar and text both end
            // left of it.
            if (pTask->GetGanttRect().X >= client.Width() || pTask->GetTaskAndTextRightPos() <= 0)
                continue;
            pTask->DrawTask(info);
        }
        // Deadline markers and links, in row order.
        info.nLayer = 4;
        // The sorted rows are drawn in three parts: those above the screen, the rows on screen,
        // those below. Links thus overlap in the order of their rows, as if the whole chart were
        // drawn. Rows of the list that are on screen are passed over in the last loop, since
        // DrawTask has handled them.
        auto next = across.begin();
        for (; next != across.end() && *next < first; ++next)
            DrawLinksInto(*next, first, last, info);
        for (int row = first; row <= last; ++row)
            m_taskRows[row]->DrawTask(info);
        for (; next != across.end(); ++next)
            if (*next > last)
                DrawLinksInto(*next, first, last, info);
        // Still under the scroll transform, which is why SetDragFeedback expects unscrolled
        // coordinates.
        if (m_dragFeedback.Width > 0 || m_dragFeedback.Height > 0) {
            const Gdiplus::Pen outline(
                Gdiplus::Color(m_bDragFeedbackFilled ? 0xFFFF0000 : 0xFF000000), 1.0f);
            if (m_bDragFeedbackFilled) {
                const Gdiplus::SolidBrush fill(Gdiplus::Color(0xFF000000));
                graphics.FillRectangle(&fill, m_dragFeedback);
            }
            graphics.DrawRectangle(&outline, m_dragFeedback);
        }
        if (!m_strDragInfo.IsEmpty()) {
            // Kept inside the chart on the right, where a drag usually runs out of room.
            const int x = std::min(m_dragInfoAt.x, client.Width() - 200);
            const int y = m_dragInfoAt.y;
            const Gdiplus::SolidBrush paper(Gdiplus::Color(0xFFFFFFE7));
            const Gdiplus::SolidBrush ink(Gdiplus::Color(0xFF000000));
            const Gdiplus::Pen frame(Gdiplus::Color(0xFF000000), 1.0f);
            graphics.FillRectangle(&paper, x, y, 200, 50);
            graphics.DrawRectangle(&frame, x, y, 199, 48);
            const Gdiplus::Font font(u"arial", 9.0f);
            const CStringW text(m_strDragInfo);
            graphics.DrawString(
                text.GetString(), text.GetLength(), &font,
                Gdiplus::RectF(static_cast<float>(x), static_cast<float>(y), 200.0f, 50.0f),
                nullptr, &ink);
        }
    }
    CRect paint(client);
    // Keeps the picture off the strip that the horizontal scroll bar occupies.
    paint.bottom -= m_nScrollBarHeight;
    Gdiplus::Graphics screen(pDC->GetSafeHdc());
    screen.SetClip(Gdiplus::Rect(0, 0, paint.Width(), paint.Height()));
    screen.DrawImage(m_pBuffer.get(), 0, 0);
}

BOOL CGantView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The registered states are asked first, then the commands that switch views, and MFC's own
    // routing last.
    if (RouteCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // View Map as, with the way back to the map.
    if (CStateConvertDocument::RouteViewCommand(this, IDocumentView::VIEW_GANTT, nID, nCode, pExtra,
                                                pHandlerInfo))
        return TRUE;
    return CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CGantView::OnNotify(unsigned int code)
{
    if (!m_bInitialised || !m_pMapDocument)
        return;
    switch (code) {
    case CMindMapBaseDoc::NOTICE_BEFORE_STEP:
        // Lays the rows out before the step goes on. The cases for changes further down refresh
        // the range, the bars and the width; the layout for a view update is in OnUpdate.
        m_pMapDocument->UpdateDirtyObjects();
        LayoutTasks();
        break;
    case CMindMapBaseDoc::NOTICE_AFTER_UNDO:
    case CMindMapBaseDoc::NOTICE_AFTER_REDO:
        // The tiers live in the project: a step back over a choice of tiers shows the old ones.
        m_TimeScale.LoadTiersFromProject();
        LayoutTasks();
        [[fallthrough]];
    case CMindMapBaseDoc::NOTICE_MODIFIED:
    case CMindMapBaseDoc::NOTICE_AFTER_DRAW_NODE:
    case CMindMapBaseDoc::NOTICE_OPENED:
        // The range has to be current before the scroll bars, because GetPageCount computes the
        // horizontal range from it.
        UpdateProjectRange();
        UpdateScrollBars();
        UpdateChartWidth();
        if (GetSafeHwnd())
            Invalidate();
        break;
    default:
        break;
    }
}

void CGantView::OnUpdate(CView*, LPARAM, CObject*)
{
    // CView::OnInitialUpdate itself calls OnUpdate, at a time when the tiers and rows of this view
    // do not exist yet.
    if (!m_bInitialised)
        return;
    LayoutTasks();
    Invalidate();
}

void CGantView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // Windows sends the first size message while the window is being created, before
    // OnInitialUpdate has run.
    if (!m_bInitialised)
        return;
    UpdateScrollBars();
    UpdateChartWidth();
    Invalidate();
}

BOOL CGantView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    if (IGanttPanes* pFrame = GetPanes()) {
        const int rows = 3 * kRowHeight;
        // Each message moves three rows; just the sign of the delta counts, not its size.
        pFrame->ScrollPanesTo(pFrame->GetScrollPos() + (zDelta > 0 ? -rows : rows));
    }
    return CView::OnMouseWheel(nFlags, zDelta, pt);
}

void CGantView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    IGanttPanes* pFrame = GetPanes();
    if (!pFrame)
        return;
    CRect client;
    GetClientRect(&client);
    const int pos = pFrame->ComputeScrollPos(static_cast<int>(nSBCode), static_cast<int>(nPos),
                                             kRowHeight, client.Height());
    // Without a change of position neither pane has to be repainted.
    if (pos == pFrame->GetScrollPos())
        return;
    pFrame->SetScrollPos(pos);
    RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    // The list shows the same first row as the chart, which rounds up to whole rows.
    if (CWnd* pList = pFrame->GetListPane(); pList && pList != this)
        pList->SendMessage(WM_APP + 659, (pos + kRowHeight - 1) / kRowHeight);
}

void CGantView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar && pScrollBar->GetSafeHwnd() != m_wndHorzBar.GetSafeHwnd())
        return;
    const CString unit = GetBottomUnit();
    const int step = std::max(m_TimeScale.GetStepWidth(), 1);
    // How many bottom units to move. It stays 0 after the thumb is let go, since that case sets
    // m_ViewStart directly.
    int n = 0;
    switch (nSBCode) {
    case SB_LINELEFT:
        n = -1;
        break;
    case SB_LINERIGHT:
        n = 1;
        break;
    case SB_PAGELEFT:
        n = -3;
        break;
    case SB_PAGERIGHT:
        n = 3;
        break;
    case SB_THUMBTRACK:
        // The chart stays where it is until the thumb is let go.
        TrackThumb(static_cast<int>(nPos));
        return;
    case SB_THUMBPOSITION: {
        if (m_wndToolTip.GetSafeHwnd())
            m_wndToolTip.ShowWindow(SW_HIDE);
        const int limit = m_wndHorzBar.GetScrollLimit();
        int pos = static_cast<int>(nPos);
        if (pos >= limit && limit > 0) {
            const double visible = m_TimeScale.XToTime(m_TimeScale.GetChartWidth()).GetTime()
                                   - m_TimeScale.XToTime(0).GetTime();
            // At the right end the project end is brought into view with some room: if 30 days are
            // visible and the project ends on 31 March at 17:00, this gives 1 March 17:00, which
            // is snapped to 1 March and moved on two days to 3 March.
            m_ViewStart = CTimeTask(m_ProjectEnd.GetTime() - visible);
            SnapTimeToUnitStep(m_ViewStart, unit);
            m_ViewStart = AddUnitSteps(AddUnitSteps(m_ViewStart, unit), unit);
        } else if (pos <= 0) {
            ResetViewStart();
        } else {
            // Turns the bar's units into pixels in whole steps: position 130 with steps of 40 and
            // scale 2 is 3 * 2 * 40 = 240.
            pos = pos / step * m_nScrollScale * step;
            // Despite its name a length of time in seconds: the time at that pixel minus the time
            // at the left edge. This makes it independent of the present view, so it can be added
            // to the project start.
            const double x = m_TimeScale.XToTime(pos).GetTime() - m_ViewStart.GetTime();
            m_ViewStart = CTimeTask(m_ProjectStart.GetTime() + x);
            SnapTimeToUnitStep(m_ViewStart, unit);
        }
        break;
    }
    default:
        return;
    }
    // The unit is measured at the present left edge, because units such as months differ in
    // length.
    const double span = AddUnitSteps(m_ViewStart, unit).GetTime() - m_ViewStart.GetTime();
    m_ViewStart = CTimeTask(m_ViewStart.GetTime() + n * span);
    // Scrolling changes neither rows nor links, so marking the rows as stale is enough and a full
    // layout is saved.
    MoveRowsAlong();
    UpdateScrollPos();
    Invalidate();
}

void CGantView::TrackThumb(int pos)
{
    if (!m_wndToolTip.GetSafeHwnd() || !m_wndHorzBar.GetSafeHwnd())
        return;
    const CString unit = GetBottomUnit();
    const int step = std::max(m_TimeScale.GetStepWidth(), 1);
    // The same rounding as in OnHScroll, so the label follows the steps in which the chart will
    // move.
    const int x = pos / step * m_nScrollScale * step;
    // A step past the left edge the chart takes when the thumb is let go here.
    CTimeTask reference = AddUnitSteps(m_ProjectStart, unit);
    SnapTimeToUnitStep(reference, unit);
    CTimeTask time(reference.GetTime() + m_TimeScale.XToTime(x).GetTime() - m_ViewStart.GetTime());
    SnapTimeToUnitStep(time, unit);
    // The text first: a label widened for it is still placed within the bar.
    m_wndToolTip.SetText(FormatDateText(time));
    // Once shown, the label changes its text but stays where it appeared until the thumb is let
    // go.
    if (m_wndToolTip.IsWindowVisible())
        return;
    CRect bar;
    m_wndHorzBar.GetWindowRect(&bar);
    ScreenToClient(&bar);
    CRect tip;
    m_wndToolTip.GetClientRect(&tip);
    const int limit = m_wndHorzBar.GetScrollLimit();
    // The thumb's share of the way, carried over to the width of the bar: 300 of 1200 in a bar 800
    // wide is 200. Without a scroll range the label goes to the left end and the division is
    // avoided.
    const int centre =
        limit > 0 ? static_cast<int>(static_cast<long long>(pos) * bar.Width() / limit) : 0;
    const int left =
        std::clamp(centre - tip.Width() / 2, 0, std::max(bar.Width() - tip.Width(), 0));
    m_wndToolTip.SetWindowPos(nullptr, bar.left + left, bar.top - 20 - tip.Height(), 0, 0,
                              SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

BOOL CGantView::OnEraseBkgnd(CDC*)
{
    // Tells Windows that the background is done. OnDraw covers the chart completely, and erasing
    // it first would flicker.
    return TRUE;
}

void CGantView::OnDestroy()
{
    CView::OnDestroy();
    // The document may live on after the view, so it must not keep notifying a destroyed one.
    if (m_pMapDocument)
        m_pMapDocument->RemoveObserver(this);
}

LRESULT CGantView::OnFirstRow(WPARAM, LPARAM)
{
    // This number is the one OnVScroll sends to the list pane. The chart needs no action, since it
    // reads its own offset from the frame in GetRowScrollOffset.
    return 0;
}

LRESULT CGantView::OnZoomRequest(WPARAM, LPARAM lParam)
{
    if (lParam == 1)
        FitToProject();
    return 0;
}

void CGantView::OnZoomIn()
{
    ZoomIn();
}

void CGantView::OnZoomOut()
{
    ZoomOut();
}

void CGantView::OnUpdateZoomIn(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanZoomIn());
}

void CGantView::OnUpdateZoomOut(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanZoomOut());
}

void CGantView::OnPrintWithPreview()
{
    if (!m_pMapDocument)
        return;
    // Never shown: it serves to ask for the default printer. GetDefaults hands over two global
    // memory blocks that the caller owns, so both are freed whether or not a printer was found.
    CPrintDialog printer(FALSE);
    const bool bPrinter = printer.GetDefaults() != FALSE;
    if (printer.m_pd.hDevMode)
        ::GlobalFree(printer.m_pd.hDevMode);
    if (printer.m_pd.hDevNames)
        ::GlobalFree(printer.m_pd.hDevNames);
    if (!bPrinter) {
        CString text;
        // If the default lookup does not find the text, the program's own module is tried.
        if (!text.LoadString(IDS_STATE_NO_PRINTER))
            text.LoadString(::GetModuleHandleA(nullptr), IDS_STATE_NO_PRINTER);
        AfxMessageBox(text, MB_OK);
        return;
    }
    // The chart is drawn with bSelection set, so the selection is emptied before the preview and
    // the pages are drawn.
    m_pMapDocument->CSelectSet::Clear(true);
    m_pMapDocument->UpdateDirtyObjects();
    if (!m_pPrint->DoPrintPreview(m_pMapDocument->GetDocumentNode(),
                                  m_pMapDocument->GetDrawNode())) {
        m_pPrint->OnEndPrinting();
        return;
    }
    // As for the map: the print dialog confirms and picks the printer, and the time is
    // stamped once the pages went out.
    if (PrintChart())
        m_pMapDocument->SetLastPrintedTime(CSummaryInfo::Now());
    m_pPrint->OnEndPrinting(); // a cancelled dialog never reaches the end of the print loop
}

// Runs MFC's print loop, which comes back to OnPreparePrinting, OnPrint and OnEndPrinting below.
// OnPrintWithPreview stamps the print time only if this returns true.
BOOL CGantView::PrintChart(const CString& outputFile)
{
    CPrintInfo info;
    info.m_strOutputFile = outputFile;
    return DoPrint(&info);
}

BOOL CGantView::OnPreparePrinting(CPrintInfo* pInfo)
{
    // Marks this as a real print, so that DoPreparePrinting brings up the print dialog.
    pInfo->m_bPreview = FALSE;
    pInfo->SetMinPage(1);
    // The count comes from the spread chosen in the preview; at least one page is kept so the page
    // range stays valid.
    pInfo->SetMaxPage(static_cast<UINT>(std::max(1, m_pPrint->GetPageCount())));
    // The print dialog starts from the printer settings the preview chose its page on.
    CWinApp* pApp = AfxGetApp();
    const bool bShared = pApp && pApp->m_hDevMode && pApp->m_hDevNames;
    if (bShared) {
        pInfo->m_pPD->m_pd.hDevMode = pApp->m_hDevMode;
        pInfo->m_pPD->m_pd.hDevNames = pApp->m_hDevNames;
    }
    const BOOL bPrepared = DoPreparePrinting(pInfo);
    // The dialog may replace the memory blocks it was given. They are handed back even if it was
    // cancelled, or the application could be left with handles that are no longer valid.
    if (bShared) {
        pApp->m_hDevMode = pInfo->m_pPD->m_pd.hDevMode;
        pApp->m_hDevNames = pInfo->m_pPD->m_pd.hDevNames;
    }
    return bPrepared;
}

void CGantView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    m_pPrint->PrintPage(pDC, pInfo);
}

void CGantView::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    // After a completed print OnPrintWithPreview makes this call once more, so it has to bear
    // being repeated.
    m_pPrint->OnEndPrinting();
    CView::OnEndPrinting(pDC, pInfo);
}
