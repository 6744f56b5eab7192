/*
 * Converts between a 64-bit count of seconds since 1970 and calendar fields, FILETIME, SYSTEMTIME
 * and DOS dates, and turns times and time spans into text. The CTime constructors reduce their
 * input to m_time, mostly with -1 for what cannot be represented. Reading goes through ToTm, which
 * rejects values out of range, so the getters then answer 0, null, false or an empty string.
 * Formatting a CTime passes from ToTm to FormatTm, which translates the Windows format codes
 * before calling strftime. CTimeSpan has a small formatter of its own.
 */
#include "afxtime.h"

#include <cinttypes>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The Windows run time's 64-bit times reach 31 Dec 3000 23:59:59 UTC.
constexpr __time64_t kMaxTime = 32535215999;

// 100-nanosecond intervals between 1 Jan 1601 and 1 Jan 1970.
constexpr std::uint64_t kFileTimeEpoch = 116444736000000000ULL;

// Turns the Windows "#" flag into the "-" flag that this platform's strftime understands. "%#d/%m"
// becomes "%-d/%m", which prints the day without its leading zero.
std::string TranslateFormat(const char* pszFormat)
{
    std::string out;
    for (const char* p = pszFormat; *p; ++p) {
        // A lone percent sign at the end has no code after it and is copied as it stands.
        if (*p != '%' || !p[1]) {
            out += *p;
            continue;
        }
        ++p;
        bool bAlternate = false;
        if (*p == '#' && p[1]) {
            bAlternate = true;
            ++p;
        }
        const char code = *p;
        if (code == 'c') {
            out += bAlternate ? "%A, %B %-d, %Y, %X" : "%x %X";
        } else if (code == 'x' && bAlternate) {
            out += "%A, %B %-d, %Y";
        } else if (bAlternate && std::string_view("dHIjmMSUwWyY").find(code) != std::string::npos) {
            out += "%-";
            out += code;
        } else {
            out += '%';
            out += code;
        }
    }
    return out;
}

bool ToTm(__time64_t time, bool bLocal, struct tm& tm)
{
    // This test also catches the -1 that marks an invalid time. Zero passes, being the first
    // second of 1970 in UTC.
    if (time < 0 || time > kMaxTime)
        return false;
    const std::time_t t = static_cast<std::time_t>(time);
    // The _r forms write into the caller's structure, so threads do not share a result.
    return (bLocal ? localtime_r(&t, &tm) : gmtime_r(&t, &tm)) != nullptr;
}

// GetGmtTm and GetLocalTm share this buffer when called with null, so the next such call on the
// same thread overwrites the earlier result.
thread_local struct tm t_tmBuffer;

} // namespace

namespace platform {

CString FormatTm(LPCTSTR pszFormat, const struct tm& tm)
{
    if (!pszFormat || !*pszFormat)
        return CString();
    const std::string format = TranslateFormat(pszFormat);
    std::vector<char> buffer(256);
    // strftime answers 0 both for an empty result and for too small a buffer.
    while (buffer.size() <= 65536) {
        const size_t n = std::strftime(buffer.data(), buffer.size(), format.c_str(), &tm);
        if (n > 0)
            return CString(buffer.data());
        buffer.resize(buffer.size() * 4);
    }
    return CString();
}

} // namespace platform

CString CTimeSpan::Format(LPCTSTR pFormat) const
{
    std::string out;
    char number[32];
    // A null format is treated as an empty one. An unknown code is dropped together with its
    // percent sign.
    for (const char* p = pFormat ? pFormat : ""; *p; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        switch (*++p) {
        case '\0':
            // Steps back onto the final percent sign, so that the loop's own increment lands on
            // the terminator and not beyond it.
            --p;
            break;
        case '%':
            out += '%';
            break;
        case 'D':
            std::snprintf(number, sizeof number, "%" PRId64, static_cast<std::int64_t>(GetDays()));
            out += number;
            break;
        case 'H':
            std::snprintf(number, sizeof number, "%02d", static_cast<int>(GetHours()));
            out += number;
            break;
        case 'M':
            std::snprintf(number, sizeof number, "%02d", static_cast<int>(GetMinutes()));
            out += number;
            break;
        case 'S':
            std::snprintf(number, sizeof number, "%02d", static_cast<int>(GetSeconds()));
            out += number;
            break;
        default:
            break;
        }
    }
    return CString(out.c_str());
}

CTime WINAPI CTime::GetCurrentTime() noexcept
{
    return CTime(static_cast<__time64_t>(std::time(nullptr)));
}

BOOL WINAPI CTime::IsValidFILETIME(const FILETIME& ft) noexcept
{
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    // Must come before the subtraction, which is unsigned and would wrap to a huge value for times
    // before 1970.
    if (ticks < kFileTimeEpoch)
        return FALSE;
    // There are 10,000,000 intervals of 100 nanoseconds in a second, and the remainder is cut off.
    return (ticks - kFileTimeEpoch) / 10000000 <= static_cast<std::uint64_t>(kMaxTime);
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST) noexcept
{
    // Day 31 passes for every month. mktime then carries the excess over, so 31 April becomes 1
    // May.
    if (nYear < 1900 || nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > 31 || nHour < 0
        || nHour > 23 || nMin < 0 || nMin > 59 || nSec < 0 || nSec > 59) {
        m_time = -1;
        return;
    }
    struct tm tm = {};
    tm.tm_year = nYear - 1900;
    tm.tm_mon = nMonth - 1;
    tm.tm_mday = nDay;
    tm.tm_hour = nHour;
    tm.tm_min = nMin;
    tm.tm_sec = nSec;
    // A negative flag lets mktime work out whether daylight time applies. Zero and positive values
    // force standard or daylight time.
    tm.tm_isdst = nDST < 0 ? -1 : (nDST > 0 ? 1 : 0);
    // mktime reads the fields as local time. It answers -1 on failure, which the next test covers
    // along with times before 1970.
    const std::time_t t = mktime(&tm);
    m_time = (t < 0 || t > kMaxTime) ? -1 : static_cast<__time64_t>(t);
}

// The date packs 7 bits of years since 1980, 4 of month and 5 of day; the time packs 5 bits of
// hours, 6 of minutes and 5 of two-second units. Date 0x5A21 gives 45, 1 and 1, which is 1 January
// 2025.
CTime::CTime(WORD wDosDate, WORD wDosTime, int nDST) noexcept
    : CTime((wDosDate >> 9) + 1980, (wDosDate >> 5) & 0x0F, wDosDate & 0x1F, wDosTime >> 11,
            (wDosTime >> 5) & 0x3F, (wDosTime & 0x1F) * 2, nDST)
{}

CTime::CTime(const SYSTEMTIME& st, int nDST) noexcept
{
    // Such a year gives 0 here, while the constructor called below would give -1.
    if (st.wYear < 1900)
        m_time = 0;
    else
        *this = CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST);
}

CTime::CTime(const FILETIME& ft, int nDST) noexcept
{
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    if (ticks < kFileTimeEpoch) {
        // Such a time becomes a year before 1970; Windows answers 0 before 1900, else -1.
        constexpr std::uint64_t kTicksTo1900 = 94354848000000000ULL;
        m_time = ticks < kTicksTo1900 ? 0 : -1;
        return;
    }
    const std::uint64_t seconds = (ticks - kFileTimeEpoch) / 10000000;
    if (seconds > static_cast<std::uint64_t>(kMaxTime)) {
        m_time = -1;
        return;
    }
    m_time = static_cast<__time64_t>(seconds);
    if (nDST >= 0) {
        // An explicit daylight flag reinterprets the local wall-clock time, as mktime does.
        struct tm tm;
        // The local fields go back through the calendar constructor with the given flag, which can
        // move the time when the flag differs from the one in force. With a negative nDST the
        // seconds stay as computed.
        if (ToTm(m_time, true, tm))
            *this = CTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                          tm.tm_sec, nDST);
    }
}

struct tm* CTime::GetGmtTm(struct tm* ptm) const noexcept
{
    struct tm* pResult = ptm ? ptm : &t_tmBuffer;
    return ToTm(m_time, false, *pResult) ? pResult : nullptr;
}

struct tm* CTime::GetLocalTm(struct tm* ptm) const noexcept
{
    struct tm* pResult = ptm ? ptm : &t_tmBuffer;
    return ToTm(m_time, true, *pResult) ? pResult : nullptr;
}

bool CTime::GetAsSystemTime(SYSTEMTIME& st) const noexcept
{
    // The fields are in local time, and st is left untouched on failure.
    struct tm tm;
    if (!ToTm(m_time, true, tm))
        return false;
    st.wYear = static_cast<WORD>(tm.tm_year + 1900);
    st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
    st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    st.wDay = static_cast<WORD>(tm.tm_mday);
    st.wHour = static_cast<WORD>(tm.tm_hour);
    st.wMinute = static_cast<WORD>(tm.tm_min);
    st.wSecond = static_cast<WORD>(tm.tm_sec);
    st.wMilliseconds = 0;
    return true;
}

int CTime::GetYear() const noexcept
{
    struct tm tm;
    // Zero means that the time is invalid. It cannot be mistaken for a real year, month or day,
    // but for the hour, minute and second getters it is also an ordinary value.
    return ToTm(m_time, true, tm) ? tm.tm_year + 1900 : 0;
}

int CTime::GetMonth() const noexcept
{
    struct tm tm;
    return ToTm(m_time, true, tm) ? tm.tm_mon + 1 : 0;
}

int CTime::GetDay() const noexcept
{
    struct tm tm;
    return ToTm(m_time, true, tm) ? tm.tm_mday : 0;
}

int CTime::GetHour() const noexcept
{
    struct tm tm;
    return ToTm(m_time, true, tm) ? tm.tm_hour : 0;
}

int CTime::GetMinute() const noexcept
{
    struct tm tm;
    return ToTm(m_time, true, tm) ? tm.tm_min : 0;
}

int CTime::GetSecond() const noexcept
{
    struct tm tm;
    return ToTm(m_time, true, tm) ? tm.tm_sec : 0;
}

int CTime::GetDayOfWeek() const noexcept
{
    struct tm tm;
    // tm_wday counts from 0 for Sunday, so adding 1 gives 1 to 7 and leaves 0 for an invalid time.
    // GetAsSystemTime keeps the count from 0, as SYSTEMTIME uses it.
    return ToTm(m_time, true, tm) ? tm.tm_wday + 1 : 0;
}

CString CTime::Format(LPCTSTR pszFormat) const
{
    struct tm tm;
    if (!ToTm(m_time, true, tm))
        return CString();
    return platform::FormatTm(pszFormat, tm);
}

CString CTime::FormatGmt(LPCTSTR pszFormat) const
{
    struct tm tm;
    if (!ToTm(m_time, false, tm))
        return CString();
    return platform::FormatTm(pszFormat, tm);
}

CString CTime::Format(UINT nFormatID) const
{
    CString format;
    // A string resource that cannot be loaded gives an empty result.
    return format.LoadString(nFormatID) ? Format(format.GetString()) : CString();
}

CString CTime::FormatGmt(UINT nFormatID) const
{
    CString format;
    return format.LoadString(nFormatID) ? FormatGmt(format.GetString()) : CString();
}
