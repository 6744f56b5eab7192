/*
 * Extends the calendar type's range far into the past and changes how truncated texts are tidied.
 * Ticks, conversion and the other texts come from the base class.
 */
#include "tasks/TimeTypeHistoric.h"

#include "res/TasksRes.h"

#include <NdBase/TimeStd.h>

CTimeTypeHistoric::CTimeTypeHistoric()
{
    m_strTimeTypeName = AppString(IDS_TIMETYPE_HISTORIC, "Historic");
    m_dMin = -157680000000000.0; // 5,000,000 years of 365 days
    m_dMax = CTimeStd("2999", "12", "31", "0", "0", "0").GetTime();
    // The base constructor created this value, so it has to be given the wider limits separately.
    m_pTimeValue->SetMin(m_dMin);
    m_pTimeValue->SetMax(m_dMax);
    // Runs a second time, because the base constructor called it with its own limits.
    Init();
}

CString CTimeTypeHistoric::GetTypeName()
{
    return "Historic";
}

CString CTimeTypeHistoric::GetDescription()
{
    return AppString(IDS_TIMETYPE_HISTORIC_DESC, "");
}

void CTimeTypeHistoric::ApplySplitters(CString& text)
{
    // Only a leading splitter goes; the ends are not trimmed as on the other calendars.
    for (const CString& splitter : m_Splitters) {
        if (splitter.IsEmpty())
            continue;
        if (text.Left(splitter.GetLength()) == splitter)
            text.Delete(0, splitter.GetLength());
        text.Replace(" " + splitter, splitter);
        text.Replace(splitter + " ", splitter);
    }
}
