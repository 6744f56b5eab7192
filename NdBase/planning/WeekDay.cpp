/*
 * Keeps one calendar day as a short list of working periods and answers how much working time the
 * day offers. The three AddWorkingTime forms feed one another: text becomes hours and minutes,
 * those become seconds, and the CTimeTask form folds, validates, creates and sorts. AddDuration,
 * SubtractDuration and GetWorkingTime hand the unspent span from period to period, so they rely on
 * the order by start. The summed length is cached in m_Duration, where zero means it must be
 * computed again.
 */
#include "WeekDay.h"

#include "IPlanEngine.h"
#include "WorkingTime.h"
#include "internal/DayTime.h"
#include "internal/StoredOwner.h"

#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kMaxPeriods = 5;

} // namespace

bool operator!=(CWorkingTimeList& a, CWorkingTimeList& b)
{
    if (a.size() != b.size())
        return true;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!a[i] || !b[i]) {
            // An empty slot matches only another empty slot; it is settled here because the
            // comparison below dereferences both pointers.
            if (a[i] != b[i])
                return true;
            continue;
        }
        if (*a[i] != *b[i])
            return true;
    }
    return false;
}

void CWeekDay::SetDayType(DayType type)
{
    if (type == m_DayType || type < DT_EXCEPTION || type > DT_SUNDAY)
        return;
    SetPmDirty();
    m_DayType = type;
}

bool CWeekDay::AddWorkingTime(int startHour, int startMinute, int endHour, int endMinute)
{
    if (startHour < 0 || startMinute < 0 || endHour < 0 || endMinute < 0)
        return false;
    // 8:30 becomes 8 * 3600 + 30 * 60 = 30600 seconds. Hours and minutes have no upper limit here,
    // as the CTimeTask form folds the result onto one day.
    return AddWorkingTime(CTimeTask(startHour * 3600.0 + startMinute * 60.0),
                          CTimeTask(endHour * 3600.0 + endMinute * 60.0));
}

bool CWeekDay::AddWorkingTime(CTimeTask start, CTimeTask end)
{
    if (start.GetTime() == end.GetTime())
        return false;
    // Periods compare as plain times of day, so the date part goes first. Validation must come
    // after: 22:00 to 26:00 folds to 22:00 to 02:00 and is then refused as reversed.
    start.SetTime(start.GetTime() - ndbase::internal::Midnight(start));
    end.SetTime(end.GetTime() - ndbase::internal::Midnight(end));
    if (!ValidateWorkHours(start, end))
        return false;
    SetPmDirty();
    CPOM* pPOM = GetPOM();
    CWorkingTime* pPeriod = pPOM ? pPOM->CreateTypedObject<CWorkingTime>() : nullptr;
    if (!pPeriod)
        return false;
    pPeriod->SetOwner(this);
    pPeriod->SetWorkingTime(start, end);
    m_WorkingTimes.push_back(pPeriod);
    m_Duration.SetSpan(0.0); // the cache must not miss the new period
    // The walks over the list, and the front and back lookups for the day's start and end, take
    // this order for granted.
    std::stable_sort(m_WorkingTimes.begin(), m_WorkingTimes.end(),
                     [](const CWorkingTime* a, const CWorkingTime* b) {
                         return a->GetStartTime().GetTime() < b->GetStartTime().GetTime();
                     });
    return true;
}

bool CWeekDay::AddWorkingTime(CString from, CString to)
{
    const char* pFromColon = std::strchr(from.GetString(), ':');
    const char* pToColon = std::strchr(to.GetString(), ':');
    if (!pFromColon || !pToColon)
        return false;
    // atoi stops at the first character that is no digit, so "08:30" yields 8 from the whole text
    // and 30 from the part after the colon.
    return AddWorkingTime(std::atoi(from.GetString()), std::atoi(pFromColon + 1),
                          std::atoi(to.GetString()), std::atoi(pToColon + 1));
}

bool CWeekDay::ValidateWorkHours(CTimeTask start, CTimeTask end)
{
    if (m_WorkingTimes.size() >= kMaxPeriods)
        return false;
    // A period that ends where it starts (a full 24 hours folded onto one time of day)
    // would hold no working time.
    if (start.GetTime() >= end.GetTime())
        return false;
    for (CWorkingTime* pPeriod : m_WorkingTimes) {
        const double s = pPeriod->GetStartTime().GetTime();
        const double e = pPeriod->GetEndTime().GetTime();
        // Both bounds are inclusive, so periods that merely touch are refused too: with 08:00 to
        // 12:00 present, 12:00 to 13:00 fails on its start.
        if ((start.GetTime() >= s && start.GetTime() <= e)
            || (end.GetTime() >= s && end.GetTime() <= e))
            return false;
    }
    return true;
}

// Each period spends what it can and returns the remainder for the next. A result above zero means
// the day ran out of working time, and the rest is left to the caller.
CTimeSpanTask CWeekDay::AddDuration(CTimeTask& time, CTimeSpanTask span)
{
    for (CWorkingTime* pPeriod : m_WorkingTimes) {
        if (span <= 0)
            break;
        span = pPeriod->AddDuration(time, span);
    }
    return span;
}

CTimeSpanTask CWeekDay::SubtractDuration(CTimeTask& time, CTimeSpanTask span)
{
    // Going back in time, the latest period has to be used up first.
    for (auto it = m_WorkingTimes.rbegin(); it != m_WorkingTimes.rend(); ++it) {
        if (span <= 0)
            break;
        span = (*it)->SubtractDuration(time, span);
    }
    return span;
}

CTimeSpanTask CWeekDay::GetWorkingTime(CTimeTask time, CTimeSpanTask span)
{
    CTimeSpanTask total;
    for (CWorkingTime* pPeriod : m_WorkingTimes) {
        const double before = time.GetTime();
        total += pPeriod->GetWorkingTime(time, span);
        // The period has moved `time`, and that distance is no longer available to the next one.
        // For 10:00 plus 4 hours with work from 8 to 12 and 13 to 17, the first gives 2 hours and
        // moves to 12:00; the remaining 2 hours reach 14:00 and add 1, so the total is 3.
        span -= std::fabs(time.GetTime() - before);
    }
    return total;
}

void CWeekDay::SetPmDirty()
{
    // The cast gives null for a day without an object table or in one that is no plan engine; the
    // day is still marked as changed below.
    if (auto* pEngine = dynamic_cast<IPlanEngine*>(GetPOM()))
        pEngine->SetNeedUpdate();
    // Naming the base skips this class's own SetDirty and its cache reset, which is why
    // AddWorkingTime and RemoveChild clear m_Duration themselves.
    CPersistentObject::SetDirty();
}

void CWeekDay::SetDirty()
{
    m_Duration.SetSpan(0.0);
    CPersistentObject::SetDirty();
}

CTimeTask CWeekDay::GetStartWorkingTime() const
{
    return m_WorkingTimes.empty() ? CTimeTask() : m_WorkingTimes.front()->GetStartTime();
}

CTimeTask CWeekDay::GetEndWorkingTime() const
{
    return m_WorkingTimes.empty() ? CTimeTask() : m_WorkingTimes.back()->GetEndTime();
}

CTimeSpanTask CWeekDay::GetDuration()
{
    if (m_Duration == 0) {
        CTimeSpanTask total;
        for (CWorkingTime* pPeriod : m_WorkingTimes)
            total += pPeriod->GetDuration();
        m_Duration = total;
    }
    return m_Duration;
}

double CWeekDay::GetMapKey()
{
    return GetTotalDays();
}

void CWeekDay::Init(CWeekDay* pOther)
{
    SetPmDirty();
    DeleteAllChildren();
    if (!pOther || pOther == this)
        return;
    // The periods are created anew through AddWorkingTime, so the two days never share a period
    // object.
    const CWorkingTimeList periods = pOther->m_WorkingTimes;
    for (CWorkingTime* pPeriod : periods)
        AddWorkingTime(pPeriod->GetStartTime(), pPeriod->GetEndTime());
}

bool CWeekDay::RemoveChild(CChild* pChild)
{
    auto it = std::find(m_WorkingTimes.begin(), m_WorkingTimes.end(), pChild);
    if (it == m_WorkingTimes.end())
        return false;
    SetPmDirty();
    // Only the pointer leaves the list; the period itself is not deleted here.
    m_WorkingTimes.erase(it);
    m_Duration.SetSpan(0.0);
    return true;
}

void CWeekDay::DeleteAllChildren()
{
    m_WorkingTimes.DeleteAll();
}

void CWeekDay::Destroy()
{
    COwner::Destroy();
    CChild::Destroy();
}

bool CWeekDay::Save(CStorage* pStorage, bool bDeep)
{
    m_Duration.SetSpan(0.0);
    pStorage->Save("WeekDayDate", m_time);
    pStorage->Save("DayType", static_cast<int>(m_DayType));
    m_WorkingTimes.Save(pStorage, "WorkingTimes", bDeep);
    return CChild::Save(pStorage, bDeep);
}

bool CWeekDay::Load(CStorage* pStorage)
{
    m_Duration.SetSpan(0.0);
    double date = 0;
    if (pStorage->Load("WeekDayDate", date))
        SetTime(date);
    int type = 0;
    if (pStorage->Load("DayType", type))
        m_DayType = static_cast<DayType>(type);
    m_WorkingTimes.Load(pStorage, "WorkingTimes");
    ndbase::internal::KeepOwnChildren(pStorage, m_WorkingTimes,
                                      static_cast<CPersistentObject*>(this));
    return CChild::Load(pStorage);
}
