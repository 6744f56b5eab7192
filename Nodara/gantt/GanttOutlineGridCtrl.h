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

    CGanttOutlineGridCtrl();

    bool InsertNodeRows(int& nRow, CBaseNode* pNode) override;
    bool GetNumberingPrefix(CBaseNode* pNode, CString& text) override;
    void EnableScrollBars(int nBar, BOOL bEnable = TRUE) override;
    /// With the scroll-sync flag on, a vertical move of the list's own (the keys' selection
    /// walking past its foot, its wheel) moves the chart too, by whole rows.
    BOOL SetScrollPos32(int nBar, int nPos, BOOL bRedraw = TRUE) override;
    /// Saves the document's column state too on an undo step and on saving.
    void OnNotify(unsigned int code) override;

    /// The registry layout of the key, then the map's own widths and shown columns.
    BOOL LoadColumnState(LPCTSTR lpszKey);
    /// Widths of the width-stored columns and the shown flags from the map's container; the
    /// shown flags only while the key's "LoadDocumentProperties" is on.
    void LoadDocumentColumnState(const CString& key);
    /// Writes the widths and shown flags into the map, making its container when needed.
    void SaveDocumentColumnState();

    /// Off while the grid is moved from outside, so the move is not passed back to the frame.
    void SetScrollSync(bool bSync) { m_bScrollSync = bSync; }
    bool GetScrollSync() const { return m_bScrollSync; }

protected:
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    DECLARE_MESSAGE_MAP()

private:
    /// Entry, Task Name, Predecessors and Resources keep their widths with the map.
    static bool IsWidthStored(int nType);
    /// The name a column stores under: its cell class's.
    CString GetColumnName(int nType) const;

    bool m_bScrollSync = true;
};
