#pragma once

#include "gantt/GanttState.h"

/// Dragging from one bar to another makes the first the finish-to-start predecessor.
class CGanttStatePredecessor : public CGanttState
{
public:
    int MouseMove(UINT nFlags, CPoint& point) override;
    int LButtonDown(UINT nFlags, CPoint& point) override;
    int LButtonUp(UINT nFlags, CPoint& point) override;
    int DoSetCursor(UINT nHitTest, UINT message) override;
    void Activate(bool bActivate) override;
    bool WantsActivation() override;
    /// A link's own menu; elsewhere not handled.
    int ContextMenu(CWnd* pWnd, CPoint point) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    /// Takes over a task whose bar drag turned into a link.
    void Start(CTaskTimeInfo* pTask, CPoint chart);

private:
    CPoint m_lineStart{0, 0};
    CPoint m_last{0, 0};
};
