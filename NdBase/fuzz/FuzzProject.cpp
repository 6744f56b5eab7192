#include "FuzzProject.h"

#include <NdBase/BaseNode.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/TimeTask.h>
#include <Vault/POM.h>

CFuzzProject::CFuzzProject()
{
    m_pTimeValue = new CTimeTask();
    m_Formats = {"%Y", "%m %Y", "%d %m %Y"};
}

void CFuzzProject::InitializeTimeInfo(CTimeInfo*) {}

CString CFuzzProject::GetTypeName()
{
    return "Task";
}

CString CFuzzProject::GetDescription()
{
    return "tasks";
}

CTimeInfo* CFuzzProject::CreateTimeInfo(CBaseNode* pNode)
{
    CPOM* pTable = CProjectBase::GetPOM();
    auto* pTask = pTable ? pTable->CreateTypedObject<CTaskTimeInfo>() : nullptr;
    if (pTask && pNode)
        pNode->SetTimeInfo(pTask);
    return pTask;
}

CTimeInfo* CFuzzProject::GetTimeInfo(CBaseNode* pNode)
{
    return CreateTimeInfo(pNode);
}

bool CFuzzProject::Save(CStorage* pStorage, bool bDeep)
{
    return CProjectBase::Save(pStorage, bDeep) && CTimeType::Save(pStorage, bDeep);
}

bool CFuzzProject::Load(CStorage* pStorage)
{
    return CProjectBase::Load(pStorage) && CTimeType::Load(pStorage);
}

// Both owners let go: the calendar's days go with the project, and the document forgets its
// time type.
void CFuzzProject::Destroy()
{
    CProjectBase::Destroy();
    CTimeType::Destroy();
}
