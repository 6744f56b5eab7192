#pragma once

// What the Gantt chart and its task list need of the frame that shows them side by side: one
// vertical scroll bar, carried by the chart's pane, that scrolls both. The frame implements it;
// each pane finds it as its parent frame.

class CWnd;

class IGanttPanes
{
public:
    virtual ~IGanttPanes() = default;

    virtual void SetScrollRange(int page, int max) = 0;
    virtual int GetScrollPos() = 0;
    virtual void SetScrollPos(int pos) = 0;
    /// Moves the bar and both panes to `pos`.
    virtual void ScrollPanesTo(int pos) = 0;
    /// Shows or hides the shared bar; true when that changed anything.
    virtual bool ShowScrollBar(bool show) = 0;
    /// The position a WM_VSCROLL code leads to; 0 without a visible bar.
    virtual int ComputeScrollPos(int code, int thumb, int line, int page) = 0;
    /// The task list's pane; null before the panes exist.
    virtual CWnd* GetListPane() = 0;
};
