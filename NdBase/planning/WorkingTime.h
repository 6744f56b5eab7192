#pragma once

#include "TimeSpanTask.h"
#include "TimeTask.h"

#include <Vault/Child.h>

#include <ndbase_export.h>

/// One working period of a day: start and end as times of day (seconds from midnight).
class NDBASE_EXPORT CWorkingTime : public CChild
{
public:
    CWorkingTime() = default;

    virtual void SetWorkingTime(CTimeTask start, CTimeTask end);
    virtual void SetStartTime(CTimeTask start);
    virtual void SetEndTime(CTimeTask end);
    /// Consumes working time backwards from `time`, moving it; returns what is left.
    virtual CTimeSpanTask SubtractDuration(CTimeTask& time, CTimeSpanTask span);
    /// Consumes working time forwards from `time`, moving it; returns what is left.
    virtual CTimeSpanTask AddDuration(CTimeTask& time, CTimeSpanTask span);
    /// The working time of the period within [time of day, + span]; moves `time` past it.
    virtual CTimeSpanTask GetWorkingTime(CTimeTask& time, CTimeSpanTask span);
    virtual bool operator==(const CWorkingTime& other) const;
    virtual bool operator!=(const CWorkingTime& other) const;

    const CTimeTask& GetStartTime() const { return m_StartTime; }
    const CTimeTask& GetEndTime() const { return m_EndTime; }
    CTimeSpanTask GetDuration() const { return m_EndTime.GetTime() - m_StartTime.GetTime(); }

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

private:
    CTimeTask m_StartTime;
    CTimeTask m_EndTime;
};
