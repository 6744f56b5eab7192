// Durations and lags as typed or pasted into a duration field or cell: the number, the unit
// word and the conversion to a span, with and without percentages.
#include "tasks/DurationFormatter.h"

#include <NdBase/ProjectBase.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > 4096)
        return 0;
    const CString text(reinterpret_cast<const char*>(pData), static_cast<int>(nSize));
    CProjectBase project;
    for (bool bPercent : {false, true}) {
        CDurationFormatter formatter;
        formatter.m_bAllowPercent = bPercent;
        const double value = CDurationFormatter::ParseNumber(text, 2);
        CString unit = text;
        const int code = formatter.ParseUnit(value, unit);
        volatile int nLength = formatter.FormatUnit(value, code).GetLength();
        nLength = CDurationFormatter::FormatNumber(value, 2, bPercent).GetLength();
        const CTimeSpanTask span = formatter.UnitsToSpan(value, code, &project);
        volatile double units = formatter.SpanToUnits(span, code, &project);
        units = formatter.SpanToUnits(formatter.UnitsToSpan(value, code, nullptr), code, nullptr);
        (void)nLength;
        (void)units;
    }
    return 0;
}
