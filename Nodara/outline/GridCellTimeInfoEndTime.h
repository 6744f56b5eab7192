#pragma once

#include "outline/GridCellTimeInfo.h"

/// The end ("End Time") of a branch's dates.
class CGridCellTimeInfoEndTime : public CGridCellTimeInfo
{
    DECLARE_DYNCREATE(CGridCellTimeInfoEndTime)
public:
    double GetInfoTime(CTimeInfo* pInfo) override;
    void SetObject(CDisplayableObject* pObject) override;
    bool ClearValue() override;
    bool OpenTimePicker() override;
    /// A double click edits nothing here: the picker opens on its own.
    void OnDblClick(CPoint) override {}
};
