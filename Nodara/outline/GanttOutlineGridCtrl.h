#pragma once

#include "outline/OutlineGridCtrl.h"

/// The task list beside the Gantt chart: the outline grid with task columns, rows as high as
/// the chart's, summary tasks grey and bold, and no vertical bar of its own: the Gantt frame's
/// shared bar moves it.
class CGanttOutlineGridCtrl : public COutlineGridCtrl
{
public:
    static constexpr int kRowHeight = 19;
    static constexpr int kHeadingHeight = 30;
    /// The first column types stay fixed at the left, as far as they are shown.
    static constexpr int kFixedTypes = 6;

    CGanttOutlineGridCtrl();

    bool InsertNodeRows(int& nRow, CBaseNode* pNode) override;
    bool GetNumberingPrefix(CBaseNode* pNode, CString& text) override;
    void EnableScrollBars(int nBar, BOOL bEnable = TRUE) override;
    void UpdateColumns() override;

    /// Off while the grid is moved from outside, so the move is not passed back to the frame.
    void SetScrollSync(bool bSync) { m_bScrollSync = bSync; }
    bool GetScrollSync() const { return m_bScrollSync; }

protected:
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    DECLARE_MESSAGE_MAP()

private:
    bool m_bScrollSync = true;
};
