/*
 * Keeps the settings of a plan and stores them together with the calendar they sit on. A setter
 * compares the new value with the held one, returns when nothing changes, and otherwise marks the
 * object dirty before assigning. The project dates take their hour from whichever default time
 * holds when they are set, so changing a default time later leaves them as they are. Load fills
 * the fields without these setters, so their comparisons and dirty marks play no part there.
 */
#include "ProjectBase.h"

#include "internal/DayTime.h"

#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <sysinfoapi.h>

#include <vector>

using ndbase::internal::Midnight;
using ndbase::internal::TimeOfDay;

namespace {

// Seconds after midnight: 8 * 3600 = 28800 and 17 * 3600 = 61200.
constexpr double kDefaultStart = 8 * 3600.0;
constexpr double kDefaultFinish = 17 * 3600.0;

// Local midnight in seconds, so that adding a time of day gives a moment on the current day.
double Today()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return CTimeTask(now.wYear, now.wMonth, now.wDay, 0, 0, 0).GetTime();
}

// Dates go through the value's setter so that it drops what it derived from the old one.
void LoadTaskTime(CStorage* pStorage, const char* pszName, CTimeTask& time)
{
    // A missing entry leaves `time` untouched, so the value from the constructor stays in force.
    double value = 0;
    if (pStorage->Load(pszName, value))
        time.SetTime(value);
}

} // namespace

CProjectBase::CProjectBase()
    : m_DefaultStartTime(kDefaultStart)
    , m_DefaultFinishTime(kDefaultFinish)
    , m_ProjectStartDate(Today() + kDefaultStart)
    , m_ProjectFinishDate(Today() + kDefaultFinish)
    , m_DefaultDurationFormat(static_cast<DurationFormat>(DF_ESTIMATED | DF_DAYS))
{}

CProjectBase::~CProjectBase() = default;

void CProjectBase::InitializeProject()
{
    // The virtual call lets a derived class set up another calendar. It can't move into the
    // constructor, where it would not reach the override.
    InitializeCalendar(CT_STANDARD);
}

bool CProjectBase::InitializeCalendar(CalendarType)
{
    return CreateCalendar("Standard", nullptr);
}

void CProjectBase::DeleteAllTaskObjects()
{
    CPOM* pPOM = GetPOM();
    if (!pPOM)
        return;
    // Two passes are needed: the ids are copied while the pointers still hold, and only then is
    // anything deleted. If deleting task A also removes B, the lookup of B gives null and B is
    // skipped.
    CPersistentObjectList tasks;
    pPOM->GetObjectsByType("CTaskTimeInfo", tasks);
    // A deletion may take other objects with it, so each task is looked up again by its id.
    std::vector<GUID> ids;
    for (CPersistentObject* pTask : tasks)
        ids.push_back(pTask->GetObjectId());
    for (const GUID& id : ids) {
        if (CPersistentObject* pTask = pPOM->GetObjectA(id))
            pTask->Delete();
    }
}

void CProjectBase::SetDefaultStartTime(CTimeTask time)
{
    // The date part is dropped first, so 3 May 09:30 becomes 34200. A start equal to the finish is
    // accepted: with a finish of 17:00, a start of 17:00 passes and 17:01 is ignored.
    const double timeOfDay = TimeOfDay(time.GetTime());
    if (timeOfDay == m_DefaultStartTime.GetTime() || timeOfDay > m_DefaultFinishTime.GetTime())
        return;
    CPersistentObject::SetDirty();
    m_DefaultStartTime.SetTime(timeOfDay);
}

void CProjectBase::SetDefaultFinishTime(CTimeTask time)
{
    // Neither default time may cross the other, so moving both takes the right order. To go from
    // 08:00-17:00 to 18:00-22:00, set the finish first; a start of 18:00 would be ignored while
    // the finish is still 17:00.
    const double timeOfDay = TimeOfDay(time.GetTime());
    if (timeOfDay == m_DefaultFinishTime.GetTime() || timeOfDay < m_DefaultStartTime.GetTime())
        return;
    CPersistentObject::SetDirty();
    m_DefaultFinishTime.SetTime(timeOfDay);
}

void CProjectBase::SetProjectStartDate(CTimeTask date)
{
    // The hour passed in is replaced before the comparison: with a default start of 08:00, 3 May
    // 14:20 becomes 3 May 08:00. Passing the same day at another hour is therefore no change.
    const double start = Midnight(date.GetTime()) + TimeOfDay(m_DefaultStartTime.GetTime());
    if (start == m_ProjectStartDate.GetTime())
        return;
    SetPmDirty();
    m_ProjectStartDate.SetTime(start);
}

void CProjectBase::SetProjectFinishDate(CTimeTask date)
{
    const double finish = Midnight(date.GetTime()) + TimeOfDay(m_DefaultFinishTime.GetTime());
    if (finish == m_ProjectFinishDate.GetTime())
        return;
    SetPmDirty();
    m_ProjectFinishDate.SetTime(finish);
}

void CProjectBase::ShowCriticalPath(bool bShow)
{
    if (bShow == m_bShowCriticalPath)
        return;
    CPersistentObject::SetDirty();
    m_bShowCriticalPath = bShow;
}

void CProjectBase::SetWorkingTimePerDay(int minutes)
{
    // The day, week and month figures are independent: lowering this one from 480 to 420 leaves
    // the week at 2400. It does change GetDefaultDuration, from 28800 to 25200 seconds.
    if (minutes == m_nWorkingTimePerDay)
        return;
    CPersistentObject::SetDirty();
    m_nWorkingTimePerDay = minutes;
}

void CProjectBase::SetWorkingTimePerWeek(int minutes)
{
    if (minutes == m_nWorkingTimePerWeek)
        return;
    CPersistentObject::SetDirty();
    m_nWorkingTimePerWeek = minutes;
}

void CProjectBase::SetWorkingDaysPerMonth(int days)
{
    if (days == m_nWorkingDaysPerMonth)
        return;
    CPersistentObject::SetDirty();
    m_nWorkingDaysPerMonth = days;
}

void CProjectBase::SetWeekStartDay(DayType day)
{
    if (day == m_WeekStartDay)
        return;
    CPersistentObject::SetDirty();
    m_WeekStartDay = day;
}

void CProjectBase::SetDefaultDurationFormat(DurationFormat format)
{
    if (format == m_DefaultDurationFormat)
        return;
    CPersistentObject::SetDirty();
    m_DefaultDurationFormat = format;
}

void CProjectBase::SetScheduleFromStart(bool bFromStart)
{
    if (bFromStart == m_bScheduleFromStart)
        return;
    // Links read this flag to choose the direction of their lag, so a change here shifts the dates
    // they allow.
    SetPmDirty();
    m_bScheduleFromStart = bFromStart;
}

void CProjectBase::DeleteAllChildren()
{
    CCalendar::DeleteAllChildren();
}

bool CProjectBase::RemoveChild(CChild* pChild)
{
    return CCalendar::RemoveChild(pChild);
}

bool CProjectBase::Save(CStorage* pStorage, bool bDeep)
{
    // The entry names are the contract with Load and have to change on both sides together.
    pStorage->Save("WeekStartDay", static_cast<LONG>(m_WeekStartDay));
    pStorage->Save("DefaultDurationFormat", static_cast<LONG>(m_DefaultDurationFormat));
    pStorage->Save("DefaultStartTime", m_DefaultStartTime.GetTime());
    // Without it a reopened project would finish its working day at 17:00 again.
    pStorage->Save("DefaultFinishTime", m_DefaultFinishTime.GetTime());
    pStorage->Save("StartDate", m_ProjectStartDate.GetTime());
    pStorage->Save("FinishDate", m_ProjectFinishDate.GetTime());
    pStorage->Save("WorkingTimePerDay", static_cast<LONG>(m_nWorkingTimePerDay));
    pStorage->Save("WorkingTimePerWeek", static_cast<LONG>(m_nWorkingTimePerWeek));
    pStorage->Save("WorkingDaysPerMonth", static_cast<LONG>(m_nWorkingDaysPerMonth));
    pStorage->Save("ScheduleFromStart", m_bScheduleFromStart);
    pStorage->Save("ShowCriticalPath", m_bShowCriticalPath);
    return CCalendar::Save(pStorage, bDeep);
}

bool CProjectBase::Load(CStorage* pStorage)
{
    // One variable serves several entries. It is used only after a successful Load, so a value
    // left from the entry before can't slip into the next field.
    LONG value = 0;
    if (pStorage->Load("WeekStartDay", value) && value >= DT_MONDAY && value <= DT_SUNDAY)
        m_WeekStartDay = static_cast<DayType>(value);
    LoadTaskTime(pStorage, "DefaultStartTime", m_DefaultStartTime);
    LoadTaskTime(pStorage, "DefaultFinishTime", m_DefaultFinishTime);
    LoadTaskTime(pStorage, "StartDate", m_ProjectStartDate);
    LoadTaskTime(pStorage, "FinishDate", m_ProjectFinishDate);
    if (pStorage->Load("DefaultDurationFormat", value))
        m_DefaultDurationFormat = static_cast<DurationFormat>(value);
    if (pStorage->Load("WorkingTimePerDay", value))
        m_nWorkingTimePerDay = value;
    if (pStorage->Load("WorkingTimePerWeek", value))
        m_nWorkingTimePerWeek = value;
    if (pStorage->Load("WorkingDaysPerMonth", value))
        m_nWorkingDaysPerMonth = value;
    pStorage->Load("ScheduleFromStart", m_bScheduleFromStart);
    pStorage->Load("ShowCriticalPath", m_bShowCriticalPath);
    return CCalendar::Load(pStorage);
}
