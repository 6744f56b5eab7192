#pragma once

#include "TimeSpanTask.h"
#include "TimeTask.h"

#include <Vault/Child.h>
#include <Vault/IVaultMapKey.h>
#include <Vault/Owner.h>
#include <Vault/VaultList.h>

#include <ndbase_export.h>

#include <vector>

class CWorkingTime;

/// -1 marks a dated exception day; 0 to 6 are Monday to Sunday.
enum DayType : int {
    DT_EXCEPTION = -1,
    DT_MONDAY = 0,
    DT_TUESDAY = 1,
    DT_WEDNESDAY = 2,
    DT_THURSDAY = 3,
    DT_FRIDAY = 4,
    DT_SATURDAY = 5,
    DT_SUNDAY = 6,
};

using CWorkingTimeList = CVaultList<CWorkingTime*, std::vector<CWorkingTime*>>;

/// True when the lists differ in length or in any period.
NDBASE_EXPORT bool operator!=(CWorkingTimeList& a, CWorkingTimeList& b);

/// A day of a working-time calendar: one of the work week (date 0) or a dated exception day.
/// Its time value is the midnight of its date. It owns up to five periods sorted by start.
class NDBASE_EXPORT CWeekDay : public CChild,
                               public COwner,
                               public CTimeTask,
                               public IVaultMapKey<double>
{
public:
    CWeekDay() = default;

    virtual void SetDayType(DayType type);
    /// False for an empty, reversed or overlapping period, for a sixth one, or when the
    /// period cannot be created in the day's object table.
    virtual bool AddWorkingTime(int startHour, int startMinute, int endHour, int endMinute);
    virtual bool AddWorkingTime(CTimeTask start, CTimeTask end);
    /// Consumes the span forwards from `time` through the periods, moving it; returns the rest.
    virtual CTimeSpanTask AddDuration(CTimeTask& time, CTimeSpanTask span);
    virtual CTimeSpanTask SubtractDuration(CTimeTask& time, CTimeSpanTask span);
    /// The working time of the day within [time of day, + span].
    virtual CTimeSpanTask GetWorkingTime(CTimeTask time, CTimeSpanTask span);
    virtual void SetPmDirty();

    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;
    double GetMapKey() override;
    void SetDirty() override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    /// Texts of the form hours:minutes; false when either has no ':'.
    bool AddWorkingTime(CString from, CString to);
    void Init(CWeekDay* pOther);
    DayType GetDayType() const { return m_DayType; }
    bool IsWorkingDay() const { return !m_WorkingTimes.empty(); }
    CTimeTask GetStartWorkingTime() const;
    CTimeTask GetEndWorkingTime() const;
    /// Cached until the day changes.
    CTimeSpanTask GetDuration();
    CWorkingTimeList& GetWorkingTimes() { return m_WorkingTimes; }

protected:
    virtual bool ValidateWorkHours(CTimeTask start, CTimeTask end);
    void Destroy() override;

private:
    DayType m_DayType = DT_MONDAY; // every creator sets it
    CTimeSpanTask m_Duration;
    CWorkingTimeList m_WorkingTimes;
};
