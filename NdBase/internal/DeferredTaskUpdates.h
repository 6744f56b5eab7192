#pragma once

#include <utility>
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
    // Each task with the scope that held it before this one (0 for none): a task names the
    // scope holding it, so that a plan of ten thousand new tasks keeps no set of them.
    std::vector<std::pair<CTaskTimeInfo*, unsigned long long>> m_tasks;
};

} // namespace ndbase::internal
