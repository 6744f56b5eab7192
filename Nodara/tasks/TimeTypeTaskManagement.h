#pragma once

#include "tasks/TimeTypeDate.h"

class CNode;

/// The calendar dates of a task list, 1984 to 2049.
class CTimeTypeTaskManagement : public CTimeTypeDate
{
public:
    CTimeTypeTaskManagement();

    CString GetDescription() override;
    CString GetTimeText(CTimeInfo* pInfo) override;
    using CTimeType::GetTimeText;
    /// The dates, the priority and completion, and the resources of a node's task.
    CString GetInfoGroupText(CNode* pNode) override;
};
