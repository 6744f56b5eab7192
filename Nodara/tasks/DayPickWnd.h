#pragma once

// The small month calendar of the date pickers: the days of one month in seven columns, Monday
// first, with the last days of the month before and the first of the month after in grey.

#include <afxwin.h>

#include <vector>

class CDayPickWnd : public CWnd
{
public:
    enum Kind : int {
        Header = 16,
        ThisMonth = 0x1000,
        PreviousMonth = 0x2001,
        NextMonth = 0x4001,
        OtherMonth = 1, // the bit that marks a day of another month
    };
    struct Cell
    {
        int column = 1; // 1 to 7
        int row = 0;    // 0 for the weekday headers, days from 1
        CString text;
        int kind = ThisMonth;
    };

    static constexpr int kGap = 5;
    static constexpr int kHeaderHeight = 20;

    CDayPickWnd();

    /// Over `pPlaceholder`, which it hides.
    BOOL Create(CWnd* pParent, CWnd* pPlaceholder, UINT nID);
    /// `weekday` is that of `day` (0 Monday), or of the 1st when `day` is -1.
    void SetMonth(int daysInMonth, int daysInPrevious, int weekday, int day, bool bShowWeekdays);

    CRect GetCellRect(const Cell& cell) const;
    /// The day cell under the point, or -1.
    int HitCell(CPoint point) const;
    /// Makes the cell the selected one and tells the parent of the day.
    void Choose(int nCell);

    const std::vector<Cell>& GetCells() const { return m_cells; }
    int GetSelected() const { return m_nSelected; }
    int GetHot() const { return m_nHot; }
    int GetCellSize() const { return m_nCellSize; }
    bool ShowsWeekdays() const { return m_bShowWeekdays; }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnEnable(BOOL bEnable);
    DECLARE_MESSAGE_MAP()

    int FindCell(int column, int row) const;
    void SetHot(int nCell);

    std::vector<Cell> m_cells;
    int m_nSelected = -1;
    int m_nHot = -1;
    bool m_bFocus = false;
    bool m_bShowWeekdays = false;
    int m_nCellSize = 20;
};
