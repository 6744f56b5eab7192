#pragma once

#include "states/State.h"

#include <NdBase/TimeSpanTask.h>
#include <NdBase/TimeTask.h>
#include <Vault/PersistentObject.h>

#include <afx.h>

class CGantView;
class CNode;
class CTaskRelation;
class CTaskTimeInfo;

/// A mouse gesture of the Gantt chart: the task it works on, kept by id so that a task deleted
/// under the gesture is simply not found.
class CGanttState : public CState
{
public:
    CGanttState() = default;
    ~CGanttState() override = default;

    BOOL PreTranslateMessage(MSG*) override { return 0; }
    /// The header's, a task's or the chart's menu at the click; a click on a link is left to
    /// the linking state.
    int ContextMenu(CWnd* pWnd, CPoint point) override;
    /// The chart's menu commands shared by every Gantt state.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    /// Which of the chart's menus a click at that client point brings up, or -1 (on a link);
    /// a task under it becomes this state's task and the only one selected.
    int ContextMenuAt(CPoint client);
    /// The menu the keyboard brings up and where, in client coordinates: the selected task's,
    /// under its bar, or the chart's at the pane's top-left.
    int KeyboardContextMenu(CPoint& client);

    void SetTask(CTaskTimeInfo* pTask);
    CTaskTimeInfo* GetTask() const;
    /// The chart view carrying this state's manager, or null.
    CGantView* GetGanttView() const;
    /// A client point in chart coordinates (the rows' vertical offset added).
    CPoint ToChartPoint(CPoint point) const;
    CGanttState* FindState(const char* pszClassName) const;
    /// Where the cursor is now, in chart coordinates.
    CPoint GetCursorPoint() const;

protected:
    void Capture(bool bCapture) const;
    /// Lays the chart out again, then records the undo step when the document records them;
    /// without undo the chart is only repainted.
    void SaveUndo(UINT nDescription) const;
    /// The hovered task when it is neither a summary task nor (with `bNoMilestone`) a milestone.
    CTaskTimeInfo* HoveredBar(bool bNoMilestone) const;
    /// The node becomes the only selected one.
    void SelectOnly(CNode* pNode) const;
    /// The task information dialog over the chart on the selection; with a link, on its page.
    void RunTaskDialog(CTaskRelation* pLink) const;
    /// Shows a popup of the states' menus at the screen point.
    void ShowContextMenu(int nPopup, CPoint screen) const;
    /// The dates and duration a drag would give the task, for the box beside its feedback.
    CString FormatDragInfo(CTaskTimeInfo* pTask, const CTimeTask& start, const CTimeTask& end,
                           const CTimeSpanTask& duration) const;
    /// Shows the box at (x, y) in chart coordinates with the next feedback.
    void ShowInfoBox(const CString& text, int x, int y) const;

    GUID m_taskId = ID_NULL_OBJECT;
    bool m_bGesture = false;
};
