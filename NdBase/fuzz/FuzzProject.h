#pragma once

#include <NdBase/ProjectBase.h>
#include <NdBase/TimeType.h>

/// The time type of a task-management map, which is its project as well: every node gets a
/// task.
class CFuzzProject : public CProjectBase, public CTimeType
{
public:
    CFuzzProject();

    void InitializeTimeInfo(CTimeInfo* pInfo) override;
    CString GetTypeName() override;
    CString GetDescription() override;
    /// The node's new task, owned by the node; null without an object table.
    CTimeInfo* CreateTimeInfo(CBaseNode* pNode) override;
    CTimeInfo* GetTimeInfo(CBaseNode* pNode) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    void Destroy() override;
};
