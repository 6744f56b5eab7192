#pragma once

#include <ndbase_export.h>

#include <cstddef>

class CCalendar;

namespace ndbase::internal {

struct WorkWeekScopeLookup;

/// A calendar's seven week days as plain values. A walk through a calendar whose every date
/// answers from its work week steps through these instead of the day objects.
struct PlainWeek
{
    static constexpr std::size_t kPeriods = 8;
    struct Day
    {
        std::size_t nPeriods = 0;
        double start[kPeriods] = {};
        double end[kPeriods] = {};
        double duration = 0;
    };
    bool bMade = false;   // worked out once per scope
    bool bUsable = false; // the calendar's dates all answer from these days
    bool bPresent[7] = {};
    Day days[7];
    bool bPerDayKnown = false;
    int nPerDay = 0; // the project's working minutes per day
    // Every period bound is a whole second and every day lasts the sum of its periods.
    bool bWholeSeconds = false;
    // Besides, every day's periods are non-empty, in order and within the day.
    bool bOrdered = false;
    double weekWork = 0; // the days' durations summed
    // Days from each weekday, itself included, to the nearest working day forwards [0] and
    // backwards [1]; 7 where no day works.
    int toWorking[2][7] = {};
    // From each weekday, the days to the next working day after it and that day's weekday.
    int toNextWorking[2][7] = {};
    int nextWorkingWeekday[2][7] = {};
    // The last walk of each kind (by direction and by whether it seeks a start date): a plan
    // asks the same dates for many tasks, every new task the same finish date.
    struct LastWalk
    {
        bool bKnown = false;
        double time = 0;
        double span = 0;
        double result = 0;
    };
    LastWalk lastWalks[4];
};

/// While one is open on this thread, a calendar sums its work week once instead of at every
/// date it works out: a plan asks several times per task, and no calendar changes while it
/// runs. Close it before anything outside the plan may run.
class NDBASE_EXPORT CWorkWeekScope
{
public:
    CWorkWeekScope();
    ~CWorkWeekScope() { Close(); }
    CWorkWeekScope(const CWorkWeekScope&) = delete;
    CWorkWeekScope& operator=(const CWorkWeekScope&) = delete;

    void Close();
    /// Keeps the total in the innermost open scope; nothing without one, or when it is full.
    static void Keep(const CCalendar* pCalendar, double total);
    /// A calendar that goes is known to no open scope.
    static void Forget(const CCalendar* pCalendar);

private:
    friend struct WorkWeekScopeLookup; // finds a calendar's entry, inline in its walks
    struct Entry
    {
        const CCalendar* pCalendar;
        double total;
        PlainWeek week;
    };
    static constexpr std::size_t kEntries = 8; // a map has a few calendars
    CWorkWeekScope* m_pOuter;
    bool m_bOpen = true;
    Entry m_entries[kEntries] = {};
    std::size_t m_nEntries = 0;
};

} // namespace ndbase::internal
