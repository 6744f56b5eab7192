/*
 * Answers the Windows locale calls from a built-in table of four locales: US English, German,
 * French and invariant. Callers' ids are resolved by FindLocale; the A functions then check their
 * arguments, build the whole result as a string and hand it over through CopyOut or an equal size
 * check. Dates and times are driven by picture strings, numbers and currency work on decimal text,
 * and comparison and case mapping work on decoded UTF-8. Shared state is the user override map,
 * guarded by its mutex; the thread locale is kept per thread.
 */
#include "LocaleSeam.h"

#include <errhandlingapi.h>
#include <sysinfoapi.h>
#include <winnls.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The sort part of these ids is zero, so each equals its own language id. FindLocale and
// IsValidLocale rely on that when they compare an lcid with a LANGID.
constexpr LCID kEnglishUS = 0x0409;
constexpr LCID kGerman = 0x0407;
constexpr LCID kFrench = 0x040C;
constexpr LCID kInvariant = 0x007F;

// One answer of GetLocaleInfoA. Numeric settings are kept as text too, and are converted only when
// LOCALE_RETURN_NUMBER asks for it.
struct LocaleValue
{
    LCTYPE type;
    const char* text;
};

// Everything known about one locale, in UTF-8. Names of days and months sit in arrays so that they
// can be indexed by a date; the remaining settings are searched by type in values.
struct LocaleData
{
    LCID lcid;
    const char* era;
    std::array<const char*, 7> days; // Monday first, as LOCALE_SDAYNAME1 is Monday
    std::array<const char*, 7> abbrevDays;
    // Index 0 is January. The thirteenth slot answers LOCALE_SMONTHNAME13, which Windows has for
    // calendars with thirteen months.
    std::array<const char*, 13> months;
    std::array<const char*, 13> abbrevMonths;
    std::vector<LocaleValue> values;
};

const std::array<const char*, 7> kEnglishDays = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                 "Friday", "Saturday", "Sunday"};
const std::array<const char*, 7> kEnglishAbbrevDays = {"Mon", "Tue", "Wed", "Thu",
                                                       "Fri", "Sat", "Sun"};
const std::array<const char*, 13> kEnglishMonths = {
    "January", "February",  "March",   "April",    "May",      "June", "July",
    "August",  "September", "October", "November", "December", ""};
const std::array<const char*, 13> kEnglishAbbrevMonths = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec", ""};

// A small table: the user's locale and the languages our language libraries ship, so a
// language switch has real names and formats to show.
const std::vector<LocaleData>& Locales()
{
    // Built once on first use and never changed, so the pointers that FindLocale returns stay
    // valid and can be read without a lock. Accented letters are written as UTF-8 byte escapes. A
    // literal is split where the next letter is itself a hex digit, as in "d\xC3\xA9" "cembre";
    // otherwise the c would be read as part of the escape.
    static const std::vector<LocaleData> locales = {
        {kEnglishUS,
         "A.D.",
         kEnglishDays,
         kEnglishAbbrevDays,
         kEnglishMonths,
         kEnglishAbbrevMonths,
         {{LOCALE_ILANGUAGE, "0409"},
          {LOCALE_SLANGUAGE, "English (United States)"},
          {LOCALE_SENGLANGUAGE, "English"},
          {LOCALE_SABBREVLANGNAME, "ENU"},
          {LOCALE_SNATIVELANGNAME, "English"},
          {LOCALE_ICOUNTRY, "1"},
          {LOCALE_SCOUNTRY, "United States"},
          {LOCALE_SENGCOUNTRY, "United States"},
          {LOCALE_SABBREVCTRYNAME, "USA"},
          {LOCALE_SNATIVECTRYNAME, "United States"},
          {LOCALE_IDEFAULTLANGUAGE, "0409"},
          {LOCALE_IDEFAULTCOUNTRY, "1"},
          {LOCALE_IDEFAULTCODEPAGE, "437"},
          {LOCALE_IDEFAULTANSICODEPAGE, "1252"},
          {LOCALE_IDEFAULTMACCODEPAGE, "10000"},
          {LOCALE_SLIST, ","},
          {LOCALE_IMEASURE, "1"},
          {LOCALE_SDECIMAL, "."},
          {LOCALE_STHOUSAND, ","},
          {LOCALE_SGROUPING, "3;0"},
          {LOCALE_IDIGITS, "2"},
          {LOCALE_ILZERO, "1"},
          {LOCALE_INEGNUMBER, "1"},
          {LOCALE_SNATIVEDIGITS, "0123456789"},
          {LOCALE_SCURRENCY, "$"},
          {LOCALE_SINTLSYMBOL, "USD"},
          {LOCALE_SMONDECIMALSEP, "."},
          {LOCALE_SMONTHOUSANDSEP, ","},
          {LOCALE_SMONGROUPING, "3;0"},
          {LOCALE_ICURRDIGITS, "2"},
          {LOCALE_IINTLCURRDIGITS, "2"},
          {LOCALE_ICURRENCY, "0"},
          {LOCALE_INEGCURR, "0"},
          {LOCALE_SDATE, "/"},
          {LOCALE_STIME, ":"},
          {LOCALE_SSHORTDATE, "M/d/yyyy"},
          {LOCALE_SLONGDATE, "dddd, MMMM d, yyyy"},
          {LOCALE_STIMEFORMAT, "h:mm:ss tt"},
          {LOCALE_SYEARMONTH, "MMMM, yyyy"},
          {LOCALE_IDATE, "0"},
          {LOCALE_ILDATE, "0"},
          {LOCALE_ITIME, "0"},
          {LOCALE_ITIMEMARKPOSN, "0"},
          {LOCALE_ICENTURY, "1"},
          {LOCALE_ITLZERO, "0"},
          {LOCALE_IDAYLZERO, "0"},
          {LOCALE_IMONLZERO, "0"},
          {LOCALE_S1159, "AM"},
          {LOCALE_S2359, "PM"},
          {LOCALE_ICALENDARTYPE, "1"},
          {LOCALE_IFIRSTDAYOFWEEK, "6"},
          {LOCALE_IFIRSTWEEKOFYEAR, "0"},
          {LOCALE_SPOSITIVESIGN, ""},
          {LOCALE_SNEGATIVESIGN, "-"},
          {LOCALE_SISO639LANGNAME, "en"},
          {LOCALE_SISO3166CTRYNAME, "US"},
          {LOCALE_SNAME, "en-US"}}},
        {kGerman,
         "n. Chr.",
         {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"},
         {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"},
         {"Januar", "Februar", "M\xC3\xA4rz", "April", "Mai", "Juni", "Juli", "August", "September",
          "Oktober", "November", "Dezember", ""},
         {"Jan", "Feb", "M\xC3\xA4r", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez",
          ""},
         {{LOCALE_ILANGUAGE, "0407"},
          {LOCALE_SLANGUAGE, "German (Germany)"},
          {LOCALE_SENGLANGUAGE, "German"},
          {LOCALE_SABBREVLANGNAME, "DEU"},
          {LOCALE_SNATIVELANGNAME, "Deutsch"},
          {LOCALE_ICOUNTRY, "49"},
          {LOCALE_SCOUNTRY, "Germany"},
          {LOCALE_SENGCOUNTRY, "Germany"},
          {LOCALE_SABBREVCTRYNAME, "DEU"},
          {LOCALE_SNATIVECTRYNAME, "Deutschland"},
          {LOCALE_IDEFAULTLANGUAGE, "0407"},
          {LOCALE_IDEFAULTCOUNTRY, "49"},
          {LOCALE_IDEFAULTCODEPAGE, "850"},
          {LOCALE_IDEFAULTANSICODEPAGE, "1252"},
          {LOCALE_IDEFAULTMACCODEPAGE, "10000"},
          {LOCALE_SLIST, ";"},
          {LOCALE_IMEASURE, "0"},
          {LOCALE_SDECIMAL, ","},
          {LOCALE_STHOUSAND, "."},
          {LOCALE_SGROUPING, "3;0"},
          {LOCALE_IDIGITS, "2"},
          {LOCALE_ILZERO, "1"},
          {LOCALE_INEGNUMBER, "1"},
          {LOCALE_SNATIVEDIGITS, "0123456789"},
          {LOCALE_SCURRENCY, "\xE2\x82\xAC"},
          {LOCALE_SINTLSYMBOL, "EUR"},
          {LOCALE_SMONDECIMALSEP, ","},
          {LOCALE_SMONTHOUSANDSEP, "."},
          {LOCALE_SMONGROUPING, "3;0"},
          {LOCALE_ICURRDIGITS, "2"},
          {LOCALE_IINTLCURRDIGITS, "2"},
          {LOCALE_ICURRENCY, "3"},
          {LOCALE_INEGCURR, "8"},
          {LOCALE_SDATE, "."},
          {LOCALE_STIME, ":"},
          {LOCALE_SSHORTDATE, "dd.MM.yyyy"},
          {LOCALE_SLONGDATE, "dddd, d. MMMM yyyy"},
          {LOCALE_STIMEFORMAT, "HH:mm:ss"},
          {LOCALE_SYEARMONTH, "MMMM yyyy"},
          {LOCALE_IDATE, "1"},
          {LOCALE_ILDATE, "1"},
          {LOCALE_ITIME, "1"},
          {LOCALE_ITIMEMARKPOSN, "0"},
          {LOCALE_ICENTURY, "1"},
          {LOCALE_ITLZERO, "1"},
          {LOCALE_IDAYLZERO, "1"},
          {LOCALE_IMONLZERO, "1"},
          {LOCALE_S1159, ""},
          {LOCALE_S2359, ""},
          {LOCALE_ICALENDARTYPE, "1"},
          {LOCALE_IFIRSTDAYOFWEEK, "0"},
          {LOCALE_IFIRSTWEEKOFYEAR, "2"},
          {LOCALE_SPOSITIVESIGN, ""},
          {LOCALE_SNEGATIVESIGN, "-"},
          {LOCALE_SISO639LANGNAME, "de"},
          {LOCALE_SISO3166CTRYNAME, "DE"},
          {LOCALE_SNAME, "de-DE"}}},
        {kFrench,
         "ap. J.-C.",
         {"lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi", "dimanche"},
         {"lun.", "mar.", "mer.", "jeu.", "ven.", "sam.", "dim."},
         {"janvier", "f\xC3\xA9vrier", "mars", "avril", "mai", "juin", "juillet", "ao\xC3\xBBt",
          "septembre", "octobre", "novembre",
          "d\xC3\xA9"
          "cembre",
          ""},
         {"janv.", "f\xC3\xA9vr.", "mars", "avr.", "mai", "juin", "juil.", "ao\xC3\xBBt", "sept.",
          "oct.", "nov.",
          "d\xC3\xA9"
          "c.",
          ""},
         {{LOCALE_ILANGUAGE, "040c"},
          {LOCALE_SLANGUAGE, "French (France)"},
          {LOCALE_SENGLANGUAGE, "French"},
          {LOCALE_SABBREVLANGNAME, "FRA"},
          {LOCALE_SNATIVELANGNAME, "fran\xC3\xA7"
                                   "ais"},
          {LOCALE_ICOUNTRY, "33"},
          {LOCALE_SCOUNTRY, "France"},
          {LOCALE_SENGCOUNTRY, "France"},
          {LOCALE_SABBREVCTRYNAME, "FRA"},
          {LOCALE_SNATIVECTRYNAME, "France"},
          {LOCALE_IDEFAULTLANGUAGE, "040c"},
          {LOCALE_IDEFAULTCOUNTRY, "33"},
          {LOCALE_IDEFAULTCODEPAGE, "850"},
          {LOCALE_IDEFAULTANSICODEPAGE, "1252"},
          {LOCALE_IDEFAULTMACCODEPAGE, "10000"},
          {LOCALE_SLIST, ";"},
          {LOCALE_IMEASURE, "0"},
          {LOCALE_SDECIMAL, ","},
          {LOCALE_STHOUSAND, "\xC2\xA0"},
          {LOCALE_SGROUPING, "3;0"},
          {LOCALE_IDIGITS, "2"},
          {LOCALE_ILZERO, "1"},
          {LOCALE_INEGNUMBER, "1"},
          {LOCALE_SNATIVEDIGITS, "0123456789"},
          {LOCALE_SCURRENCY, "\xE2\x82\xAC"},
          {LOCALE_SINTLSYMBOL, "EUR"},
          {LOCALE_SMONDECIMALSEP, ","},
          {LOCALE_SMONTHOUSANDSEP, "\xC2\xA0"},
          {LOCALE_SMONGROUPING, "3;0"},
          {LOCALE_ICURRDIGITS, "2"},
          {LOCALE_IINTLCURRDIGITS, "2"},
          {LOCALE_ICURRENCY, "3"},
          {LOCALE_INEGCURR, "8"},
          {LOCALE_SDATE, "/"},
          {LOCALE_STIME, ":"},
          {LOCALE_SSHORTDATE, "dd/MM/yyyy"},
          {LOCALE_SLONGDATE, "dddd d MMMM yyyy"},
          {LOCALE_STIMEFORMAT, "HH:mm:ss"},
          {LOCALE_SYEARMONTH, "MMMM yyyy"},
          {LOCALE_IDATE, "1"},
          {LOCALE_ILDATE, "1"},
          {LOCALE_ITIME, "1"},
          {LOCALE_ITIMEMARKPOSN, "0"},
          {LOCALE_ICENTURY, "1"},
          {LOCALE_ITLZERO, "1"},
          {LOCALE_IDAYLZERO, "1"},
          {LOCALE_IMONLZERO, "1"},
          {LOCALE_S1159, ""},
          {LOCALE_S2359, ""},
          {LOCALE_ICALENDARTYPE, "1"},
          {LOCALE_IFIRSTDAYOFWEEK, "0"},
          {LOCALE_IFIRSTWEEKOFYEAR, "2"},
          {LOCALE_SPOSITIVESIGN, ""},
          {LOCALE_SNEGATIVESIGN, "-"},
          {LOCALE_SISO639LANGNAME, "fr"},
          {LOCALE_SISO3166CTRYNAME, "FR"},
          {LOCALE_SNAME, "fr-FR"}}},
        {kInvariant,
         "A.D.",
         kEnglishDays,
         kEnglishAbbrevDays,
         kEnglishMonths,
         kEnglishAbbrevMonths,
         {{LOCALE_ILANGUAGE, "007f"},
          {LOCALE_SLANGUAGE, "Invariant Language (Invariant Country)"},
          {LOCALE_SENGLANGUAGE, "Invariant Language"},
          {LOCALE_SABBREVLANGNAME, "IVL"},
          {LOCALE_SNATIVELANGNAME, "Invariant Language"},
          {LOCALE_ICOUNTRY, "1"},
          {LOCALE_SCOUNTRY, "Invariant Country"},
          {LOCALE_SENGCOUNTRY, "Invariant Country"},
          {LOCALE_SABBREVCTRYNAME, "IVC"},
          {LOCALE_SNATIVECTRYNAME, "Invariant Country"},
          {LOCALE_IDEFAULTLANGUAGE, "0409"},
          {LOCALE_IDEFAULTCOUNTRY, "1"},
          {LOCALE_IDEFAULTCODEPAGE, "437"},
          {LOCALE_IDEFAULTANSICODEPAGE, "1252"},
          {LOCALE_IDEFAULTMACCODEPAGE, "10000"},
          {LOCALE_SLIST, ","},
          {LOCALE_IMEASURE, "0"},
          {LOCALE_SDECIMAL, "."},
          {LOCALE_STHOUSAND, ","},
          {LOCALE_SGROUPING, "3;0"},
          {LOCALE_IDIGITS, "2"},
          {LOCALE_ILZERO, "1"},
          {LOCALE_INEGNUMBER, "1"},
          {LOCALE_SNATIVEDIGITS, "0123456789"},
          {LOCALE_SCURRENCY, "\xC2\xA4"},
          {LOCALE_SINTLSYMBOL, "XDR"},
          {LOCALE_SMONDECIMALSEP, "."},
          {LOCALE_SMONTHOUSANDSEP, ","},
          {LOCALE_SMONGROUPING, "3;0"},
          {LOCALE_ICURRDIGITS, "2"},
          {LOCALE_IINTLCURRDIGITS, "2"},
          {LOCALE_ICURRENCY, "0"},
          {LOCALE_INEGCURR, "0"},
          {LOCALE_SDATE, "/"},
          {LOCALE_STIME, ":"},
          {LOCALE_SSHORTDATE, "MM/dd/yyyy"},
          {LOCALE_SLONGDATE, "dddd, dd MMMM yyyy"},
          {LOCALE_STIMEFORMAT, "HH:mm:ss"},
          {LOCALE_SYEARMONTH, "yyyy MMMM"},
          {LOCALE_IDATE, "0"},
          {LOCALE_ILDATE, "1"},
          {LOCALE_ITIME, "1"},
          {LOCALE_ITIMEMARKPOSN, "0"},
          {LOCALE_ICENTURY, "1"},
          {LOCALE_ITLZERO, "1"},
          {LOCALE_IDAYLZERO, "1"},
          {LOCALE_IMONLZERO, "1"},
          {LOCALE_S1159, "AM"},
          {LOCALE_S2359, "PM"},
          {LOCALE_ICALENDARTYPE, "1"},
          {LOCALE_IFIRSTDAYOFWEEK, "0"},
          {LOCALE_IFIRSTWEEKOFYEAR, "0"},
          {LOCALE_SPOSITIVESIGN, "+"},
          {LOCALE_SNEGATIVESIGN, "-"},
          {LOCALE_SISO639LANGNAME, "iv"},
          {LOCALE_SISO3166CTRYNAME, "IV"},
          {LOCALE_SNAME, ""}}},
    };
    return locales;
}

// Zero means that the thread has chosen no locale, and GetThreadLocale then answers with the
// user's default.
thread_local LCID t_threadLocale = 0;

// Resolves an id in three steps: the default ids and zero become US English, then an exact match
// is sought, then a bare language is widened to its main country. The sort part of the id is
// ignored. Returns null for a locale that is not in the table.
const LocaleData* FindLocale(LCID lcid)
{
    LANGID lang = LANGIDFROMLCID(lcid);
    if (lang == LANG_USER_DEFAULT || lang == LANG_SYSTEM_DEFAULT || lang == 0)
        lang = static_cast<LANGID>(kEnglishUS);
    for (const LocaleData& data : Locales())
        if (data.lcid == lang)
            return &data;
    // A language without its country names the language's main locale.
    if (SUBLANGID(lang) == SUBLANG_NEUTRAL) {
        // The German language alone, 0x0007, becomes 0x0407 and is found. Austrian German, 0x0C07,
        // names a country of its own and never gets here, so it stays unknown. The invariant
        // locale also has a neutral sublanguage but was matched exactly above.
        const LANGID main = MAKELANGID(PRIMARYLANGID(lang), SUBLANG_DEFAULT);
        for (const LocaleData& data : Locales())
            if (data.lcid == main)
                return &data;
    }
    return nullptr;
}

// The user's own values (the desktop's regional settings), over those of the user's locale.
std::map<LCTYPE, std::string>& UserOverrides()
{
    // Made on first use, so a call during static initialisation finds it ready. Hold
    // UserOverrideMutex for each access, reads included.
    static std::map<LCTYPE, std::string> overrides;
    return overrides;
}

std::mutex& UserOverrideMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Sets the last error for the caller, so the public functions can return their failure value at
// once.
const LocaleData* FindLocaleOrFail(LCID lcid)
{
    const LocaleData* data = FindLocale(lcid);
    if (!data)
        SetLastError(ERROR_INVALID_PARAMETER);
    return data;
}

// Returns text owned by the table, or null for a type it does not have. Day and month types are
// consecutive numbers, so the distance from the first is the index: LOCALE_SDAYNAME3 gives index
// 2, "Wednesday" in English.
const char* LookUp(const LocaleData& data, LCTYPE type)
{
    if (type >= LOCALE_SDAYNAME1 && type <= LOCALE_SDAYNAME7)
        return data.days[type - LOCALE_SDAYNAME1];
    if (type >= LOCALE_SABBREVDAYNAME1 && type <= LOCALE_SABBREVDAYNAME7)
        return data.abbrevDays[type - LOCALE_SABBREVDAYNAME1];
    if (type >= LOCALE_SMONTHNAME1 && type <= LOCALE_SMONTHNAME12)
        return data.months[type - LOCALE_SMONTHNAME1];
    // The constant for the thirteenth month does not follow the one for the twelfth, so the range
    // above cannot cover it.
    if (type == LOCALE_SMONTHNAME13)
        return data.months[12];
    if (type >= LOCALE_SABBREVMONTHNAME1 && type <= LOCALE_SABBREVMONTHNAME12)
        return data.abbrevMonths[type - LOCALE_SABBREVMONTHNAME1];
    if (type == LOCALE_SABBREVMONTHNAME13)
        return data.abbrevMonths[12];
    for (const LocaleValue& value : data.values)
        if (value.type == type)
            return value.text;
    return nullptr;
}

// Shares its name with the struct above and hides it from here on; code below that needs the type
// must write "struct LocaleValue". An unknown type gives empty text rather than null, so the
// formatters need no check.
std::string LocaleValue(const LocaleData& data, LCTYPE type)
{
    const char* text = LookUp(data, type);
    return text ? text : "";
}

// Follows the Windows convention for returned text: the count includes the terminating zero, and 0
// means failure. "5/4/2024" needs 9. Text that does not fit is not cut; the buffer is left alone.
int CopyOut(const std::string& text, LPSTR buffer, int cch)
{
    const int needed = static_cast<int>(text.size()) + 1;
    // Asking for the size comes before the buffer check, as callers pass a null buffer with it.
    if (cch == 0)
        return needed;
    if (cch < 0 || !buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (cch < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, text.c_str(), static_cast<size_t>(needed));
    return needed;
}

// 2000 is a leap year through the last test, 1900 is not, and 2024 passes the first.
bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, since it indexes the array unchecked.
int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool IsValidDate(const SYSTEMTIME& st)
{
    // The order matters: the month is proven to be in range before DaysInMonth uses it as an
    // index. The years are those Windows allows in a SYSTEMTIME.
    return st.wYear >= 1601 && st.wYear <= 30827 && st.wMonth >= 1 && st.wMonth <= 12
           && st.wDay >= 1 && st.wDay <= DaysInMonth(st.wYear, st.wMonth);
}

bool IsValidTime(const SYSTEMTIME& st)
{
    return st.wHour < 24 && st.wMinute < 60 && st.wSecond < 60 && st.wMilliseconds < 1000;
}

// 0 = Sunday, as SYSTEMTIME counts; the caller's wDayOfWeek is not trusted.
int DayOfWeek(int year, int month, int day)
{
    // One offset per month for the days that the months before it add, modulo 7. For 15 March 2024
    // the sum is 2024 + 506 - 20 + 5 + 2 + 15 = 2532, and 2532 % 7 = 5, a Friday.
    static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count with the year before, so a leap day comes at the end of the
    // counted year and does not shift them.
    if (month < 3)
        --year;
    return (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
}

// The width is a minimum, filled with zeros: 5 gives "05" at width 2, while 12 at width 1 still
// gives "12".
std::string Number(int value, int width)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%0*d", width, value);
    return text;
}

// Walks a picture string: quoted text is copied, runs of a picture letter are handed to the
// element callback with their length, everything else is copied.
template <typename Element>
void WalkPicture(std::string_view picture, std::string_view letters, std::string& out,
                 Element element)
{
    // The index is moved in each branch and not in the loop header, because a quoted part or a run
    // consumes several characters at once.
    for (size_t i = 0; i < picture.size();) {
        const char c = picture[i];
        if (c == '\'') {
            ++i;
            while (i < picture.size()) {
                if (picture[i] == '\'') {
                    // Inside quotes a doubled quote stands for one: 'o''clock' gives o'clock. A
                    // quoted part with no closing quote runs to the end of the picture.
                    if (i + 1 < picture.size() && picture[i + 1] == '\'') {
                        out += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += picture[i++];
            }
        } else if (letters.find(c) != std::string_view::npos) {
            size_t run = 1;
            // Run length decides the form, so "dddd" must reach the callback as one element of 4,
            // not as four of 1.
            while (i + run < picture.size() && picture[i + run] == c)
                ++run;
            element(c, static_cast<int>(run));
            i += run;
        } else {
            out += c;
            ++i;
        }
    }
}

// Expects a date that has passed IsValidDate or comes from the system clock, as month and weekday
// index the name arrays. The weekday is worked out from the date itself.
std::string FormatDate(const LocaleData& data, const SYSTEMTIME& st, std::string_view picture)
{
    const int dayOfWeek = DayOfWeek(st.wYear, st.wMonth, st.wDay);
    // Turns Sunday-first numbers into the table's Monday-first index: Sunday 0 becomes 6, Monday 1
    // becomes 0.
    const int mondayFirst = (dayOfWeek + 6) % 7;
    std::string out;
    WalkPicture(picture, "dMyg", out, [&](char c, int run) {
        switch (c) {
        case 'd':
            // One or two letters give the number, three the short name, and four or more the full
            // name. Months follow the same rule.
            if (run <= 2)
                out += Number(st.wDay, run);
            else
                out += run == 3 ? data.abbrevDays[mondayFirst] : data.days[mondayFirst];
            break;
        case 'M':
            if (run <= 2)
                out += Number(st.wMonth, run);
            else
                out += run == 3 ? data.abbrevMonths[st.wMonth - 1] : data.months[st.wMonth - 1];
            break;
        case 'y':
            // The year 2005 gives "5" for y, "05" for yy, and "2005" for three letters or more.
            if (run == 1)
                out += Number(st.wYear % 100, 1);
            else if (run == 2)
                out += Number(st.wYear % 100, 2);
            else
                out += Number(st.wYear, 1);
            break;
        // Only 'g' is left here, and it gives the era whatever its run length.
        default:
            out += data.era;
            break;
        }
    });
    return out;
}

// Uses only the clock fields of st, so the date part may hold anything. The flags remove or change
// elements of the picture, whether it comes from the caller or from the locale.
std::string FormatTime(const LocaleData& data, const SYSTEMTIME& st, std::string_view picture,
                       DWORD flags)
{
    const std::string marker = LocaleValue(data, st.wHour < 12 ? LOCALE_S1159 : LOCALE_S2359);
    std::string out;
    // Length of the output just after the last element that was kept. Whatever lies beyond it is
    // separator text, which a dropped element takes along.
    size_t afterLastElement = 0;
    WalkPicture(picture, "hHmst", out, [&](char c, int run) {
        const int width = run >= 2 ? 2 : 1;
        const bool dropped = ((c == 'm' || c == 's') && (flags & TIME_NOMINUTESORSECONDS))
                             || (c == 's' && (flags & TIME_NOSECONDS))
                             || (c == 't' && (flags & TIME_NOTIMEMARKER));
        if (dropped) {
            // The separator before a dropped element goes with it: "h:mm:ss tt" → "h:mm tt".
            out.resize(afterLastElement);
            return;
        }
        switch (c) {
        case 'h':
            if (flags & TIME_FORCE24HOURFORMAT)
                out += Number(st.wHour, width);
            else
                out += Number(st.wHour % 12 == 0 ? 12 : st.wHour % 12, width);
            break;
        case 'H':
            out += Number(st.wHour, width);
            break;
        case 'm':
            out += Number(st.wMinute, width);
            break;
        case 's':
            out += Number(st.wSecond, width);
            break;
        default:
            // A single t takes the first byte of the marker, so "PM" gives "P".
            out += run == 1 ? marker.substr(0, 1) : marker;
            break;
        }
        // A dropped element returns before this point, so several drops in a row cut back to the
        // same place.
        afterLastElement = out.size();
    });
    return out;
}

struct Grouping
{
    std::vector<int> sizes; // from the decimal point leftwards
    // Tells whether the last size goes on for all remaining digits; if not, they stay together in
    // one block.
    bool repeatLast = false;
};

// NUMBERFMT's form: 3 → 123,456,789; 32 → 12,34,56,789; 320 → 1234,56,789; 0 → none.
Grouping GroupingFromNumber(UINT value)
{
    Grouping grouping;
    const std::string digits = std::to_string(value);
    for (char d : digits)
        grouping.sizes.push_back(d - '0');
    // In this form a final zero ends the grouping: 320 leaves sizes 3 and 2, each used once, while
    // 32 keeps repeating the 2. Zero alone leaves no sizes, so nothing is grouped.
    if (!grouping.sizes.empty() && grouping.sizes.back() == 0)
        grouping.sizes.pop_back();
    else
        grouping.repeatLast = true;
    return grouping;
}

// The locale's form: "3;0" repeats groups of three, "3" groups only the first three.
Grouping GroupingFromLocale(const std::string& text)
{
    Grouping grouping;
    std::vector<int> sizes;
    for (char c : text)
        if (c >= '0' && c <= '9')
            sizes.push_back(c - '0');
    // The final zero means the opposite here from what it means in GroupingFromNumber: it turns
    // repetition on. "3;2;0" gives sizes 3 and 2 with the 2 repeated.
    if (!sizes.empty() && sizes.back() == 0) {
        sizes.pop_back();
        grouping.repeatLast = true;
    }
    grouping.sizes = sizes;
    return grouping;
}

// Cuts groups off the right end, then joins them in reverse order. "1234567" with a repeated 3
// yields 567, 234 and 1, and comes out as 1,234,567.
std::string Group(const std::string& digits, const Grouping& grouping, const std::string& sep)
{
    std::vector<std::string> parts;
    size_t end = digits.size();
    size_t index = 0;
    while (end > 0) {
        int size = 0;
        if (index < grouping.sizes.size())
            size = grouping.sizes[index];
        else if (grouping.repeatLast && !grouping.sizes.empty())
            size = grouping.sizes.back();
        // No size left, or a group that would take all that remains: the rest goes out whole.
        // Using >= keeps "123" from getting a separator in front.
        if (size <= 0 || static_cast<size_t>(size) >= end) {
            parts.push_back(digits.substr(0, end));
            break;
        }
        parts.push_back(digits.substr(end - static_cast<size_t>(size), static_cast<size_t>(size)));
        end -= static_cast<size_t>(size);
        ++index;
    }
    std::string out;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (!out.empty())
            out += sep;
        out += *it;
    }
    return out;
}

// The digits stay text all the way, so long amounts lose no precision and never overflow.
struct ParsedNumber
{
    bool negative = false;
    std::string integer;
    std::string fraction;
};

// Takes an optional leading minus, digits and at most one point; spaces, a plus sign or thousands
// separators make it fail. Digits are appended, so number must arrive empty. "-.5" gives a
// negative number with no integer digits and "5" as its fraction.
bool ParseNumber(LPCSTR value, ParsedNumber& number)
{
    if (!value)
        return false;
    std::string_view text(value);
    if (!text.empty() && text[0] == '-') {
        number.negative = true;
        text.remove_prefix(1);
    }
    bool point = false;
    for (char c : text) {
        if (c == '.' && !point)
            point = true;
        else if (c >= '0' && c <= '9')
            (point ? number.fraction : number.integer) += c;
        else
            return false;
    }
    // A lone "-", a lone "." and empty text contain no digit and are refused.
    return !number.integer.empty() || !number.fraction.empty();
}

// The settings that number and currency output share, taken by ReadNumberFormat from the caller's
// structure or from the locale.
struct NumberStyle
{
    UINT digits;
    bool leadingZero;
    Grouping grouping;
    std::string decimalSep;
    std::string thousandSep;
};

// The absolute value rounded half away from zero and grouped; isZero tells whether the
// shown value is zero, which then takes no sign.
std::string FormatAbsolute(ParsedNumber number, const NumberStyle& style, bool& isZero)
{
    std::string integer = number.integer;
    std::string fraction = number.fraction;
    if (fraction.size() > style.digits) {
        // The first dropped digit alone decides: 5 or more rounds up. The sign plays no part here,
        // so -2.5 moves away from zero just as 2.5 does.
        const bool roundUp = fraction[style.digits] >= '5';
        fraction.resize(style.digits);
        if (roundUp) {
            // Rounding runs over both parts as one number, so a carry can cross the point. 9.996
            // at two digits makes "999", which turns to "000" and then "1000", split again into 10
            // and 00.
            std::string all = integer + fraction;
            int i = static_cast<int>(all.size()) - 1;
            for (; i >= 0; --i) {
                if (all[static_cast<size_t>(i)] == '9') {
                    all[static_cast<size_t>(i)] = '0';
                } else {
                    ++all[static_cast<size_t>(i)];
                    break;
                }
            }
            // Every digit was a 9, or there was none, so the carry needs a new place in front.
            // With no decimals wanted, ".9" becomes "1" this way.
            if (i < 0)
                all.insert(all.begin(), '1');
            // The fraction keeps its length, so the split is counted from the right and an added
            // digit goes to the integer part.
            integer = all.substr(0, all.size() - fraction.size());
            fraction = all.substr(all.size() - fraction.size());
        }
    }
    // Pads a short fraction: "5" at two digits becomes "50".
    fraction.resize(style.digits, '0');
    // Leading zeros must go before grouping, or "0001234" would get separators among its zeros.
    const size_t firstDigit = integer.find_first_not_of('0');
    integer = firstDigit == std::string::npos ? "" : integer.substr(firstDigit);
    // Tested after rounding, since that can make a number zero: -0.001 at two digits is shown as
    // 0.00 without a sign.
    isZero = integer.empty() && fraction.find_first_not_of('0') == std::string::npos;

    std::string out;
    if (integer.empty()) {
        // Without a leading zero 0.5 is shown as ".50". When there are no decimals either, the
        // zero is written anyway, so the result is not blank.
        if (style.leadingZero || fraction.empty())
            out = "0";
    } else {
        out = Group(integer, style.grouping, style.thousandSep);
    }
    if (!fraction.empty())
        out += style.decimalSep + fraction;
    return out;
}

// Fills style from the caller's format if there is one, else from the locale. The currency flag
// picks the money settings and matters only for the locale. Returns false, with no error code set,
// when the caller's format is out of range; style is then unchanged.
bool ReadNumberFormat(const LocaleData& data, const NUMBERFMTA* format, bool currency,
                      NumberStyle& style)
{
    if (format) {
        if (format->NumDigits > 9 || format->LeadingZero > 1 || !format->lpDecimalSep
            || !format->lpThousandSep)
            return false;
        style.digits = format->NumDigits;
        style.leadingZero = format->LeadingZero != 0;
        style.grouping = GroupingFromNumber(format->Grouping);
        style.decimalSep = format->lpDecimalSep;
        style.thousandSep = format->lpThousandSep;
        return true;
    }
    // The "0" in front keeps std::stoi from throwing on an empty setting, and does not change a
    // number: "02" is 2.
    style.digits = static_cast<UINT>(
        std::stoi("0" + LocaleValue(data, currency ? LOCALE_ICURRDIGITS : LOCALE_IDIGITS)));
    style.leadingZero = LocaleValue(data, LOCALE_ILZERO) == "1";
    style.grouping =
        GroupingFromLocale(LocaleValue(data, currency ? LOCALE_SMONGROUPING : LOCALE_SGROUPING));
    style.decimalSep = LocaleValue(data, currency ? LOCALE_SMONDECIMALSEP : LOCALE_SDECIMAL);
    style.thousandSep = LocaleValue(data, currency ? LOCALE_SMONTHOUSANDSEP : LOCALE_STHOUSAND);
    return true;
}

// A format given by the caller leaves nothing for flags to select, so the two exclude each other.
// Without one, LOCALE_NOUSEROVERRIDE is the only flag accepted.
bool CheckFormatFlags(DWORD flags, const void* format)
{
    if ((format && flags) || (flags & ~static_cast<DWORD>(LOCALE_NOUSEROVERRIDE))) {
        SetLastError(ERROR_INVALID_FLAGS);
        return false;
    }
    return true;
}

// UTF-8 decoding that keeps stray bytes as they are, so mapping never damages text.
constexpr char32_t kRawByte = 0x110000;

std::u32string Decode(std::string_view text)
{
    // Each element is a code point, or kRawByte plus the value of a byte that could not be
    // decoded. The offset lies just above the last Unicode code point, 0x10FFFF, so Encode can
    // tell the two apart.
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The top bits of the first byte give the sequence length: 0xC3 starts two bytes. A
        // continuation byte in this place gives 0 and is treated as stray.
        int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        // Keeps only the payload bits of the first byte. For C3 A9 that is 3, and the next byte
        // makes it (3 << 6) | 0x29 = 0xE9, the letter é.
        char32_t cp = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
        // A sequence cut off by the end of the text is invalid, which also keeps the loop below
        // from reading past it.
        bool valid = length > 0 && i + static_cast<size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((c >> 6) != 2)
                valid = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!valid) {
            out += kRawByte + b;
            // Moves on by a single byte, so a good character right after a broken start is still
            // decoded.
            ++i;
        } else {
            out += cp;
            i += static_cast<size_t>(length);
        }
    }
    return out;
}

// Reverses Decode, with stray bytes written back unchanged. 0xE9 becomes 0xC0 | 3 and 0x80 | 0x29,
// that is C3 A9.
std::string Encode(const std::u32string& text)
{
    std::string out;
    for (char32_t cp : text) {
        // This test has to come first: raw bytes lie above all the other limits and would end up
        // in the four-byte branch.
        if (cp >= kRawByte)
            out += static_cast<char>(cp - kRawByte);
        else if (cp < 0x80)
            out += static_cast<char>(cp);
        else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// Case pairs of the Latin, Greek and Cyrillic letters that our languages use.
char32_t ToLower(char32_t c)
{
    // In these blocks the small letter lies 0x20 above the capital. 0xD7 is the multiplication
    // sign and 0x3A2 is unassigned, so both are left out.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        || (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) || (c >= 0x410 && c <= 0x42F))
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    // The capital ÿ lies outside Latin-1, far from its small letter, so the pair needs its own
    // rule both here and in ToUpper.
    if (c == 0x178)
        return 0xFF;
    // Here capitals are even and the small letter follows, so setting the low bit is enough: 0x100
    // becomes 0x101, and 0x101 stays.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return c | 1;
    // In these two ranges the pairs start on odd numbers, so the test is reversed: 0x139 becomes
    // 0x13A, while 0x13A stays.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) ? c + 1 : c;
    return c;
}

// Mirrors ToLower range by range, so a change to one needs the same change in the other.
// Characters without a single capital in these ranges, such as ß, come back unchanged.
char32_t ToUpper(char32_t c)
{
    // 0xF7 is the division sign. The final sigma 0x3C2 is skipped because 0x20 below it lies the
    // unassigned 0x3A2.
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        || (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) || (c >= 0x430 && c <= 0x44F))
        return c - 0x20;
    if (c >= 0x450 && c <= 0x45F)
        return c - 0x50;
    if (c == 0xFF)
        return 0x178;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return c & ~static_cast<char32_t>(1);
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) ? c : c - 1;
    return c;
}

// The base letter of an accented Latin-1 lower-case letter, so "é" sorts beside "e".
char32_t BaseLetter(char32_t c)
{
    // One base letter for each code from 0xE0 on: é is 0xE9, index 9, which gives 'e'. The space
    // stands at the division sign, 0xF7, which the test below excludes; it only keeps later
    // letters in place.
    static const char kBases[] = "aaaaaaaceeeeiiii"  // U+00E0 … U+00EF
                                 "dnooooo ouuuuyty"; // U+00F0 … U+00FF
    if (c >= 0xE0 && c <= 0xFF && c != 0xF7)
        return static_cast<unsigned char>(kBases[c - 0xE0]);
    return c;
}

// Counts every ASCII character except letters and digits, so spaces and control characters as
// well. Characters beyond ASCII are never symbols here.
bool IsSymbol(char32_t c)
{
    return c < 0x80
           && !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
}

// Punctuation sorts before digits, digits before letters, as in Windows' word sort.
std::uint32_t PrimaryWeight(char32_t c)
{
    // Case and accent are removed first, so "É", "é" and "e" share one weight, 0x265.
    // CompareStringA brings the differences back in its later passes.
    const char32_t lower = BaseLetter(ToLower(c));
    // The added offsets keep the classes apart: symbols stay below 0x80, digits start at 0x130,
    // letters at 0x261, and everything else lies above 0x1000.
    if (IsSymbol(lower))
        return lower;
    if (lower >= '0' && lower <= '9')
        return 0x100 + lower;
    if (lower >= 'a' && lower <= 'z')
        return 0x200 + lower;
    return 0x1000 + lower;
}

// A negative count means the text runs up to its terminating zero. Any other count is taken as it
// is, even if there is a zero inside.
std::string_view Counted(LPCSTR text, int count)
{
    return count < 0 ? std::string_view(text) : std::string_view(text, static_cast<size_t>(count));
}

// Compares position by position through key, which maps a character to something that can be
// ordered. If one text is the start of the other, the shorter comes first.
template <typename Key> int CompareBy(const std::u32string& a, const std::u32string& b, Key key)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto ka = key(a[i]);
        const auto kb = key(b[i]);
        if (ka != kb)
            return ka < kb ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
    return CSTR_EQUAL;
}

} // namespace

// The user and system defaults in this group are all fixed to US English. GetLocaleInfoA compares
// against the user default to decide whether the overrides apply.
LCID GetUserDefaultLCID()
{
    return kEnglishUS;
}

LCID GetSystemDefaultLCID()
{
    return kEnglishUS;
}

LANGID GetUserDefaultLangID()
{
    return static_cast<LANGID>(kEnglishUS);
}

LANGID GetSystemDefaultLangID()
{
    return static_cast<LANGID>(kEnglishUS);
}

LANGID GetUserDefaultUILanguage()
{
    return static_cast<LANGID>(kEnglishUS);
}

LANGID GetSystemDefaultUILanguage()
{
    return static_cast<LANGID>(kEnglishUS);
}

LCID GetThreadLocale()
{
    return t_threadLocale ? t_threadLocale : GetUserDefaultLCID();
}

BOOL SetThreadLocale(LCID Locale)
{
    const LocaleData* data = FindLocaleOrFail(Locale);
    if (!data)
        return FALSE;
    // Stores the resolved id rather than the argument: setting 0x0007 makes GetThreadLocale return
    // 0x0407. Passing zero therefore selects US English and does not clear the choice.
    t_threadLocale = data->lcid;
    return TRUE;
}

// Accepts only exact table entries, so it is stricter than FindLocale: 0x0009 is not valid here
// although the other functions resolve it to US English.
BOOL IsValidLocale(LCID Locale, DWORD dwFlags)
{
    for (const LocaleData& data : Locales())
        if (data.lcid == LANGIDFROMLCID(Locale))
            return TRUE;
    return FALSE;
}

BOOL EnumSystemLocalesA(LOCALE_ENUMPROCA lpLocaleEnumProc, DWORD dwFlags)
{
    if (!lpLocaleEnumProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (const LocaleData& data : Locales()) {
        // The callback gets the id as eight hex digits, "00000409" for US English. The buffer
        // lives for one round only, so a callback that wants to keep the name must copy it.
        char name[16];
        std::snprintf(name, sizeof(name), "%08X", static_cast<unsigned>(data.lcid));
        // A callback that returns FALSE ends the listing early, and this still counts as success.
        if (!lpLocaleEnumProc(name))
            break;
    }
    return TRUE;
}

// Finds the text for a type, lets a user override replace it, then returns it as text or, with
// LOCALE_RETURN_NUMBER, as a DWORD. The result counts characters, including the terminating zero
// for text; 0 means failure.
int GetLocaleInfoA(LCID Locale, LCTYPE LCType, LPSTR lpLCData, int cchData)
{
    const LocaleData* data = FindLocaleOrFail(Locale);
    if (!data)
        return 0;
    // The modifier bits share the argument with the type and must be cleared before the table or
    // the map is searched.
    const LCTYPE type =
        LCType & ~(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP | LOCALE_RETURN_NUMBER);
    const char* text = LookUp(*data, type);
    // Holds a copy of the override, because text points into it after the lock is released and
    // another thread may change the map by then.
    std::string userValue;
    const LANGID lang = LANGIDFROMLCID(Locale);
    const bool userLocale = lang == LANG_USER_DEFAULT || lang == GetUserDefaultLangID();
    // An override only replaces a value that the table has, so it cannot add a new type. Naming US
    // English outright counts as the user's locale too.
    if (text && userLocale && !(LCType & LOCALE_NOUSEROVERRIDE)) {
        const std::lock_guard<std::mutex> lock(UserOverrideMutex());
        const auto found = UserOverrides().find(type);
        if (found != UserOverrides().end()) {
            userValue = found->second;
            text = userValue.c_str();
        }
    }
    if (!text) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    if (!(LCType & LOCALE_RETURN_NUMBER))
        return CopyOut(text, lpLCData, cchData);

    // Only the I… values are numbers; the two that are written in hexadecimal stay so.
    const bool hex = type == LOCALE_ILANGUAGE || type == LOCALE_IDEFAULTLANGUAGE;
    char* end = nullptr;
    // "0409" read as hexadecimal gives 1033, the language id; read as decimal it would give 409.
    const unsigned long number = std::strtoul(text, &end, hex ? 16 : 10);
    // Text that is empty or not a number through to its end, such as "M/d/yyyy", cannot be
    // returned as one.
    if (!*text || *end) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    // The size is given in characters, as for text, so a DWORD takes four in this narrow version.
    constexpr int size = sizeof(DWORD) / sizeof(CHAR);
    if (cchData == 0)
        return size;
    if (cchData < size || !lpLCData) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const DWORD value = static_cast<DWORD>(number);
    // Copied bytewise, since a character buffer need not be aligned for a DWORD.
    std::memcpy(lpLCData, &value, sizeof(value));
    return size;
}

// Formats a date with the caller's picture or one from the locale. A null lpDate means today in
// local time. Returns the length with its terminating zero, or 0 on failure.
int GetDateFormatA(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpDate, LPCSTR lpFormat,
                   LPSTR lpDateStr, int cchDate)
{
    const LocaleData* data = FindLocaleOrFail(Locale);
    if (!data)
        return 0;
    const DWORD pictures = DATE_SHORTDATE | DATE_LONGDATE | DATE_YEARMONTH;
    const DWORD known = pictures | DATE_USE_ALT_CALENDAR | LOCALE_NOUSEROVERRIDE;
    const DWORD picture = dwFlags & pictures;
    // The flags may choose one locale picture at most, and none when the caller brings a picture.
    // With neither, the short date is used.
    if ((dwFlags & ~known) || (lpFormat && picture)
        || (picture && picture != DATE_SHORTDATE && picture != DATE_LONGDATE
            && picture != DATE_YEARMONTH)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    SYSTEMTIME date;
    if (lpDate) {
        date = *lpDate;
        // wDayOfWeek is not checked, since FormatDate works out the weekday itself.
        if (!IsValidDate(date)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
    } else {
        GetLocalTime(&date);
    }
    std::string format;
    if (lpFormat)
        format = lpFormat;
    else
        format = LocaleValue(*data, picture == DATE_LONGDATE    ? LOCALE_SLONGDATE
                                    : picture == DATE_YEARMONTH ? LOCALE_SYEARMONTH
                                                                : LOCALE_SSHORTDATE);
    return CopyOut(FormatDate(*data, date, format), lpDateStr, cchDate);
}

// Works as GetDateFormatA does, but the TIME_ flags stay allowed beside a caller's picture,
// because they act on its elements. Only LOCALE_NOUSEROVERRIDE is refused with one.
int GetTimeFormatA(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpTime, LPCSTR lpFormat,
                   LPSTR lpTimeStr, int cchTime)
{
    const LocaleData* data = FindLocaleOrFail(Locale);
    if (!data)
        return 0;
    const DWORD known = TIME_NOMINUTESORSECONDS | TIME_NOSECONDS | TIME_NOTIMEMARKER
                        | TIME_FORCE24HOURFORMAT | LOCALE_NOUSEROVERRIDE;
    if ((dwFlags & ~known) || (lpFormat && (dwFlags & LOCALE_NOUSEROVERRIDE))) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    SYSTEMTIME time;
    if (lpTime) {
        time = *lpTime;
        // Only the clock fields are checked, so a SYSTEMTIME with an empty date is accepted.
        if (!IsValidTime(time)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
    } else {
        GetLocalTime(&time);
    }
    const std::string format =
        lpFormat ? std::string(lpFormat) : LocaleValue(*data, LOCALE_STIMEFORMAT);
    return CopyOut(FormatTime(*data, time, format, dwFlags), lpTimeStr, cchTime);
}

// Parses the value, formats its absolute amount and then sets the sign around it. "-1234.5" in US
// English becomes "1,234.50" and then "-1,234.50"; with negative order 0 it would be "(1,234.50)".
int GetNumberFormatA(LCID Locale, DWORD dwFlags, LPCSTR lpValue, const NUMBERFMTA* lpFormat,
                     LPSTR lpNumberStr, int cchNumber)
{
    const LocaleData* data = FindLocaleOrFail(Locale);
    if (!data || !CheckFormatFlags(dwFlags, lpFormat))
        return 0;
    ParsedNumber number;
    NumberStyle style;
    if (!ParseNumber(lpValue, number) || !ReadNumberFormat(*data, lpFormat, false, style)
        || (lpFormat && lpFormat->NegativeOrder > 4)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const UINT order =
        lpFormat ? lpFormat->NegativeOrder
                 : static_cast<UINT>(std::stoi("0" + LocaleValue(*data, LOCALE_INEGNUMBER)));
    bool isZero = false;
    const std::string body = FormatAbsolute(number, style, isZero);
    std::string out = body;
    // The sign depends on the rounded amount, so a small negative that is shown as zero gets none.
    if (number.negative && !isZero) {
        static const char* const patterns[] = {"(#)", "-#", "- #", "#-", "# -"};
        // A caller's order was checked above; the fallback to 1 covers an order from the locale
        // that has no pattern.
        const std::string pattern = patterns[order <= 4 ? order : 1];
        const size_t at = pattern.find('#');
        out = pattern.substr(0, at) + body + pattern.substr(at + 1);
    }
    return CopyOut(out, lpNumberStr, cchNumber);
}

int GetCurrencyFormatA(LCID Locale, DWORD dwFlags, LPCSTR lpValue, const CURRENCYFMTA* lpFormat,
                       LPSTR lpCurrencyStr, int cchCurrency)
{
    const LocaleData* data = FindLocaleOrFail(Locale);
    if (!data || !CheckFormatFlags(dwFlags, lpFormat))
        return 0;
    ParsedNumber number;
    NumberStyle style;
    // The shared fields are moved into a NUMBERFMTA so that ReadNumberFormat serves both calls.
    // Symbol and positive order have no place there and are checked separately.
    NUMBERFMTA asNumber{};
    if (lpFormat)
        asNumber = {lpFormat->NumDigits,    lpFormat->LeadingZero,   lpFormat->Grouping,
                    lpFormat->lpDecimalSep, lpFormat->lpThousandSep, lpFormat->NegativeOrder};
    if (!ParseNumber(lpValue, number)
        || !ReadNumberFormat(*data, lpFormat ? &asNumber : nullptr, true, style)
        || (lpFormat
            && (lpFormat->NegativeOrder > 15 || lpFormat->PositiveOrder > 3
                || !lpFormat->lpCurrencySymbol))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const UINT negative =
        lpFormat ? lpFormat->NegativeOrder
                 : static_cast<UINT>(std::stoi("0" + LocaleValue(*data, LOCALE_INEGCURR)));
    const UINT positive =
        lpFormat ? lpFormat->PositiveOrder
                 : static_cast<UINT>(std::stoi("0" + LocaleValue(*data, LOCALE_ICURRENCY)));
    const std::string symbol =
        lpFormat ? lpFormat->lpCurrencySymbol : LocaleValue(*data, LOCALE_SCURRENCY);
    bool isZero = false;
    const std::string body = FormatAbsolute(number, style, isZero);

    // '$' stands for the symbol and '#' for the amount.
    static const char* const positives[] = {"$#", "#$", "$ #", "# $"};
    // The index is the negative order as Windows numbers it, so the sequence must not change.
    // Order 0 gives ($1.10), order 8 gives -1.10 $.
    static const char* const negatives[] = {"($#)", "-$#",  "$-#",   "$#-",  "(#$)", "-#$",
                                            "#-$",  "#$-",  "-# $",  "-$ #", "# $-", "$ #-",
                                            "$ -#", "#- $", "($ #)", "(# $)"};
    // An amount that rounds to zero takes the positive pattern even if the input had a minus.
    const char* pattern = number.negative && !isZero ? negatives[negative <= 15 ? negative : 1]
                                                     : positives[positive <= 3 ? positive : 0];
    std::string out;
    // Replaces the two placeholders in one pass, so a '$' inside the symbol itself is not replaced
    // again. "1234.5" in German uses order 3, "# $", and gives "1.234,50 €".
    for (const char* p = pattern; *p; ++p) {
        if (*p == '$')
            out += symbol;
        else if (*p == '#')
            out += body;
        else
            out += *p;
    }
    return CopyOut(out, lpCurrencyStr, cchCurrency);
}

// Orders two texts in passes, from the coarsest difference to the finest, and returns
// CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN; 0 is kept for failure. The locale must be
// known, but the order is the same for all of them.
int CompareStringA(LCID Locale, DWORD dwCmpFlags, LPCSTR lpString1, int cchCount1, LPCSTR lpString2,
                   int cchCount2)
{
    if (!lpString1 || !lpString2 || cchCount1 < -1 || cchCount2 < -1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!FindLocaleOrFail(Locale))
        return 0;
    std::u32string a = Decode(Counted(lpString1, cchCount1));
    std::u32string b = Decode(Counted(lpString2, cchCount2));
    // Symbols are removed before any pass, so texts that differ only in punctuation or spaces
    // compare as equal.
    if (dwCmpFlags & NORM_IGNORESYMBOLS) {
        std::erase_if(a, IsSymbol);
        std::erase_if(b, IsSymbol);
    }
    // Each pass runs only if the one before found no difference: letters first, then accents, then
    // case. "resume" comes before "résumé" in the second pass, but "résumé" still comes before
    // "rex" in the first.
    auto compare = [dwCmpFlags](const std::u32string& x, const std::u32string& y) {
        int result = CompareBy(x, y, PrimaryWeight);
        if (result == CSTR_EQUAL && !(dwCmpFlags & NORM_IGNORENONSPACE))
            result = CompareBy(x, y, ToLower);
        // Lower case before upper case when the letters are otherwise equal.
        if (result == CSTR_EQUAL && !(dwCmpFlags & NORM_IGNORECASE))
            result = CompareBy(x, y, [](char32_t c) { return ToLower(c) == c ? 0 : 1; });
        return result;
    };
    // Word sort: hyphens and apostrophes count only when everything else is equal.
    if (!(dwCmpFlags & SORT_STRINGSORT)) {
        auto isWordMark = [](char32_t c) { return c == '-' || c == '\''; };
        std::u32string wordA = a;
        std::u32string wordB = b;
        std::erase_if(wordA, isWordMark);
        std::erase_if(wordB, isWordMark);
        // "co-op" and "coop" tie here, and the full comparison below then puts "co-op" first, as
        // '-' weighs less than 'o'.
        const int result = compare(wordA, wordB);
        if (result != CSTR_EQUAL)
            return result;
    }
    return compare(a, b);
}

// Changes the case of a text, or copies it when no case is asked for. Counts are in bytes of
// UTF-8, not in letters, and a destination size of 0 only asks for the length.
int LCMapStringA(LCID Locale, DWORD dwMapFlags, LPCSTR lpSrcStr, int cchSrc, LPSTR lpDestStr,
                 int cchDest)
{
    const DWORD mapping = dwMapFlags & (LCMAP_LOWERCASE | LCMAP_UPPERCASE);
    // Lower and upper case together contradict each other, so they are refused like an unknown
    // flag.
    if ((dwMapFlags & ~(LCMAP_LOWERCASE | LCMAP_UPPERCASE | LOCALE_USE_CP_ACP))
        || mapping == (LCMAP_LOWERCASE | LCMAP_UPPERCASE)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    if (!lpSrcStr || cchSrc == 0 || cchSrc < -1 || cchDest < 0 || (cchDest > 0 && !lpDestStr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!FindLocaleOrFail(Locale))
        return 0;
    std::u32string text = Decode(Counted(lpSrcStr, cchSrc));
    for (char32_t& c : text)
        c = mapping == LCMAP_LOWERCASE ? ToLower(c) : mapping == LCMAP_UPPERCASE ? ToUpper(c) : c;
    std::string out = Encode(text);
    // A count of -1 takes the terminating zero along, and it is counted in the result.
    if (cchSrc == -1)
        out += '\0';
    // With a count of -1, "abc" needs 4; with a count of 3 it needs 3, and no terminating zero is
    // written.
    const int needed = static_cast<int>(out.size());
    if (cchDest == 0)
        return needed;
    if (cchDest < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // The result is complete before the destination is touched, so source and destination may be
    // the same buffer.
    std::memcpy(lpDestStr, out.data(), out.size());
    return needed;
}

namespace platform::internal {

// Sets one override for the user's locale, or with null removes it so that the table's value shows
// again. The type must come without modifier bits, since GetLocaleInfoA clears them before it
// searches the map.
void SetUserLocaleValue(LCTYPE type, const char* value)
{
    const std::lock_guard<std::mutex> lock(UserOverrideMutex());
    if (value)
        UserOverrides()[type] = value;
    else
        UserOverrides().erase(type);
}

} // namespace platform::internal
