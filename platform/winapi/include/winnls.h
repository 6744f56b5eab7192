/*
 * Declares locale support for a Windows-style layer: the numbers that name languages and locales,
 * and the calls that format, compare and map text by them. A caller packs a language and a
 * sublanguage into a LANGID, adds a sort id to get an LCID, and hands that to a function taking a
 * Locale. The A functions have C linkage and char strings; the inline functions at the end give
 * them their suffixless names. The visibility push and its pop must stay paired, or the setting
 * leaks into whatever the including source declares next.
 */
#pragma once

#pragma GCC visibility push(default)

// Locales: English (United States) is the user's and the system's locale; German (Germany)
// and French (France) are known as well. All text is UTF-8.

#include "minwindef.h"

// Primary languages fill the low ten bits of a LANGID, so a value added here must not exceed
// 0x3ff.
#define LANG_NEUTRAL 0x00
#define LANG_INVARIANT 0x7f
#define LANG_CHINESE 0x04
#define LANG_CZECH 0x05
#define LANG_DANISH 0x06
#define LANG_GERMAN 0x07
#define LANG_GREEK 0x08
#define LANG_ENGLISH 0x09
#define LANG_SPANISH 0x0a
#define LANG_FINNISH 0x0b
#define LANG_FRENCH 0x0c
#define LANG_HUNGARIAN 0x0e
#define LANG_ITALIAN 0x10
#define LANG_JAPANESE 0x11
#define LANG_KOREAN 0x12
#define LANG_DUTCH 0x13
#define LANG_NORWEGIAN 0x14
#define LANG_POLISH 0x15
#define LANG_PORTUGUESE 0x16
#define LANG_RUSSIAN 0x19
#define LANG_SWEDISH 0x1d
#define LANG_TURKISH 0x1f

// A sublanguage means something only beside its primary language: 0x01 is the United States with
// LANG_ENGLISH but Germany with LANG_GERMAN. With LANG_NEUTRAL, 1 and 2 select the user's and the
// system's default instead of a region.
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define SUBLANG_SYS_DEFAULT 0x02
#define SUBLANG_ENGLISH_US 0x01
#define SUBLANG_ENGLISH_UK 0x02
#define SUBLANG_GERMAN 0x01
#define SUBLANG_GERMAN_SWISS 0x02
#define SUBLANG_GERMAN_AUSTRIAN 0x03
#define SUBLANG_FRENCH 0x01
#define SUBLANG_FRENCH_BELGIAN 0x02
#define SUBLANG_FRENCH_CANADIAN 0x03
#define SUBLANG_FRENCH_SWISS 0x04

#define SORT_DEFAULT 0x0

// The sublanguage goes above bit 9: English (UK) is (2 << 10) | 9 = 0x0809. Neither argument is
// masked, so a primary language over 0x3ff would spill into the sublanguage bits.
#define MAKELANGID(p, s) (static_cast<WORD>((static_cast<WORD>(s) << 10) | static_cast<WORD>(p)))
// Undoes the low half of MAKELANGID: 0x0809 & 0x3ff gives 9, LANG_ENGLISH. The cast to WORD drops
// a sort id first, so an LCID can be passed as well.
#define PRIMARYLANGID(lgid) (static_cast<WORD>(lgid) & 0x3ff)
#define SUBLANGID(lgid) (static_cast<WORD>(lgid) >> 10)
// The sort id sits above the 16-bit LANGID; 0x0409 with SORT_DEFAULT gives 0x00000409. Both
// arguments are cut to WORD before widening, so a negative or oversized language id cannot
// overwrite the sort bits.
#define MAKELCID(lgid, srtid)                                                                      \
    (static_cast<DWORD>((static_cast<DWORD>(static_cast<WORD>(srtid)) << 16)                       \
                        | static_cast<DWORD>(static_cast<WORD>(lgid))))
#define LANGIDFROMLCID(lcid) (static_cast<WORD>(lcid))
// Keeps bits 16 to 19 only, while MAKELCID accepts a wider sort id; one above 0xf does not come
// back whole.
#define SORTIDFROMLCID(lcid) (static_cast<WORD>((static_cast<DWORD>(lcid) >> 16) & 0xf))

// These are selectors, not the locales they stand for: the user default is 1 << 10 = 0x0400 and
// the system default 2 << 10 = 0x0800. Comparing either with a concrete id such as 0x0409 is
// therefore false even when both mean the same locale.
#define LANG_SYSTEM_DEFAULT (MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT))
#define LANG_USER_DEFAULT (MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT))
#define LOCALE_SYSTEM_DEFAULT (MAKELCID(LANG_SYSTEM_DEFAULT, SORT_DEFAULT))
#define LOCALE_USER_DEFAULT (MAKELCID(LANG_USER_DEFAULT, SORT_DEFAULT))
#define LOCALE_NEUTRAL (MAKELCID(MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), SORT_DEFAULT))
#define LOCALE_INVARIANT (MAKELCID(MAKELANGID(LANG_INVARIANT, SUBLANG_NEUTRAL), SORT_DEFAULT))

typedef DWORD LCTYPE;
typedef DWORD CALID;
typedef DWORD CALTYPE;

// Modifier bits, combined by OR with one item below. The items stay under 0x2000, so the two never
// overlap: LOCALE_RETURN_NUMBER | LOCALE_IDIGITS is 0x20000011.
#define LOCALE_NOUSEROVERRIDE 0x80000000
#define LOCALE_USE_CP_ACP 0x40000000
#define LOCALE_RETURN_NUMBER 0x20000000

// Items are plain numbers, not bits, so a call asks for one at a time: LOCALE_ILANGUAGE |
// LOCALE_SLANGUAGE would be 3, which is LOCALE_SABBREVLANGNAME.
#define LOCALE_ILANGUAGE 0x00000001
#define LOCALE_SLANGUAGE 0x00000002
#define LOCALE_SENGLANGUAGE 0x00001001
#define LOCALE_SABBREVLANGNAME 0x00000003
#define LOCALE_SNATIVELANGNAME 0x00000004
#define LOCALE_ICOUNTRY 0x00000005
#define LOCALE_SCOUNTRY 0x00000006
#define LOCALE_SENGCOUNTRY 0x00001002
#define LOCALE_SABBREVCTRYNAME 0x00000007
#define LOCALE_SNATIVECTRYNAME 0x00000008
#define LOCALE_IDEFAULTLANGUAGE 0x00000009
#define LOCALE_IDEFAULTCOUNTRY 0x0000000A
#define LOCALE_IDEFAULTCODEPAGE 0x0000000B
#define LOCALE_IDEFAULTANSICODEPAGE 0x00001004
#define LOCALE_IDEFAULTMACCODEPAGE 0x00001011
#define LOCALE_SLIST 0x0000000C
#define LOCALE_IMEASURE 0x0000000D
#define LOCALE_SDECIMAL 0x0000000E
#define LOCALE_STHOUSAND 0x0000000F
#define LOCALE_SGROUPING 0x00000010
#define LOCALE_IDIGITS 0x00000011
#define LOCALE_ILZERO 0x00000012
#define LOCALE_INEGNUMBER 0x00001010
#define LOCALE_SNATIVEDIGITS 0x00000013
#define LOCALE_SCURRENCY 0x00000014
#define LOCALE_SINTLSYMBOL 0x00000015
#define LOCALE_SMONDECIMALSEP 0x00000016
#define LOCALE_SMONTHOUSANDSEP 0x00000017
#define LOCALE_SMONGROUPING 0x00000018
#define LOCALE_ICURRDIGITS 0x00000019
#define LOCALE_IINTLCURRDIGITS 0x0000001A
#define LOCALE_ICURRENCY 0x0000001B
#define LOCALE_INEGCURR 0x0000001C
#define LOCALE_SDATE 0x0000001D
#define LOCALE_STIME 0x0000001E
#define LOCALE_SSHORTDATE 0x0000001F
#define LOCALE_SLONGDATE 0x00000020
#define LOCALE_STIMEFORMAT 0x00001003
#define LOCALE_SYEARMONTH 0x00001006
#define LOCALE_IDATE 0x00000021
#define LOCALE_ILDATE 0x00000022
#define LOCALE_ITIME 0x00000023
#define LOCALE_ITIMEMARKPOSN 0x00001005
#define LOCALE_ICENTURY 0x00000024
#define LOCALE_ITLZERO 0x00000025
#define LOCALE_IDAYLZERO 0x00000026
#define LOCALE_IMONLZERO 0x00000027
#define LOCALE_S1159 0x00000028
#define LOCALE_S2359 0x00000029
#define LOCALE_ICALENDARTYPE 0x00001009
#define LOCALE_IFIRSTDAYOFWEEK 0x0000100C
#define LOCALE_IFIRSTWEEKOFYEAR 0x0000100D
// Day 1 is Monday by the Windows convention, whereas SYSTEMTIME counts from Sunday as 0.
// LOCALE_SDAYNAME1 + (wDayOfWeek + 6) % 7 converts: Sunday gives 0x2A + 6 = 0x30,
// LOCALE_SDAYNAME7. The abbreviated names lie 7 higher in the same order.
#define LOCALE_SDAYNAME1 0x0000002A
#define LOCALE_SDAYNAME2 0x0000002B
#define LOCALE_SDAYNAME3 0x0000002C
#define LOCALE_SDAYNAME4 0x0000002D
#define LOCALE_SDAYNAME5 0x0000002E
#define LOCALE_SDAYNAME6 0x0000002F
#define LOCALE_SDAYNAME7 0x00000030
#define LOCALE_SABBREVDAYNAME1 0x00000031
#define LOCALE_SABBREVDAYNAME2 0x00000032
#define LOCALE_SABBREVDAYNAME3 0x00000033
#define LOCALE_SABBREVDAYNAME4 0x00000034
#define LOCALE_SABBREVDAYNAME5 0x00000035
#define LOCALE_SABBREVDAYNAME6 0x00000036
#define LOCALE_SABBREVDAYNAME7 0x00000037
// Months 1 to 12 are consecutive, so LOCALE_SMONTHNAME1 + wMonth - 1 finds a name: July is 0x38 +
// 6 = 0x3E. The thirteenth month lies apart at 0x100E and cannot be reached this way.
#define LOCALE_SMONTHNAME1 0x00000038
#define LOCALE_SMONTHNAME2 0x00000039
#define LOCALE_SMONTHNAME3 0x0000003A
#define LOCALE_SMONTHNAME4 0x0000003B
#define LOCALE_SMONTHNAME5 0x0000003C
#define LOCALE_SMONTHNAME6 0x0000003D
#define LOCALE_SMONTHNAME7 0x0000003E
#define LOCALE_SMONTHNAME8 0x0000003F
#define LOCALE_SMONTHNAME9 0x00000040
#define LOCALE_SMONTHNAME10 0x00000041
#define LOCALE_SMONTHNAME11 0x00000042
#define LOCALE_SMONTHNAME12 0x00000043
#define LOCALE_SMONTHNAME13 0x0000100E
#define LOCALE_SABBREVMONTHNAME1 0x00000044
#define LOCALE_SABBREVMONTHNAME2 0x00000045
#define LOCALE_SABBREVMONTHNAME3 0x00000046
#define LOCALE_SABBREVMONTHNAME4 0x00000047
#define LOCALE_SABBREVMONTHNAME5 0x00000048
#define LOCALE_SABBREVMONTHNAME6 0x00000049
#define LOCALE_SABBREVMONTHNAME7 0x0000004A
#define LOCALE_SABBREVMONTHNAME8 0x0000004B
#define LOCALE_SABBREVMONTHNAME9 0x0000004C
#define LOCALE_SABBREVMONTHNAME10 0x0000004D
#define LOCALE_SABBREVMONTHNAME11 0x0000004E
#define LOCALE_SABBREVMONTHNAME12 0x0000004F
#define LOCALE_SABBREVMONTHNAME13 0x0000100F
#define LOCALE_SPOSITIVESIGN 0x00000050
#define LOCALE_SNEGATIVESIGN 0x00000051
#define LOCALE_SISO639LANGNAME 0x00000059
#define LOCALE_SISO3166CTRYNAME 0x0000005A
#define LOCALE_SNAME 0x0000005C

// Date and time flags reuse the same bits: 2 is DATE_LONGDATE here and TIME_NOSECONDS below, so
// each set belongs to its own formatting call.
#define DATE_SHORTDATE 0x00000001
#define DATE_LONGDATE 0x00000002
#define DATE_USE_ALT_CALENDAR 0x00000004
#define DATE_YEARMONTH 0x00000008

#define TIME_NOMINUTESORSECONDS 0x00000001
#define TIME_NOSECONDS 0x00000002
#define TIME_NOTIMEMARKER 0x00000004
#define TIME_FORCE24HOURFORMAT 0x00000008

#define NORM_IGNORECASE 0x00000001
#define NORM_IGNORENONSPACE 0x00000002
#define NORM_IGNORESYMBOLS 0x00000004
#define NORM_IGNOREKANATYPE 0x00010000
#define NORM_IGNOREWIDTH 0x00020000
#define SORT_STRINGSORT 0x00001000

// Subtracting CSTR_EQUAL gives a strcmp-like sign, 1 - 2 = -1 for less. Rule out the failure value
// 0 first, since it would become -2 and pass for less.
#define CSTR_LESS_THAN 1
#define CSTR_EQUAL 2
#define CSTR_GREATER_THAN 3

#define LCMAP_LOWERCASE 0x00000100
#define LCMAP_UPPERCASE 0x00000200

#define LCID_INSTALLED 0x00000001
#define LCID_SUPPORTED 0x00000002

typedef struct _numberfmtA
{
    UINT NumDigits;
    UINT LeadingZero;
    // In the Windows scheme the last digit repeats: 1234567 becomes 1,234,567 with 3 and 12,34,567
    // with 32, while 0 leaves the digits ungrouped.
    UINT Grouping; // digits per group from the decimal point: 3, 32, 0 …
    LPSTR lpDecimalSep;
    LPSTR lpThousandSep;
    UINT NegativeOrder;
} NUMBERFMTA, *LPNUMBERFMTA;
typedef NUMBERFMTA NUMBERFMT;
typedef LPNUMBERFMTA LPNUMBERFMT;

// The first six fields match NUMBERFMTA in order, but the types are unrelated and cannot be passed
// for one another.
typedef struct _currencyfmtA
{
    UINT NumDigits;
    UINT LeadingZero;
    UINT Grouping;
    LPSTR lpDecimalSep;
    LPSTR lpThousandSep;
    UINT NegativeOrder;
    UINT PositiveOrder;
    LPSTR lpCurrencySymbol;
} CURRENCYFMTA, *LPCURRENCYFMTA;
typedef CURRENCYFMTA CURRENCYFMT;
typedef LPCURRENCYFMTA LPCURRENCYFMT;

// By the Windows convention the string is the locale id in hexadecimal digits, and returning FALSE
// ends the enumeration. No context argument is passed, so a callback that collects results must
// keep them in storage it can reach by itself.
typedef BOOL(CALLBACK* LOCALE_ENUMPROCA)(LPSTR);
typedef LOCALE_ENUMPROCA LOCALE_ENUMPROC;

extern "C" {
// For English (United States) the LCID is 0x00000409 and the LANGID 0x0409; they differ only in
// the sort id's upper half, which is 0 here.
LCID GetUserDefaultLCID();
LCID GetSystemDefaultLCID();
LANGID GetUserDefaultLangID();
LANGID GetSystemDefaultLangID();
LANGID GetUserDefaultUILanguage();
LANGID GetSystemDefaultUILanguage();
/// The calling thread's locale; LOCALE_USER_DEFAULT until SetThreadLocale changes it.
LCID GetThreadLocale();
/// Fails with ERROR_INVALID_PARAMETER for a locale the layer does not know.
BOOL SetThreadLocale(LCID Locale);
BOOL IsValidLocale(LCID Locale, DWORD dwFlags);
BOOL EnumSystemLocalesA(LOCALE_ENUMPROCA lpLocaleEnumProc, DWORD dwFlags);

/// Returns the characters written with the terminating zero, or the size needed when cchData
/// is 0; with LOCALE_RETURN_NUMBER the value is a DWORD written into lpLCData.
int GetLocaleInfoA(LCID Locale, LCTYPE LCType, LPSTR lpLCData, int cchData);

/// Pictures: d dd ddd dddd M MM MMM MMMM y yy yyyy gg and 'quoted' text. A NULL date is today.
int GetDateFormatA(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpDate, LPCSTR lpFormat,
                   LPSTR lpDateStr, int cchDate);
/// Pictures: h hh H HH m mm s ss t tt and 'quoted' text. A NULL time is now.
int GetTimeFormatA(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpTime, LPCSTR lpFormat,
                   LPSTR lpTimeStr, int cchTime);
/// lpValue holds digits with an optional leading '-' and one '.'; anything else fails with
/// ERROR_INVALID_PARAMETER.
int GetNumberFormatA(LCID Locale, DWORD dwFlags, LPCSTR lpValue, const NUMBERFMTA* lpFormat,
                     LPSTR lpNumberStr, int cchNumber);
int GetCurrencyFormatA(LCID Locale, DWORD dwFlags, LPCSTR lpValue, const CURRENCYFMTA* lpFormat,
                       LPSTR lpCurrencyStr, int cchCurrency);
/// Returns CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN, 0 on failure. A count of -1 means
/// the string ends at its zero.
int CompareStringA(LCID Locale, DWORD dwCmpFlags, LPCSTR lpString1, int cchCount1, LPCSTR lpString2,
                   int cchCount2);
int LCMapStringA(LCID Locale, DWORD dwMapFlags, LPCSTR lpSrcStr, int cchSrc, LPSTR lpDestStr,
                 int cchDest);
}

// Real functions, not the macros Windows uses for these names, so a class may have a member called
// GetDateFormat without it being renamed. They stand outside the extern "C" block and have C++
// linkage.
inline BOOL EnumSystemLocales(LOCALE_ENUMPROCA lpLocaleEnumProc, DWORD dwFlags)
{
    return EnumSystemLocalesA(lpLocaleEnumProc, dwFlags);
}
// The buffer parameter stays LPSTR even with LOCALE_RETURN_NUMBER, so the caller must cast the
// address of its DWORD.
inline int GetLocaleInfo(LCID Locale, LCTYPE LCType, LPSTR lpLCData, int cchData)
{
    return GetLocaleInfoA(Locale, LCType, lpLCData, cchData);
}
inline int GetDateFormat(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpDate, LPCSTR lpFormat,
                         LPSTR lpDateStr, int cchDate)
{
    return GetDateFormatA(Locale, dwFlags, lpDate, lpFormat, lpDateStr, cchDate);
}
inline int GetTimeFormat(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpTime, LPCSTR lpFormat,
                         LPSTR lpTimeStr, int cchTime)
{
    return GetTimeFormatA(Locale, dwFlags, lpTime, lpFormat, lpTimeStr, cchTime);
}
inline int GetNumberFormat(LCID Locale, DWORD dwFlags, LPCSTR lpValue, const NUMBERFMTA* lpFormat,
                           LPSTR lpNumberStr, int cchNumber)
{
    return GetNumberFormatA(Locale, dwFlags, lpValue, lpFormat, lpNumberStr, cchNumber);
}
inline int GetCurrencyFormat(LCID Locale, DWORD dwFlags, LPCSTR lpValue,
                             const CURRENCYFMTA* lpFormat, LPSTR lpCurrencyStr, int cchCurrency)
{
    return GetCurrencyFormatA(Locale, dwFlags, lpValue, lpFormat, lpCurrencyStr, cchCurrency);
}
// Each string is followed by its own count, so prefixes can be compared without copying or
// terminating them.
inline int CompareString(LCID Locale, DWORD dwCmpFlags, LPCSTR lpString1, int cchCount1,
                         LPCSTR lpString2, int cchCount2)
{
    return CompareStringA(Locale, dwCmpFlags, lpString1, cchCount1, lpString2, cchCount2);
}
inline int LCMapString(LCID Locale, DWORD dwMapFlags, LPCSTR lpSrcStr, int cchSrc, LPSTR lpDestStr,
                       int cchDest)
{
    return LCMapStringA(Locale, dwMapFlags, lpSrcStr, cchSrc, lpDestStr, cchDest);
}

#pragma GCC visibility pop
