/*
 * Holds a time as one double and offers the text and locale helpers that go with it. The names,
 * separators and clock marks are read from the user's Windows locale on each call through one
 * helper, which answers with an empty text on failure. Formatting replaces tokens inside the
 * caller's text and pads numbers through GetAsString. Add and GetFloor know just the unit "%U",
 * which is the plain number itself.
 */
#include "TimeBase.h"

#include <winnls.h>

#include <cmath>
#include <cstdio>

namespace {

// The room excludes the closing null, hence the + 1. GetLocaleInfoA counts that null in its
// result, so n - 1 is the text length; it returns 0 when the buffer is too small, which gives an
// empty text and not a cut one.
CString LocaleText(LCTYPE type, int room)
{
    CString text;
    const int n = GetLocaleInfoA(LOCALE_USER_DEFAULT, type, text.GetBuffer(room + 1), room + 1);
    text.ReleaseBuffer(n > 0 ? n - 1 : 0);
    return text;
}

constexpr int kNameRoom = 89;

} // namespace

CTimeBase::CTimeBase(double time)
    : m_time(time)
{}

CString CTimeBase::Format(CString)
{
    return CString();
}

// Works in place and leaves unknown tokens alone. On a 12-hour clock 0 becomes 12 with the AM
// mark, 12 stays 12 with PM, and 13 becomes 1 with PM.
void CTimeBase::FormatTime(CString& text, int hour, int minute, int second)
{
    // Decided once: a locale change while the program runs does not switch the clock.
    static const bool s_b12Hour = UseAMPM();
    CString designator;
    if (s_b12Hour) {
        designator = hour < 12 ? GetAM() : GetPM();
        if (hour > 12)
            hour -= 12;
        else if (hour == 0)
            hour = 12;
    }
    // A 24-hour clock has no mark: its blank goes with it, so no text ends in a space.
    if (designator.IsEmpty())
        text.Replace(" %P", "");
    // Longer tokens first: "%H" would otherwise eat the start of "%HH" and "%H12".
    text.Replace("%P", designator);
    text.Replace("%H12", GetAsString(hour, 2));
    text.Replace("%HH", GetAsString(hour, 2));
    text.Replace("%H", GetAsString(hour, 1));
    text.Replace("%MM", GetAsString(minute, 2));
    text.Replace("%M", GetAsString(minute, 1));
    text.Replace("%SS", GetAsString(second, 2));
    text.Replace("%S", GetAsString(second, 1));
}

void CTimeBase::FormatTime(CString& text, const MYSYSTEMTIME& fields)
{
    FormatTime(text, fields.hour, fields.minute, fields.second);
}

// Returns the amount really added, so 0 for an unknown unit tells that the time is unchanged.
double CTimeBase::Add(double count, CString unit)
{
    if (unit != "%U")
        return 0;
    m_time += count;
    return count;
}

double CTimeBase::GetFloor(double count, CString unit)
{
    if (unit != "%U")
        return m_time;
    // Rounds towards minus infinity: with a count of 5, 17 gives 15 and -3 gives -5. The count
    // must not be zero.
    return std::floor(m_time / count) * count;
}

bool CTimeBase::operator==(double time) const
{
    // An exact comparison with no tolerance, so values reached by different arithmetic may differ
    // in the last bits.
    return m_time == time;
}

bool CTimeBase::operator==(const CTimeBase& other) const
{
    return m_time == other.m_time;
}

bool CTimeBase::operator!=(double time) const
{
    return !(*this == time);
}

bool CTimeBase::operator!=(const CTimeBase& other) const
{
    return !(*this == other);
}

CString CTimeBase::GetThousandSeperator()
{
    return LocaleText(LOCALE_SMONTHOUSANDSEP, 3);
}

CString CTimeBase::GetDecimalSeperator()
{
    return LocaleText(LOCALE_SDECIMAL, 3);
}

CString CTimeBase::GetLongDateFormat()
{
    return LocaleText(LOCALE_SLONGDATE, 79);
}

CString CTimeBase::GetShortDateFormat()
{
    return LocaleText(LOCALE_SSHORTDATE, 79);
}

bool CTimeBase::UseAMPM()
{
    const CString format = LocaleText(LOCALE_STIMEFORMAT, 79);
    // The first character alone decides: "h:mm:ss tt" means a 12-hour clock, "HH:mm:ss" a 24-hour
    // one.
    return !format.IsEmpty() && format[0] == 'h';
}

CString CTimeBase::GetAM()
{
    return LocaleText(LOCALE_S1159, 8);
}

CString CTimeBase::GetPM()
{
    return LocaleText(LOCALE_S2359, 8);
}

CString CTimeBase::GetWeekdayName(int weekday)
{
    if (weekday < 0 || weekday > 6)
        return CString();
    // The locale constants for the days are consecutive and begin with Monday, so 0 is Monday and
    // 6 is Sunday.
    return LocaleText(LOCALE_SDAYNAME1 + weekday, kNameRoom);
}

CString CTimeBase::GetShortWeekdayName(int weekday)
{
    if (weekday < 0 || weekday > 6)
        return CString();
    return LocaleText(LOCALE_SABBREVDAYNAME1 + weekday, kNameRoom);
}

CString CTimeBase::GetMonthName(int month)
{
    if (month < 0 || month > 11)
        return CString();
    // Months count from 0, so January is 0 and December 11.
    return LocaleText(LOCALE_SMONTHNAME1 + month, kNameRoom);
}

CString CTimeBase::GetShortMonthName(int month)
{
    if (month < 0 || month > 11)
        return CString();
    return LocaleText(LOCALE_SABBREVMONTHNAME1 + month, kNameRoom);
}

double CTimeBase::GetRemainder(double a, double b)
{
    // Unlike fmod, the result takes the sign of b: for -1 and 7 it is 6, not -1. b must not be
    // zero.
    return a - b * std::floor(a / b);
}

void CTimeBase::AddThousandSeperators(CString& text)
{
    const CString decimal = GetDecimalSeperator();
    int end = decimal.IsEmpty() ? -1 : text.Find(decimal);
    if (end < 0)
        end = text.GetLength();
    // A place-holder first, so that a separator that is itself a digit or the decimal
    // separator cannot confuse the walk.
    const char placeHolder = '\x01';
    CString integer = text.Left(end);
    int digits = 0;
    // Walks from the right and stops before index 0, since nothing may be put in front of the
    // first character. Inserting at i shifts only what was already visited.
    for (int i = integer.GetLength() - 1; i > 0; --i) {
        if (integer[i] < '0' || integer[i] > '9')
            continue;
        // The left neighbour must be a digit too, so 1234567 is split into 1, 234 and 567 while
        // -123 gets no separator after its sign.
        if (++digits % 3 == 0 && integer[i - 1] >= '0' && integer[i - 1] <= '9')
            integer.Insert(i, placeHolder);
    }
    integer.Replace(CString(placeHolder), GetThousandSeperator());
    text = integer + text.Mid(end);
}

// The digits argument is a least length that counts the decimal point and fraction but not a minus
// sign: 2.5 with 4 becomes 02.5.
CString CTimeBase::GetAsString(double value, int digits)
{
    CString text;
    if (value != 0 && value > -1 && value < 1) {
        // Fixed point with ten decimals, trailing zeros dropped: tiny fractions become 0.
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.10f", std::fabs(value));
        text = buffer;
        if (value < 0)
            text.Insert(0, '-');
        text.TrimRight('0');
    } else {
        char buffer[64];
        // Fifteen significant digits hide binary rounding noise; from 1e15 upwards this gives
        // exponent form.
        std::snprintf(buffer, sizeof buffer, "%.15g", value);
        text = buffer;
    }
    // Trimming zeros can leave a bare point, as in "0." for a tiny fraction, which is removed
    // here.
    if (!text.IsEmpty() && text[text.GetLength() - 1] == '.')
        text.Truncate(text.GetLength() - 1);
    if (value >= 0) {
        while (text.GetLength() < digits)
            text.Insert(0, '0');
    } else {
        while (text.GetLength() < digits + 1)
            text.Insert(1, '0');
    }
    // Done last, because the steps above look for a plain point and the padding counts it as one
    // character.
    text.Replace(".", GetDecimalSeperator());
    return text;
}

CString CTimeBase::GetAsString(int value, int digits)
{
    CString text;
    text.Format("%d", value);
    if (value < 0) {
        // Zeros go in after the minus sign, which is not counted: -5 with 2 digits becomes -05.
        while (text.GetLength() < digits + 1)
            text.Insert(1, '0');
    } else {
        while (text.GetLength() < digits)
            text.Insert(0, '0');
    }
    return text;
}

bool CTimeBase::GetDigits(double value, int& pos, int& decimals)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    CString text = buffer;
    const CString decimal = GetDecimalSeperator();
    text.Replace(".", decimal);
    pos = decimal.IsEmpty() ? -1 : text.Find(decimal);
    decimals = text.GetLength() - pos - 1;
    return true;
}

// Splits seconds into hours, minutes and whole seconds; hours may pass 23, and 3661.9 gives
// 1:01:01. Because of the floors a negative value borrows from the hour: -1 gives hour -1, minute
// 59, second 59.
void CTimeBase::CalcTime(double& seconds, MYSYSTEMTIME& fields)
{
    fields.hour = static_cast<int>(std::floor(seconds / 3600));
    double rest = seconds - fields.hour * 3600.0;
    fields.minute = static_cast<int>(std::floor(rest / 60));
    rest -= fields.minute * 60.0;
    fields.second = static_cast<int>(rest);
    // The whole amount counts as used up, the dropped fraction included, so the caller's variable
    // ends at 0.
    seconds = 0;
}
