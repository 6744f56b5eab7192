// "SysMonthCal32": one month as a grid of days under a title with buttons to the previous and
// next month, and today's date below; a day chosen with the mouse or the keyboard reaches the
// parent as MCN_SELCHANGE and, when clicked, MCN_SELECT.

#include "../controls/Controls.h"
#include "CommonControls.h"

#include <platform/CivilDate.h>

#include <algorithm>
#include <string>
#include <utility>

namespace platform::internal {
namespace {

// Draws one or more month grids in a window and turns mouse, keyboard and MCM_ messages into a
// selection of days. Days are handled as day numbers, so moving and comparing them is plain
// arithmetic, and SYSTEMTIME is used for storage and for callers. Nothing about the layout is
// kept: Measure works it out afresh for painting, hit testing and scrolling, so these agree as
// long as size, font and style do. User input goes through ChooseRange, which checks, stores,
// scrolls and then notifies; selections set by messages go through SetSelection and stay silent. A
// notification can end with the window destroyed, so m_destroyed is tested before the state is
// used further.
constexpr int kRows = 6;
constexpr int kColumns = 7;
constexpr int kMaxMonths = 12;

// The selection is held twice: m_sel and m_selEnd are its ordered ends, while m_anchor and
// m_focusDay are the same ends in the order the user made them. Whoever changes one pair must
// change the other, as SetSelection and ChooseRange do.
struct CalendarState : ControlState
{
    SYSTEMTIME m_sel{};       // the first day selected
    SYSTEMTIME m_selEnd{};    // the last, the same without MCS_MULTISELECT
    long long m_anchor = 0;   // where a multiple selection started
    long long m_focusDay = 0; // the end a multiple selection moves
    // Counts days with both ends included, so 7 allows the ends to be at most 6 apart.
    int m_maxSel = 7;
    bool m_dragging = false; // a multiple selection follows the mouse until the button is up
    SYSTEMTIME m_today{};
    // With several months in view this is the first of them; the others follow from AddMonths.
    int m_year = 2000; // the month shown
    int m_month = 1;
    // m_min and m_max mean something only while the matching GDTR_ bit is set in m_rangeFlags.
    SYSTEMTIME m_min{};
    SYSTEMTIME m_max{};
    DWORD m_rangeFlags = 0;
    HWND m_notify = nullptr;
    HFONT m_font = nullptr;
};

// Turns a count of days since 1 January 1970 into a date. Years are reckoned from 1 March, so the
// leap day comes last and the month lengths follow one formula. Day 0 becomes 719468: era 4, day
// 135080 of the era, year 369 of it, day 306 of that year, which gives mp 10 and so 1 January
// 1970. The time fields stay zero.
SYSTEMTIME CivilFromDays(long long z)
{
    z += 719468;
    // Division truncates toward zero, so negative values are shifted first to round down and keep
    // doe in 0 to 146096.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = static_cast<int>(z - era * 146097);
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    SYSTEMTIME t{};
    t.wDay = static_cast<WORD>(doy - (153 * mp + 2) / 5 + 1);
    t.wMonth = static_cast<WORD>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year before, hence the extra one.
    t.wYear = static_cast<WORD>(yoe + era * 400 + (t.wMonth <= 2));
    // Day 0 was a Thursday (4). The remainder may be as low as -6, and adding 11, which is 4 plus
    // a full week, keeps the sum positive: day -1 gives 10 % 7 = 3, Wednesday.
    t.wDayOfWeek = static_cast<WORD>(((z - 719468) % 7 + 11) % 7);
    return t;
}

long long DayNumber(const SYSTEMTIME& t)
{
    return platform::DaysFromCivil(t.wYear, t.wMonth, t.wDay);
}

// The month is tested before DaysInMonth is asked about it, and the year starts at 1601 as
// SYSTEMTIME does. Messages run this on a caller's date before converting it with DayNumber.
bool ValidDate(const SYSTEMTIME& t)
{
    return t.wYear >= 1601 && t.wYear <= 9999 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1
           && t.wDay <= platform::DaysInMonth(t.wYear, t.wMonth);
}

// Both limits are inclusive, and a limit whose flag is clear does not count.
bool InRange(const CalendarState& s, long long day)
{
    return !((s.m_rangeFlags & GDTR_MIN) && day < DayNumber(s.m_min))
           && !((s.m_rangeFlags & GDTR_MAX) && day > DayNumber(s.m_max));
}

/// 0 for Sunday .. 6 for Saturday: the locale's first column.
int FirstDayOfWeek()
{
    char buf[8] = "";
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK, buf, sizeof buf);
    // The locale counts from 0 for Monday to 6 for Sunday. Anything unreadable falls back to 6, so
    // the week then starts on Sunday; the next line turns 6 into 0.
    const int monday0 = buf[0] >= '0' && buf[0] <= '6' ? buf[0] - '0' : 6;
    return (monday0 + 1) % 7;
}

/// The day shown in the first cell of a month's grid.
long long FirstCell(int year, int month)
{
    const long long first = platform::DaysFromCivil(year, month, 1);
    // The same weekday formula as in CivilFromDays, 0 for Sunday.
    const int dow = static_cast<int>(((first % 7) + 11) % 7);
    int lead = (dow - FirstDayOfWeek() + 7) % 7;
    // The lead is thus 1 to 7 days, and with 31 days in the month at most 38 of the 42 cells are
    // needed, so six rows always suffice. With Sunday first, January 1970 starts on a Thursday:
    // lead 4, first cell 28 December 1969.
    if (lead == 0)
        lead = 7; // a row of the previous month, as the system shows
    return first - lead;
}

/// The month delta months after (year, month).
std::pair<int, int> AddMonths(int year, int month, int delta)
{
    // Months are counted from year 0, so a carry over the year's end needs no special case:
    // January 2024 less one is 24287, which gives 2023 and month 12. The sum must not be negative,
    // or the remainder would be too.
    const int m = year * 12 + (month - 1) + delta;
    return {m / 12, m % 12 + 1};
}

/// Months sit in rows and columns, as many as the client area holds (at most a year); today's
/// line runs under them all.
struct CalendarLayout
{
    int m_cellW = 0;
    int m_cellH = 0;
    int m_titleH = 0;
    int m_left = 0;
    int m_gridTop = 0; // within a month: below the row of day names
    int m_monthW = 0;
    int m_monthH = 0;
    int m_cols = 1;
    int m_rows = 1;
    int m_todayTop = 0;
    int m_width = 0; // the least size: one month and today's line
    int m_height = 0;

    int Count() const { return m_cols * m_rows; }
    // Months are numbered along each row first: with three columns, month 5 sits in column 2 of
    // row 1.
    POINT Origin(int k) const { return {(k % m_cols) * m_monthW, (k / m_cols) * m_monthH}; }
};

// Derives every size from the font, the locale's day names, the style and the client area.
// PaintMonth and HitAt both rely on these numbers, so a changed measure moves the drawing and the
// mouse targets together.
CalendarLayout Measure(HWND hWnd, const CalendarState& s)
{
    CalendarLayout l;
    const int line = LineHeight(s.m_font);
    l.m_cellW = std::max(TextWidth(s.m_font, "88") + 10, 22);
    for (int d = 0; d < kColumns; ++d) { // the day names head the columns and must fit
        char name[32] = "";
        GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SABBREVDAYNAME1 + d, name, sizeof name);
        l.m_cellW = std::max(l.m_cellW, TextWidth(s.m_font, name) + 6);
    }
    l.m_cellH = line + 4;
    l.m_titleH = line + 10;
    l.m_left = 4;
    l.m_gridTop = l.m_titleH + l.m_cellH + 2;
    l.m_monthW = kColumns * l.m_cellW + 2 * l.m_left;
    l.m_monthH = l.m_gridTop + kRows * l.m_cellH + 2;
    const int todayH = (StyleOf(hWnd) & MCS_NOTODAY) ? 0 : l.m_cellH + 2;
    RECT client{};
    GetClientRect(hWnd, &client);
    // A client area too small for one month still gets one, cut off at the edge, so Count is at
    // least 1 and the divisions by m_cols hold.
    l.m_cols = std::clamp<int>(client.right / l.m_monthW, 1, kMaxMonths);
    l.m_rows = std::clamp<int>((client.bottom - todayH) / l.m_monthH, 1, kMaxMonths);
    // Rows are given up before columns: room for 4 columns and 5 rows makes 20 months, then 16,
    // then 12 with 3 rows left.
    while (l.m_rows > 1 && l.Count() > kMaxMonths)
        --l.m_rows;
    l.m_cols = std::min(l.m_cols, kMaxMonths / l.m_rows);
    l.m_todayTop = l.m_rows * l.m_monthH;
    // The least size covers a single month, however many fit at present; MCM_GETMINREQRECT hands
    // it out.
    l.m_width = l.m_monthW;
    l.m_height = l.m_monthH + todayH;
    return l;
}

// Cells run left to right and then down. HitAt does the reverse sum, so the two must change
// together.
RECT CellRect(const CalendarLayout& l, int k, int cell)
{
    const POINT o = l.Origin(k);
    const int x = o.x + l.m_left + (cell % kColumns) * l.m_cellW;
    const int y = o.y + l.m_gridTop + (cell / kColumns) * l.m_cellH;
    return {x, y, x + l.m_cellW, y + l.m_cellH};
}

/// Days of the neighbouring months fill the first month's leading cells and the last one's
/// trailing cells only; between two months each day appears once.
bool CellShown(const CalendarLayout& l, int k, int month, const SYSTEMTIME& day,
               long long dayNumber, long long monthFirst)
{
    // Comparing the month alone is enough, as a grid of 42 days cannot reach the same month of
    // another year.
    if (day.wMonth == month)
        return true;
    return dayNumber < monthFirst ? k == 0 : k == l.Count() - 1;
}

long long FirstShown(const CalendarState& s)
{
    return platform::DaysFromCivil(s.m_year, s.m_month, 1);
}

long long LastShown(const CalendarState& s, const CalendarLayout& l)
{
    const auto [y, m] = AddMonths(s.m_year, s.m_month, l.Count() - 1);
    return platform::DaysFromCivil(y, m, platform::DaysInMonth(y, m));
}

void Show(HWND hWnd, CalendarState& s, int year, int month)
{
    s.m_year = year;
    s.m_month = month;
    InvalidateRect(hWnd, nullptr, TRUE);
}

/// Scrolls the fewest months that bring day into view.
void EnsureShown(HWND hWnd, CalendarState& s, long long day)
{
    const CalendarLayout l = Measure(hWnd, s);
    const SYSTEMTIME t = CivilFromDays(day);
    // A day before the view makes its month the first shown, a day after it makes its month the
    // last. With January and February in view, a day in April goes back 1 - 2 = -1 month, so March
    // and April are shown.
    if (day < FirstShown(s)) {
        Show(hWnd, s, t.wYear, t.wMonth);
    } else if (day > LastShown(s, l)) {
        const auto [y, m] = AddMonths(t.wYear, t.wMonth, 1 - l.Count());
        Show(hWnd, s, y, m);
    } else {
        // Even without scrolling the selection may have changed, so each path repaints and callers
        // need not do so.
        InvalidateRect(hWnd, nullptr, TRUE);
    }
}

/// A selection set by the program: no notification.
void SetSelection(CalendarState& s, long long lo, long long hi)
{
    s.m_sel = CivilFromDays(lo);
    s.m_selEnd = CivilFromDays(hi);
    s.m_anchor = lo;
    s.m_focusDay = hi;
}

void Notify(HWND hWnd, CalendarState& s, UINT code)
{
    NMSELCHANGE nm{};
    nm.stSelStart = s.m_sel;
    // Without MCS_MULTISELECT the end reported is the start.
    nm.stSelEnd = (StyleOf(hWnd) & MCS_MULTISELECT) ? s.m_selEnd : s.m_sel;
    // The header is the first member of NMSELCHANGE, so the receiver can read the whole structure
    // from its address. It lives on this stack frame and is valid only during the call.
    SendNotify(hWnd, s.m_notify, code, &nm.nmhdr);
}

// Adds to the program's range the span of years ValidDate accepts, so that stepping past either
// end with keys or buttons has no effect.
bool Selectable(const CalendarState& s, long long day)
{
    return InRange(s, day) && day >= platform::DaysFromCivil(1601, 1, 1)
           && day <= platform::DaysFromCivil(9999, 12, 31);
}

/// A user's choice of days from anchor to day (one day unless multiple selection extends it,
/// then at most the maximum count from the anchor): kept in the range, shown, and the parent
/// told.
void ChooseRange(HWND hWnd, CalendarState& s, long long anchor, long long day, bool select)
{
    if (!Selectable(s, day))
        return;
    // Single selection drops the anchor here, and so does an anchor that is no longer selectable,
    // for example after the range was changed.
    if (!(StyleOf(hWnd) & MCS_MULTISELECT) || !Selectable(s, anchor))
        anchor = day;
    const long long most = std::max(1, s.m_maxSel) - 1;
    // The day is cut back toward the anchor: with anchor 10 and a maximum of 7, dragging to 20
    // selects 10 to 16, and dragging to 2 selects 4 to 10. The result lies between two selectable
    // days, so it needs no second range check.
    day = std::clamp(day, anchor - most, anchor + most);
    const long long lo = std::min(anchor, day), hi = std::max(anchor, day);
    // Must be worked out before the new ends are stored below. Dragging within one cell therefore
    // sends no repeated MCN_SELCHANGE.
    const bool changed = lo != DayNumber(s.m_sel) || hi != DayNumber(s.m_selEnd);
    s.m_sel = CivilFromDays(lo);
    s.m_selEnd = CivilFromDays(hi);
    s.m_anchor = anchor;
    s.m_focusDay = day;
    EnsureShown(hWnd, s, day);
    if (changed)
        Notify(hWnd, s, MCN_SELCHANGE);
    // The parent may have destroyed the control while handling MCN_SELCHANGE. MCN_SELECT is sent
    // even when the same day is chosen again, which lets a click confirm it.
    if (select && !s.m_destroyed)
        Notify(hWnd, s, MCN_SELECT);
}

void Choose(HWND hWnd, CalendarState& s, long long day, bool select)
{
    ChooseRange(hWnd, s, day, day, select);
}

/// The same day of another month (the last when it has fewer days).
long long ShiftMonths(const SYSTEMTIME& t, int months)
{
    const auto [y, m] = AddMonths(t.wYear, t.wMonth, months);
    // 31 March 2024 less one month becomes 29 February.
    return platform::DaysFromCivil(y, m, std::min<int>(t.wDay, platform::DaysInMonth(y, m)));
}

void PaintMonth(HWND hWnd, const CalendarState& s, HDC hdc, const CalendarLayout& l, int k)
{
    const auto [year, month] = AddMonths(s.m_year, s.m_month, k);
    const POINT o = l.Origin(k);
    RECT title = {o.x + l.m_left, o.y + 2, o.x + l.m_left + kColumns * l.m_cellW, o.y + l.m_titleH};
    FillRect(hdc, &title, GetSysColorBrush(COLOR_ACTIVECAPTION));
    SetTextColor(hdc, GetSysColor(COLOR_CAPTIONTEXT));
    char monthName[64] = "";
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SMONTHNAME1 + month - 1, monthName,
                   sizeof monthName);
    const std::string caption = std::string(monthName) + " " + std::to_string(year);
    DrawTextA(hdc, caption.c_str(), static_cast<int>(caption.size()), &title,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The previous button sits on the first month and the next button on the last one of the top
    // row; with a single column both share one title. HitAt tests the same two months, with
    // squares slightly larger than the drawn buttons.
    if (k == 0) {
        RECT prev = {title.left + 2, title.top + 2, title.left + l.m_titleH - 2, title.bottom - 2};
        DrawFrameControl(hdc, &prev, DFC_SCROLL, DFCS_SCROLLLEFT);
    }
    if (k == l.m_cols - 1) {
        RECT next = {title.right - l.m_titleH + 2, title.top + 2, title.right - 2,
                     title.bottom - 2};
        DrawFrameControl(hdc, &next, DFC_SCROLL, DFCS_SCROLLRIGHT);
    }

    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    const int firstDow = FirstDayOfWeek();
    for (int c = 0; c < kColumns; ++c) {
        const int dow = (firstDow + c) % 7;
        char name[32] = "";
        // The locale's day names begin with Monday, while dow begins with Sunday: Sunday, 0,
        // becomes offset 6.
        GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SABBREVDAYNAME1 + (dow + 6) % 7, name,
                       sizeof name);
        RECT cell = {o.x + l.m_left + c * l.m_cellW, o.y + l.m_titleH,
                     o.x + l.m_left + (c + 1) * l.m_cellW, o.y + l.m_titleH + l.m_cellH};
        DrawTextA(hdc, name, -1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }

    const long long first = FirstCell(year, month);
    const long long monthFirst = platform::DaysFromCivil(year, month, 1);
    const long long selLo = DayNumber(s.m_sel), selHi = DayNumber(s.m_selEnd);
    const long long today = DayNumber(s.m_today);
    for (int i = 0; i < kRows * kColumns; ++i) {
        const SYSTEMTIME day = CivilFromDays(first + i);
        if (!CellShown(l, k, month, day, first + i, monthFirst))
            continue;
        RECT cell = CellRect(l, k, i);
        const bool selected = first + i >= selLo && first + i <= selHi;
        if (selected)
            FillRect(hdc, &cell, GetSysColorBrush(COLOR_HIGHLIGHT));
        const bool inMonth = day.wMonth == month;
        // Selection takes precedence over greying, so a selected day of a neighbouring month stays
        // readable on the highlight.
        SetTextColor(hdc, GetSysColor(selected                             ? COLOR_HIGHLIGHTTEXT
                                      : !inMonth || !InRange(s, first + i) ? COLOR_GRAYTEXT
                                                                           : COLOR_WINDOWTEXT));
        const std::string text = std::to_string(day.wDay);
        DrawTextA(hdc, text.c_str(), static_cast<int>(text.size()), &cell,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        // Framed after the fill and the text so that the mark also shows on a selected day.
        if (first + i == today && !(StyleOf(hWnd) & MCS_NOTODAYCIRCLE)) {
            HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
            FrameRect(hdc, &cell, red);
            // This brush was created here and must be deleted; those from GetSysColorBrush belong
            // to the system and must not be.
            DeleteObject(red);
        }
    }
}

void Paint(HWND hWnd, const CalendarState& s, HDC hdc)
{
    RECT rc{};
    GetClientRect(hWnd, &rc);
    // WM_ERASEBKGND only reports that it is done, so the background has to be filled here.
    FillRect(hdc, &rc, GetSysColorBrush(COLOR_WINDOW));
    const CalendarLayout l = Measure(hWnd, s);
    HGDIOBJ old = SelectObject(hdc, FontOrDefault(s.m_font));
    SetBkMode(hdc, TRANSPARENT);
    for (int k = 0; k < l.Count(); ++k)
        PaintMonth(hWnd, s, hdc, l, k);
    if (!(StyleOf(hWnd) & MCS_NOTODAY)) {
        char date[64] = "";
        GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &s.m_today, nullptr, date, sizeof date);
        RECT line = {l.m_left, l.m_todayTop, l.m_left + kColumns * l.m_cellW,
                     l.m_todayTop + l.m_cellH};
        SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
        const std::string text = std::string("Today: ") + date;
        DrawTextA(hdc, text.c_str(), static_cast<int>(text.size()), &line,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // The device context gets its former font back, since the control's own font must not stay
    // selected in it.
    SelectObject(hdc, old);
}

struct Hit
{
    UINT m_what = MCHT_NOWHERE;
    long long m_day = 0; // for dates and today's line
};

// Narrows the point step by step: today's line, then the month, then title, day names or grid
// within it. The order matters, since each later division relies on the earlier tests having ruled
// out points outside.
Hit HitAt(HWND hWnd, const CalendarState& s, const CalendarLayout& l, POINT pt)
{
    Hit hit;
    // Division truncates toward zero, so a point just left of or above the window would otherwise
    // count as column or row 0. Captured mouse moves do deliver such points.
    if (pt.x < 0 || pt.y < 0)
        return hit;
    if (pt.y >= l.m_todayTop) {
        if (!(StyleOf(hWnd) & MCS_NOTODAY) && pt.y < l.m_todayTop + l.m_cellH && pt.x < l.m_monthW)
            hit = {MCHT_TODAYLINK, DayNumber(s.m_today)};
        return hit;
    }
    const int col = pt.x / l.m_monthW, row = pt.y / l.m_monthH;
    if (col >= l.m_cols || row >= l.m_rows)
        return hit;
    const int k = row * l.m_cols + col;
    const POINT o = l.Origin(k);
    const int x = pt.x - o.x, y = pt.y - o.y;
    const int gridRight = l.m_left + kColumns * l.m_cellW;
    if (x < l.m_left || x >= gridRight)
        return hit;
    if (y < l.m_titleH) {
        if (k == 0 && x < l.m_left + l.m_titleH)
            hit.m_what = MCHT_TITLEBTNPREV;
        else if (k == l.m_cols - 1 && x >= gridRight - l.m_titleH)
            hit.m_what = MCHT_TITLEBTNNEXT;
        else
            hit.m_what = MCHT_TITLEBK;
        return hit;
    }
    if (y < l.m_gridTop) {
        hit.m_what = MCHT_CALENDARDAY;
        return hit;
    }
    // Below the sixth row a month has a small gap; without this test it would yield a cell number
    // past the grid.
    if (y >= l.m_gridTop + kRows * l.m_cellH) {
        hit.m_what = MCHT_CALENDARBK;
        return hit;
    }
    const auto [year, month] = AddMonths(s.m_year, s.m_month, k);
    // Row times seven plus column, the reverse of CellRect.
    const int cell = (y - l.m_gridTop) / l.m_cellH * kColumns + (x - l.m_left) / l.m_cellW;
    const long long day = FirstCell(year, month) + cell;
    const long long monthFirst = platform::DaysFromCivil(year, month, 1);
    const SYSTEMTIME t = CivilFromDays(day);
    // Cells that PaintMonth leaves blank between two months count as background, so no invisible
    // day can be clicked.
    if (!CellShown(l, k, month, t, day, monthFirst)) {
        hit.m_what = MCHT_CALENDARBK;
        return hit;
    }
    hit.m_day = day;
    hit.m_what = t.wMonth == month  ? MCHT_CALENDARDATE
                 : day < monthFirst ? MCHT_CALENDARDATEPREV
                                    : MCHT_CALENDARDATENEXT;
    return hit;
}

void OnClick(HWND hWnd, CalendarState& s, POINT pt, bool shift)
{
    const CalendarLayout l = Measure(hWnd, s);
    const Hit hit = HitAt(hWnd, s, l, pt);
    if (hit.m_what == MCHT_TITLEBTNPREV || hit.m_what == MCHT_TITLEBTNNEXT) {
        // The view moves by all the months shown, and the selection with it.
        const int delta = hit.m_what == MCHT_TITLEBTNPREV ? -l.Count() : l.Count();
        const auto [y, m] = AddMonths(s.m_year, s.m_month, delta);
        Show(hWnd, s, y, m);
        // Choose may refuse the shifted day when it is out of range; the view has moved all the
        // same. A multiple selection shrinks to one day here.
        Choose(hWnd, s, ShiftMonths(s.m_sel, delta), false);
        return;
    }
    // The codes for days of the previous and next month contain all the bits of MCHT_CALENDARDATE,
    // so this accepts all three kinds of date but not the day names or the background.
    if ((hit.m_what & MCHT_CALENDARDATE) == MCHT_CALENDARDATE) {
        s.m_dragging = (StyleOf(hWnd) & MCS_MULTISELECT) != 0;
        // With multiple selection MCN_SELECT waits until the button is released; otherwise it is
        // sent at once. Shift keeps the old anchor and extends from it to the clicked day.
        ChooseRange(hWnd, s, shift ? s.m_anchor : hit.m_day, hit.m_day, !s.m_dragging);
        return;
    }
    if (hit.m_what == MCHT_TODAYLINK)
        Choose(hWnd, s, hit.m_day, true);
}

LRESULT Handle(HWND hWnd, CalendarState& st, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFONT:
        if (LOWORD(lParam))
            InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    case WM_GETDLGCODE:
        // Makes a dialog pass the arrow keys here instead of moving the focus with them.
        return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
        if (!(StyleOf(hWnd) & WS_POPUP)) // a drop-down leaves the focus with its picker
            SetFocus(hWnd);
        // SetFocus sends messages to other windows before it returns, and their handlers may have
        // destroyed this one.
        if (st.m_destroyed)
            return 0;
        OnClick(hWnd, st, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, (wParam & MK_SHIFT) != 0);
        // Tested after OnClick, since its notifications can also destroy the window. The capture
        // keeps moves and the release coming when the mouse leaves the control.
        if (st.m_dragging && !st.m_destroyed)
            SetCapture(hWnd);
        return 0;
    case WM_MOUSEMOVE:
        if (st.m_dragging && (wParam & MK_LBUTTON)) {
            const Hit hit =
                HitAt(hWnd, st, Measure(hWnd, st), {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            // Away from a date the selection stays as it was.
            if ((hit.m_what & MCHT_CALENDARDATE) == MCHT_CALENDARDATE)
                ChooseRange(hWnd, st, st.m_anchor, hit.m_day, false);
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (st.m_dragging) {
            // Cleared before the capture is released, because ReleaseCapture sends
            // WM_CAPTURECHANGED straight back into this case and MCN_SELECT would go out twice.
            // Losing the capture to another window ends the drag the same way.
            st.m_dragging = false;
            if (GetCapture() == hWnd)
                ReleaseCapture();
            if (!st.m_destroyed)
                Notify(hWnd, st, MCN_SELECT);
        }
        return 0;
    case WM_KEYDOWN: {
        // Shift moves the far end of a multiple selection; other moves start a new one.
        const bool extend = (StyleOf(hWnd) & MCS_MULTISELECT) && GetKeyState(VK_SHIFT) < 0;
        // Shift steps from the moving end, other keys from the first selected day: with anchor 10
        // and moving end 12, Shift+Left gives 10 to 11.
        const long long day = extend ? st.m_focusDay : DayNumber(st.m_sel);
        const long long anchor = extend ? st.m_anchor : -1;
        const SYSTEMTIME from = CivilFromDays(day);
        long long to = day;
        switch (wParam) {
        case VK_LEFT:
            to = day - 1;
            break;
        case VK_RIGHT:
            to = day + 1;
            break;
        case VK_UP:
            to = day - 7;
            break;
        case VK_DOWN:
            to = day + 7;
            break;
        case VK_PRIOR:
            to = ShiftMonths(from, -1);
            break;
        case VK_NEXT:
            to = ShiftMonths(from, 1);
            break;
        default:
            return 0;
        }
        // Keys report MCN_SELCHANGE only; MCN_SELECT is kept for the mouse.
        ChooseRange(hWnd, st, anchor, to, false);
        return 0;
    }
    case kSetNotifyWindow:
        st.m_notify = reinterpret_cast<HWND>(wParam);
        return 0;
    case MCM_GETCURSEL:
        if (!lParam)
            return FALSE;
        *reinterpret_cast<SYSTEMTIME*>(lParam) = st.m_sel;
        return TRUE;
    case MCM_SETCURSEL: {
        const auto* t = reinterpret_cast<const SYSTEMTIME*>(lParam);
        // The date is validated before it becomes a day number. In a multiple selection this
        // message leaves just the one day selected.
        if (!t || !ValidDate(*t) || !InRange(st, DayNumber(*t)))
            return FALSE;
        SetSelection(st, DayNumber(*t), DayNumber(*t));
        EnsureShown(hWnd, st, DayNumber(*t));
        return TRUE;
    }
    case MCM_GETSELRANGE:
        if (!lParam || !(StyleOf(hWnd) & MCS_MULTISELECT))
            return FALSE;
        reinterpret_cast<SYSTEMTIME*>(lParam)[0] = st.m_sel;
        reinterpret_cast<SYSTEMTIME*>(lParam)[1] = st.m_selEnd;
        return TRUE;
    case MCM_SETSELRANGE: {
        const auto* in = reinterpret_cast<const SYSTEMTIME*>(lParam);
        if (!in || !(StyleOf(hWnd) & MCS_MULTISELECT) || !ValidDate(in[0]) || !ValidDate(in[1]))
            return FALSE;
        // The two dates may come in either order.
        const long long lo = std::min(DayNumber(in[0]), DayNumber(in[1]));
        const long long hi = std::max(DayNumber(in[0]), DayNumber(in[1]));
        // Seven days have ends 6 apart, so a difference equal to the maximum is already one day
        // too many. Too long a range is refused here, not cut short as ChooseRange does.
        if (hi - lo >= st.m_maxSel || !InRange(st, lo) || !InRange(st, hi))
            return FALSE;
        SetSelection(st, lo, hi);
        EnsureShown(hWnd, st, lo);
        return TRUE;
    }
    case MCM_GETMAXSELCOUNT:
        return st.m_maxSel;
    case MCM_SETMAXSELCOUNT: {
        const int most = static_cast<int>(wParam);
        if (most < 1 || !(StyleOf(hWnd) & MCS_MULTISELECT))
            return FALSE;
        st.m_maxSel = most;
        const long long lo = DayNumber(st.m_sel);
        // A selection longer than the new maximum loses days at its end: the 1st to the 7th with a
        // maximum of 3 becomes the 1st to the 3rd.
        SetSelection(st, lo, std::min<long long>(DayNumber(st.m_selEnd), lo + most - 1));
        InvalidateRect(hWnd, nullptr, TRUE);
        return TRUE;
    }
    case MCM_HITTEST: {
        auto* info = reinterpret_cast<MCHITTESTINFO*>(lParam);
        // A larger structure is accepted, a smaller one refused before any of its other fields is
        // touched.
        if (!info || info->cbSize < sizeof(MCHITTESTINFO))
            return -1;
        const Hit hit = HitAt(hWnd, st, Measure(hWnd, st), info->pt);
        info->uHit = hit.m_what;
        if (hit.m_day)
            info->st = CivilFromDays(hit.m_day);
        return hit.m_what;
    }
    case MCM_GETTODAY:
        if (!lParam)
            return FALSE;
        *reinterpret_cast<SYSTEMTIME*>(lParam) = st.m_today;
        return TRUE;
    case MCM_SETTODAY: {
        const auto* t = reinterpret_cast<const SYSTEMTIME*>(lParam);
        // The round trip through the day number drops the time of day and sets the weekday to
        // match the date. A null or invalid date leaves today unchanged.
        if (t && ValidDate(*t))
            st.m_today = CivilFromDays(DayNumber(*t));
        InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    }
    case MCM_GETRANGE:
        if (lParam) {
            auto* out = reinterpret_cast<SYSTEMTIME*>(lParam);
            // An unset limit comes back as an all-zero date, and the flags returned tell which
            // ones count.
            out[0] = (st.m_rangeFlags & GDTR_MIN) ? st.m_min : SYSTEMTIME{};
            out[1] = (st.m_rangeFlags & GDTR_MAX) ? st.m_max : SYSTEMTIME{};
        }
        return st.m_rangeFlags;
    case MCM_SETRANGE: {
        const auto* in = reinterpret_cast<const SYSTEMTIME*>(lParam);
        const DWORD flags = static_cast<DWORD>(wParam) & (GDTR_MIN | GDTR_MAX);
        // Everything is checked before anything is stored, so a refused call leaves the old range
        // intact.
        if (flags && !in)
            return FALSE;
        if (((flags & GDTR_MIN) && !ValidDate(in[0])) || ((flags & GDTR_MAX) && !ValidDate(in[1])))
            return FALSE;
        // The new flags replace the old ones: a limit not named in this call is lifted, and flags
        // of 0 remove both.
        st.m_rangeFlags = flags;
        if (flags & GDTR_MIN)
            st.m_min = CivilFromDays(DayNumber(in[0]));
        if (flags & GDTR_MAX)
            st.m_max = CivilFromDays(DayNumber(in[1]));
        auto clamp = [&st, flags](long long day) {
            if ((flags & GDTR_MIN) && day < DayNumber(st.m_min))
                day = DayNumber(st.m_min);
            if ((flags & GDTR_MAX) && day > DayNumber(st.m_max))
                day = DayNumber(st.m_max);
            return day;
        };
        // Each end is moved into the new range separately, so a selection wholly before the
        // minimum shrinks to that one day. The parent is not notified.
        SetSelection(st, clamp(DayNumber(st.m_sel)), clamp(DayNumber(st.m_selEnd)));
        EnsureShown(hWnd, st, DayNumber(st.m_sel));
        return TRUE;
    }
    case MCM_GETMINREQRECT: {
        if (!lParam)
            return FALSE;
        const CalendarLayout l = Measure(hWnd, st);
        *reinterpret_cast<RECT*>(lParam) = {0, 0, l.m_width, l.m_height};
        return TRUE;
    }
    default:
        break;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

// Starts with the local date as both today and the selection, and with its month in view. Today is
// read once; afterwards only MCM_SETTODAY changes it.
void OnCreate(HWND, CalendarState& st, const CREATESTRUCTA*)
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    st.m_today = CivilFromDays(DayNumber(now));
    st.m_sel = st.m_selEnd = st.m_today;
    st.m_anchor = st.m_focusDay = DayNumber(st.m_today);
    st.m_year = st.m_today.wYear;
    st.m_month = st.m_today.wMonth;
}

LRESULT CALLBACK CalendarProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // One table of callbacks serves all windows of the class; what differs between windows is
    // passed to them as CalendarState.
    static const ControlClass<CalendarState> kClass{
        Handle, [](HWND h, CalendarState& st, HDC hdc) { Paint(h, st, hdc); }, OnCreate, nullptr};
    return ControlProc(kClass, hWnd, msg, wParam, lParam);
}

} // namespace

ATOM RegisterMonthCalendarClass()
{
    WNDCLASSA wc{};
    // CS_HREDRAW and CS_VREDRAW repaint the whole window on any change of size, which is needed
    // because the number and place of the months depend on it. CS_GLOBALCLASS lets other modules
    // of the process create the control by name.
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = CalendarProc;
    wc.cbWndExtra = sizeof(void*);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = MONTHCAL_CLASSA;
    return RegisterClassA(&wc);
}

} // namespace platform::internal
