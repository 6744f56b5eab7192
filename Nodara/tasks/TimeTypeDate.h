#pragma once

#include <NdBase/TimeType.h>

class CTimeInfo;

/// Calendar dates and times of day from 1 AD to 3000 AD. The base of the other calendar types,
/// which share its truncated texts, ticks and conversion.
class CTimeTypeDate : public CTimeType
{
public:
    CTimeTypeDate();

    void InitializeTimeInfo(CTimeInfo* pInfo) override;
    CString GetTypeName() override;
    CString GetDescription() override;
    /// Keeps the times that fit this type's range when the old type was a calendar one too.
    void ConvertTimeInfos(CTimeType* pPrevious) override;
    CString GetTimeText(CTimeInfo* pInfo) override;
    using CTimeType::GetTimeText;
    /// The start without what it shares with the end: the year, and the date on the same day.
    CString GetTruncatedTimeText(double time, double other) override;
    void InitializeTicks(CTimeData* pData) override;
    double GetValidatedBigTick(double time, double step) override;
    double GetValidatedSmallTick(double time, double step) override;

protected:
    /// "Start: <start>", and "\End: <end>" when the time info spans time.
    CString TimeInfoText(CTimeInfo* pInfo, const CString& format);
    /// What the splitters do to a truncated text.
    virtual void ApplySplitters(CString& text);
    /// The length of one step of `count` units from `time`, or `step` when there is none.
    double ValidatedTick(double time, double step, const CString& unit, int count);
    /// The current local date and time on the calendar scale.
    static double Now();
    /// Reads a text of the program's string table.
    CString AppString(unsigned int nID, const char* pszFallback);
};
