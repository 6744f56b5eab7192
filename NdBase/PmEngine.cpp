#include "PmEngine.h"

#include "internal/TaskGraph.h"

#include <Vault/POM.h>

using ndbase::internal::CExecutionGraph;
using ndbase::internal::CLinkGraph;

CPmEngine::CPmEngine(CNdBaseDocument* pDocument)
    : m_pDocument(pDocument)
{}

CPmEngine::~CPmEngine() = default;

void CPmEngine::PlanFromStart() {}

void CPmEngine::PlanFromEnd() {}

void CPmEngine::UpdateTaskFromProjectStart(CTaskTimeInfo*) {}

void CPmEngine::UpdateTaskFromProjectFinish(CTaskTimeInfo*) {}

void CPmEngine::CalculateCriticalPathFromStart(CTaskList&) {}

void CPmEngine::CalculateCriticalPathFromFinish(CTaskList&) {}

void CPmEngine::CalculateEarlyTimes(CTaskTimeInfo*) {}

void CPmEngine::CalculateLateTimes(CTaskTimeInfo*) {}

void CPmEngine::UpdateMap(CBaseNode*, unsigned&) {}

void CPmEngine::CreateDummyLinks(CBaseNode*, int, CLinkGraph&) {}

void CPmEngine::CreateDummyLinks(CBaseNode*, int, CExecutionGraph&) {}

void CPmEngine::ResolveInvalidPredecessorLinkToSummary(CTaskRelation*) {}

bool CPmEngine::IsValidLink(CTaskTimeInfo* pPredecessor, CTaskTimeInfo* pSuccessor)
{
    return ValidateTaskRelation(pPredecessor, pSuccessor) == TRE_VALID;
}

unsigned long CPmEngine::ValidateTaskRelation(CTaskTimeInfo*, CTaskTimeInfo*)
{
    return TRE_UNKNOWN;
}

void CPmEngine::UpdateTaskDependencies() {}

void CPmEngine::ResolveGraph() {}

void CPmEngine::ReCalculateSummeryTask(CTaskTimeInfo*) {}

CString CPmEngine::GetErrorDescription(unsigned long)
{
    return CString();
}

void CPmEngine::UpdateOIdToIndexMap(CBaseNode* pNode)
{
    m_OIdToIndexMap.clear();
    m_IndexToOId.clear();
    unsigned counter = 0;
    UpdateMap(pNode, counter);
}

void CPmEngine::SetNeedUpdate()
{
    m_bNeedUpdate = true;
}

unsigned CPmEngine::GetNodeIndex(const GUID& id)
{
    const auto [it, bAdded] =
        m_OIdToIndexMap.emplace(id, static_cast<unsigned>(m_OIdToIndexMap.size()));
    if (bAdded) {
        if (m_IndexToOId.size() <= it->second)
            m_IndexToOId.resize(it->second + 1, ID_NULL_OBJECT);
        m_IndexToOId[it->second] = id;
    }
    return it->second;
}

GUID CPmEngine::GetObjectIdFromIndex(unsigned index) const
{
    return index < m_IndexToOId.size() ? m_IndexToOId[index] : ID_NULL_OBJECT;
}

CProjectBase* CPmEngine::GetProject()
{
    return nullptr;
}

void CPmEngine::CreateExecutionOrderList(CTaskList&) {}

void CPmEngine::UpdateSummaryTasks(CTaskList& summaries)
{
    for (CTaskTimeInfo* pTask : summaries)
        ReCalculateSummeryTask(pTask);
}

void CPmEngine::MoveTaskLeft(CTaskTimeInfo*, CTimeSpanTask, bool) {}

void CPmEngine::MoveTaskRight(CTaskTimeInfo*, CTimeSpanTask, bool) {}

void CPmEngine::NormalizeSummaryConstraint(CTaskTimeInfo*) {}

CPOM* CPmEngine::GetTable() const
{
    return nullptr;
}
