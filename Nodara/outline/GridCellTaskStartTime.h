#pragma once

#include "outline/GridCellTaskTime.h"

/// A task's start date ("Start").
class CGridCellTaskStartTime : public CGridCellTaskTime
{
    DECLARE_DYNCREATE(CGridCellTaskStartTime)
public:
    CGridCellTaskStartTime();

    COleDateTime GetTime() override;
    void SetTime(COleDateTime date) override;
    /// Delete removes the branch's dates altogether.
    bool ClearValue() override;
};
