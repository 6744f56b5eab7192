#pragma once

#include "tasks/NdProject.h"
#include "tasks/TimeTypeTaskManagement.h"

/// Task dates with planning: the time type of the map and at the same time its project.
class CTimeTypeProjectManagement : public CNdProject, public CTimeTypeTaskManagement
{
public:
    CTimeTypeProjectManagement();

    CString GetDescription() override;
    /// A task for a node, planned at once; none for other objects.
    CTimeInfo* CreateTimeInfo(CBaseNode* pNode) override;
    CTimeInfo* GetTimeInfo(CBaseNode* pNode) override;
    void InitializeTimeInfo(CTimeInfo* pInfo) override;
    void InitializeTimeType() override;
    /// Calendar times become tasks on working days of the project calendar.
    void ConvertTimeInfos(CTimeType* pPrevious) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    void Destroy() override;
};
