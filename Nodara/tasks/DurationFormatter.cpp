/*
 * Translates between duration texts, unit codes and time spans. ParseUnit is the centre: it finds
 * the unit word, returns its code and replaces the text with the form to show, and FormatUnit runs
 * a code's key through it to get the same form. Both rest on one table built from string
 * resources. ParseNumber and FormatNumber handle the number with the user's decimal separator, and
 * SpanToUnits and UnitsToSpan convert amounts, by the project's working time or by elapsed time.
 */
#include "tasks/DurationFormatter.h"

#include "res/TasksRes.h"

#include <NdBase/ProjectBase.h>

#include <winnls.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>

namespace {

constexpr int kUnitCount = 5; // minutes, hours, days, weeks, months
// The order must match kUnitShown and the DF_ codes, as the code is computed from the index:
// DF_MINUTES + 2 * unit, and one more for elapsed time.
constexpr UINT kUnitWords[kUnitCount] = {IDS_DURATION_MINUTES, IDS_DURATION_HOURS,
                                         IDS_DURATION_DAYS, IDS_DURATION_WEEKS,
                                         IDS_DURATION_MONTHS};
constexpr UINT kUnitShown[kUnitCount] = {IDS_DURATION_SHOWN_MINUTES, IDS_DURATION_SHOWN_HOURS,
                                         IDS_DURATION_SHOWN_DAYS, IDS_DURATION_SHOWN_WEEKS,
                                         IDS_DURATION_SHOWN_MONTHS};
// Index of the unit used when a text names none that is known.
constexpr int kDaysUnit = 2;

/// The grammar's texts and the key table, loaded once per process: a language change needs a
/// restart.
struct DurationFormatterGrammar
{
    CString estimated;         // "?"
    CString elapsed;           // "e"
    CString words[kUnitCount]; // lower-cased
    CString shown[kUnitCount];
    std::map<CString, int> keys;
    bool built = false;
};

// The first word of a comma-separated list is the unit's key in the table; a list without a comma
// is its own first word.
CString DurationFormatterFirstWord(const CString& list)
{
    const int comma = list.Find(',');
    return comma < 0 ? list : list.Left(comma);
}

const DurationFormatterGrammar& DurationFormatterTexts()
{
    static DurationFormatterGrammar grammar;
    if (grammar.built)
        return grammar;
    // Not marked built while the strings are not to be had (no resources yet): a table of
    // empty words would read every text as one unit for the rest of the process.
    bool loaded = grammar.estimated.LoadString(IDS_DURATION_ESTIMATED)
                  && grammar.elapsed.LoadString(IDS_DURATION_ELAPSED);
    for (int unit = 0; unit < kUnitCount; ++unit) {
        // LoadString stands before "&& loaded" so that the remaining texts are still loaded after
        // one has failed.
        loaded = grammar.words[unit].LoadString(kUnitWords[unit]) && loaded;
        loaded = grammar.shown[unit].LoadString(kUnitShown[unit]) && loaded;
        grammar.words[unit].MakeLower();
    }
    // A failed load leaves built false, so the next call comes here again and starts from an empty
    // table.
    grammar.keys.clear();
    const CString& q = grammar.estimated;
    const CString& e = grammar.elapsed;
    // Four keys for each unit: with "h" as the first word for hours, "e" for elapsed and "?" for
    // estimated, these are "h", "eh", "h?" and "eh?".
    for (int unit = 0; unit < kUnitCount; ++unit) {
        const CString w = DurationFormatterFirstWord(grammar.words[unit]);
        const int working = DF_MINUTES + 2 * unit;
        grammar.keys[w] = working;
        grammar.keys[e + w] = working + 1;
        grammar.keys[w + q] = working + DF_ESTIMATED;
        grammar.keys[e + w + q] = working + 1 + DF_ESTIMATED;
    }
    grammar.keys["%"] = DF_PERCENT;
    grammar.keys[e + "%"] = DF_ELAPSED_PERCENT;
    grammar.keys["Null"] = DF_NONE;
    grammar.keys["%" + q] = DF_PERCENT + DF_ESTIMATED;
    grammar.keys[e + "%" + q] = DF_ELAPSED_PERCENT + DF_ESTIMATED;
    grammar.keys["Null1"] = DF_NONE + DF_ESTIMATED;
    grammar.built = loaded;
    return grammar;
}

void DurationFormatterTrim(CString& text)
{
    text.Trim(", ;:");
}

/// Reads like atof in the C locale: the program's own locale may take "," for the point.
double DurationFormatterReadNumber(const CString& text)
{
    const char* p = text.GetString();
    const char* end = p + text.GetLength();
    // from_chars takes neither leading blanks nor a plus sign, so both are handled here.
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // from_chars would accept a minus of its own and read "--5" as 5.
    if (p < end && (*p == '+' || *p == '-'))
        return 0; // a second sign is no number
    double value = 0;
    // Reading stops at the first character that is not part of the number, so "3.5 days" gives
    // 3.5. No number, or one too large for a double, gives 0.
    if (std::from_chars(p, end, value).ec != std::errc())
        return 0;
    return negative ? -value : value;
}

} // namespace

CString CDurationFormatter::GetDecimalSeparator()
{
    char separator[4] = {};
    if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator) <= 0)
        return ".";
    return separator;
}

// The value only picks singular or plural; the number in the text is skipped. With "e" and "?" as
// marks, "2 ed?" loses "2", then "e", then "?", and "d" is looked up in the word lists. The marks
// are put back at the end, around the key and the shown word.
int CDurationFormatter::ParseUnit(double value, CString& text) const
{
    const DurationFormatterGrammar& grammar = DurationFormatterTexts();
    CString rest = text;
    rest.MakeLower();
    DurationFormatterTrim(rest);
    const CString numberChars = "0123456789+-" + GetDecimalSeparator();
    int skip = 0;
    while (skip < rest.GetLength() && numberChars.Find(rest[skip]) >= 0)
        ++skip;
    rest = rest.Mid(skip);
    DurationFormatterTrim(rest);

    // The elapsed mark is cut off before the lookup, so a unit word that begins with it would not
    // be found.
    const bool elapsed =
        !grammar.elapsed.IsEmpty() && rest.Left(grammar.elapsed.GetLength()) == grammar.elapsed;
    if (elapsed)
        rest = rest.Mid(grammar.elapsed.GetLength());
    const int mark = grammar.estimated.IsEmpty() ? -1 : rest.Find(grammar.estimated);
    // The estimated mark counts only at the very end of the text.
    const bool estimated = mark >= 0 && mark == rest.GetLength() - grammar.estimated.GetLength();
    if (estimated) {
        rest = rest.Left(mark);
        DurationFormatterTrim(rest);
    }

    // The commas on both sides make only whole words match: "m" is not found in ",min,". The loop
    // stops at the first hit, so a word listed under two units belongs to the earlier one.
    const CString word = "," + rest + ",";
    CString key;
    CString shownPair;
    for (int unit = 0; unit < kUnitCount && key.IsEmpty(); ++unit) {
        if (("," + grammar.words[unit] + ",").Find(word) >= 0) {
            key = DurationFormatterFirstWord(grammar.words[unit]);
            shownPair = grammar.shown[unit];
        }
    }
    if (key.IsEmpty()) {
        if (m_bAllowPercent && rest.Find('%') >= 0) {
            key = "%";
            shownPair = ",%";
        } else {
            key = DurationFormatterFirstWord(grammar.words[kDaysUnit]);
            shownPair = grammar.shown[kDaysUnit];
        }
    }
    // The shown texts are pairs of singular and plural: 1, 0.5 and -1 take the first, 1.5 and -2
    // the second.
    const int comma = shownPair.Find(',');
    CString shown = comma < 0                ? shownPair
                    : std::fabs(value) > 1.0 ? shownPair.Mid(comma + 1)
                                             : shownPair.Left(comma);
    // The parts must be joined in the order used for the table's keys, or the lookup below fails
    // and gives DF_DAYS.
    if (estimated) {
        key += grammar.estimated;
        shown += grammar.estimated;
    }
    if (elapsed) {
        key = grammar.elapsed + key;
        shown = grammar.elapsed + shown;
    }
    text = shown;
    const auto found = grammar.keys.find(key);
    return found == grammar.keys.end() ? DF_DAYS : found->second;
}

// Finds the key by its code, then lets ParseUnit turn it into the form that suits the value. A
// code that is not in the table leaves the text empty, which comes out as days.
CString CDurationFormatter::FormatUnit(double value, int code) const
{
    CString text;
    for (const auto& [key, keyCode] : DurationFormatterTexts().keys) {
        if (keyCode == code) {
            text = key;
            break;
        }
    }
    ParseUnit(value, text);
    return text;
}

double CDurationFormatter::ParseNumber(CString text, int maxDecimals)
{
    const CString separator = GetDecimalSeparator();
    if (!separator.IsEmpty() && separator != ".")
        text.Replace(separator, ".");
    const int point = text.Find('.');
    // Surplus decimals are cut, not rounded, and the unit word counts as part of them: "1.239
    // days" with two decimals becomes "1.23". A negative maxDecimals keeps the text whole.
    if (maxDecimals >= 0 && point >= 0 && text.GetLength() - point - 1 > maxDecimals)
        text = text.Left(point + 1 + maxDecimals);
    return DurationFormatterReadNumber(text);
}

CString CDurationFormatter::FormatNumber(double value, int maxDecimals, bool stripZeros)
{
    char buffer[400];
    std::to_chars_result written;
    // Below 1 the general format could switch to an exponent, as in 1e-05, so fixed notation is
    // used and its trailing zeros are trimmed below.
    const bool fraction = value != 0 && std::fabs(value) < 1;
    if (fraction)
        written =
            std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::fixed, 10);
    else
        written = std::to_chars(buffer, buffer + sizeof buffer - 1, value,
                                std::chars_format::general, 15);
    *written.ptr = '\0';
    CString text = buffer;
    const bool plain = text.FindOneOf("eEin") < 0; // no exponent, infinity or NaN
    // A whole number gets a point so that decimals can be padded after it: 3 becomes "3." and,
    // with two decimals kept, "3.00". When zeros are stripped, the point protects those of "10.",
    // and a point left at the end is removed.
    if (plain && text.Find('.') < 0)
        text += '.';
    int point = text.Find('.');
    if (fraction)
        text.TrimRight('0');

    const int decimals = point < 0 ? text.GetLength() : text.GetLength() - point - 1;
    // Cut, not rounded: 2.999 with two decimals gives 2.99.
    if (maxDecimals >= 0 && decimals > maxDecimals)
        text = text.Left(text.GetLength() - (decimals - maxDecimals));
    if (point >= 0) {
        if (stripZeros) {
            text.TrimRight('0');
        } else {
            while (text.GetLength() - point - 1 < maxDecimals)
                text += '0';
        }
    }
    if (!text.IsEmpty() && text[text.GetLength() - 1] == '.')
        text.Truncate(text.GetLength() - 1);
    const CString separator = GetDecimalSeparator();
    if (separator != ".")
        text.Replace(".", separator);
    return text;
}

double CDurationFormatter::SpanToUnits(const CTimeSpanTask& span, int code,
                                       const CProjectBase* pProject) const
{
    const int unit = code & ~DF_ESTIMATED;
    // A percentage is carried as the span's number of seconds, unconverted, and UnitsToSpan stores
    // it the same way.
    if (unit & DF_PERCENT_GROUP)
        return m_bAllowPercent ? span.GetTotalSeconds() : 0.0;
    // Only whole minutes count: 90 seconds are 1 minute.
    const double m = std::floor(span.GetTotalSeconds() / 60);
    // Working units have odd codes and elapsed ones even. With a working day of 480 minutes, 960
    // minutes are 2 working days but only two thirds of an elapsed day.
    const bool working = pProject && (unit & 1);
    // A project without working time gives 0 here, not a division by zero.
    auto ratio = [](double amount, double divisor) {
        return divisor == 0 ? 0.0 : amount / divisor;
    };
    switch (unit) {
    case DF_MINUTES:
    case DF_ELAPSED_MINUTES:
        return m;
    case DF_HOURS:
    case DF_ELAPSED_HOURS:
        return m / 60;
    case DF_DAYS:
    case DF_ELAPSED_DAYS:
        return working ? ratio(m, pProject->GetWorkingTimePerDay()) : m / 60 / 24;
    case DF_WEEKS:
    case DF_ELAPSED_WEEKS:
        return working ? ratio(m / 60, pProject->GetWorkingTimePerWeek() / 60) : m / 60 / 24 / 7;
    case DF_MONTHS:
    case DF_ELAPSED_MONTHS:
        return working ? ratio(ratio(m, pProject->GetWorkingTimePerDay()),
                               pProject->GetWorkingDaysPerMonth())
                       : m / 60 / 24 / 30;
    default:
        return 0;
    }
}

CTimeSpanTask CDurationFormatter::UnitsToSpan(double value, int code,
                                              const CProjectBase* pProject) const
{
    const int unit = code & ~DF_ESTIMATED;
    if (unit & DF_PERCENT_GROUP)
        return m_bAllowPercent ? CTimeSpanTask(value) : CTimeSpanTask(0.0);
    // Without a project, elapsed time: the way SpanToUnits reads a span back.
    const bool working = pProject && (unit & 1);
    double minutes = 0;
    switch (unit) {
    case DF_MINUTES:
    case DF_ELAPSED_MINUTES:
        minutes = value;
        break;
    case DF_HOURS:
    case DF_ELAPSED_HOURS:
        minutes = value * 60;
        break;
    case DF_DAYS:
    case DF_ELAPSED_DAYS:
        // With a working day of 480 minutes, 1.5 working days are 720 minutes and 1.5 elapsed days
        // 2160.
        minutes = working ? value * pProject->GetWorkingTimePerDay() : value * 60 * 24;
        break;
    case DF_WEEKS:
    case DF_ELAPSED_WEEKS:
        minutes = working ? value * pProject->GetWorkingTimePerWeek() : value * 60 * 24 * 7;
        break;
    case DF_MONTHS:
    case DF_ELAPSED_MONTHS:
        minutes =
            working ? value * pProject->GetWorkingTimePerDay() * pProject->GetWorkingDaysPerMonth()
                    : value * 60 * 24 * 30;
        break;
    default:
        return CTimeSpanTask(0.0);
    }
    // The span is built in seconds from whole minutes: 0.33 hours are 19.8 minutes, so 19 are kept
    // and the span is 1140 seconds.
    return CTimeSpanTask(std::trunc(minutes) * 60);
}
