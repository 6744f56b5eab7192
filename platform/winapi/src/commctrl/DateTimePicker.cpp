// "SysDateTimePick32": a date or time shown in fields of a format picture, edited with the
// keyboard (arrows step a field, digits type it) or the up-down arrows, with an optional check
// box for "no date" (DTS_SHOWNONE); every change reaches the parent as DTN_DATETIMECHANGE. Without
// DTS_UPDOWN its button drops a month calendar down to choose the date from.

#include "../controls/Controls.h"
#include "CommonControls.h"

#include <platform/CivilDate.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace platform::internal {
namespace {

// Width in pixels of the strip at the right edge that Paint draws as the button and OnClick tests.
// SegmentEdges does not reserve it, so a long text runs on beneath it.
constexpr int kButtonWidth = 16;
constexpr int kCheckSize = 13;

// What a segment of the picture stands for. Literal cannot take the focus. DayName and AmPm can be
// stepped with the arrows, but TypeDigit has no case for them.
enum class Field { Literal, Day, DayName, Month, Year, Hour12, Hour24, Minute, Second, AmPm };

// One piece of a parsed picture. Parse turns "dd/MM/yyyy" into Day of width 2, the literal "/",
// Month of width 2, another "/" and Year of width 4.
struct Segment
{
    Field m_field = Field::Literal;
    int m_width = 0;    // letters in the picture: d, dd, ddd, ...
    std::string m_text; // a literal's text
};

// The state of one picker. ControlProc finds m_notify and m_font by name at compile time: renaming
// either still compiles, but the parent would no longer be filled in, or WM_SETFONT and WM_GETFONT
// no longer served.
struct PickerState : ControlState
{
    // Stays a full date and time even while m_checked is false, so ticking the box again brings
    // the former date back.
    SYSTEMTIME m_time{};
    bool m_checked = true;
    // m_min and m_max count only while their GDTR_MIN or GDTR_MAX bit is set in m_rangeFlags;
    // DTM_SETRANGE leaves an old value in place when it clears the bit.
    SYSTEMTIME m_min{};
    SYSTEMTIME m_max{};
    DWORD m_rangeFlags = 0;
    std::string m_format; // empty: the style's own
    // Rebuilt by Reformat whenever the format or the style changes. m_focus is an index into it,
    // so the two must be renewed together.
    std::vector<Segment> m_segments;
    int m_focus = -1; // segment being edited
    // 0 makes the next digit start a new number. Moving the focus, stepping and gaining or losing
    // the keyboard focus all reset it, so a half-typed number is never continued elsewhere.
    int m_typed = 0;  // digits typed into the focused segment so far
    int m_typedValue = 0;
    HWND m_notify = nullptr;
    HFONT m_font = nullptr;
    HWND m_calendar = nullptr; // the dropped-down month calendar, while it is down
};

// Window properties DropDown sets on the calendar, from which PickerCalendarProc finds the
// procedure it replaced and the picker to report to.
constexpr const char* kCalendarProcProp = "NodaraPickerCalendarProc";
constexpr const char* kCalendarOwnerProp = "NodaraPickerCalendarOwner";
/// Calendar → picker: close the drop-down, taking the calendar's day when wParam is TRUE.
constexpr UINT kCloseUp = WM_USER + 0x3E3;

// Checks a time from a caller before it is stored. The month is tested ahead of the day, so
// DaysInMonth is asked only about months 1 to 12. wDayOfWeek is not looked at, because Clamped
// works it out again.
bool ValidTime(const SYSTEMTIME& t)
{
    return t.wYear >= 1601 && t.wYear <= 30827 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1
           && t.wDay <= platform::DaysInMonth(t.wYear, t.wMonth) && t.wHour < 24 && t.wMinute < 60
           && t.wSecond < 60 && t.wMilliseconds < 1000;
}

void SetDayOfWeek(SYSTEMTIME* t)
{
    const long long days = platform::DaysFromCivil(t->wYear, t->wMonth, t->wDay);
    // Day 0 gives 11 % 7 = 4, Thursday with Sunday as 0. Adding 11 rather than 4 keeps the sum
    // positive for dates before 1970: day -1 gives 10 % 7 = 3, Wednesday.
    t->wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7); // 1970-01-01 was a Thursday
}

// Seconds since 1970-01-01 00:00, negative before it, so that two times compare as plain numbers.
// Milliseconds and the day of the week take no part.
long long Key(const SYSTEMTIME& t)
{
    return ((platform::DaysFromCivil(t.wYear, t.wMonth, t.wDay) * 24 + t.wHour) * 60 + t.wMinute)
               * 60
           + t.wSecond;
}

// Brings t into the range and makes its derived parts consistent. Times on their way into m_time
// pass through here, which lets Stepped and TypeDigit leave wDayOfWeek stale.
SYSTEMTIME Clamped(const PickerState& s, SYSTEMTIME t)
{
    // The whole time is compared, not just the day: with a minimum of 10:00 on the 5th, 08:00 on
    // the 5th becomes 10:00.
    if ((s.m_rangeFlags & GDTR_MIN) && Key(t) < Key(s.m_min))
        t = s.m_min;
    if ((s.m_rangeFlags & GDTR_MAX) && Key(t) > Key(s.m_max))
        t = s.m_max;
    t.wMilliseconds = 0;
    SetDayOfWeek(&t);
    return t;
}

std::string LocaleText(LCTYPE type)
{
    // Starts empty so that a failed query yields an empty string. For a picture, that means no
    // segments and no focused field.
    char buf[128] = "";
    GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buf, sizeof buf);
    return buf;
}

// Chooses the format picture: one set with DTM_SETFORMATA wins, otherwise the style picks one of
// the user's locale formats.
std::string Picture(HWND hWnd, const PickerState& s)
{
    if (!s.m_format.empty())
        return s.m_format;
    const DWORD style = StyleOf(hWnd);
    // The time and century styles are made of several bits, hence the comparison with the full
    // mask. DTS_TIMEFORMAT includes the DTS_UPDOWN bit, and the century style includes
    // DTS_LONGDATEFORMAT's, so the long date has to be tested after it.
    if ((style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT)
        return LocaleText(LOCALE_STIMEFORMAT);
    if ((style & DTS_SHORTDATECENTURYFORMAT) == DTS_SHORTDATECENTURYFORMAT) {
        std::string picture = LocaleText(LOCALE_SSHORTDATE);
        // Widens a two-digit year: "dd/MM/yy" becomes "dd/MM/yyyy". A picture that already has
        // four letters is left alone.
        if (picture.find("yyyy") == std::string::npos) {
            const size_t y = picture.find("yy");
            if (y != std::string::npos)
                picture.replace(y, 2, "yyyy");
        }
        return picture;
    }
    if (style & DTS_LONGDATEFORMAT)
        return LocaleText(LOCALE_SLONGDATE);
    return LocaleText(LOCALE_SSHORTDATE);
}

// Splits a picture into segments by runs of the same letter. Quoted text and letters without a
// meaning become literals, and neighbouring literals are joined, so the comma and the space in
// "dddd, d" make one segment.
std::vector<Segment> Parse(const std::string& picture)
{
    std::vector<Segment> out;
    auto literal = [&out](const std::string& text) {
        if (!out.empty() && out.back().m_field == Field::Literal)
            out.back().m_text += text;
        else
            out.push_back({Field::Literal, 0, text});
    };
    for (size_t i = 0; i < picture.size();) {
        const char c = picture[i];
        if (c == '\'') {
            const size_t end = picture.find('\'', i + 1);
            // A quote without a partner takes the rest of the picture as its text. With stop at
            // the end, i moves past the size and the loop ends.
            const size_t stop = end == std::string::npos ? picture.size() : end;
            // Two quotes in a row stand for one apostrophe.
            literal(stop == i + 1 ? "'" : picture.substr(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        size_t n = 1;
        while (i + n < picture.size() && picture[i + n] == c)
            ++n;
        Field field = Field::Literal;
        switch (c) {
        case 'd':
            // One or two letters give the day's number, three or more its name.
            field = n >= 3 ? Field::DayName : Field::Day;
            break;
        case 'M':
            field = Field::Month;
            break;
        case 'y':
            field = Field::Year;
            break;
        case 'h':
            field = Field::Hour12;
            break;
        case 'H':
            field = Field::Hour24;
            break;
        case 'm':
            field = Field::Minute;
            break;
        case 's':
            field = Field::Second;
            break;
        case 't':
            field = Field::AmPm;
            break;
        default:
            break;
        }
        // Widths stop at 4, the longest form SegmentText tells apart. A literal keeps its whole
        // run instead, since its characters are shown as they are.
        if (field == Field::Literal)
            literal(picture.substr(i, n));
        else
            out.push_back({field, static_cast<int>(std::min<size_t>(n, 4)), {}});
        i += n;
    }
    return out;
}

// Pads with leading zeros up to width and never shortens: 7 at width 2 is "07", 12 at width 1 is
// "12".
std::string Number(int value, int width)
{
    std::string text = std::to_string(value);
    while (static_cast<int>(text.size()) < width)
        text.insert(text.begin(), '0');
    return text;
}

// The text of one segment for t. Painting, hit testing and WM_GETTEXT all get their text here, so
// they agree on what is shown.
std::string SegmentText(const Segment& seg, const SYSTEMTIME& t)
{
    switch (seg.m_field) {
    case Field::Literal:
        return seg.m_text;
    case Field::Day:
        return Number(t.wDay, seg.m_width);
    case Field::DayName:
        // The locale's day names begin with Monday while wDayOfWeek begins with Sunday: Sunday, 0,
        // gives (0 + 6) % 7 = 6, the seventh name, and Monday, 1, gives the first.
        return LocaleText((seg.m_width >= 4 ? LOCALE_SDAYNAME1 : LOCALE_SABBREVDAYNAME1)
                          + (t.wDayOfWeek + 6) % 7);
    case Field::Month:
        if (seg.m_width >= 3)
            return LocaleText((seg.m_width >= 4 ? LOCALE_SMONTHNAME1 : LOCALE_SABBREVMONTHNAME1)
                              + t.wMonth - 1);
        return Number(t.wMonth, seg.m_width);
    case Field::Year:
        // For 2005, "y" shows 5, "yy" shows 05, and three or more letters show 2005.
        if (seg.m_width <= 2)
            return Number(t.wYear % 100, seg.m_width == 1 ? 1 : 2);
        return Number(t.wYear, 4);
    case Field::Hour12:
        // Midnight and noon both show as 12, and 13 shows as 1. The width is held to 2 because
        // Parse lets through up to 4, which would pad to "0001".
        return Number(t.wHour % 12 == 0 ? 12 : t.wHour % 12, std::min(seg.m_width, 2));
    case Field::Hour24:
        return Number(t.wHour, std::min(seg.m_width, 2));
    case Field::Minute:
        return Number(t.wMinute, std::min(seg.m_width, 2));
    case Field::Second:
        return Number(t.wSecond, std::min(seg.m_width, 2));
    case Field::AmPm: {
        const std::string mark = LocaleText(t.wHour < 12 ? LOCALE_S1159 : LOCALE_S2359);
        return seg.m_width == 1 ? mark.substr(0, 1) : mark;
    }
    }
    return {};
}

std::string DisplayText(const PickerState& s)
{
    std::string text;
    for (const Segment& seg : s.m_segments)
        text += SegmentText(seg, s.m_time);
    return text;
}

// Whether i names a segment. It is false for the -1 of a picture without editable fields, and it
// also ends the walk in MoveFocus at either side.
bool Valid(const PickerState& s, int i)
{
    return i >= 0 && i < static_cast<int>(s.m_segments.size());
}

bool Editable(const Segment& seg)
{
    return seg.m_field != Field::Literal;
}

// Parses the picture again and puts the focus on its first editable segment, or on -1 when it has
// none. The old index could point at a literal or past the end of the new list.
void Reformat(HWND hWnd, PickerState& s)
{
    s.m_segments = Parse(Picture(hWnd, s));
    s.m_focus = -1;
    for (size_t i = 0; i < s.m_segments.size() && s.m_focus < 0; ++i)
        if (Editable(s.m_segments[i]))
            s.m_focus = static_cast<int>(i);
    s.m_typed = 0;
    InvalidateRect(hWnd, nullptr, TRUE);
}

// Reports the current state to the parent. The time is sent even with GDT_NONE. The parent may
// destroy the picker while handling this, so callers that go on afterwards must check m_destroyed
// first.
void Notify(HWND hWnd, PickerState& s)
{
    NMDATETIMECHANGE nm{};
    nm.dwFlags = s.m_checked ? GDT_VALID : GDT_NONE;
    nm.st = s.m_time;
    SendNotify(hWnd, s.m_notify, DTN_DATETIMECHANGE, &nm.nmhdr);
}

/// Applies a user's change: kept in the range, drawn, and told to the parent when it differs.
void Change(HWND hWnd, PickerState& s, SYSTEMTIME t)
{
    if (!ValidTime(t))
        return;
    // Clamped before the comparison, so stepping against the end of the range changes nothing and
    // sends nothing.
    t = Clamped(s, t);
    InvalidateRect(hWnd, nullptr, TRUE);
    if (Key(t) == Key(s.m_time))
        return;
    // Stored before the notification, so that a parent answering with DTM_GETSYSTEMTIME reads the
    // new value.
    s.m_time = t;
    Notify(hWnd, s);
}

/// The focused field moved by delta, wrapping within its own span as a clock face does.
SYSTEMTIME Stepped(const Segment& seg, SYSTEMTIME t, int delta)
{
    auto wrap = [](int v, int lo, int hi) {
        // The second modulo handles results below lo, since % keeps the sign: day 1 less 5 in a
        // 31-day month gives -5 % 31 = -5, then 26, and so day 27. Day 32 of that month wraps to
        // 1. No other field is carried into.
        return lo + (((v - lo) % (hi - lo + 1)) + (hi - lo + 1)) % (hi - lo + 1);
    };
    switch (seg.m_field) {
    case Field::Day:
    case Field::DayName:
        t.wDay =
            static_cast<WORD>(wrap(t.wDay + delta, 1, platform::DaysInMonth(t.wYear, t.wMonth)));
        break;
    case Field::Month:
        t.wMonth = static_cast<WORD>(wrap(t.wMonth + delta, 1, 12));
        // The day is cut to the new month's length: January 31 stepped up becomes February 28, or
        // 29 in a leap year. Otherwise ValidTime would make Change refuse the step.
        t.wDay = static_cast<WORD>(std::min<int>(t.wDay, platform::DaysInMonth(t.wYear, t.wMonth)));
        break;
    case Field::Year:
        // Years stop at the ends instead of wrapping. 9999 is the largest that four typed digits
        // can give as well.
        t.wYear = static_cast<WORD>(std::clamp(t.wYear + delta, 1601, 9999));
        t.wDay = static_cast<WORD>(std::min<int>(t.wDay, platform::DaysInMonth(t.wYear, t.wMonth)));
        break;
    case Field::Hour12:
    case Field::Hour24:
        t.wHour = static_cast<WORD>(wrap(t.wHour + delta, 0, 23));
        break;
    case Field::Minute:
        t.wMinute = static_cast<WORD>(wrap(t.wMinute + delta, 0, 59));
        break;
    case Field::Second:
        t.wSecond = static_cast<WORD>(wrap(t.wSecond + delta, 0, 59));
        break;
    case Field::AmPm:
        // Both directions swap the halves of the day: 15:00 becomes 3:00 and 3:00 becomes 15:00.
        t.wHour = static_cast<WORD>((t.wHour + 12) % 24);
        break;
    case Field::Literal:
        break;
    }
    return t;
}

/// A digit typed into the focused field: two digits fill a field (four a long year).
void TypeDigit(HWND hWnd, PickerState& s, int digit)
{
    if (!Valid(s, s.m_focus))
        return;
    const Segment& seg = s.m_segments[static_cast<size_t>(s.m_focus)];
    const int maxDigits = seg.m_field == Field::Year && seg.m_width >= 3 ? 4 : 2;
    // Each digit is applied as it comes: in the month field, 1 gives January at once and a
    // following 2 makes it December. A value outside the field's span changes nothing but still
    // counts as typed, so 4 then 5 in the day field leaves the 4th.
    s.m_typedValue = s.m_typed == 0 ? digit : s.m_typedValue * 10 + digit;
    ++s.m_typed;
    SYSTEMTIME t = s.m_time;
    const int v = s.m_typedValue;
    switch (seg.m_field) {
    case Field::Day:
        if (v >= 1 && v <= platform::DaysInMonth(t.wYear, t.wMonth))
            t.wDay = static_cast<WORD>(v);
        break;
    case Field::Month:
        if (v >= 1 && v <= 12) {
            t.wMonth = static_cast<WORD>(v);
            t.wDay =
                static_cast<WORD>(std::min<int>(t.wDay, platform::DaysInMonth(t.wYear, t.wMonth)));
        }
        break;
    case Field::Year:
        // A long year waits for its fourth digit, as 2, 20 and 202 are no usable years on the way
        // to 2024. A short year applies each digit within 2000 to 2099: 9 gives 2009, then 99
        // gives 2099.
        if (s.m_typed == maxDigits || maxDigits == 2)
            t.wYear = static_cast<WORD>(maxDigits == 2 ? 2000 + v % 100 : std::max(1601, v));
        break;
    case Field::Hour12:
        // Keeps the half of the day: in the afternoon 3 gives 15 and 12 gives 12, while in the
        // morning 12 gives 0.
        if (v >= 1 && v <= 12)
            t.wHour = static_cast<WORD>(v % 12 + (t.wHour >= 12 ? 12 : 0));
        break;
    case Field::Hour24:
        if (v < 24)
            t.wHour = static_cast<WORD>(v);
        break;
    case Field::Minute:
        if (v < 60)
            t.wMinute = static_cast<WORD>(v);
        break;
    case Field::Second:
        if (v < 60)
            t.wSecond = static_cast<WORD>(v);
        break;
    default:
        break;
    }
    // A full field starts over with the next digit; the focus does not move on by itself. This is
    // settled before Change, whose notification can re-enter the picker.
    if (s.m_typed >= maxDigits)
        s.m_typed = 0;
    // Needed for the year, whose case does not adjust the day: February 29, 2024 typed over to
    // 2023 becomes February 28.
    t.wDay = static_cast<WORD>(std::min<int>(t.wDay, platform::DaysInMonth(t.wYear, t.wMonth)));
    Change(hWnd, s, t);
}

// Moves to the next editable segment in the direction, skipping literals. At the first or last
// field the focus stays where it is.
void MoveFocus(HWND hWnd, PickerState& s, int direction)
{
    for (int i = s.m_focus + direction; Valid(s, i); i += direction) {
        if (Editable(s.m_segments[static_cast<size_t>(i)])) {
            s.m_focus = i;
            break;
        }
    }
    s.m_typed = 0;
    InvalidateRect(hWnd, nullptr, TRUE);
}

// Flips between a date and "no date". It notifies directly, because Change would see an unchanged
// time and stay silent.
void Toggle(HWND hWnd, PickerState& s)
{
    s.m_checked = !s.m_checked;
    InvalidateRect(hWnd, nullptr, TRUE);
    Notify(hWnd, s);
}

// Where the text starts: 3, or 3 + 13 + 4 = 20 with a check box. OnClick takes everything to the
// left of it as the check box.
int TextLeft(HWND hWnd)
{
    return 3 + ((StyleOf(hWnd) & DTS_SHOWNONE) ? kCheckSize + 4 : 0);
}

/// Left edges of the segments as drawn, and the end of the last.
std::vector<int> SegmentEdges(HWND hWnd, const PickerState& s)
{
    std::vector<int> edges;
    int x = TextLeft(hWnd);
    for (const Segment& seg : s.m_segments) {
        edges.push_back(x);
        x += TextWidth(s.m_font, SegmentText(seg, s.m_time));
    }
    edges.push_back(x);
    return edges;
}

void Paint(HWND hWnd, const PickerState& s, HDC hdc)
{
    RECT rc{};
    GetClientRect(hWnd, &rc);
    const bool enabled = IsWindowEnabled(hWnd) != 0;
    // Covers the whole client area, which is why WM_ERASEBKGND can answer 1 and leave the
    // background alone.
    FillRect(hdc, &rc, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    const DWORD style = StyleOf(hWnd);
    if (style & DTS_SHOWNONE) {
        RECT box = {3, (rc.bottom - kCheckSize) / 2, 3 + kCheckSize,
                    (rc.bottom - kCheckSize) / 2 + kCheckSize};
        DrawFrameControl(hdc, &box, DFC_BUTTON,
                         DFCS_BUTTONCHECK | (s.m_checked ? DFCS_CHECKED : 0));
    }
    HGDIOBJ old = SelectObject(hdc, FontOrDefault(s.m_font));
    SetBkMode(hdc, TRANSPARENT);
    const bool focused = GetFocus() == hWnd;
    const std::vector<int> edges = SegmentEdges(hWnd, s);
    for (size_t i = 0; i < s.m_segments.size(); ++i) {
        const std::string text = SegmentText(s.m_segments[i], s.m_time);
        RECT cell = {edges[i], rc.top, edges[i + 1], rc.bottom};
        // The highlight needs both the keyboard focus and a date: with the box unticked the fields
        // are grey and the keys do not edit them.
        const bool selected = focused && s.m_checked && static_cast<int>(i) == s.m_focus;
        if (selected) {
            RECT band = {cell.left, rc.top + 2, cell.right, rc.bottom - 2};
            FillRect(hdc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
        }
        SetTextColor(hdc, GetSysColor(!enabled || !s.m_checked ? COLOR_GRAYTEXT
                                      : selected               ? COLOR_HIGHLIGHTTEXT
                                                               : COLOR_WINDOWTEXT));
        DrawTextA(hdc, text.c_str(), static_cast<int>(text.size()), &cell,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    }
    SelectObject(hdc, old);
    // Drawn after the text, so it covers whatever reaches into its strip.
    RECT button = {rc.right - kButtonWidth, rc.top, rc.right, rc.bottom};
    if (style & DTS_UPDOWN) {
        RECT up = button, down = button;
        up.bottom = down.top = (rc.top + rc.bottom) / 2;
        DrawFrameControl(hdc, &up, DFC_SCROLL, DFCS_SCROLLUP);
        DrawFrameControl(hdc, &down, DFC_SCROLL, DFCS_SCROLLDOWN);
    } else {
        DrawFrameControl(hdc, &button, DFC_SCROLL,
                         DFCS_SCROLLDOWN | (s.m_calendar ? DFCS_PUSHED : 0));
    }
}

// The drop-down keeps the picker's focus, as a combo box's list does: keys reach the calendar
// through the picker, and the calendar holds the capture so that a click elsewhere closes it.
LRESULT CALLBACK PickerCalendarProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Read before the switch because WM_NCDESTROY removes both properties and still has to pass
    // the message on.
    auto previous = reinterpret_cast<WNDPROC>(GetPropA(hWnd, kCalendarProcProp));
    auto picker = static_cast<HWND>(GetPropA(hWnd, kCalendarOwnerProp));
    switch (msg) {
    case WM_MOUSEACTIVATE:
        // A click in the calendar must not activate it: the picker would lose the focus, and its
        // WM_KILLFOCUS closes the calendar.
        return MA_NOACTIVATE;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
        RECT rc{};
        GetClientRect(hWnd, &rc);
        // With the capture held, clicks elsewhere arrive here too, with coordinates outside the
        // client area. The request is posted, not sent, since CloseUp destroys this window and its
        // procedure should have returned by then.
        if (!Contains(rc, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) {
            PostMessageA(picker, kCloseUp, FALSE, 0);
            return 0;
        }
        break;
    }
    case WM_CAPTURECHANGED:
        // Losing the capture to another window cancels the drop-down. CloseUp's own ReleaseCapture
        // lands here as well, and the message it posts is ignored once m_calendar is null.
        if (reinterpret_cast<HWND>(lParam) != hWnd)
            PostMessageA(picker, kCloseUp, FALSE, 0);
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        RemovePropA(hWnd, kCalendarProcProp);
        RemovePropA(hWnd, kCalendarOwnerProp);
        return CallWindowProcA(previous, hWnd, msg, wParam, lParam);
    default:
        break;
    }
    return CallWindowProcA(previous, hWnd, msg, wParam, lParam);
}

// Creates the calendar hidden, fills and places it, tells the parent, and only then shows it. Does
// nothing when one is already down or the style has up-down arrows instead.
void DropDown(HWND hWnd, PickerState& s)
{
    if (s.m_calendar || (StyleOf(hWnd) & DTS_UPDOWN))
        return;
    HWND cal = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, MONTHCAL_CLASSA, "",
                               WS_POPUP | WS_BORDER, 0, 0, 10, 10, hWnd, nullptr, nullptr, nullptr);
    if (!cal)
        return;
    s.m_calendar = cal;
    // The popup's parent argument names its owner, which may not be the picker itself, so the
    // calendar is told explicitly where its notifications go.
    SendMessageA(cal, kSetNotifyWindow, reinterpret_cast<WPARAM>(hWnd), 0);
    SendMessageA(cal, WM_SETFONT, reinterpret_cast<WPARAM>(s.m_font), FALSE);
    SYSTEMTIME range[2] = {s.m_min, s.m_max};
    SendMessageA(cal, MCM_SETRANGE, s.m_rangeFlags, reinterpret_cast<LPARAM>(range));
    SendMessageA(cal, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&s.m_time));
    RECT need{};
    // Asked for after the font is set, because the size depends on it. The answer is a client
    // size, which AdjustWindowRectEx enlarges by the border.
    SendMessageA(cal, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&need));
    AdjustWindowRectEx(&need, WS_POPUP | WS_BORDER, FALSE, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    const int w = need.right - need.left, h = need.bottom - need.top;
    RECT wr{};
    GetWindowRect(hWnd, &wr);
    int x = (StyleOf(hWnd) & DTS_RIGHTALIGN) ? wr.right - w : wr.left;
    int y = wr.bottom;
    // Opens upwards when there is no room below but enough above. On a screen 1080 high, a picker
    // from 980 to 1000 with a calendar 160 high puts it at 820.
    if (y + h > GetSystemMetrics(SM_CYSCREEN) && wr.top - h >= 0)
        y = wr.top - h;
    // The inner max keeps the upper bound from falling below 0 when the calendar is wider than the
    // screen, as std::clamp requires ordered bounds.
    x = std::clamp(x, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - w));
    SetWindowPos(cal, HWND_TOPMOST, x, y, w, h, SWP_NOACTIVATE);
    SetPropA(cal, kCalendarOwnerProp, hWnd);
    // SetWindowLongPtrA installs PickerCalendarProc and returns the procedure it replaces, which
    // is the value the property has to hold.
    SetPropA(cal, kCalendarProcProp,
             reinterpret_cast<HANDLE>(SetWindowLongPtrA(
                 cal, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PickerCalendarProc))));
    // The parent may ask for the calendar (DTM_GETMONTHCAL) and dress it before it shows.
    NMHDR hdr{};
    SendNotify(hWnd, s.m_notify, DTN_DROPDOWN, &hdr);
    // While handling the notification the parent may have destroyed the picker, closed the
    // drop-down or destroyed the calendar; showing it or taking the capture would then be wrong.
    if (s.m_destroyed || s.m_calendar != cal || !IsWindow(cal))
        return;
    ShowWindow(cal, SW_SHOWNOACTIVATE);
    SetCapture(cal);
    InvalidateRect(hWnd, nullptr, TRUE);
}

// Takes the calendar down, applies its day when accept is set, and sends DTN_CLOSEUP last, after
// any DTN_DATETIMECHANGE. Calling it with no calendar down does nothing.
void CloseUp(HWND hWnd, PickerState& s, bool accept)
{
    // Cleared first, so that calls arriving while the capture is released or the window destroyed
    // find nothing to close, and DTN_CLOSEUP is sent once.
    HWND cal = std::exchange(s.m_calendar, nullptr);
    if (!cal)
        return;
    SYSTEMTIME chosen{};
    // The selection has to be read before the calendar is destroyed. A failed query turns accept
    // off.
    accept = accept && IsWindow(cal)
             && SendMessageA(cal, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&chosen));
    if (GetCapture() == cal)
        ReleaseCapture();
    if (IsWindow(cal))
        DestroyWindow(cal);
    InvalidateRect(hWnd, nullptr, TRUE);
    if (s.m_destroyed)
        return;
    if (accept) {
        // Only the date comes from the calendar; the time of day stays as it was.
        SYSTEMTIME t = s.m_time;
        t.wYear = chosen.wYear;
        t.wMonth = chosen.wMonth;
        t.wDay = chosen.wDay;
        const bool wasNone = !s.m_checked;
        s.m_checked = true;
        if (wasNone && Key(Clamped(s, t)) == Key(s.m_time))
            Notify(hWnd, s); // same day, but now a date instead of none
        else
            Change(hWnd, s, t);
        if (s.m_destroyed)
            return;
    }
    NMHDR hdr{};
    SendNotify(hWnd, s.m_notify, DTN_CLOSEUP, &hdr);
}

void OnClick(HWND hWnd, PickerState& s, POINT pt)
{
    RECT rc{};
    GetClientRect(hWnd, &rc);
    const DWORD style = StyleOf(hWnd);
    // The check box is tested first, then the button strip, and only then the segments, whose text
    // may extend under the button.
    if ((style & DTS_SHOWNONE) && pt.x < TextLeft(hWnd)) {
        Toggle(hWnd, s);
        return;
    }
    if (pt.x >= rc.right - kButtonWidth) {
        if (!(style & DTS_UPDOWN)) {
            DropDown(hWnd, s);
            return;
        }
        // The upper half of the strip steps up, the lower half down. Without a date there is
        // nothing to step.
        if (s.m_checked && Valid(s, s.m_focus))
            Change(hWnd, s,
                   Stepped(s.m_segments[static_cast<size_t>(s.m_focus)], s.m_time,
                           pt.y < (rc.top + rc.bottom) / 2 ? 1 : -1));
        return;
    }
    const std::vector<int> edges = SegmentEdges(hWnd, s);
    for (size_t i = 0; i < s.m_segments.size(); ++i) {
        // Clicks on a literal or beyond the text fall through and leave the focused field as it
        // was.
        if (pt.x >= edges[i] && pt.x < edges[i + 1] && Editable(s.m_segments[i])) {
            s.m_focus = static_cast<int>(i);
            s.m_typed = 0;
            InvalidateRect(hWnd, nullptr, TRUE);
            return;
        }
    }
}

// While the calendar is down it gets the keys, apart from those that close it: Escape cancels,
// while Enter, F4 and Alt with an up or down arrow accept.
void OnKeyDown(HWND hWnd, PickerState& s, WPARAM vk)
{
    const bool alt = GetKeyState(VK_MENU) < 0;
    if (s.m_calendar) {
        if (vk == VK_ESCAPE)
            CloseUp(hWnd, s, false);
        else if (vk == VK_RETURN || vk == VK_F4 || (alt && (vk == VK_UP || vk == VK_DOWN)))
            CloseUp(hWnd, s, true);
        else
            SendMessageA(s.m_calendar, WM_KEYDOWN, vk, 0);
        return;
    }
    if (vk == VK_F4 || (alt && vk == VK_DOWN)) {
        DropDown(hWnd, s);
        return;
    }
    // Comes before the m_checked test, or the space bar could clear the date but not bring it
    // back.
    if (vk == VK_SPACE && (StyleOf(hWnd) & DTS_SHOWNONE)) {
        Toggle(hWnd, s);
        return;
    }
    if (!s.m_checked)
        return;
    switch (vk) {
    case VK_LEFT:
        MoveFocus(hWnd, s, -1);
        break;
    case VK_RIGHT:
        MoveFocus(hWnd, s, 1);
        break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
        if (Valid(s, s.m_focus)) {
            s.m_typed = 0;
            // Up and Page Up raise the field by 1 and 5, Down and Page Down lower it by the same.
            const int delta = vk == VK_UP ? 1 : vk == VK_DOWN ? -1 : vk == VK_PRIOR ? 5 : -5;
            Change(hWnd, s, Stepped(s.m_segments[static_cast<size_t>(s.m_focus)], s.m_time, delta));
        }
        break;
    default:
        break;
    }
}

LRESULT Handle(HWND hWnd, PickerState& st, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        // The first parse waits for WM_CREATE; OnCreate has already set the time at WM_NCCREATE.
        Reformat(hWnd, st);
        return 0;
    case WM_STYLECHANGED:
        Reformat(hWnd, st);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFONT:
        // ControlProc has stored the font by now, so only the redraw flag in lParam is left to act
        // on.
        if (LOWORD(lParam))
            InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    case WM_GETDLGCODE:
        // While the calendar is down, Enter and Escape are its, not the dialog's.
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (st.m_calendar ? DLGC_WANTALLKEYS : 0);
    case WM_KILLFOCUS:
        CloseUp(hWnd, st, false);
        // CloseUp notifies the parent, which may have destroyed the picker in answer.
        if (st.m_destroyed)
            return 0;
        [[fallthrough]];
    case WM_SETFOCUS:
    case WM_ENABLE:
        st.m_typed = 0;
        InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(hWnd);
        // Moving the focus runs other windows' handlers, which may destroy the picker before the
        // click is handled.
        if (!st.m_destroyed)
            OnClick(hWnd, st, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(hWnd, st, wParam);
        return 0;
    case WM_SYSKEYDOWN:
        // With Alt held, keys arrive as WM_SYSKEYDOWN. Just these two are taken; the rest, Alt+F4
        // among them, go on to DefWindowProcA.
        if (wParam == VK_DOWN || wParam == VK_UP) {
            OnKeyDown(hWnd, st, wParam);
            return 0;
        }
        break;
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        // MCN_SELECT is the user's pick of a day, so it accepts and closes. Other notices, and
        // those from other windows, are ignored.
        if (hdr && st.m_calendar && hdr->hwndFrom == st.m_calendar && hdr->code == MCN_SELECT)
            CloseUp(hWnd, st, true);
        return 0;
    }
    case kCloseUp:
        CloseUp(hWnd, st, wParam != 0);
        return 0;
    case WM_DESTROY:
        // The picker is going away, so the calendar is removed without CloseUp and its
        // notifications to the parent.
        if (st.m_calendar) {
            if (GetCapture() == st.m_calendar)
                ReleaseCapture();
            DestroyWindow(std::exchange(st.m_calendar, nullptr));
        }
        return 0;
    case WM_CHAR:
        // Digits must not edit the date behind an open calendar.
        if (st.m_calendar)
            return 0;
        if (wParam >= '0' && wParam <= '9' && st.m_checked)
            TypeDigit(hWnd, st, static_cast<int>(wParam - '0'));
        return 0;
    case WM_GETTEXT:
        return CopyTextOut(DisplayText(st), wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(DisplayText(st).size());
    case DTM_GETSYSTEMTIME:
        if (!lParam)
            return GDT_ERROR;
        // The caller's buffer is left untouched when there is no date.
        if (!st.m_checked && (StyleOf(hWnd) & DTS_SHOWNONE))
            return GDT_NONE;
        *reinterpret_cast<SYSTEMTIME*>(lParam) = st.m_time;
        return GDT_VALID;
    case DTM_SETSYSTEMTIME: {
        if (wParam == GDT_NONE) {
            if (!(StyleOf(hWnd) & DTS_SHOWNONE))
                return FALSE;
            st.m_checked = false;
            InvalidateRect(hWnd, nullptr, TRUE);
            return TRUE;
        }
        const auto* t = reinterpret_cast<const SYSTEMTIME*>(lParam);
        if (wParam != GDT_VALID || !t || !ValidTime(*t))
            return FALSE;
        // A valid time outside the range is moved into it rather than refused. No
        // DTN_DATETIMECHANGE follows, since the change came from a message and not from the user.
        st.m_time = Clamped(st, *t);
        st.m_checked = true;
        st.m_typed = 0;
        InvalidateRect(hWnd, nullptr, TRUE);
        return TRUE;
    }
    case DTM_GETRANGE:
        if (lParam) {
            auto* out = reinterpret_cast<SYSTEMTIME*>(lParam);
            // A bound that is not set is returned as all zeros, and the returned flags say which
            // of the two count.
            out[0] = (st.m_rangeFlags & GDTR_MIN) ? st.m_min : SYSTEMTIME{};
            out[1] = (st.m_rangeFlags & GDTR_MAX) ? st.m_max : SYSTEMTIME{};
        }
        return st.m_rangeFlags;
    case DTM_SETRANGE: {
        const auto* in = reinterpret_cast<const SYSTEMTIME*>(lParam);
        const DWORD flags = static_cast<DWORD>(wParam) & (GDTR_MIN | GDTR_MAX);
        // A null pointer is accepted only with no flags, which removes both bounds.
        if (flags && !in)
            return FALSE;
        // Both bounds are checked before either is stored, so a refused call leaves the old range
        // whole.
        if (((flags & GDTR_MIN) && !ValidTime(in[0])) || ((flags & GDTR_MAX) && !ValidTime(in[1])))
            return FALSE;
        st.m_rangeFlags = flags;
        if (flags & GDTR_MIN)
            st.m_min = in[0];
        if (flags & GDTR_MAX)
            st.m_max = in[1];
        // The present time may lie outside the new range. It is moved in without a notification.
        st.m_time = Clamped(st, st.m_time);
        InvalidateRect(hWnd, nullptr, TRUE);
        return TRUE;
    }
    case DTM_SETFORMATA:
        // A null or empty format goes back to the one the style selects.
        st.m_format = lParam ? reinterpret_cast<const char*>(lParam) : "";
        Reformat(hWnd, st);
        return TRUE;
    case DTM_GETMONTHCAL:
        return reinterpret_cast<LRESULT>(st.m_calendar);
    default:
        break;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

// A new picker starts at the current local time, cut to whole seconds as Clamped does for later
// times.
void OnCreate(HWND, PickerState& st, const CREATESTRUCTA*)
{
    GetLocalTime(&st.m_time);
    st.m_time.wMilliseconds = 0;
}

LRESULT CALLBACK PickerProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The lambda is needed because m_paint takes a non-const state while Paint takes a const one,
    // and the function pointer types would not match.
    static const ControlClass<PickerState> kClass{
        Handle, [](HWND h, PickerState& st, HDC hdc) { Paint(h, st, hdc); }, OnCreate, nullptr};
    return ControlProc(kClass, hWnd, msg, wParam, lParam);
}

} // namespace

ATOM RegisterDateTimePickerClass()
{
    WNDCLASSA wc{};
    // A change of size redraws everything, because the button sits at the right edge and the text
    // is centred vertically.
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = PickerProc;
    // Room for the state pointer that ControlProc stores at offset 0; without it there would be
    // nowhere to keep the state.
    wc.cbWndExtra = sizeof(void*);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = DATETIMEPICK_CLASSA;
    return RegisterClassA(&wc);
}

} // namespace platform::internal
