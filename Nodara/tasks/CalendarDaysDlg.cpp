/*
 * Shows a month calendar in which days, weekday columns, the month and the year can be picked.
 * BuildCells lays out the cells from the month and the two calendars, RenderCells paints them into
 * an off-screen bitmap, and OnPaint only copies that bitmap. The mouse handlers change marks on
 * the cells, so they must render again and invalidate before a change is seen. RenderCells also
 * sets the month and year spots that the hit tests use. A new month replaces all cells, which
 * drops the selection, and the holder is told of it.
 */
#include "tasks/CalendarDaysDlg.h"

#include "res/TasksRes.h"

#include <NdBase/Calendar.h>
#include <NdBase/WeekDay.h>

#include <afxcmn.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Headers and day cells must stay equally wide, because both are placed with a step of 27 + 2 = 29
// pixels; otherwise the weekday letters drift off their columns.
constexpr int kCalendarDaysHeaderWidth = 27;
constexpr int kCalendarDaysHeaderHeight = 19;
constexpr int kCalendarDaysCellSize = 27;
constexpr int kCalendarDaysGap = 2;
constexpr int kCalendarDaysGridTop = 37;
constexpr int kCalendarDaysHeaderTop = kCalendarDaysGridTop + kCalendarDaysGap;
// Written out, not derived: header top 39 + header height 19 + gap 2 = 60. Adjust it when one of
// those changes.
constexpr int kCalendarDaysFirstRow = 60;
constexpr double kCalendarDaysDay = 86400;

CString CalendarDaysLocaleText(LCTYPE type)
{
    // Zero-filled, so a failed call leaves an empty string.
    char text[80] = {};
    ::GetLocaleInfoA(LOCALE_USER_DEFAULT, type, text, sizeof text);
    return text;
}

bool CalendarDaysSamePeriods(CWeekDay* pDay, CWeekDay* pOther)
{
    // Two missing days count as equal; a missing day and an existing one differ.
    if (!pDay || !pOther)
        return pDay == pOther;
    return !(pDay->GetWorkingTimes() != pOther->GetWorkingTimes());
}

std::unique_ptr<Gdiplus::Bitmap> CalendarDaysPicture(UINT nID)
{
    HBITMAP hBitmap = ::LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(nID));
    // A null result is allowed: RenderCells then leaves out the arrow, and the constructor falls
    // back to 16 by 16 pixels for the clickable area.
    if (!hBitmap)
        return nullptr;
    std::unique_ptr<Gdiplus::Bitmap> pPicture(Gdiplus::Bitmap::FromHBITMAP(hBitmap, nullptr));
    ::DeleteObject(hBitmap);
    if (!pPicture || pPicture->GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    return pPicture;
}

Gdiplus::Rect CalendarDaysRect(const CCalendarDayCell& cell, int inset, int shrink)
{
    // DrawRectangle paints its right and bottom edges at x + width and y + height, so the size
    // must shrink by more than the inset alone. For a 27 pixel cell, (0, 1) draws the frame over
    // pixels 0 to 26, and (1, 3) draws the highlight over 1 to 25, just inside it.
    return Gdiplus::Rect(cell.x + inset, cell.y + inset, cell.width - shrink, cell.height - shrink);
}

} // namespace

BEGIN_MESSAGE_MAP(CCalendarDaysDlg, CDialog)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_SETCURSOR()
ON_NOTIFY(UDN_DELTAPOS, IDC_CALDAYS_YEAR_SPIN, OnYearDeltaPos)
ON_COMMAND_RANGE(ID_CALDAYS_MONTH_FIRST, ID_CALDAYS_MONTH_FIRST + 11, OnMonthMenu)
END_MESSAGE_MAP()

CCalendarDaysDlg::CCalendarDaysDlg()
    : CDialog(IDD_CALENDAR_DAYS)
    , m_pBitmap(std::make_unique<Gdiplus::Bitmap>(kWidth, kHeight, Gdiplus::PixelFormat32bppARGB))
    , m_pLeftPicture(CalendarDaysPicture(IDB_CAL_LEFT))
    , m_pRightPicture(CalendarDaysPicture(IDB_CAL_RIGHT))
{
    // The right picture sets the size of both arrows, for drawing as well as for clicking.
    const int nPictureWidth = m_pRightPicture ? static_cast<int>(m_pRightPicture->GetWidth()) : 16;
    const int nPictureHeight =
        m_pRightPicture ? static_cast<int>(m_pRightPicture->GetHeight()) : 16;
    m_leftArrow = CRect(CPoint(5, 10), CSize(nPictureWidth, nPictureHeight));
    m_rightArrow =
        CRect(CPoint(kWidth - nPictureWidth - 5, 10), CSize(nPictureWidth, nPictureHeight));
}

CCalendarDaysDlg::~CCalendarDaysDlg() = default;

BOOL CCalendarDaysDlg::Create(CWnd* pHolder, CPoint topLeft)
{
    // Null when the holder does not implement the interface; the dialog then works without
    // notifying anyone.
    m_pHolder = dynamic_cast<CCalendarDlgInterface*>(pHolder);
    if (!CDialog::Create(IDD_CALENDAR_DAYS, pHolder))
        return FALSE;
    SetWindowPos(nullptr, topLeft.x, topLeft.y, kWidth, kHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CCalendarDaysDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CWnd* pYear = GetDlgItem(IDC_CALDAYS_YEAR);
    CWnd* pSpin = GetDlgItem(IDC_CALDAYS_YEAR_SPIN);
    if (pYear && pSpin) {
        CRect yearRect;
        CRect spinRect;
        pYear->GetWindowRect(&yearRect);
        pSpin->GetWindowRect(&spinRect);
        ScreenToClient(&yearRect);
        ScreenToClient(&spinRect);
        // The year editor and its spin control lie over the painted year and stay hidden until it
        // is clicked. Child windows are placed in client coordinates, hence the conversion above;
        // the offset keeps the two controls side by side. OnLButtonDown places them again, since
        // the spot moves with the length of the month's name.
        const CPoint to(m_yearSpot.left - 2, m_yearSpot.top - 2);
        const CSize offset = spinRect.TopLeft() - yearRect.TopLeft();
        pYear->SetWindowPos(nullptr, to.x, to.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        pSpin->SetWindowPos(nullptr, to.x + offset.cx, to.y + offset.cy, 0, 0,
                            SWP_NOSIZE | SWP_NOZORDER);
        pYear->ShowWindow(SW_HIDE);
        pSpin->ShowWindow(SW_HIDE);
    }
    return TRUE;
}

void CCalendarDaysDlg::SetMonth(CTimeTask date)
{
    // Cut down to the first of the month at midnight, which BuildCells and SetDate rely on. Unlike
    // ShowMonth, this neither repaints the window nor tells the holder.
    m_month = CTimeTask(date.GetYear(), date.GetMonth(), 1, 0, 0, 0);
    if (m_pCalendar)
        BuildCells();
}

void CCalendarDaysDlg::SetCalendars(CCalendar* pCalendar, CCalendar* pDefault)
{
    // The pointers are kept and read again on each rebuild, so the calendars must outlive their
    // use here. Either may be null: cells then keep their defaults, working and without a red
    // mark.
    m_pCalendar = pCalendar;
    m_pDefault = pDefault;
    BuildCells();
}

// A selected weekday column is returned as its header cell; its days are only highlighted. The
// pointers belong to m_cells and dangle after the next BuildCells, so do not keep them across a
// change of month or calendar.
std::vector<CCalendarDayCell*> CCalendarDaysDlg::GetSelectedCells() const
{
    std::vector<CCalendarDayCell*> selected;
    for (const auto& pCell : m_cells)
        if (pCell->selected)
            selected.push_back(pCell.get());
    return selected;
}

void CCalendarDaysDlg::BuildCells()
{
    m_cells.clear();
    // Goes back to the Monday on or before the first. If the first is a Thursday, weekday 3, the
    // grid starts three days earlier; if it is a Monday, it starts on the first itself.
    CTimeTask monday(m_month.GetTime() - m_month.GetWeekday() * kCalendarDaysDay);
    for (int i = 0; i < 7; ++i) {
        auto pCell = std::make_unique<CCalendarDayCell>();
        CTimeTask date(monday.GetTime() + i * kCalendarDaysDay);
        pCell->x = kCalendarDaysGap * (i + 1) + kCalendarDaysHeaderWidth * i;
        pCell->y = kCalendarDaysHeaderTop;
        pCell->width = kCalendarDaysHeaderWidth;
        pCell->height = kCalendarDaysHeaderHeight;
        pCell->year = date.GetYear();
        pCell->month = date.GetMonth();
        pCell->day = date.GetDayOfMonth();
        pCell->weekday = i;
        // The locale constants for day names follow one another from Monday, matching the weekday
        // numbers used here.
        pCell->text = CalendarDaysLocaleText(LOCALE_SDAYNAME1 + i).Left(1);
        pCell->working = true;
        if (m_pCalendar && m_pDefault)
            pCell->sameAsDefault =
                CalendarDaysSamePeriods(m_pCalendar->GetDefaultDay(static_cast<DayType>(i)),
                                        m_pDefault->GetDefaultDay(static_cast<DayType>(i)));
        // Headers take indexes 0 to 6 and days 7 to 48. Mark computes columns from this order.
        m_cells.push_back(std::move(pCell));
    }
    const int nMonth = m_month.GetMonth();
    // Six weeks always suffice: at most 6 leading days plus 31 is 37.
    for (int n = 0; n < 42; ++n) {
        const int c = n % 7;
        const int r = n / 7;
        CTimeTask date(monday.GetTime() + n * kCalendarDaysDay);
        auto pCell = std::make_unique<CCalendarDayCell>();
        pCell->x = kCalendarDaysGap * (c + 1) + kCalendarDaysCellSize * c;
        pCell->y = kCalendarDaysFirstRow + (kCalendarDaysCellSize + kCalendarDaysGap) * r;
        pCell->width = kCalendarDaysCellSize;
        pCell->height = kCalendarDaysCellSize;
        pCell->year = date.GetYear();
        pCell->month = date.GetMonth();
        pCell->day = date.GetDayOfMonth();
        pCell->text.Format("%d", pCell->day);
        pCell->otherMonth = pCell->month != nMonth;
        if (m_pCalendar) {
            CWeekDay* pDay = m_pCalendar->GetDay(date);
            // A date for which the calendar has no day counts as not working.
            pCell->working = pDay && pDay->IsWorkingDay();
            if (m_pDefault)
                pCell->sameAsDefault = CalendarDaysSamePeriods(pDay, m_pDefault->GetDay(date));
        }
        m_cells.push_back(std::move(pCell));
    }
    RenderCells();
}

void CCalendarDaysDlg::PaintCell(Gdiplus::Graphics& graphics, const CCalendarDayCell& cell)
{
    const Gdiplus::Rect box(cell.x, cell.y, cell.width, cell.height);
    if (cell.IsHeader()) {
        Gdiplus::LinearGradientBrush gradient(box, Gdiplus::Color(0xFFFFFFFF),
                                              Gdiplus::Color(0xFFDEDBE7),
                                              Gdiplus::LinearGradientModeVertical);
        graphics.FillRectangle(&gradient, box);
    } else {
        Gdiplus::SolidBrush fill(Gdiplus::Color(cell.working ? 0xFFFFFFFF : 0xFFCED3D6));
        graphics.FillRectangle(&fill, box);
    }
    Gdiplus::Pen black(Gdiplus::Color(0xFF000000));
    graphics.DrawRectangle(&black, CalendarDaysRect(cell, 0, 1));
    if (cell.highlighted) {
        Gdiplus::Pen highlight(Gdiplus::Color(0xFFFFA500));
        graphics.DrawRectangle(&highlight, CalendarDaysRect(cell, 1, 3));
    }
    // Only a day or weekday whose working times differ from the default calendar gets the red
    // mark.
    if (cell.sameAsDefault)
        return;
    // The mark is a few pixels wide; smoothing would blur it into the frame.
    const Gdiplus::SmoothingMode previous = graphics.GetSmoothingMode();
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
    Gdiplus::SolidBrush red(Gdiplus::Color(0xFFFF0000));
    const int x = cell.x;
    const int y = cell.y;
    const int w = cell.width;
    // A diamond around (x + w - 5, y + 4) reaching 3 pixels each way. In a 27 pixel cell it spans
    // columns 19 to 25, so it stays clear of the frame at 26.
    const Gdiplus::Point diamond[] = {
        {x + w - 5, y + 1}, {x + w - 2, y + 4}, {x + w - 5, y + 7}, {x + w - 8, y + 4}};
    graphics.FillPolygon(&red, diamond, 4);
    graphics.SetSmoothingMode(previous);
}

void CCalendarDaysDlg::RenderCells()
{
    Gdiplus::Graphics graphics(m_pBitmap.get());
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
    for (const auto& pCell : m_cells)
        PaintCell(graphics, *pCell);

    const Gdiplus::Font font(u"arial", 9.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
    Gdiplus::StringFormat centred;
    centred.SetAlignment(Gdiplus::StringAlignmentCenter);
    centred.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    Gdiplus::SolidBrush ink(Gdiplus::Color(0xFF000000));
    Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
    Gdiplus::SolidBrush otherWorking(Gdiplus::Color(0xFF949294));
    for (const auto& pCell : m_cells) {
        const CStringW text(pCell->text);
        Gdiplus::Brush* pBrush = &ink;
        // Days of other months are grey on the white of a working day, but white on the grey of a
        // free one, where grey text would hardly show.
        if (pCell->otherMonth)
            pBrush = pCell->working ? static_cast<Gdiplus::Brush*>(&otherWorking) : &white;
        graphics.DrawString(
            text.GetString(), text.GetLength(), &font,
            Gdiplus::RectF(static_cast<float>(pCell->x), static_cast<float>(pCell->y),
                           static_cast<float>(pCell->width), static_cast<float>(pCell->height)),
            &centred, pBrush);
    }

    Gdiplus::SolidBrush band(Gdiplus::Color(0xFFC0C0C0));
    graphics.FillRectangle(&band, Gdiplus::Rect(2, 2, kWidth - 4, kCalendarDaysHeaderTop - 5));
    const Gdiplus::Font bold(u"arial", 9.0f, Gdiplus::FontStyleBold, Gdiplus::UnitPoint);
    const int nMonth = m_month.GetMonth();
    const CString monthText = CalendarDaysLocaleText(LOCALE_SMONTHNAME1 + nMonth - 1);
    CString yearText;
    yearText.Format("%d", m_month.GetYear());
    const CStringW monthName(monthText);
    const CStringW year(yearText);
    const CStringW title(monthText + " " + yearText);
    const CStringW lead(monthText + " ");
    const float fTitleHeight = static_cast<float>(m_rightArrow.Height());
    graphics.DrawString(title.GetString(), title.GetLength(), &bold,
                        Gdiplus::RectF(0, 10, static_cast<float>(kWidth), fTitleHeight), &centred,
                        &ink);
    Gdiplus::RectF titleBox;
    Gdiplus::RectF monthBox;
    Gdiplus::RectF leadBox;
    Gdiplus::RectF yearBox;
    const Gdiplus::PointF origin(0, 0);
    graphics.MeasureString(title.GetString(), title.GetLength(), &bold, origin, nullptr, &titleBox);
    graphics.MeasureString(monthName.GetString(), monthName.GetLength(), &bold, origin, nullptr,
                           &monthBox);
    graphics.MeasureString(lead.GetString(), lead.GetLength(), &bold, origin, nullptr, &leadBox);
    graphics.MeasureString(year.GetString(), year.GetLength(), &bold, origin, nullptr, &yearBox);
    // The title is drawn as one centred string, so its parts have to be located by measuring. The
    // month starts at the title's left edge, and the year follows after the width measured for the
    // month and the space. Both spots are recomputed on each render because the names differ in
    // length.
    const float fLeft = (kWidth - titleBox.Width) / 2;
    const float fTop = 10 + (fTitleHeight - titleBox.Height) / 2;
    m_monthSpot =
        CRect(CPoint(static_cast<int>(fLeft), static_cast<int>(fTop)),
              CSize(static_cast<int>(monthBox.Width) - 1, static_cast<int>(monthBox.Height) + 3));
    m_yearSpot =
        CRect(CPoint(static_cast<int>(fLeft + leadBox.Width), static_cast<int>(fTop)),
              CSize(static_cast<int>(yearBox.Width) + 1, static_cast<int>(yearBox.Height) + 3));
    Gdiplus::Pen dotted(Gdiplus::Color(0xFF636973));
    dotted.SetDashStyle(Gdiplus::DashStyleDot);
    for (const CRect& spot : {m_monthSpot, m_yearSpot})
        graphics.DrawRectangle(&dotted,
                               Gdiplus::Rect(spot.left, spot.top, spot.Width(), spot.Height()));

    if (m_pLeftPicture)
        graphics.DrawImage(m_pLeftPicture.get(), m_leftArrow.left, m_leftArrow.top,
                           m_rightArrow.Width(), m_rightArrow.Height());
    if (m_pRightPicture)
        graphics.DrawImage(m_pRightPicture.get(), m_rightArrow.left, m_rightArrow.top,
                           m_rightArrow.Width(), m_rightArrow.Height());
}

void CCalendarDaysDlg::SetDate(CTimeTask date)
{
    // Skips the rebuild for an unchanged month, which would lose the selection and notify the
    // holder for nothing. The comparison and BuildCells both expect the first of a month at
    // midnight; the callers here pass exactly that.
    if (date.GetTime() == m_month.GetTime())
        return;
    ShowMonth(date);
}

void CCalendarDaysDlg::ShowMonth(CTimeTask first)
{
    // The cells are rebuilt before the holder is told, so a holder that asks for cells in its
    // handler gets the new month's. The window may not exist yet, hence the handle check.
    m_month = first;
    BuildCells();
    if (GetSafeHwnd())
        Invalidate();
    if (m_pHolder)
        m_pHolder->OnMonthChanged(CTimeTask(m_month));
}

void CCalendarDaysDlg::OnPaint()
{
    CPaintDC dc(this);
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    graphics.DrawImage(m_pBitmap.get(), 0, 0);
}

BOOL CCalendarDaysDlg::OnEraseBkgnd(CDC*)
{
    // Claims the background as erased. The bitmap is cleared to opaque white and covers the
    // drawing, so erasing first would only flicker.
    return TRUE;
}

CCalendarDayCell* CCalendarDaysDlg::HitCell(CPoint point) const
{
    // A point in the gap between two cells hits nothing.
    for (const auto& pCell : m_cells)
        if (pCell->Contains(point.x, point.y))
            return pCell.get();
    return nullptr;
}

int CCalendarDaysDlg::IndexOf(const CCalendarDayCell* pCell) const
{
    for (size_t i = 0; i < m_cells.size(); ++i)
        if (m_cells[i].get() == pCell)
            return static_cast<int>(i);
    return -1;
}

void CCalendarDaysDlg::ClearMarks()
{
    for (const auto& pCell : m_cells) {
        pCell->selected = false;
        pCell->highlighted = false;
    }
}

void CCalendarDaysDlg::Mark(CCalendarDayCell* pCell, bool bValue)
{
    if (pCell->IsHeader()) {
        // Selecting a header marks it alone as selected and highlights the days below. For
        // Wednesday, weekday 2, those are indexes 9, 16, 23 and so on, since (9 - 7) % 7 = 2.
        pCell->selected = bValue;
        pCell->highlighted = bValue;
        for (const auto& pOther : m_cells)
            if (!pOther->IsHeader() && (IndexOf(pOther.get()) - 7) % 7 == pCell->weekday)
                pOther->highlighted = bValue;
        return;
    }
    pCell->highlighted = bValue;
    // A day of a selected weekday column stays part of that column's selection.
    const int nColumn = (IndexOf(pCell) - 7) % 7;
    if (bValue || !m_cells[nColumn]->selected)
        pCell->selected = bValue;
}

void CCalendarDaysDlg::MarkRange(const CCalendarDayCell* pFrom, const CCalendarDayCell* pTo)
{
    // The range runs in cell order, not as a rectangle, and works in both directions: from 20 back
    // to 12 marks 12 to 20. Former marks are cleared first, so a shrinking drag releases cells.
    // Both pointers must come from m_cells, as IndexOf gives -1 otherwise.
    ClearMarks();
    const int a = IndexOf(pFrom);
    const int b = IndexOf(pTo);
    for (int i = std::min(a, b); i <= std::max(a, b); ++i)
        Mark(m_cells[i].get(), true);
}

void CCalendarDaysDlg::ApplyTypedYear(int delta)
{
    CString text;
    GetDlgItemText(IDC_CALDAYS_YEAR, text);
    // The delta is subtracted: a spin step of -1 turns 2024 into 2025. Text that is no number
    // reads as 0 and is then clamped to the allowed years.
    const int nYear = std::clamp(std::atoi(text) - delta, kFirstYear, kLastYear);
    text.Format("%d", nYear);
    SetDlgItemText(IDC_CALDAYS_YEAR, text);
    SetDate(CTimeTask(nYear, m_month.GetMonth(), 1, 0, 0, 0));
}

void CCalendarDaysDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Keeps mouse messages coming when the pointer leaves the window during a drag, so the button
    // release is not missed.
    SetCapture();
    if (m_pHolder)
        m_pHolder->OnSelectionStart();
    CWnd* pYear = GetDlgItem(IDC_CALDAYS_YEAR);
    // A click while the year editor is open first takes over the typed year. This may rebuild the
    // cells and move the spots, so it has to happen before the hit tests below.
    if (pYear && pYear->IsWindowVisible()) {
        pYear->ShowWindow(SW_HIDE);
        if (CWnd* pSpin = GetDlgItem(IDC_CALDAYS_YEAR_SPIN))
            pSpin->ShowWindow(SW_HIDE);
        ApplyTypedYear(0);
    }
    if (m_monthSpot.PtInRect(point)) {
        // The menu needs the mouse for itself. The chosen entry arrives later as a command in
        // OnMonthMenu.
        ReleaseCapture();
        CMenu menu;
        menu.CreatePopupMenu();
        for (int i = 0; i < 12; ++i) {
            UINT nState = MF_STRING;
            if (i + 1 == m_month.GetMonth())
                nState |= MF_CHECKED | MF_HILITE;
            menu.AppendMenu(nState, ID_CALDAYS_MONTH_FIRST + i,
                            CalendarDaysLocaleText(LOCALE_SMONTHNAME1 + i));
        }
        CPoint screen = point;
        ClientToScreen(&screen);
        menu.TrackPopupMenu(TPM_LEFTBUTTON, screen.x, screen.y, this);
        return;
    }
    if (m_yearSpot.PtInRect(point)) {
        CString text;
        text.Format("%d", m_month.GetYear());
        SetDlgItemText(IDC_CALDAYS_YEAR, text);
        if (pYear) {
            pYear->SetWindowPos(nullptr, m_yearSpot.left - 2, m_yearSpot.top - 2, 0, 0,
                                SWP_NOSIZE | SWP_NOZORDER);
            pYear->ShowWindow(SW_SHOW);
            CRect yearRect;
            pYear->GetWindowRect(&yearRect);
            ScreenToClient(&yearRect);
            if (CWnd* pSpin = GetDlgItem(IDC_CALDAYS_YEAR_SPIN)) {
                pSpin->SetWindowPos(nullptr, yearRect.right, yearRect.top, 0, 0,
                                    SWP_NOSIZE | SWP_NOZORDER);
                pSpin->ShowWindow(SW_SHOW);
            }
        }
        return;
    }
    const int nMonth = m_month.GetMonth();
    const int nYear = m_month.GetYear();
    if (m_leftArrow.PtInRect(point)) {
        SetDate(nMonth == 1 ? CTimeTask(nYear - 1, 12, 1, 0, 0, 0)
                            : CTimeTask(nYear, nMonth - 1, 1, 0, 0, 0));
        return;
    }
    if (m_rightArrow.PtInRect(point)) {
        SetDate(nMonth == 12 ? CTimeTask(nYear + 1, 1, 1, 0, 0, 0)
                             : CTimeTask(nYear, nMonth + 1, 1, 0, 0, 0));
        return;
    }
    m_bDragging = true;
    CCalendarDayCell* pCell = HitCell(point);
    if (!pCell)
        return;
    const int nIndex = IndexOf(pCell);
    // The anchor is kept as an index because cells are replaced on each rebuild; -1 means there is
    // none.
    const bool bHasAnchor = m_nAnchor >= 0 && m_nAnchor < static_cast<int>(m_cells.size());
    if (nFlags & MK_CONTROL) {
        // Ctrl toggles one cell and leaves the others alone. The first cell becomes the anchor,
        // and a click on the anchor itself gives it up.
        if (!bHasAnchor)
            m_nAnchor = nIndex;
        else if (m_nAnchor == nIndex)
            m_nAnchor = -1;
        Mark(pCell, !pCell->selected);
    } else if (nFlags & MK_SHIFT) {
        if (bHasAnchor) {
            // The anchor stays put, so another Shift click stretches the range from the same cell.
            MarkRange(m_cells[m_nAnchor].get(), pCell);
        } else {
            m_nAnchor = nIndex;
            Mark(pCell, true);
        }
    } else {
        ClearMarks();
        m_nAnchor = nIndex;
        Mark(pCell, true);
    }
    RenderCells();
    Invalidate();
}

void CCalendarDaysDlg::OnMouseMove(UINT, CPoint point)
{
    if (!m_bDragging || m_nAnchor < 0 || m_nAnchor >= static_cast<int>(m_cells.size()))
        return;
    CCalendarDayCell* pCell = HitCell(point);
    if (!pCell)
        return;
    // Marked anew from the anchor on each move; over a gap the last range stays.
    MarkRange(m_cells[m_nAnchor].get(), pCell);
    RenderCells();
    Invalidate();
}

void CCalendarDaysDlg::OnLButtonUp(UINT, CPoint)
{
    ReleaseCapture();
    m_bDragging = false;
    if (m_pHolder)
        m_pHolder->OnSelectionDone();
}

BOOL CCalendarDaysDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (!m_bDragging) {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        if (m_monthSpot.PtInRect(point) || m_yearSpot.PtInRect(point)) {
            ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
            // Returning TRUE stops the default handling, which would set its own cursor again.
            return TRUE;
        }
    }
    return CDialog::OnSetCursor(pWnd, nHitTest, message);
}

void CCalendarDaysDlg::OnYearDeltaPos(NMHDR* pNotify, LRESULT* pResult)
{
    // The typed text, not m_month, is the base, so a year entered but not yet applied is stepped
    // from.
    ApplyTypedYear(reinterpret_cast<NMUPDOWN*>(pNotify)->iDelta);
    *pResult = 0;
}

void CCalendarDaysDlg::OnMonthMenu(UINT nID)
{
    // The menu identifiers run from January at 0, so adding 1 gives the month number.
    ShowMonth(CTimeTask(m_month.GetYear(), static_cast<int>(nID - ID_CALDAYS_MONTH_FIRST) + 1, 1, 0,
                        0, 0));
}
