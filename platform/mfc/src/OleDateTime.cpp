/*
 * Converts OLE DATE values to and from calendar fields, system time structures and text, and does
 * arithmetic on dates and spans. Separate fields enter through MakeDate, which checks them and
 * builds the DATE; SplitDate turns a DATE back into fields for the getters and formatters. Before
 * 30 Dec 1899 a DATE is not a plain number line, so ordering, sums and differences go through
 * LinearFromDate. Text goes through CDateParser, which first sorts tokens into a time and date
 * numbers and then settles which number is which. Dates and spans carry a status beside the value,
 * and null outranks invalid when two are combined.
 */
#include "afxoledate.h"
#include "afxtime.h"

#include <platform/CivilDate.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// 1 Jan 1970 counted from 30 Dec 1899.
constexpr std::int64_t kUnixEpochDay = 25569;
constexpr std::int64_t kSecondsPerDay = 86400;
// FILETIME ticks of 100 ns between 1 Jan 1601 and 1 Jan 1970.
constexpr std::uint64_t kFileTimeEpochOffset = 116444736000000000ULL;

// Shown by both date formatters for an invalid date; a null date gives an empty string instead.
constexpr const char* kInvalidText = "Invalid DateTime";

// 1 Jan 100 and 31 Dec 9999, the range a COleDateTime can hold.
constexpr double kMinDate = -657434;
// Both limits are whole days. A time on the last day goes above kMaxDate and a time on the first
// day goes below kMinDate, which is why InRange allows almost one day more at each end.
constexpr double kMaxDate = 2958465;

struct Parts
{
    int year, month, day, hour, minute, second;
    int dayOfWeek; // 1 = Sunday
    int dayOfYear; // 1 = 1 January
    // Whole days from 30 Dec 1899, after any carry from rounding the time.
    std::int64_t oleDay;
};

// A DATE with its fraction taken forward from the day, whatever the day's sign.
bool MakeDate(int y, int m, int d, int h, int mi, int s, DATE& date)
{
    // The month is tested before DaysInMonth is called, so that function gets only 1 to 12. On
    // failure date is left as it was, and callers that need a defined value must set it
    // themselves.
    if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1 || d > platform::DaysInMonth(y, m) || h < 0
        || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
        return false;
    const double day = static_cast<double>(platform::DaysFromCivil(y, m, d) + kUnixEpochDay);
    const double fraction = (h * 3600 + mi * 60 + s) / static_cast<double>(kSecondsPerDay);
    // The fraction is a size, not a signed offset. 29 Dec 1899 06:00 has day -1 and fraction 0.25
    // and becomes -1.25; adding instead would give -0.75, whose whole part is day 0.
    date = day >= 0 ? day + fraction : day - fraction;
    return true;
}

bool InRange(DATE date)
{
    // The finite test comes first and turns away NaN and infinities, which SplitDate could not
    // cast to an integer.
    return std::isfinite(date) && date > kMinDate - 1.0 && date < kMaxDate + 1.0;
}

// Breaks a DATE into fields, to the nearest second. Returns false for a date out of range, so
// callers must not read parts then.
bool SplitDate(DATE date, Parts& parts)
{
    if (!InRange(date))
        return false;
    std::int64_t day = static_cast<std::int64_t>(std::trunc(date));
    // Binary fractions seldom hit a second exactly, so the time is rounded, not cut. The absolute
    // value makes the time run forward on negative days too: -1.75 gives day -1 and 64800 seconds,
    // 18:00 on 29 Dec 1899.
    std::int64_t seconds = std::llround(std::fabs(date - std::trunc(date)) * kSecondsPerDay);
    // Rounding works on the number line, as OLE's does: a negative date that rounds up to
    // midnight lands on the more negative day.
    if (seconds >= kSecondsPerDay) {
        day += date < 0 ? -1 : 1;
        seconds -= kSecondsPerDay;
    }
    // Tested again because the carry can leave the range: a time within half a second of midnight
    // on 31 Dec 9999 passes InRange but rounds to the day after.
    if (day > kMaxDate || day < kMinDate)
        return false;
    platform::CivilFromDays(day - kUnixEpochDay, parts.year, parts.month, parts.day);
    parts.hour = static_cast<int>(seconds / 3600);
    parts.minute = static_cast<int>(seconds / 60 % 60);
    parts.second = static_cast<int>(seconds % 60);
    // 30 Dec 1899 was a Saturday.
    parts.dayOfWeek = static_cast<int>(((day + 6) % 7 + 7) % 7) + 1;
    parts.dayOfYear = static_cast<int>(platform::DaysFromCivil(parts.year, parts.month, parts.day)
                                       - platform::DaysFromCivil(parts.year, 1, 1))
                      + 1;
    parts.oleDay = day;
    return true;
}

// The DATE as a plain number line, on which sums and differences work.
double LinearFromDate(DATE date)
{
    if (date >= 0)
        return date;
    // Mirrors the fraction about the whole day. -1.25 (29 Dec 1899 06:00) becomes -2 + 1.25 =
    // -0.75, a quarter day after -1.
    return 2 * std::trunc(date) - date;
}

// Inverse of LinearFromDate.
DATE DateFromLinear(double value)
{
    if (value >= 0)
        return value;
    // floor, not trunc, finds the day that the time runs forward from: -0.75 has day -1 and 0.25
    // of a day past it, giving -1.25 again.
    const double day = std::floor(value);
    return day - (value - day);
}

bool DateFromTm(const struct tm& tm, DATE& date)
{
    // A tm counts years from 1900 and months from 0, and may hold second 60 for a leap second.
    // MakeDate would refuse 60, so it is held at 59.
    return MakeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                    tm.tm_sec > 59 ? 59 : tm.tm_sec, date);
}

// The English (US) forms of dates and times that users and files hold.
class CDateParser
{
public:
    // Takes null as empty text. The parse state is filled in once and not reset, so one parser
    // serves one Parse call.
    explicit CDateParser(const char* text) { Tokenise(text); }

    // Reads tokens from left to right, trying a time first at each place, since a number alone
    // does not show whether it is an hour or part of a date. The flags drop a part from the
    // result, but its tokens must still be readable.
    bool Parse(DWORD dwFlags, DATE& date)
    {
        if (!m_bTokensValid || m_tokens.empty())
            return false;
        for (m_nNext = 0; m_nNext < m_tokens.size();) {
            if (!ParseTimeHere() && !ParseDateToken())
                return false;
        }
        // Text with only separators or a day name, such as "Monday", names no date or time.
        if (!m_bHaveTime && m_numbers.empty() && m_nMonth == 0)
            return false;
        // Day zero of the DATE scale, so a time without a date becomes a bare fraction: "6:00"
        // gives 0.25.
        int y = 1899, m = 12, d = 30;
        if ((!m_numbers.empty() || m_nMonth != 0) && !(dwFlags & VAR_TIMEVALUEONLY)) {
            if (!AssembleDate(y, m, d))
                return false;
        }
        int h = 0, mi = 0, s = 0;
        if (m_bHaveTime && !(dwFlags & VAR_DATEVALUEONLY)) {
            h = m_nHour;
            mi = m_nMinute;
            s = m_nSecond;
        }
        // AssembleDate does not check ranges; a month of 13 or a 30 February is turned away here.
        return MakeDate(y, m, d, h, mi, s, date);
    }

private:
    enum class Kind { Number, Word, Separator };

    struct Token
    {
        Kind kind;
        std::string text;
        long value = 0;
    };

    struct Number
    {
        long value;
        // Kept because the value loses leading zeros: "05" may be a short year, while "0005" is
        // year 5 in full.
        size_t digits;
    };

    void Tokenise(const char* text)
    {
        for (const char* p = text ? text : ""; *p;) {
            const unsigned char c = static_cast<unsigned char>(*p);
            // Spaces and commas only end a token and leave none behind.
            if (std::isspace(c) || c == ',') {
                ++p;
            } else if (std::isdigit(c)) {
                // Nine digits at most, so that stol cannot overflow even a 32-bit long. A longer
                // run marks the whole text as bad.
                Token token{Kind::Number, {}};
                while (std::isdigit(static_cast<unsigned char>(*p)) && token.text.size() < 9)
                    token.text += *p++;
                if (std::isdigit(static_cast<unsigned char>(*p)))
                    m_bTokensValid = false;
                token.value = std::stol(token.text);
                m_tokens.push_back(token);
            } else if (std::isalpha(c)) {
                Token token{Kind::Word, {}};
                // Dots inside a word are kept so that "a.m." stays one token; trailing ones are
                // cut below, giving "a.m", and "Dec." becomes "dec". Lower case here lets later
                // comparisons be exact.
                while (std::isalpha(static_cast<unsigned char>(*p)) || *p == '.')
                    token.text += static_cast<char>(std::tolower(static_cast<unsigned char>(*p++)));
                while (!token.text.empty() && token.text.back() == '.')
                    token.text.pop_back();
                m_tokens.push_back(token);
            } else if (c == '/' || c == '-' || c == '.' || c == ':') {
                m_tokens.push_back(Token{Kind::Separator, std::string(1, *p++)});
            } else {
                // A character outside the grammar fails the whole text; Parse sees the flag before
                // it looks at the tokens.
                m_bTokensValid = false;
                return;
            }
        }
    }

    bool Is(size_t i, Kind kind, const char* text = nullptr) const
    {
        // The bounds test lets callers look ahead past the last token without checking the length.
        return i < m_tokens.size() && m_tokens[i].kind == kind
               && (!text || m_tokens[i].text == text);
    }

    // 0 when the token is not "am"/"pm", else 1 for am and 2 for pm.
    int AmPm(size_t i) const
    {
        if (!Is(i, Kind::Word))
            return 0;
        const std::string& w = m_tokens[i].text;
        if (w == "am" || w == "a" || w == "a.m")
            return 1;
        if (w == "pm" || w == "p" || w == "p.m")
            return 2;
        return 0;
    }

    // Takes a time at the current token, if one is there: a number followed by a colon or by an
    // am/pm word. Works on a local index and moves m_nNext only on success. After a refusal
    // ParseDateToken sees the same number, and the colon or am/pm word behind it then makes the
    // parse fail.
    bool ParseTimeHere()
    {
        size_t i = m_nNext;
        if (!Is(i, Kind::Number))
            return false;
        const bool bColon = Is(i + 1, Kind::Separator, ":");
        if (!bColon && !AmPm(i + 1))
            return false;
        // A second time in the text is refused.
        if (m_bHaveTime)
            return false;
        long h = m_tokens[i].value, mi = 0, s = 0;
        i += 1;
        if (bColon) {
            if (!Is(i + 1, Kind::Number))
                return false;
            mi = m_tokens[i + 1].value;
            i += 2;
            // Seconds are optional. A colon with no number after it is left in place, and
            // ParseDateToken then rejects it.
            if (Is(i, Kind::Separator, ":") && Is(i + 1, Kind::Number)) {
                s = m_tokens[i + 1].value;
                i += 2;
                // Fractions of a second are read and dropped.
                if (Is(i, Kind::Separator, ".") && Is(i + 1, Kind::Number))
                    i += 2;
            }
        }
        if (const int ampm = AmPm(i)) {
            if (h < 1 || h > 12)
                return false;
            // On the 12-hour clock 12 counts as 0: 12 am gives 0, 12 pm gives 12 and 1 pm gives
            // 13.
            h = h % 12 + (ampm == 2 ? 12 : 0);
            ++i;
        }
        if (h > 23 || mi > 59 || s > 59)
            return false;
        m_nHour = static_cast<int>(h);
        m_nMinute = static_cast<int>(mi);
        m_nSecond = static_cast<int>(s);
        m_bHaveTime = true;
        m_nNext = i;
        return true;
    }

    static int MonthFromWord(const std::string& word)
    {
        static const char* const kMonths[] = {"january",   "february", "march",    "april",
                                              "may",       "june",     "july",     "august",
                                              "september", "october",  "november", "december"};
        // Three letters are the fewest that tell all months apart, as with "mar" and "may" or
        // "jun" and "jul". Any longer prefix of a name also matches.
        if (word.size() < 3)
            return 0;
        for (int m = 0; m < 12; ++m) {
            const std::string name = kMonths[m];
            if (name.compare(0, word.size(), word) == 0)
                return m + 1;
        }
        return word == "sept" ? 9 : 0;
    }

    static bool IsDayName(const std::string& word)
    {
        static const char* const kDays[] = {"sunday",   "monday", "tuesday", "wednesday",
                                            "thursday", "friday", "saturday"};
        if (word.size() < 3)
            return false;
        for (const char* day : kDays)
            if (std::string(day).compare(0, word.size(), word) == 0)
                return true;
        return word == "tues" || word == "thur" || word == "thurs";
    }

    // Consumes one token that is not part of a time. Numbers are only collected here, in the order
    // of the text; AssembleDate gives them their meaning.
    bool ParseDateToken()
    {
        const Token& token = m_tokens[m_nNext++];
        switch (token.kind) {
        case Kind::Number:
            // A date has at most three numbers, so a fourth is an error.
            if (m_numbers.size() == 3)
                return false;
            m_numbers.push_back({token.value, token.text.size()});
            return true;
        case Kind::Separator:
            // Slash, dash and dot carry no meaning of their own, so "1/2/2024" and "1-2-2024" read
            // alike.
            return token.text != ":";
        case Kind::Word:
            // A day name is accepted but not compared with the date.
            if (IsDayName(token.text))
                return true;
            // An ISO date and time may be joined by a T.
            if (token.text == "t" && !m_numbers.empty() && !m_bHaveTime)
                return true;
            if (const int month = MonthFromWord(token.text)) {
                // Two month names in one text are refused.
                if (m_nMonth != 0)
                    return false;
                m_nMonth = month;
                return true;
            }
            return false;
        }
        return false;
    }

    static int FullYear(const Number& n)
    {
        // Short years turn at 30: "29" is 2029 and "30" is 1930. Longer ones are taken as written,
        // so "0029" stays 29 and MakeDate refuses it.
        if (n.digits <= 2)
            return static_cast<int>(n.value < 30 ? 2000 + n.value : 1900 + n.value);
        return static_cast<int>(n.value);
    }

    // Three digits, or a value above 31, cannot be a day of the month.
    static bool LooksLikeYear(const Number& n) { return n.digits >= 3 || n.value > 31; }

    static int CurrentYear()
    {
        const std::time_t now = std::time(nullptr);
        struct tm tm;
        // Falls back to 2000 if the local time cannot be had.
        return localtime_r(&now, &tm) ? tm.tm_year + 1900 : 2000;
    }

    // Gives the collected numbers their roles by count, size and whether a month was named. False
    // means that the count fits no known form.
    bool AssembleDate(int& y, int& m, int& d) const
    {
        const auto& n = m_numbers;
        if (m_nMonth != 0) {
            m = m_nMonth;
            if (n.size() == 1) {
                // "March 2024" means the first of that month; "March 5" means that day in the
                // current year.
                if (LooksLikeYear(n[0])) {
                    y = FullYear(n[0]);
                    d = 1;
                } else {
                    y = CurrentYear();
                    d = static_cast<int>(n[0].value);
                }
                return true;
            }
            if (n.size() == 2) {
                // The day comes first unless the first number has three or more digits: "5 March
                // 24" and "2024 March 5" both work.
                const bool bYearFirst = n[0].digits >= 3;
                d = static_cast<int>(n[bYearFirst ? 1 : 0].value);
                y = FullYear(n[bYearFirst ? 0 : 1]);
                return true;
            }
            return false;
        }
        if (n.size() == 3) {
            // A leading year means year, month, day, as in "2024-01-02". Otherwise the US order
            // holds, so "1/2/2024" is 2 January. "13/5/2024" is not retried with the day first; it
            // fails as month 13.
            if (LooksLikeYear(n[0])) {
                y = FullYear(n[0]);
                m = static_cast<int>(n[1].value);
                d = static_cast<int>(n[2].value);
            } else {
                m = static_cast<int>(n[0].value);
                d = static_cast<int>(n[1].value);
                y = FullYear(n[2]);
            }
            return true;
        }
        if (n.size() == 2) {
            m = static_cast<int>(n[0].value);
            // "3/2024" is 1 March 2024, while "3/15" is 15 March of the current year.
            if (LooksLikeYear(n[1])) {
                y = FullYear(n[1]);
                d = 1;
            } else {
                y = CurrentYear();
                d = static_cast<int>(n[1].value);
            }
            return true;
        }
        return false;
    }

    std::vector<Token> m_tokens;
    bool m_bTokensValid = true;
    // Index of the next unread token.
    size_t m_nNext = 0;
    std::vector<Number> m_numbers;
    // 1 to 12 when the month was given as a word, 0 when it was not.
    int m_nMonth = 0;
    bool m_bHaveTime = false;
    int m_nHour = 0;
    int m_nMinute = 0;
    int m_nSecond = 0;
};

// Expands %D, %H, %M, %S and %%. Days are not padded; the others have at least two places. Other
// codes produce nothing, and a lone % at the end is dropped.
std::string FormatSpanParts(const char* pFormat, LONG days, LONG hours, LONG minutes, LONG seconds)
{
    std::string out;
    char number[32];
    for (const char* p = pFormat ? pFormat : ""; *p; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        const char code = *++p;
        if (code == '\0')
            break;
        if (code == '%')
            out += '%';
        else if (code == 'D')
            out += std::to_string(days);
        else if (code == 'H' || code == 'M' || code == 'S') {
            std::snprintf(number, sizeof number, "%02d",
                          static_cast<int>(code == 'H'   ? hours
                                           : code == 'M' ? minutes
                                                         : seconds));
            out += number;
        }
    }
    return out;
}

} // namespace

INT WINAPI SystemTimeToVariantTime(LPSYSTEMTIME lpSystemTime, DATE* pvtime)
{
    if (!lpSystemTime || !pvtime)
        return FALSE;
    const SYSTEMTIME& st = *lpSystemTime;
    // The day of the week and the milliseconds of the input are not used.
    return MakeDate(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, *pvtime);
}

INT WINAPI VariantTimeToSystemTime(DATE vtime, LPSYSTEMTIME lpSystemTime)
{
    Parts parts;
    if (!lpSystemTime || !SplitDate(vtime, parts))
        return FALSE;
    lpSystemTime->wYear = static_cast<WORD>(parts.year);
    lpSystemTime->wMonth = static_cast<WORD>(parts.month);
    // SYSTEMTIME counts Sunday as 0, Parts as 1.
    lpSystemTime->wDayOfWeek = static_cast<WORD>(parts.dayOfWeek - 1);
    lpSystemTime->wDay = static_cast<WORD>(parts.day);
    lpSystemTime->wHour = static_cast<WORD>(parts.hour);
    lpSystemTime->wMinute = static_cast<WORD>(parts.minute);
    lpSystemTime->wSecond = static_cast<WORD>(parts.second);
    // SplitDate has already rounded to a whole second.
    lpSystemTime->wMilliseconds = 0;
    return TRUE;
}

INT WINAPI DosDateTimeToVariantTime(USHORT wDosDate, USHORT wDosTime, DATE* pvtime)
{
    if (!pvtime)
        return FALSE;
    // The date word holds years since 1980 in the top 7 bits, then 4 bits of month and 5 of day:
    // 0x5821 is 44, 1, 1, or 1 January 2024. The time word holds seconds in steps of two, so
    // stored values of 30 and 31 give 60 and 62 and are refused.
    return MakeDate((wDosDate >> 9) + 1980, (wDosDate >> 5) & 0x0F, wDosDate & 0x1F, wDosTime >> 11,
                    (wDosTime >> 5) & 0x3F, (wDosTime & 0x1F) * 2, *pvtime);
}

void COleDateTimeSpan::SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) noexcept
{
    // The parts need not be in their usual ranges: 0 days and 36 hours give 1.5 days.
    m_span = lDays + (nHours + (nMins + nSecs / 60.0) / 60.0) / 24.0;
    m_status = valid;
}

LONG COleDateTimeSpan::GetDays() const noexcept
{
    // Rounds to whole seconds before dividing, as the three getters below do, so that the four
    // parts agree. A span a hair under 3 days then reads as 3 days and 0 hours, not 2 days and 23
    // hours.
    return static_cast<LONG>(std::llround(m_span * kSecondsPerDay) / kSecondsPerDay);
}

LONG COleDateTimeSpan::GetHours() const noexcept
{
    // The hours left over after whole days, from -23 to 23. Division cuts toward zero, so minus 90
    // minutes reads as -1 hour and -30 minutes.
    return static_cast<LONG>(std::llround(m_span * kSecondsPerDay) / 3600 % 24);
}

LONG COleDateTimeSpan::GetMinutes() const noexcept
{
    return static_cast<LONG>(std::llround(m_span * kSecondsPerDay) / 60 % 60);
}

LONG COleDateTimeSpan::GetSeconds() const noexcept
{
    return static_cast<LONG>(std::llround(m_span * kSecondsPerDay) % 60);
}

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& other) const noexcept
{
    COleDateTimeSpan result(m_span + other.m_span);
    if (m_status == null || other.m_status == null)
        result.m_status = null;
    else if (m_status != valid || other.m_status != valid)
        result.m_status = invalid;
    return result;
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& other) const noexcept
{
    return *this + (-other);
}

COleDateTimeSpan COleDateTimeSpan::operator-() const noexcept
{
    COleDateTimeSpan result(-m_span);
    // The status is copied so that subtraction, which adds the negated span, follows the same null
    // and invalid rules as addition.
    result.m_status = m_status;
    return result;
}

CString COleDateTimeSpan::Format(LPCTSTR pFormat) const
{
    if (m_status != valid)
        return CString();
    return CString(
        FormatSpanParts(pFormat, GetDays(), GetHours(), GetMinutes(), GetSeconds()).c_str());
}

COleDateTime WINAPI COleDateTime::GetCurrentTime() noexcept
{
    return COleDateTime(std::time(nullptr));
}

COleDateTime::COleDateTime(WORD wDosDate, WORD wDosTime) noexcept
{
    m_status = DosDateTimeToVariantTime(wDosDate, wDosTime, &m_dt) ? valid : invalid;
    // A failed conversion writes nothing, so the value is set here.
    if (m_status != valid)
        m_dt = 0;
}

COleDateTime& COleDateTime::operator=(DATE dtSrc) noexcept
{
    m_dt = dtSrc;
    // The value is stored even when it is out of range; only the status tells.
    m_status = InRange(dtSrc) ? valid : invalid;
    return *this;
}

COleDateTime& COleDateTime::operator=(const VARIANT& varSrc) noexcept
{
    if (varSrc.vt == VT_DATE)
        return *this = varSrc.date;
    VARIANT converted;
    // VariantChangeType clears its target before writing, so the target must be initialised first.
    // VariantClear below runs on both paths.
    VariantInit(&converted);
    if (SUCCEEDED(VariantChangeType(&converted, &varSrc, 0, VT_DATE))) {
        *this = converted.date;
    } else {
        m_dt = 0;
        m_status = invalid;
    }
    VariantClear(&converted);
    return *this;
}

COleDateTime& COleDateTime::operator=(std::time_t timeSrc) noexcept
{
    struct tm tm;
    // The result is in local time. m_dt is written only on success, so after a failure it keeps
    // its former value and the status must be checked.
    m_status = localtime_r(&timeSrc, &tm) && DateFromTm(tm, m_dt) ? valid : invalid;
    return *this;
}

COleDateTime& COleDateTime::operator=(const SYSTEMTIME& systimeSrc) noexcept
{
    SYSTEMTIME st = systimeSrc;
    m_status = SystemTimeToVariantTime(&st, &m_dt) ? valid : invalid;
    return *this;
}

COleDateTime& COleDateTime::operator=(const FILETIME& filetimeSrc) noexcept
{
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(filetimeSrc.dwHighDateTime) << 32) | filetimeSrc.dwLowDateTime;
    // Ticks are unsigned, so times before 1970 are subtracted the other way round and negated.
    // Adding 9999999 makes them round down to the earlier second: one tick before 1970 gives -1,
    // not 0.
    const std::int64_t seconds =
        ticks >= kFileTimeEpochOffset
            ? static_cast<std::int64_t>((ticks - kFileTimeEpochOffset) / 10000000)
            : -static_cast<std::int64_t>((kFileTimeEpochOffset - ticks + 9999999) / 10000000);
    const std::time_t t = static_cast<std::time_t>(seconds);
    struct tm tm;
    m_status = localtime_r(&t, &tm) && DateFromTm(tm, m_dt) ? valid : invalid;
    return *this;
}

bool COleDateTime::operator<(const COleDateTime& date) const noexcept
{
    // Raw values would put 29 Dec 1899 18:00 (-1.75) before 06:00 (-1.25) of the same day.
    return LinearFromDate(m_dt) < LinearFromDate(date.m_dt);
}

COleDateTime COleDateTime::operator+(COleDateTimeSpan dateSpan) const noexcept
{
    COleDateTime result;
    if (m_status == null || dateSpan.GetStatus() == COleDateTimeSpan::null) {
        result.m_status = null;
        return result;
    }
    if (m_status != valid || dateSpan.GetStatus() != COleDateTimeSpan::valid) {
        result.m_status = invalid;
        return result;
    }
    // Goes through the DATE assignment, which marks the sum invalid if it leaves the supported
    // range.
    result = DateFromLinear(LinearFromDate(m_dt) + dateSpan.GetTotalDays());
    return result;
}

COleDateTime COleDateTime::operator-(COleDateTimeSpan dateSpan) const noexcept
{
    return *this + (-dateSpan);
}

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& date) const noexcept
{
    COleDateTimeSpan span;
    if (m_status == null || date.m_status == null)
        span.SetStatus(COleDateTimeSpan::null);
    else if (m_status != valid || date.m_status != valid)
        span.SetStatus(COleDateTimeSpan::invalid);
    else
        span = LinearFromDate(m_dt) - LinearFromDate(date.m_dt);
    return span;
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& sysTime) const noexcept
{
    return m_status == valid && VariantTimeToSystemTime(m_dt, &sysTime);
}

int COleDateTime::GetYear() const noexcept
{
    Parts parts;
    // Each getter splits the date anew and gives AFX_OLE_DATETIME_ERROR when the status is not
    // valid or the split fails.
    return m_status == valid && SplitDate(m_dt, parts) ? parts.year : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::GetMonth() const noexcept
{
    Parts parts;
    return m_status == valid && SplitDate(m_dt, parts) ? parts.month : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::GetDay() const noexcept
{
    Parts parts;
    return m_status == valid && SplitDate(m_dt, parts) ? parts.day : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::GetHour() const noexcept
{
    Parts parts;
    return m_status == valid && SplitDate(m_dt, parts) ? parts.hour : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::GetMinute() const noexcept
{
    Parts parts;
    return m_status == valid && SplitDate(m_dt, parts) ? parts.minute : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::GetSecond() const noexcept
{
    Parts parts;
    return m_status == valid && SplitDate(m_dt, parts) ? parts.second : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::GetDayOfWeek() const noexcept
{
    Parts parts;
    return m_status == valid && SplitDate(m_dt, parts) ? parts.dayOfWeek : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::GetDayOfYear() const noexcept
{
    Parts parts;
    return m_status == valid && SplitDate(m_dt, parts) ? parts.dayOfYear : AFX_OLE_DATETIME_ERROR;
}

int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin,
                              int nSec) noexcept
{
    m_status = MakeDate(nYear, nMonth, nDay, nHour, nMin, nSec, m_dt) ? valid : invalid;
    return m_status;
}

bool COleDateTime::ParseDateTime(LPCTSTR lpszDate, DWORD dwFlags, LCID lcid) noexcept
{
    (void)lcid;
    // The locale has no effect; text is read in the US forms whatever lcid is.
    CDateParser parser(lpszDate);
    DATE date = 0;
    if (!parser.Parse(dwFlags, date)) {
        m_dt = 0;
        m_status = invalid;
        return false;
    }
    m_dt = date;
    m_status = valid;
    return true;
}

CString COleDateTime::Format(DWORD dwFlags, LCID lcid) const
{
    (void)lcid;
    if (m_status == null)
        return CString();
    Parts parts;
    if (m_status != valid || !SplitDate(m_dt, parts))
        return CString(kInvalidText);

    // With no flag set, the part that carries no information is left out: day zero shows the time
    // alone and midnight shows the date alone. Day zero is tested first, so a DATE of 0 prints
    // "12:00:00 AM" and not an empty string. If both flags are set, the date wins.
    const bool bZeroTime = parts.hour == 0 && parts.minute == 0 && parts.second == 0;
    bool bDate = true;
    bool bTime = true;
    if (dwFlags & VAR_DATEVALUEONLY)
        bTime = false;
    else if (dwFlags & VAR_TIMEVALUEONLY)
        bDate = false;
    else if (parts.oleDay == 0)
        bDate = false;
    else if (bZeroTime)
        bTime = false;

    char text[64];
    std::string out;
    if (bDate) {
        std::snprintf(text, sizeof text, "%d/%d/%04d", parts.month, parts.day, parts.year);
        out += text;
    }
    if (bTime) {
        // Hours 0 and 12 both print as 12, and 13 prints as 1.
        const int hour12 = parts.hour % 12 == 0 ? 12 : parts.hour % 12;
        std::snprintf(text, sizeof text, "%s%d:%02d:%02d %s", bDate ? " " : "", hour12,
                      parts.minute, parts.second, parts.hour < 12 ? "AM" : "PM");
        out += text;
    }
    return CString(out.c_str());
}

CString COleDateTime::Format(LPCTSTR lpszFormat) const
{
    if (m_status == null)
        return CString();
    Parts parts;
    if (m_status != valid || !SplitDate(m_dt, parts))
        return CString(kInvalidText);
    struct tm tm = {};
    // tm counts years from 1900 and months, weekdays and days of the year from 0, hence the
    // shifts.
    tm.tm_year = parts.year - 1900;
    tm.tm_mon = parts.month - 1;
    tm.tm_mday = parts.day;
    tm.tm_hour = parts.hour;
    tm.tm_min = parts.minute;
    tm.tm_sec = parts.second;
    tm.tm_wday = parts.dayOfWeek - 1;
    tm.tm_yday = parts.dayOfYear - 1;
    // Negative means that it is not known whether daylight saving applies.
    tm.tm_isdst = -1;
    return platform::FormatTm(lpszFormat, tm);
}
