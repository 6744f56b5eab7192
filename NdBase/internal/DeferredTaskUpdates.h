#pragma once

#include <unordered_set>
#include <vector>

class CTaskTimeInfo;

namespace ndbase::internal {

/// While one lives on this thread, a task whose dates change reports to the graphic engine once,
/// when Flush runs or the scope ends, instead of at every setter call: a plan moves each date
/// several times, and every report marks all of the task's links dirty.
class CDeferredTaskUpdates
{
public:
    CDeferredTaskUpdates();
    ~CDeferredTaskUpdates();
    CDeferredTaskUpdates(const CDeferredTaskUpdates&) = delete;
    CDeferredTaskUpdates& operator=(const CDeferredTaskUpdates&) = delete;

    /// Ends the deferral and reports every collected task, in the order of first change.
    void Flush();
    /// True when the task's report waits for the innermost open scope.
    static bool Defer(CTaskTimeInfo* pTask);
    /// A deleted task is reported by nobody.
    static void Forget(CTaskTimeInfo* pTask);

private:
    CDeferredTaskUpdates* m_pOuter;
    unsigned long long m_nSerial; // unique among all scopes, never 0
    bool m_bOpen = true;
    std::vector<CTaskTimeInfo*> m_tasks;
    std::unordered_set<CTaskTimeInfo*> m_seen;
};

} // namespace ndbase::internal
