#pragma once

#include "outline/OutlineView.h"

class CGanttOutlineGridCtrl;
class IGanttPanes;

/// The task list of a map's Gantt window, left of the chart: an outline view whose grid shows
/// the task columns and scrolls with the chart on the frame's one vertical bar.
class CGanttOutlineView : public COutlineView
{
    DECLARE_DYNCREATE(CGanttOutlineView)
public:
    static constexpr UINT WM_GANTT_FIRST_ROW = 0x8000 + 659;

    CGanttOutlineView();

    ViewKind GetViewKind() const override { return VIEW_GANTT_OUTLINE; }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    bool CreateToolbar() override { return false; }
    bool CreateGrid() override;
    void BuildColumns() override {}

    CGanttOutlineGridCtrl* GetGanttGrid() const;

protected:
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    afx_msg LRESULT OnFirstRow(WPARAM wParam, LPARAM lParam);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg LRESULT OnZoomRequest(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    IGanttPanes* GetPanes() const;
    /// Moves the grid to the pixel position without passing the move back to the frame.
    void ScrollGridTo(int pos);
};
