/*
 * Sets up the week-counted time scale and shortens the text of a time when the other time lies in
 * the same week. Both times are formatted with the one m_pTimeValue, so each text is taken before
 * the next time is set.
 */
#include "tasks/TimeTypeWeekly.h"

#include "document/IDocumentApp.h"
#include "res/TasksRes.h"

#include <NdBase/TimeWeekly.h>

namespace {

/// `format` after its first `token`; the whole format when it lacks the token.
CString After(const CString& format, const char* pszToken)
{
    const int nAt = format.Find(pszToken);
    // Tokens have to be two characters long, such as %W; a longer one would leave its tail behind.
    return nAt < 0 ? format : format.Mid(nAt + 2);
}

} // namespace

CTimeTypeWeekly::CTimeTypeWeekly()
{
    m_pTimeValue = new CTimeWeekly(0.0);
    m_strTimeTypeName = LoadDocumentString(IDS_TIMETYPE_WEEKLY);
    m_dMin = -60480000000.0; // 100,000 weeks
    m_dMax = 60480000000.0;
    m_dInitTime = 0;
    m_dStartGap = m_dEndGap = 1000000;
    m_Formats = {"%W", "%W, %A", "%W, %A, %H:%MM %P", "%W, %A, %H:%MM %P", "%W, %A, %H:%MM:%SS %P"};
    Init();
}

CString CTimeTypeWeekly::GetTypeName()
{
    return "Weekly";
}

CString CTimeTypeWeekly::GetDescription()
{
    return LoadDocumentString(IDS_TIMETYPE_WEEKLY_DESC);
}

CString CTimeTypeWeekly::GetTruncatedTimeText(double time, double other)
{
    if (!m_bUseTruncatedText || time == other)
        return CTimeType::GetTimeText(time, CString());
    if (!m_pTimeValue)
        return "MISSING";
    m_pTimeValue->SetTime(time);
    CString text = m_pTimeValue->Format(m_strTickTextFormat);
    const CString week = m_pTimeValue->Format("%W");
    const CString weekday = m_pTimeValue->Format("%A");
    m_pTimeValue->SetTime(other);
    if (week != m_pTimeValue->Format("%W"))
        return text;
    const bool bSameDay = weekday == m_pTimeValue->Format("%A");
    // For "%W, %A, %H:%MM %P" on the same day this leaves ", %H:%MM %P"; the loop below can then
    // take off a leading splitter and blanks.
    CString format = After(m_strTickTextFormat, "%W");
    if (bSameDay)
        format = After(format, "%A");
    // The time value still holds the other time.
    m_pTimeValue->SetTime(time);
    text = m_pTimeValue->Format(format);
    for (const CString& splitter : m_Splitters) {
        // An empty splitter would match for ever in the while loop below.
        if (splitter.IsEmpty())
            continue;
        while (text.Left(splitter.GetLength()) == splitter)
            text.Delete(0, splitter.GetLength());
        text.Replace(" " + splitter, splitter);
        text.Replace(splitter + " ", splitter);
        text.Trim(' ');
    }
    return text;
}
