/*
 * Draws a month as a grid of day cells and lets the user choose one by mouse or keyboard.
 * Everything works on one cell list: the first seven entries are the weekday headers, and SetMonth
 * rebuilds the days behind them. The hot cell follows the pointer or the arrow keys, while the
 * selected cell is the last one chosen or set. Both are indexes into that list, with -1 for none,
 * and are reset whenever it is rebuilt. A choice reaches the parent as a posted WM_DAYPICK_CHOSEN
 * message.
 */
#include "tasks/DayPickWnd.h"

#include "res/TasksRes.h"

#include <NdBase/TimeBase.h>

#include <gdiplus.h>

#include <algorithm>

BEGIN_MESSAGE_MAP(CDayPickWnd, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_KEYDOWN()
ON_WM_GETDLGCODE()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_ENABLE()
END_MESSAGE_MAP()

CDayPickWnd::CDayPickWnd()
{
    // Headers take row 0 and indexes 0 to 6; the loops and checks that start at 7 rely on this.
    for (int column = 1; column <= 7; ++column)
        m_cells.push_back({column, 0, CTimeBase::GetWeekdayName(column - 1).Left(3), Header});
}

BOOL CDayPickWnd::Create(CWnd* pParent, CWnd* pPlaceholder, UINT nID)
{
    // Used only without a placeholder; otherwise the grid takes over the placeholder's place,
    // converted to the parent's client coordinates, and hides it.
    CRect rect(0, 0, 160, 150);
    if (pPlaceholder && pPlaceholder->GetSafeHwnd()) {
        pPlaceholder->GetWindowRect(&rect);
        pParent->ScreenToClient(&rect);
        pPlaceholder->ShowWindow(SW_HIDE);
    }
    const LPCTSTR className = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
    if (!CWnd::Create(className, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, pParent, nID))
        return FALSE;
    CRect client;
    GetClientRect(&client);
    // Seven cells and the six gaps between them share the width; the minimum of 1 covers a window
    // too narrow for them.
    m_nCellSize = std::max(1, (client.Width() - 6 * kGap) / 7);
    return TRUE;
}

void CDayPickWnd::SetMonth(int daysInMonth, int daysInPrevious, int weekday, int day,
                           bool bShowWeekdays)
{
    m_cells.resize(7); // the headers stay
    m_nSelected = -1;
    m_nHot = -1;
    m_bShowWeekdays = bShowWeekdays;
    // `weekday` belongs to `day`, or to the 1st when no day is given; 0 stands for the first
    // header column.
    const int given = day > 0 ? day : 1;
    // Counts back from the given day to the weekday of the 1st. For day 15 on weekday 2, 15 % 7 is
    // 1, so 2 - 1 + 1 = 2 cells precede the 1st. With weekdays from 0 to 6 the result lies between
    // -5 and 7, so adding 7 once is enough.
    int leading = weekday - given % 7 + 1;
    if (leading < 0)
        leading += 7;
    // Seven leading days would fill a whole row: the month then starts on a Monday.
    if (!bShowWeekdays || leading == 7)
        leading = 0;
    CString text;
    for (int i = 0; i < leading; ++i) {
        // The last days of the previous month in rising order: with 30 days and two leading cells,
        // 29 and 30.
        text.Format("%d", daysInPrevious - leading + 1 + i);
        m_cells.push_back({i + 1, 1, text, PreviousMonth});
    }
    int column = leading + 1;
    int row = 1;
    for (int d = 1; d <= daysInMonth; ++d) {
        text.Format("%d", d);
        m_cells.push_back({column, row, text, ThisMonth});
        if (d == day) {
            m_nSelected = static_cast<int>(m_cells.size()) - 1;
            if (m_bFocus)
                m_nHot = m_nSelected;
        }
        if (++column > 7) {
            column = 1;
            ++row;
        }
    }
    // Fills up the last row that was begun. If the month ended in column 7, the column is already
    // back at 1 and nothing is added. Full rows let the arrow keys find a cell at every column and
    // row.
    for (int d = 1; column != 1; ++d) {
        text.Format("%d", d);
        m_cells.push_back({column, row, text, NextMonth});
        if (++column > 7)
            column = 1;
    }
    if (GetSafeHwnd())
        Invalidate();
}

CRect CDayPickWnd::GetCellRect(const Cell& cell) const
{
    const int left = (m_nCellSize + kGap) * (cell.column - 1);
    // Row 0 gives headers a box that ends just above the first day row. Without weekdays the same
    // formula puts them above the client area, so they vanish although OnPaint still draws them.
    const int top = (m_nCellSize + kGap) * (cell.row - 1) + (m_bShowWeekdays ? kHeaderHeight : 0);
    return CRect(left, top, left + m_nCellSize, top + m_nCellSize);
}

int CDayPickWnd::HitCell(CPoint point) const
{
    for (size_t i = 7; i < m_cells.size(); ++i)
        if (GetCellRect(m_cells[i]).PtInRect(point))
            return static_cast<int>(i);
    return -1;
}

int CDayPickWnd::FindCell(int column, int row) const
{
    for (size_t i = 7; i < m_cells.size(); ++i)
        if (m_cells[i].column == column && m_cells[i].row == row)
            return static_cast<int>(i);
    return -1;
}

void CDayPickWnd::SetHot(int nCell)
{
    // Mouse moves arrive constantly; repainting only on a change avoids needless drawing.
    if (nCell == m_nHot)
        return;
    m_nHot = nCell;
    if (GetSafeHwnd())
        Invalidate();
}

void CDayPickWnd::Choose(int nCell)
{
    // Callers may pass -1 for a miss or for no hot cell; that and header indexes are ignored here.
    if (nCell < 7 || nCell >= static_cast<int>(m_cells.size()))
        return;
    m_nSelected = nCell;
    const Cell& cell = m_cells[static_cast<size_t>(nCell)];
    if (GetSafeHwnd()) {
        Invalidate();
        // Posted rather than sent, so the parent reacts after this handler has returned. It gets
        // the day number and the cell's kind without the OtherMonth bit, which serves the grey
        // drawing.
        if (CWnd* pParent = GetParent())
            pParent->PostMessage(WM_DAYPICK_CHOSEN, static_cast<WPARAM>(std::atoi(cell.text)),
                                 static_cast<LPARAM>(cell.kind & ~OtherMonth));
    }
}

void CDayPickWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
    const bool bEnabled = IsWindowEnabled() != FALSE;
    const Gdiplus::Color black(0xFF000000);
    const Gdiplus::Color grey(0xFFD3D3D3);
    const Gdiplus::Font headerFont(u"arial", 7.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
    const Gdiplus::Font dayFont(u"arial", 10.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    Gdiplus::StringFormat headerFormat;
    headerFormat.SetAlignment(Gdiplus::StringAlignmentCenter);
    headerFormat.SetLineAlignment(Gdiplus::StringAlignmentFar);
    for (size_t i = 0; i < m_cells.size(); ++i) {
        const Cell& cell = m_cells[i];
        const CRect rect = GetCellRect(cell);
        const Gdiplus::RectF box(static_cast<float>(rect.left), static_cast<float>(rect.top),
                                 static_cast<float>(rect.Width()),
                                 static_cast<float>(rect.Height()));
        const CStringW text(cell.text);
        if (cell.kind == Header) {
            Gdiplus::SolidBrush brush(bEnabled ? black : grey);
            graphics.DrawString(text.GetString(), text.GetLength(), &headerFont, box, &headerFormat,
                                &brush);
            continue;
        }
        Gdiplus::Color fill(0xFFFFFFFF);
        // Hot is tested first, so a cell that is both hot and selected shows the hot colour. A
        // disabled grid shows neither.
        if (bEnabled && static_cast<int>(i) == m_nHot)
            fill = Gdiplus::Color(0xFFFFA500);
        else if (bEnabled && static_cast<int>(i) == m_nSelected)
            fill = Gdiplus::Color(0xFFADD8E6);
        Gdiplus::SolidBrush fillBrush(fill);
        graphics.FillRectangle(&fillBrush, rect.left, rect.top, rect.Width(), rect.Height());
        Gdiplus::Pen pen(bEnabled ? black : grey, 1);
        // GDI+ draws the right and bottom edges at left + width and top + height, so one pixel
        // less keeps the border inside the cell.
        graphics.DrawRectangle(&pen, rect.left, rect.top, rect.Width() - 1, rect.Height() - 1);
        const bool bGrey = !bEnabled || (cell.kind & OtherMonth) != 0;
        Gdiplus::SolidBrush textBrush(bGrey ? grey : black);
        graphics.DrawString(text.GetString(), text.GetLength(), &dayFont, box, &format, &textBrush);
    }
}

BOOL CDayPickWnd::OnEraseBkgnd(CDC*)
{
    // OnPaint clears the whole client area itself; erasing here as well would cause flicker.
    return TRUE;
}

void CDayPickWnd::OnMouseMove(UINT, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point)) {
        // Capture keeps mouse moves coming after the pointer leaves the window, which is how the
        // other branch gets to drop the highlight and release the capture.
        if (GetCapture() != this)
            SetCapture();
        SetHot(HitCell(point));
    } else {
        if (GetCapture() == this)
            ReleaseCapture();
        SetHot(m_bFocus ? m_nSelected : -1);
    }
}

void CDayPickWnd::OnLButtonUp(UINT, CPoint point)
{
    if (IsWindowEnabled())
        Choose(HitCell(point));
}

UINT CDayPickWnd::OnGetDlgCode()
{
    // Arrow keys would otherwise move the focus between the dialog's controls. Tab is not
    // requested, so it still leaves the grid.
    return DLGC_WANTARROWS | DLGC_WANTCHARS;
}

void CDayPickWnd::OnKeyDown(UINT nChar, UINT, UINT)
{
    if (m_cells.size() <= 7)
        return;
    if (nChar == VK_SPACE) {
        Choose(m_nHot);
        return;
    }
    int dx = 0;
    int dy = 0;
    switch (nChar) {
    case VK_LEFT:
        dx = -1;
        break;
    case VK_RIGHT:
        dx = 1;
        break;
    case VK_UP:
        dy = -1;
        break;
    case VK_DOWN:
        dy = 1;
        break;
    default:
        return;
    }
    // With no hot cell, the first arrow key only marks the first day cell, whichever direction was
    // pressed.
    if (m_nHot < 7) {
        SetHot(7);
        return;
    }
    const Cell& hot = m_cells[static_cast<size_t>(m_nHot)];
    const int lastRow = m_cells.back().row;
    // Clamping stops the movement at the edges: right from column 7 stays there and does not wrap
    // to the next row.
    const int column = std::clamp(hot.column + dx, 1, 7);
    const int row = std::clamp(hot.row + dy, 1, lastRow);
    const int nCell = FindCell(column, row);
    if (nCell >= 0)
        SetHot(nCell);
}

void CDayPickWnd::OnSetFocus(CWnd*)
{
    m_bFocus = true;
    // Gives the keyboard a starting point: the selected day, else the first cell, or none before
    // SetMonth has run.
    SetHot(m_nSelected >= 7 ? m_nSelected : (m_cells.size() > 7 ? 7 : -1));
}

void CDayPickWnd::OnKillFocus(CWnd*)
{
    m_bFocus = false;
    SetHot(-1);
}

void CDayPickWnd::OnEnable(BOOL)
{
    // The colours depend on the enabled state, so a change needs a full repaint.
    Invalidate();
}
