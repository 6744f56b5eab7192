#include "DeferredTaskUpdates.h"

#include "Prefetch.h"

#include <NdBase/TaskTimeInfo.h>

#include <platform/Failure.h>

#include <algorithm>
#include <atomic>

namespace ndbase::internal {

namespace {

// Initial-exec, as the calendar's scope: every date a plan sets asks for it.
thread_local CDeferredTaskUpdates* t_pInnermost [[gnu::tls_model("initial-exec")]] = nullptr;

constexpr std::size_t kDeferredFarAhead = 8;

std::atomic<unsigned long long> s_nextSerial{1};

} // namespace

CDeferredTaskUpdates::CDeferredTaskUpdates()
    : m_pOuter(t_pInnermost)
    , m_nSerial(s_nextSerial++)
{
    t_pInnermost = this;
}

CDeferredTaskUpdates::~CDeferredTaskUpdates()
{
    try {
        Flush();
    } catch (...) {
        // A report that throws while the stack unwinds goes no further than the log.
        platform::ReportFailure("the deferred task updates");
    }
}

void CDeferredTaskUpdates::Flush()
{
    if (!m_bOpen)
        return;
    m_bOpen = false;
    if (t_pInnermost == this)
        t_pInnermost = m_pOuter;
    std::vector<std::pair<CTaskTimeInfo*, unsigned long long>> tasks;
    tasks.swap(m_tasks);
    // Each task goes back to the scope that held it before, before any report: a report may
    // change a task again, for that scope.
    for (const auto& [pTask, nHeldBefore] : tasks) {
        if (pTask->m_nDeferredIn == m_nSerial)
            pTask->m_nDeferredIn = nHeldBefore;
    }
    // The tasks come in the order of their first change, in no order of memory: each one's
    // lines are asked for ahead of its report, so that their misses overlap. (Asking for its
    // links and node too cost more than it saved.)
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        if (i + kDeferredFarAhead < tasks.size())
            PrefetchLines(tasks[i + kDeferredFarAhead].first, sizeof(CTaskTimeInfo));
        tasks[i].first->UpdateEx();
    }
}

bool CDeferredTaskUpdates::Defer(CTaskTimeInfo* pTask)
{
    CDeferredTaskUpdates* pScope = t_pInnermost;
    if (!pScope || !pTask)
        return false;
    if (pTask->m_nDeferredIn == pScope->m_nSerial)
        return true;
    pScope->m_tasks.emplace_back(pTask, pTask->m_nDeferredIn);
    pTask->m_nDeferredIn = pScope->m_nSerial;
    return true;
}

void CDeferredTaskUpdates::Forget(CTaskTimeInfo* pTask)
{
    // A task held by no open scope names none.
    if (!pTask || pTask->m_nDeferredIn == 0)
        return;
    for (CDeferredTaskUpdates* pScope = t_pInnermost; pScope; pScope = pScope->m_pOuter)
        std::erase_if(pScope->m_tasks, [pTask](const auto& entry) { return entry.first == pTask; });
    pTask->m_nDeferredIn = 0;
}

} // namespace ndbase::internal
