#pragma once

// Durations and lags as typed and shown: a number with the user's decimal separator followed by
// a unit word ("3 days", "2.5 hrs?", "5 edays", "50%"), and their conversion to time spans with
// the project's working time.

#include <NdBase/TaskTypes.h>
#include <NdBase/TimeSpanTask.h>

#include <afx.h>

class CProjectBase;

/// The percent codes and the code without a unit (19, 20, 21 and their estimates).
constexpr int DF_PERCENT_GROUP = 0x10;

class CDurationFormatter
{
public:
    /// Reads the unit part of `text`, rewrites `text` to the unit as shown for `value` and
    /// returns its code; a word of no unit reads as days.
    int ParseUnit(double value, CString& text) const;
    /// The shown unit of `code` for `value`; codes without a unit word show as days.
    CString FormatUnit(double value, int code) const;
    /// The leading number, the user's decimal separator read as "."; decimals beyond
    /// `maxDecimals` (when not negative) are cut, not rounded.
    static double ParseNumber(CString text, int maxDecimals);
    /// At most `maxDecimals` decimals, cut not rounded, with the user's decimal separator.
    static CString FormatNumber(double value, int maxDecimals, bool stripZeros);
    double SpanToUnits(const CTimeSpanTask& span, int code, const CProjectBase* pProject) const;
    CTimeSpanTask UnitsToSpan(double value, int code, const CProjectBase* pProject) const;
    /// LOCALE_SDECIMAL of the user default locale, at most three characters.
    static CString GetDecimalSeparator();

    bool m_bAllowPercent = false;
};
