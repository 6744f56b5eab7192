#include "DeferredTaskUpdates.h"

#include "../TaskTimeInfo.h"

#include <algorithm>
#include <atomic>

namespace ndbase::internal {

namespace {

thread_local CDeferredTaskUpdates* t_pInnermost = nullptr;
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
        // A report that throws while the stack unwinds is dropped.
    }
}

void CDeferredTaskUpdates::Flush()
{
    if (!m_bOpen)
        return;
    m_bOpen = false;
    if (t_pInnermost == this)
        t_pInnermost = m_pOuter;
    std::vector<CTaskTimeInfo*> tasks;
    tasks.swap(m_tasks);
    m_seen.clear();
    for (CTaskTimeInfo* pTask : tasks)
        pTask->UpdateEx();
}

bool CDeferredTaskUpdates::Defer(CTaskTimeInfo* pTask)
{
    CDeferredTaskUpdates* pScope = t_pInnermost;
    if (!pScope || !pTask)
        return false;
    if (pTask->m_nDeferredIn == pScope->m_nSerial)
        return true;
    if (pScope->m_seen.insert(pTask).second)
        pScope->m_tasks.push_back(pTask);
    pTask->m_nDeferredIn = pScope->m_nSerial;
    return true;
}

void CDeferredTaskUpdates::Forget(CTaskTimeInfo* pTask)
{
    for (CDeferredTaskUpdates* pScope = t_pInnermost; pScope; pScope = pScope->m_pOuter) {
        if (pScope->m_seen.erase(pTask) != 0)
            std::erase(pScope->m_tasks, pTask);
        if (pTask && pTask->m_nDeferredIn == pScope->m_nSerial)
            pTask->m_nDeferredIn = 0;
    }
}

} // namespace ndbase::internal
