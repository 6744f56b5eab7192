/*
 * Turns a sideways drag of the completion mark in a task bar into a percentage. A press on the
 * mark stores the task and captures the mouse, moves draw only a feedback strip, and the release
 * writes the value with an undo step. The task itself is unchanged until then.
 */
#include "gantt/GanttStateCompletion.h"

#include "document/MindMapDoc.h"
#include "gantt/GantView.h"
#include "res/OutlineRes.h"

#include <NdBase/BaseNode.h>
#include <NdBase/TaskTimeInfo.h>

#include <algorithm>

namespace {

CBaseNode* GanttStateCompletionNode(CTaskTimeInfo* pTask)
{
    return pTask ? dynamic_cast<CBaseNode*>(pTask->GetOwner()) : nullptr;
}

} // namespace

bool CGanttStateCompletion::WantsActivation()
{
    return WantsActivationAt(GetCursorPoint());
}

bool CGanttStateCompletion::WantsActivationAt(CPoint chart)
{
    if (IsOtherStateActive())
        return false;
    CTaskTimeInfo* pTask = HoveredBar(true);
    CBaseNode* pNode = GanttStateCompletionNode(pTask);
    if (!pNode)
        return false;
    const Gdiplus::Rect bar = pTask->GetGanttRect();
    if (!bar.Contains(chart.x, chart.y))
        return false;
    // A bar at x 100, 200 wide and 40 percent complete has its mark at 180, which can be grabbed
    // from 175 to 184. Multiplying before dividing keeps the integer result exact to the pixel.
    const int mark = bar.X + pNode->GetPercentComplete() * bar.Width / 100;
    return mark - 5 <= chart.x && chart.x < mark + 5;
}

int CGanttStateCompletion::DoSetCursor(UINT, UINT)
{
    if (!IsActive() && !WantsActivation())
        return 0;
    ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
    return 1;
}

void CGanttStateCompletion::Activate(bool bActivate)
{
    Capture(bActivate);
    CGanttState::Activate(bActivate);
}

int CGanttStateCompletion::LButtonDown(UINT, CPoint& point)
{
    const CPoint chart = ToChartPoint(point);
    if (IsActive() || !WantsActivationAt(chart))
        return 0;
    SetTask(HoveredBar(true));
    m_last = chart;
    Activate(true);
    return 1;
}

int CGanttStateCompletion::MouseMove(UINT, CPoint& point)
{
    if (!IsActive())
        return 0;
    m_last = ToChartPoint(point);
    CGantView* pView = GetGanttView();
    if (CTaskTimeInfo* pTask = GetTask(); pTask && pView) {
        const Gdiplus::Rect bar = pTask->GetGanttRect();
        // The strip ends 3 pixels short of the cursor. Within the first pixels of the bar that is
        // negative, which the maximum below turns into zero.
        int width = m_last.x - bar.X - 3;
        if (m_last.x < bar.X)
            width = 0;
        else if (m_last.x > bar.GetRight())
            width = bar.Width;
        pView->SetDragFeedback(Gdiplus::Rect(bar.X, bar.Y + 6, std::max(width, 0), bar.Height - 12),
                               true);
    }
    return 1;
}

int CGanttStateCompletion::LButtonUp(UINT, CPoint& point)
{
    if (!IsActive())
        return 0;
    CTaskTimeInfo* pTask = GetTask();
    CBaseNode* pNode = GanttStateCompletionNode(pTask);
    if (pNode) {
        const Gdiplus::Rect bar = pTask->GetGanttRect();
        if (bar.Width > 0) {
            // A release 130 pixels into a bar 200 wide gives 65 percent. The clamp keeps the
            // result between 0 and 100, and a bar without width keeps its old value.
            const int d = std::clamp(static_cast<int>(ToChartPoint(point).x) - bar.X, 0, bar.Width);
            pNode->SetPercentComplete(d * 100 / bar.Width);
        }
        SaveUndo(IDS_OUTLINE_COMPLETION_CHANGED);
    }
    // The clean-up also runs when the task has vanished during the drag, so no strip or capture is
    // left behind.
    if (CGantView* pView = GetGanttView()) {
        pView->SetDragFeedback(Gdiplus::Rect(), false);
        if (pView->GetSafeHwnd())
            pView->Invalidate();
    }
    Activate(false);
    SetTask(nullptr);
    return 1;
}
