#pragma once

#include "outline/GridCellTaskTime.h"

/// A task's end date ("End").
class CGridCellTaskFinishTime : public CGridCellTaskTime
{
    DECLARE_DYNCREATE(CGridCellTaskFinishTime)
public:
    CGridCellTaskFinishTime();

    COleDateTime GetTime() override;
    void SetTime(COleDateTime date) override;
    /// Delete removes the end only.
    bool ClearValue() override;
    /// Read-only without dates; empty but editable without an end.
    void SetObject(CDisplayableObject* pObject) override;
    /// Without a project the end may not lie before the start.
    DATE GetMinTime() override;
};
