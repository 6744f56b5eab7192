// "SysMonthCal32": one month as a grid of days under a title with buttons to the previous and
// next month, and today's date below; a day chosen with the mouse or the keyboard reaches the
// parent as MCN_SELCHANGE and, when clicked, MCN_SELECT.

#include "../controls/Controls.h"
#include "CommonControls.h"

#include <platform/CivilDate.h>

#include <algorithm>
#include <string>

namespace platform::internal {
namespace {

constexpr int kRows = 6;
constexpr int kColumns = 7;

struct CalendarState : ControlState
{
    SYSTEMTIME m_sel{};
    SYSTEMTIME m_today{};
    int m_year = 2000; // the month shown
    int m_month = 1;
    SYSTEMTIME m_min{};
    SYSTEMTIME m_max{};
    DWORD m_rangeFlags = 0;
    HWND m_notify = nullptr;
    HFONT m_font = nullptr;
};

DWORD StyleOf(HWND hWnd)
{
    return static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE));
}

SYSTEMTIME CivilFromDays(long long z)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = static_cast<int>(z - era * 146097);
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    SYSTEMTIME t{};
    t.wDay = static_cast<WORD>(doy - (153 * mp + 2) / 5 + 1);
    t.wMonth = static_cast<WORD>(mp < 10 ? mp + 3 : mp - 9);
    t.wYear = static_cast<WORD>(yoe + era * 400 + (t.wMonth <= 2));
    t.wDayOfWeek = static_cast<WORD>(((z - 719468) % 7 + 11) % 7);
    return t;
}

long long DayNumber(const SYSTEMTIME& t)
{
    return platform::DaysFromCivil(t.wYear, t.wMonth, t.wDay);
}

bool ValidDate(const SYSTEMTIME& t)
{
    return t.wYear >= 1601 && t.wYear <= 9999 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1
           && t.wDay <= platform::DaysInMonth(t.wYear, t.wMonth);
}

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
    const int monday0 = buf[0] >= '0' && buf[0] <= '6' ? buf[0] - '0' : 6;
    return (monday0 + 1) % 7;
}

/// The day shown in the grid's first cell.
long long FirstCell(const CalendarState& s)
{
    const long long first = platform::DaysFromCivil(s.m_year, s.m_month, 1);
    const int dow = static_cast<int>(((first % 7) + 11) % 7);
    int lead = (dow - FirstDayOfWeek() + 7) % 7;
    if (lead == 0)
        lead = 7; // a row of the previous month, as the system shows
    return first - lead;
}

struct Layout
{
    int m_cellW = 0;
    int m_cellH = 0;
    int m_titleH = 0;
    int m_left = 0;
    int m_gridTop = 0; // below the row of day names
    int m_todayTop = 0;
    int m_width = 0;
    int m_height = 0;
};

Layout Measure(HWND hWnd, const CalendarState& s)
{
    Layout l;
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
    l.m_todayTop = l.m_gridTop + kRows * l.m_cellH + 2;
    l.m_width = kColumns * l.m_cellW + 2 * l.m_left;
    l.m_height = l.m_todayTop + ((StyleOf(hWnd) & MCS_NOTODAY) ? 0 : l.m_cellH + 2);
    return l;
}

RECT CellRect(const Layout& l, int cell)
{
    const int x = l.m_left + (cell % kColumns) * l.m_cellW;
    const int y = l.m_gridTop + (cell / kColumns) * l.m_cellH;
    return {x, y, x + l.m_cellW, y + l.m_cellH};
}

void Show(HWND hWnd, CalendarState& s, int year, int month)
{
    s.m_year = year;
    s.m_month = month;
    InvalidateRect(hWnd, nullptr, TRUE);
}

void Notify(HWND hWnd, CalendarState& s, UINT code)
{
    NMSELCHANGE nm{};
    nm.stSelStart = nm.stSelEnd = s.m_sel;
    SendNotify(hWnd, s.m_notify, code, &nm.nmhdr);
}

/// A user's choice of day: kept in the range, its month shown, and the parent told.
void Choose(HWND hWnd, CalendarState& s, long long day, bool select)
{
    if (!InRange(s, day) || day < platform::DaysFromCivil(1601, 1, 1) || day > platform::DaysFromCivil(9999, 12, 31))
        return;
    const bool changed = day != DayNumber(s.m_sel);
    s.m_sel = CivilFromDays(day);
    Show(hWnd, s, s.m_sel.wYear, s.m_sel.wMonth);
    if (changed)
        Notify(hWnd, s, MCN_SELCHANGE);
    if (select && !s.m_destroyed)
        Notify(hWnd, s, MCN_SELECT);
}

/// The same day of another month (the last when it has fewer days).
long long ShiftMonths(const SYSTEMTIME& t, int months)
{
    int m = t.wMonth - 1 + months;
    int y = t.wYear + (m >= 0 ? m / 12 : (m - 11) / 12);
    m = ((m % 12) + 12) % 12 + 1;
    return platform::DaysFromCivil(y, m, std::min<int>(t.wDay, platform::DaysInMonth(y, m)));
}

void Paint(HWND hWnd, const CalendarState& s, HDC hdc)
{
    RECT rc{};
    GetClientRect(hWnd, &rc);
    FillRect(hdc, &rc, GetSysColorBrush(COLOR_WINDOW));
    const Layout l = Measure(hWnd, s);
    HGDIOBJ old = SelectObject(hdc, FontOrDefault(s.m_font));
    SetBkMode(hdc, TRANSPARENT);

    RECT title = {l.m_left, 2, l.m_left + kColumns * l.m_cellW, l.m_titleH};
    FillRect(hdc, &title, GetSysColorBrush(COLOR_ACTIVECAPTION));
    SetTextColor(hdc, GetSysColor(COLOR_CAPTIONTEXT));
    char monthName[64] = "";
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SMONTHNAME1 + s.m_month - 1, monthName,
                   sizeof monthName);
    const std::string caption = std::string(monthName) + " " + std::to_string(s.m_year);
    DrawTextA(hdc, caption.c_str(), static_cast<int>(caption.size()), &title,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    RECT prev = {title.left + 2, title.top + 2, title.left + l.m_titleH - 2, title.bottom - 2};
    RECT next = {title.right - l.m_titleH + 2, title.top + 2, title.right - 2, title.bottom - 2};
    DrawFrameControl(hdc, &prev, DFC_SCROLL, DFCS_SCROLLLEFT);
    DrawFrameControl(hdc, &next, DFC_SCROLL, DFCS_SCROLLRIGHT);

    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    const int firstDow = FirstDayOfWeek();
    for (int c = 0; c < kColumns; ++c) {
        const int dow = (firstDow + c) % 7;
        char name[32] = "";
        GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SABBREVDAYNAME1 + (dow + 6) % 7, name,
                       sizeof name);
        RECT cell = {l.m_left + c * l.m_cellW, l.m_titleH, l.m_left + (c + 1) * l.m_cellW,
                     l.m_titleH + l.m_cellH};
        DrawTextA(hdc, name, -1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }

    const long long first = FirstCell(s);
    const long long sel = DayNumber(s.m_sel);
    const long long today = DayNumber(s.m_today);
    for (int i = 0; i < kRows * kColumns; ++i) {
        const SYSTEMTIME day = CivilFromDays(first + i);
        RECT cell = CellRect(l, i);
        const bool selected = first + i == sel;
        if (selected)
            FillRect(hdc, &cell, GetSysColorBrush(COLOR_HIGHLIGHT));
        const bool inMonth = day.wMonth == s.m_month;
        SetTextColor(hdc, GetSysColor(selected                             ? COLOR_HIGHLIGHTTEXT
                                      : !inMonth || !InRange(s, first + i) ? COLOR_GRAYTEXT
                                                                           : COLOR_WINDOWTEXT));
        const std::string text = std::to_string(day.wDay);
        DrawTextA(hdc, text.c_str(), static_cast<int>(text.size()), &cell,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (first + i == today && !(StyleOf(hWnd) & MCS_NOTODAYCIRCLE)) {
            HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
            FrameRect(hdc, &cell, red);
            DeleteObject(red);
        }
    }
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
    SelectObject(hdc, old);
}

void OnClick(HWND hWnd, CalendarState& s, POINT pt)
{
    const Layout l = Measure(hWnd, s);
    const int gridRight = l.m_left + kColumns * l.m_cellW;
    if (pt.y < l.m_titleH) {
        if (pt.x >= l.m_left && pt.x < l.m_left + l.m_titleH)
            Choose(hWnd, s, ShiftMonths(s.m_sel, -1), false);
        else if (pt.x >= gridRight - l.m_titleH && pt.x < gridRight)
            Choose(hWnd, s, ShiftMonths(s.m_sel, 1), false);
        return;
    }
    if (pt.x < l.m_left || pt.x >= gridRight)
        return;
    if (pt.y >= l.m_gridTop && pt.y < l.m_gridTop + kRows * l.m_cellH) {
        const int cell =
            (pt.y - l.m_gridTop) / l.m_cellH * kColumns + (pt.x - l.m_left) / l.m_cellW;
        Choose(hWnd, s, FirstCell(s) + cell, true);
        return;
    }
    if (!(StyleOf(hWnd) & MCS_NOTODAY) && pt.y >= l.m_todayTop && pt.y < l.m_todayTop + l.m_cellH)
        Choose(hWnd, s, DayNumber(s.m_today), true);
}

LRESULT CALLBACK CalendarProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* s = StateOf<CalendarState>(hWnd);
    StateGuard<CalendarState> guard(s);
    if (msg == WM_NCCREATE) {
        auto* st = new CalendarState;
        const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        st->m_notify = cs ? cs->hwndParent : nullptr;
        SYSTEMTIME now{};
        GetLocalTime(&now);
        st->m_today = CivilFromDays(DayNumber(now));
        st->m_sel = st->m_today;
        st->m_year = st->m_today.wYear;
        st->m_month = st->m_today.wMonth;
        SetWindowLongPtrA(hWnd, 0, reinterpret_cast<LONG_PTR>(st));
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
    if (msg == WM_NCDESTROY) {
        ReleaseState(hWnd, s);
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
    if (!s)
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    CalendarState& st = *s;
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC hdc = wParam ? reinterpret_cast<HDC>(wParam) : BeginPaint(hWnd, &ps);
        Paint(hWnd, st, hdc);
        if (!wParam)
            EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFONT:
        st.m_font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam))
            InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(st.m_font);
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
        if (!(StyleOf(hWnd) & WS_POPUP)) // a drop-down leaves the focus with its picker
            SetFocus(hWnd);
        if (!st.m_destroyed)
            OnClick(hWnd, st, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_KEYDOWN: {
        const long long day = DayNumber(st.m_sel);
        switch (wParam) {
        case VK_LEFT:
            Choose(hWnd, st, day - 1, false);
            break;
        case VK_RIGHT:
            Choose(hWnd, st, day + 1, false);
            break;
        case VK_UP:
            Choose(hWnd, st, day - 7, false);
            break;
        case VK_DOWN:
            Choose(hWnd, st, day + 7, false);
            break;
        case VK_PRIOR:
            Choose(hWnd, st, ShiftMonths(st.m_sel, -1), false);
            break;
        case VK_NEXT:
            Choose(hWnd, st, ShiftMonths(st.m_sel, 1), false);
            break;
        default:
            break;
        }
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
        if (!t || !ValidDate(*t) || !InRange(st, DayNumber(*t)))
            return FALSE;
        st.m_sel = CivilFromDays(DayNumber(*t));
        Show(hWnd, st, st.m_sel.wYear, st.m_sel.wMonth);
        return TRUE;
    }
    case MCM_GETTODAY:
        if (!lParam)
            return FALSE;
        *reinterpret_cast<SYSTEMTIME*>(lParam) = st.m_today;
        return TRUE;
    case MCM_SETTODAY: {
        const auto* t = reinterpret_cast<const SYSTEMTIME*>(lParam);
        if (t && ValidDate(*t))
            st.m_today = CivilFromDays(DayNumber(*t));
        InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    }
    case MCM_GETRANGE:
        if (lParam) {
            auto* out = reinterpret_cast<SYSTEMTIME*>(lParam);
            out[0] = (st.m_rangeFlags & GDTR_MIN) ? st.m_min : SYSTEMTIME{};
            out[1] = (st.m_rangeFlags & GDTR_MAX) ? st.m_max : SYSTEMTIME{};
        }
        return st.m_rangeFlags;
    case MCM_SETRANGE: {
        const auto* in = reinterpret_cast<const SYSTEMTIME*>(lParam);
        const DWORD flags = static_cast<DWORD>(wParam) & (GDTR_MIN | GDTR_MAX);
        if (flags && !in)
            return FALSE;
        if (((flags & GDTR_MIN) && !ValidDate(in[0])) || ((flags & GDTR_MAX) && !ValidDate(in[1])))
            return FALSE;
        st.m_rangeFlags = flags;
        if (flags & GDTR_MIN)
            st.m_min = CivilFromDays(DayNumber(in[0]));
        if (flags & GDTR_MAX)
            st.m_max = CivilFromDays(DayNumber(in[1]));
        long long day = DayNumber(st.m_sel);
        if ((flags & GDTR_MIN) && day < DayNumber(st.m_min))
            day = DayNumber(st.m_min);
        if ((flags & GDTR_MAX) && day > DayNumber(st.m_max))
            day = DayNumber(st.m_max);
        st.m_sel = CivilFromDays(day);
        Show(hWnd, st, st.m_sel.wYear, st.m_sel.wMonth);
        return TRUE;
    }
    case MCM_GETMINREQRECT: {
        if (!lParam)
            return FALSE;
        const Layout l = Measure(hWnd, st);
        *reinterpret_cast<RECT*>(lParam) = {0, 0, l.m_width, l.m_height};
        return TRUE;
    }
    default:
        break;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

} // namespace

ATOM RegisterMonthCalendarClass()
{
    WNDCLASSA wc{};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = CalendarProc;
    wc.cbWndExtra = sizeof(void*);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = MONTHCAL_CLASSA;
    return RegisterClassA(&wc);
}

} // namespace platform::internal
