#pragma once

#include <cstddef>

class CCalendar;

namespace ndbase::internal {

/// While one is open on this thread, a calendar sums its work week once instead of at every
/// date it works out: a plan asks several times per task, and no calendar changes while it
/// runs. Close it before anything outside the plan may run.
class CWorkWeekScope
{
public:
    CWorkWeekScope();
    ~CWorkWeekScope() { Close(); }
    CWorkWeekScope(const CWorkWeekScope&) = delete;
    CWorkWeekScope& operator=(const CWorkWeekScope&) = delete;

    void Close();
    /// The week total the calendar had in the innermost open scope, if it was kept there.
    static bool Find(const CCalendar* pCalendar, double& total);
    /// Keeps the total in the innermost open scope; nothing without one, or when it is full.
    static void Keep(const CCalendar* pCalendar, double total);
    /// A calendar that goes is known to no open scope.
    static void Forget(const CCalendar* pCalendar);

private:
    struct Entry
    {
        const CCalendar* pCalendar;
        double total;
    };
    static constexpr std::size_t kEntries = 8; // a map has a few calendars
    CWorkWeekScope* m_pOuter;
    bool m_bOpen = true;
    Entry m_entries[kEntries] = {};
    std::size_t m_nEntries = 0;
};

} // namespace ndbase::internal
