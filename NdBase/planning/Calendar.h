#pragma once

#include "IListener.h"
#include "ListenerProviderT.h"
#include "TimeSpanTask.h"
#include "TimeTask.h"
#include "WeekDay.h"

#include <Vault/Child.h>
#include <Vault/Owner.h>
#include <Vault/VaultList.h>
#include <Vault/VaultMap.h>

#include <ndbase_export.h>

#include <vector>

class CProjectBase;

/// Where a found working day is placed: keep the time of day, the end or the start of work.
enum InitType : int {
    IT_KEEP_TIME = 0,
    IT_END_OF_WORK = 1,
    IT_START_OF_WORK = 2,
};

/// Whether a date follows the work week (or the base calendar) or an exception day of this one.
enum WorkingTimeType : int {
    WTT_WORK_WEEK = 0,
    WTT_EXCEPTION_DAY = 2,
};

using CWeekDayList = CVaultList<CWeekDay*, std::vector<CWeekDay*>>;
using CExceptionDayMap = CVaultMap<double, CWeekDay*>;

/// A working-time calendar: a work week of seven days, dated exception days that replace it,
/// and an optional base calendar (not owned) that answers for the other dates. Dates are
/// calendar seconds; the date arithmetic stays within 1984-01-01 to 2049-12-31.
class NDBASE_EXPORT CCalendar : public CListenerProviderT<CChild>, public COwner, public IListener
{
public:
    CCalendar() = default;

    using CListenerProvider::Notify;
    using IListener::Notify;

    /// Empties the calendar; without a base it gets a new work week (08:00-12:00 and
    /// 13:00-17:00 Monday to Friday). False when a week day cannot be created.
    virtual bool CreateCalendar(CString name, CCalendar* pBase);
    /// Null outside a map document with a project.
    virtual CProjectBase* GetProject();
    /// Copies the other calendar's days, not its name or base.
    virtual void Init(CCalendar* pOther);
    virtual void SetName(CString name);
    virtual void SetPmDirty();
    virtual void SetBaseCalendar(CCalendar* pBase);
    virtual void InitializeWeekDay(CWeekDay* pDay);
    virtual WorkingTimeType GetWorkingTimeType(CTimeTask date);
    /// The day that describes the date; null when there is none.
    virtual CWeekDay* GetDay(CTimeTask date);
    /// A type outside 0 to 6 counts as Monday; null when the calendar has no such day.
    virtual CWeekDay* GetDefaultDay(DayType type);
    /// False for an undated day or a date that has an exception day already.
    virtual bool AddDay(CWeekDay* pDay);
    virtual bool IsWorkingDay(CTimeTask date);
    virtual CTimeSpanTask GetWorkingTime(CTimeTask start, CTimeSpanTask span);
    virtual CTimeTask FindNearestWorkingDay(CTimeTask date, bool bBackwards, InitType init);
    virtual CTimeTask GetNextWorkingDay(CTimeTask date, bool bBackwards, InitType init);
    /// The date a span of working time (plain time when elapsed) after the start; a negative
    /// span counts backwards.
    virtual CTimeTask GetFinishDate(double start, CTimeSpanTask span, bool bElapsed);
    virtual CTimeTask GetStartDate(double finish, CTimeSpanTask span, bool bElapsed);
    /// The working time from one date to a later one; 0 otherwise.
    virtual CTimeSpanTask GetTimeSpan(CTimeTask from, CTimeTask to);

    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;
    int RemoveProvider(IListenerProvider* pProvider) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    const CString& GetName() const { return m_strName; }
    bool IsBaseCalendar() const { return m_pBaseCalendar == nullptr; }
    CExceptionDayMap& GetExceptionsDays() { return m_ExceptionDays; }
    bool HasWorkingTime(CTimeTask start, CTimeSpanTask span);

protected:
    virtual void UpdateWorkWeek();
    /// The working time of the whole weeks within `days` days from `time`; moves `time` by
    /// those weeks and takes their days off `days`. 0, with nothing moved, for under a week.
    virtual double GetDuration(CTimeTask& time, double& days, bool bBackwards);
    void Destroy() override;

private:
    bool HasWorkWeek();
    CWeekDay* GetWorkWeekDay(int type, int depth);
    // The walks below step a plain value of seconds: a date object per visited day cost more
    // than the walk itself. The callers have checked that the calendar has a work week.
    CWeekDay* DayAt(double time);
    bool IsWorkingDayAt(double time);
    double PositionAt(double time, InitType init);
    double NextWorkingDayAt(double time, bool bBackwards, InitType init);
    CTimeTask Walk(CTimeTask time, double span, bool bBackwards, bool bStartDate);
    void DeleteDays();

    CString m_strName;
    CCalendar* m_pBaseCalendar = nullptr; // not owned
    CWeekDayList m_WeekDays;
    CExceptionDayMap m_ExceptionDays;
    double m_WorkWeekTotal = 0; // seconds; 0 until computed
};
