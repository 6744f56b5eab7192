#pragma once

#include "Calendar.h"
#include "TaskTypes.h"
#include "TimeTask.h"
#include "WeekDay.h"

#include <ndbase_export.h>

/// The kind of calendar a new project starts with; the base class makes the standard one
/// whatever it is asked for.
enum CalendarType : int {
    CT_STANDARD = 0,
};

/// The settings of one project plan, which is at the same time the project's working-time
/// calendar. Times of day are values on 1 January of year 1 (08:00 is 28800).
class NDBASE_EXPORT CProjectBase : public CCalendar
{
public:
    CProjectBase();
    ~CProjectBase() override;

    /// Gives the project its calendar through the virtual InitializeCalendar.
    virtual void InitializeProject();
    /// Makes the calendar "Standard" without a base; false when a week day cannot be made.
    virtual bool InitializeCalendar(CalendarType type);
    virtual void DeleteAllTaskObjects();
    /// Only the time of day counts; ignored when it would lie after the default finish time.
    virtual void SetDefaultStartTime(CTimeTask time);
    /// Only the time of day counts; ignored when it would lie before the default start time.
    virtual void SetDefaultFinishTime(CTimeTask time);
    /// The date of `date` at the default start time of day.
    virtual void SetProjectStartDate(CTimeTask date);
    /// The date of `date` at the default finish time of day.
    virtual void SetProjectFinishDate(CTimeTask date);
    virtual void ShowCriticalPath(bool bShow);
    /// Minutes.
    virtual void SetWorkingTimePerDay(int minutes);
    /// Minutes.
    virtual void SetWorkingTimePerWeek(int minutes);
    virtual void SetWorkingDaysPerMonth(int days);
    virtual void SetWeekStartDay(DayType day);
    virtual void SetDefaultDurationFormat(DurationFormat format);
    virtual void SetScheduleFromStart(bool bFromStart);

    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    CTimeTask GetDefaultStartTime() const { return m_DefaultStartTime; }
    CTimeTask GetDefaultFinishTime() const { return m_DefaultFinishTime; }
    CTimeTask GetProjectStartDate() const { return m_ProjectStartDate; }
    CTimeTask GetProjectFinishDate() const { return m_ProjectFinishDate; }
    int GetWorkingTimePerDay() const { return m_nWorkingTimePerDay; }
    int GetWorkingTimePerWeek() const { return m_nWorkingTimePerWeek; }
    int GetWorkingDaysPerMonth() const { return m_nWorkingDaysPerMonth; }
    DayType GetWeekStartDay() const { return m_WeekStartDay; }
    DurationFormat GetDefaultDurationFormat() const { return m_DefaultDurationFormat; }
    bool ScheduleFromStart() const { return m_bScheduleFromStart; }
    bool ShowCriticalPath() const { return m_bShowCriticalPath; }
    /// Seconds of one working day: what a new task lasts.
    double GetDefaultDuration() const { return m_nWorkingTimePerDay * 60.0; }

private:
    CTimeTask m_DefaultStartTime;
    CTimeTask m_DefaultFinishTime;
    CTimeTask m_ProjectStartDate;
    CTimeTask m_ProjectFinishDate;
    int m_nWorkingTimePerDay = 480;
    int m_nWorkingTimePerWeek = 2400;
    int m_nWorkingDaysPerMonth = 20;
    DayType m_WeekStartDay = DT_SUNDAY;
    DurationFormat m_DefaultDurationFormat;
    bool m_bScheduleFromStart = true;
    bool m_bShowCriticalPath = false;
};
