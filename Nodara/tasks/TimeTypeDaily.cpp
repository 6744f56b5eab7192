/*
 * Defines the time type that shows a day number and a time of day, held in seconds. The
 * constructor sets the limits and formats before calling Init. The truncated text is built with
 * the shared m_pTimeValue, so each Format call depends on the SetTime call before it.
 */
#include "tasks/TimeTypeDaily.h"

#include "document/IDocumentApp.h"
#include "res/TasksRes.h"

#include <NdBase/TimeDaily.h>

CTimeTypeDaily::CTimeTypeDaily()
{
    m_pTimeValue = new CTimeDaily(0.0);
    m_strTimeTypeName = LoadDocumentString(IDS_TIMETYPE_DAILY);
    m_dMin = -86400000000.0; // 1,000,000 days
    m_dMax = 86400000000.0;
    m_dInitTime = 0;
    m_dStartGap = m_dEndGap = 1000000;
    m_Formats = {"%D", "%D, %H:%MM %P", "%D, %H:%MM %P", "%D, %H:%MM:%SS %P"};
    Init();
}

CString CTimeTypeDaily::GetTypeName()
{
    return "Daily";
}

CString CTimeTypeDaily::GetDescription()
{
    return LoadDocumentString(IDS_TIMETYPE_DAILY_DESC);
}

CString CTimeTypeDaily::GetTruncatedTimeText(double time, double other)
{
    if (!m_bUseTruncatedText || time == other)
        return CTimeType::GetTimeText(time, CString());
    if (!m_pTimeValue)
        return "MISSING";
    m_pTimeValue->SetTime(time);
    CString text = m_pTimeValue->Format(m_strTickTextFormat);
    // The day must be formatted before the shared value moves on to the other time.
    const CString day = m_pTimeValue->Format("%D");
    m_pTimeValue->SetTime(other);
    if (day != m_pTimeValue->Format("%D"))
        return text;
    CString format = m_strTickTextFormat;
    const int nAt = format.Find("%D");
    // Cuts everything up to and including the day token: "%D, %H:%MM %P" becomes ", %H:%MM %P".
    // The separator left in front is removed by the splitter loop.
    if (nAt >= 0)
        format = format.Mid(nAt + 2);
    m_pTimeValue->SetTime(time);
    text = m_pTimeValue->Format(format);
    for (const CString& splitter : m_Splitters) {
        if (splitter.IsEmpty())
            continue;
        if (text.Left(splitter.GetLength()) == splitter)
            text.Delete(0, splitter.GetLength());
        text.Replace(" " + splitter, splitter);
        text.Replace(splitter + " ", splitter);
        text.Trim(' ');
    }
    return text;
}
