/*
 * Implements the calendar time type: its range and formats, its texts, the tick steps of the time
 * axis and the takeover of times from another calendar type. InitializeTicks chooses the tick
 * units and counts and keeps them in members; the GetValidated methods later use them to measure
 * each step from its own start. Ticks and truncated texts share m_pTimeValue, so a SetTime call
 * has to come before each reading that depends on it.
 */
#include "tasks/TimeTypeDate.h"

#include "document/IDocumentApp.h"
#include "res/TasksRes.h"

#include <NdBase/BaseNode.h>
#include <NdBase/NdBaseDocument.h>
#include <NdBase/TimeData.h>
#include <NdBase/TimeInfo.h>
#include <NdBase/TimeStd.h>
#include <Vault/POM.h>

#include <windows.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

void RemoveAll(CString& text, const CString& part)
{
    if (!part.IsEmpty())
        text.Replace(part, "");
}

/// The time infos that belong to nodes, by id: replacing one deletes the other.
std::vector<GUID> NodeTimeInfoIds(CPOM* pPOM)
{
    // The ids are collected before anything is changed, because ConvertTimeInfos creates and
    // replaces objects while it walks the list. Without a store the list stays empty, so that loop
    // never uses the null pointer.
    std::vector<GUID> ids;
    CPersistentObjectList objects;
    if (pPOM)
        pPOM->GetAllObjects(objects);
    for (CPersistentObject* pObject : objects) {
        auto* pInfo = dynamic_cast<CTimeInfo*>(pObject);
        if (pInfo && dynamic_cast<CBaseNode*>(pInfo->GetOwner()))
            ids.push_back(pInfo->GetObjectId());
    }
    return ids;
}

} // namespace

CTimeTypeDate::CTimeTypeDate()
{
    const double now = Now();
    m_pTimeValue = new CTimeStd(now);
    m_strTimeTypeName = AppString(IDS_TIMETYPE_DATE, "Standard");
    m_dMin = 0;
    m_dMax = 94638844799.0;
    m_dInitTime = now;
    m_pTimeValue->SetTime(now);
    // Add is used for the length it returns: the gap is the span of five calendar years starting
    // now.
    m_dStartGap = m_dEndGap = m_pTimeValue->Add(5, "%Y");
    // The same as the shipped formats file: dates as the user's locale writes them.
    m_Formats = {"%LOCALEDATEY",
                 "%LOCALEDATEMY",
                 "%LOCALEDATEDMY",
                 "%LOCALEDATEDMY %H:%MM %P",
                 "%LOCALEDATEDMY %H:%MM %P",
                 "%LOCALEDATEDMY %H:%MM:%SS %P"};
    Init();
}

double CTimeTypeDate::Now()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return CTimeStd(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond).GetTime();
}

CString CTimeTypeDate::AppString(unsigned int nID, const char* pszFallback)
{
    const CString text = LoadDocumentString(nID);
    return text.IsEmpty() ? CString(pszFallback) : text;
}

void CTimeTypeDate::InitializeTimeInfo(CTimeInfo*) {}

CString CTimeTypeDate::GetTypeName()
{
    return "Date";
}

CString CTimeTypeDate::GetDescription()
{
    return AppString(IDS_TIMETYPE_DATE_DESC, "");
}

// The end is added only when the time info spans time, after a single backslash as separator. A
// null time info gives an empty text.
CString CTimeTypeDate::TimeInfoText(CTimeInfo* pInfo, const CString& format)
{
    if (!pInfo)
        return CString();
    CString text = AppString(IDS_TIMEINFO_START, "Start: ")
                   + CTimeType::GetTimeText(pInfo->GetStartTime(), format);
    if (pInfo->GetTimeSpan() != 0)
        text += "\\" + AppString(IDS_TIMEINFO_END, "End: ")
                + CTimeType::GetTimeText(pInfo->GetEndTime(), format);
    return text;
}

CString CTimeTypeDate::GetTimeText(CTimeInfo* pInfo)
{
    return TimeInfoText(pInfo, "%d/%m/%Y %H:%M:%S");
}

CString CTimeTypeDate::GetTruncatedTimeText(double time, double other)
{
    if (!m_bUseTruncatedText || time == other)
        return CTimeType::GetTimeText(time, CString());
    if (!m_pTimeValue)
        return "MISSING";
    m_pTimeValue->SetTime(time);
    CString text = m_pTimeValue->Format(m_strTickTextFormat);
    // A text of the year alone has nothing to shorten; without this return, two times in the same
    // year would leave it empty.
    if (m_strTickTextFormat == "%LOCALEDATEY")
        return text;

    // The year, the month and the day each as the locale writes them, for both ends.
    CString year[2], month[2], day[2];
    const double times[2] = {time, other};
    for (int i = 0; i < 2; ++i) {
        m_pTimeValue->SetTime(times[i]);
        year[i] = m_pTimeValue->Format("%LOCALEDATEY");
        month[i] = m_pTimeValue->Format("%LOCALEDATEMY");
        day[i] = m_pTimeValue->Format("%LOCALEDATEDMY");
        // The order matters. The day text loses the month text while that still holds the year,
        // and only then does the month lose its year: "5 March 2024", "March 2024" and "2024"
        // become "5 ", "March " and "2024".
        RemoveAll(day[i], month[i]);
        RemoveAll(month[i], year[i]);
    }
    if (year[0] != year[1])
        return text;
    RemoveAll(text, year[0]);
    // Month and day go together or not at all, so two days of the same month both keep their full
    // date without the year.
    if (month[0] == month[1] && day[0] == day[1]) {
        RemoveAll(text, month[0]);
        RemoveAll(text, day[0]);
    }
    ApplySplitters(text);
    return text;
}

void CTimeTypeDate::ApplySplitters(CString& text)
{
    for (const CString& splitter : m_Splitters) {
        if (splitter.IsEmpty())
            continue;
        text.Replace(" " + splitter, splitter);
        text.Replace(splitter + " ", splitter);
        // Trim treats the splitter as a set of characters and removes any of them from both ends.
        text.Trim(splitter);
    }
}

void CTimeTypeDate::InitializeTicks(CTimeData* pData)
{
    // Cleared first, so that an early return does not leave the unit of a former scale behind.
    m_strBigTickUnit.Empty();
    m_nBigTickCount = 1;
    m_nSmallTickCount = 1;
    if (!pData || !m_pTimeValue || m_TickResolutions.empty())
        return;
    const double bigMin = pData->GetBigTickMinTimeResolution();
    const double smallMin = pData->GetSmallTickMinTimeResolution();
    const double minTime = pData->GetMinTime();

    // Finds the smallest resolution that is not below the required minimum. If even the largest is
    // too small, that one is taken and multiplied below.
    auto big = m_TickResolutions.lower_bound(bigMin);
    const bool bOverflow = big == m_TickResolutions.end();
    if (bOverflow)
        big = std::prev(m_TickResolutions.end());
    const TickResolution& r = big->second;

    m_pTimeValue->SetTime(minTime);
    pData->SetBigTickStartTime(m_pTimeValue->GetFloor(r.count, r.unit));
    m_strBigTickUnit = r.unit;
    m_nBigTickCount = r.count;
    double t = m_pTimeValue->Add(r.count, r.unit);

    if (bOverflow && t > 0) {
        // Whole multiples of the unit, so that ticks fall on calendar boundaries.
        double m = 1;
        // The factor runs through 1, 5, 10, 50, 100 and so on until the step exceeds the minimum.
        // With t = 1 and a minimum of 30 it goes from 1 to 10 and then to 50. A t of 0 would never
        // get there, hence the check above.
        while (m * t <= bigMin && std::isfinite(m * t))
            m = 5 * m * t > bigMin ? 5 * m : 10 * m;
        const double count = r.count * m;
        // Converting a double beyond the range of int is undefined, so the count is capped.
        m_nBigTickCount = count < std::numeric_limits<int>::max() ? static_cast<int>(count)
                                                                  : std::numeric_limits<int>::max();
        m_pTimeValue->SetTime(minTime);
        const double start = m_pTimeValue->GetFloor(m_nBigTickCount, r.unit);
        pData->SetBigTickStartTime(start);
        m_pTimeValue->SetTime(start);
        t = m_pTimeValue->Add(m_nBigTickCount, r.unit);
    }

    pData->SetBigTick(t);
    // A resolution chooses its text by position in m_Formats, so the order of that list matters.
    // An index outside it leaves the current format in place.
    if (r.format >= 0 && r.format < static_cast<int>(m_Formats.size()))
        m_strTickTextFormat = m_Formats[r.format];

    double s = 0;
    if (bOverflow) {
        s = 0.1 * t;
        if (s < smallMin)
            s = 0.2 * t;
        // t / s is the number of small ticks in a big one: 50 units split into tenths give a small
        // step of 5 units.
        m_nSmallTickCount = s != 0 ? static_cast<int>(m_nBigTickCount / (t / s)) : 0;
        m_strSmallTickUnit = m_strBigTickUnit;
    } else if (big == m_TickResolutions.begin()) {
        // The finest resolution has no finer one to divide it, so there are no small ticks.
        pData->SetSmallTickCount(0);
        return;
    } else if (!ChooseSmallTick(big, minTime, smallMin, s)) {
        pData->SetSmallTickCount(0);
        return;
    }
    SetSmallTicks(pData, t, s);
}

double CTimeTypeDate::ValidatedTick(double time, double step, const CString& unit, int count)
{
    if (!m_pTimeValue)
        return step;
    if (time == 0) {
        // At the origin the step is rounded to the order of magnitude of one tick's text.
        m_pTimeValue->SetTime(0);
        m_pTimeValue->Add(count, unit);
        CString digits = m_pTimeValue->Format(unit);
        digits.TrimLeft('0');
        // "0050" is trimmed to "50" and gives k = 10, so the step is floored to tens of the unit.
        // The max covers a text of nothing but zeros, which gives k = 1.
        double k = std::pow(10.0, std::max(0, digits.GetLength() - 1));
        m_pTimeValue->SetTime(step);
        const double floored = m_pTimeValue->GetFloor(k, unit);
        if (floored != 0)
            return floored;
        m_pTimeValue->SetTime(floored);
        return m_pTimeValue->Add(count, unit);
    }
    if (!unit.IsEmpty() && step != 0) {
        // Months and years differ in length, so the step is measured from this very tick. A length
        // of 0 falls back to the given step.
        m_pTimeValue->SetTime(time);
        const double length = m_pTimeValue->Add(count, unit);
        if (length != 0)
            return length;
    }
    return step;
}

double CTimeTypeDate::GetValidatedBigTick(double time, double step)
{
    return ValidatedTick(time, step, m_strBigTickUnit, m_nBigTickCount);
}

double CTimeTypeDate::GetValidatedSmallTick(double time, double step)
{
    if (m_strSmallTickUnit.IsEmpty() || step == 0)
        return step;
    return ValidatedTick(time, step, m_strSmallTickUnit, m_nSmallTickCount);
}

void CTimeTypeDate::ConvertTimeInfos(CTimeType* pPrevious)
{
    if (!dynamic_cast<CTimeTypeDate*>(pPrevious)) {
        CTimeType::ConvertTimeInfos(pPrevious);
        return;
    }
    CPOM* pPOM = GetPOM();
    const double min = GetMin();
    const double max = GetMax();
    for (const GUID& id : NodeTimeInfoIds(pPOM)) {
        // Looked up again by id, since an earlier replacement may have deleted it; such an entry
        // is skipped.
        auto* pOld = dynamic_cast<CTimeInfo*>(pPOM->GetObjectA(id));
        auto* pNode = pOld ? dynamic_cast<CBaseNode*>(pOld->GetOwner()) : nullptr;
        if (!pNode)
            continue;
        const double start = pOld->GetStartTime();
        const double end = pOld->GetEndTime();
        if (start < min || start > max || end < min || end > max) {
            // If either end lies outside the new range, the node loses its time altogether;
            // nothing is clamped to the limit.
            pNode->SetTimeInfo(nullptr);
            continue;
        }
        auto* pInfo = pPOM->CreateTypedObject<CTimeInfo>("CTimeInfo");
        if (!pInfo)
            continue;
        InitializeTimeInfo(pInfo);
        // A time info without resolutions takes no end.
        pInfo->SetStartFormatResolution(2);
        pInfo->SetEndFormatResolution(2);
        pInfo->SetStartTime(start, true);
        pInfo->SetEndTime(end, true);
        // The old time info is replaced here, so its start and end had to be read before and pOld
        // must not be used afterwards.
        pNode->SetTimeInfo(pInfo);
    }
}
