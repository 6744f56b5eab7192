#pragma once

#include "outline/GridCellTimeInfo.h"

/// The start ("Start Time") of a branch's dates.
class CGridCellTimeInfoStartTime : public CGridCellTimeInfo
{
    DECLARE_DYNCREATE(CGridCellTimeInfoStartTime)
public:
    double GetInfoTime(CTimeInfo* pInfo) override;
    void SetObject(CDisplayableObject* pObject) override;
    bool ClearValue() override;
    bool OpenTimePicker() override;
    /// A double click edits nothing here: the picker opens on its own.
    void OnDblClick(CPoint) override {}
};
