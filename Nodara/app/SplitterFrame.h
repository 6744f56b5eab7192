#pragma once

// The frame of the Gantt view kind: the task grid on the left and the chart on the right,
// sharing the vertical scroll bar of the right pane.

#include "gantt/IGanttPanes.h"

#include <afxext.h>
#include <afxwin.h>

class CSplitWnd : public CSplitterWnd
{
    DECLARE_DYNAMIC(CSplitWnd)
public:
    void RecalcLayout() override;
};

class CSplitterFrame : public CMDIChildWnd, public IGanttPanes
{
    DECLARE_DYNCREATE(CSplitterFrame)
public:
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

    void SetScrollRange(int page, int max) override;
    int GetScrollPos() override;
    void SetScrollPos(int pos) override;
    int GetScrollMax();
    void ScrollPanesTo(int pos) override;
    bool ShowScrollBar(bool show) override;
    /// The position a WM_VSCROLL code leads to; 0 without a visible bar. A thumb position
    /// carries only the low 16 bits of a long plan's rows: the whole of it comes from the
    /// bar's drag or from ScrollPanesTo.
    int ComputeScrollPos(int code, int thumb, int line, int page) override;
    CWnd* GetListPane() override;

    CSplitWnd m_wndSplitter;

protected:
    /// The right pane, which carries the shared bar; null before the panes exist.
    CWnd* GetScrollPane();
    bool IsScrollBarVisible();
    /// The whole position that `thumb` holds the low 16 bits of.
    int WholeThumbPos(int thumb);
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    DECLARE_MESSAGE_MAP()

private:
    /// The position ScrollPanesTo is sending to the panes; -1 outside it.
    int m_nPanesTarget = -1;
};
