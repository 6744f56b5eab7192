#pragma once

// The month grid of the working-time calendar dialog: a month of one calendar as seven columns
// of days under the weekday headers, drawn off screen, with mouse selection of days and
// weekday headers and navigation between months and years.

#include "tasks/CalendarDayCell.h"
#include "tasks/CalendarDlgInterface.h"

#include <NdBase/TimeTask.h>

#include <afxwin.h>
#include <gdiplus.h>

#include <memory>
#include <vector>

class CCalendar;

class CCalendarDaysDlg : public CDialog
{
public:
    static constexpr int kWidth = 205;
    static constexpr int kHeight = 234;
    static constexpr int kFirstYear = 1980;
    static constexpr int kLastYear = 2050;

    CCalendarDaysDlg();
    ~CCalendarDaysDlg() override;

    /// As a child in place of the holder's placeholder; the holder is told of selections.
    BOOL Create(CWnd* pHolder, CPoint topLeft);

    /// Shows the month of the date; rebuilds once calendars are set.
    void SetMonth(CTimeTask date);
    /// The calendar edited and the one its days are compared with; neither is owned.
    void SetCalendars(CCalendar* pCalendar, CCalendar* pDefault);
    /// A copy of the calendar edited in its place: the cells and the selection stay.
    void SetCalendarCopy(CCalendar* pCopy) { m_pCalendar = pCopy; }
    /// The selected cells in cell order.
    std::vector<CCalendarDayCell*> GetSelectedCells() const;
    void BuildCells();
    void RenderCells();
    /// A cell's face, frame and non-default mark; the dialog's legend uses it too.
    static void PaintCell(Gdiplus::Graphics& graphics, const CCalendarDayCell& cell);
    /// Another month: rebuilds, repaints and tells the holder.
    void SetDate(CTimeTask date);

    CTimeTask GetMonth() const { return m_month; }
    const std::vector<std::unique_ptr<CCalendarDayCell>>& GetCells() const { return m_cells; }
    Gdiplus::Bitmap* GetBitmap() const { return m_pBitmap.get(); }
    const CRect& GetMonthSpot() const { return m_monthSpot; }
    const CRect& GetYearSpot() const { return m_yearSpot; }
    const CRect& GetLeftArrow() const { return m_leftArrow; }
    const CRect& GetRightArrow() const { return m_rightArrow; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnYearDeltaPos(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnMonthMenu(UINT nID);
    DECLARE_MESSAGE_MAP()

private:
    CCalendarDayCell* HitCell(CPoint point) const;
    void ClearMarks();
    void Mark(CCalendarDayCell* pCell, bool bValue);
    void MarkRange(const CCalendarDayCell* pFrom, const CCalendarDayCell* pTo);
    int IndexOf(const CCalendarDayCell* pCell) const;
    /// Takes the typed year back from the hidden edit and shows that year.
    void ApplyTypedYear(int delta);
    void ShowMonth(CTimeTask first);

    CTimeTask m_month;
    CCalendar* m_pCalendar = nullptr;
    CCalendar* m_pDefault = nullptr;
    CCalendarDlgInterface* m_pHolder = nullptr;
    std::vector<std::unique_ptr<CCalendarDayCell>> m_cells;
    int m_nAnchor = -1; // index of the anchor cell; a rebuild keeps the position
    bool m_bDragging = false;
    std::unique_ptr<Gdiplus::Bitmap> m_pBitmap;
    std::unique_ptr<Gdiplus::Bitmap> m_pLeftPicture;
    std::unique_ptr<Gdiplus::Bitmap> m_pRightPicture;
    CRect m_leftArrow;
    CRect m_rightArrow;
    CRect m_monthSpot;
    CRect m_yearSpot;
};
