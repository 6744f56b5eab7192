#pragma once

#include "outline/GridCellNdBase.h"

class CTimeInfo;

/// The start or end of a branch's dates in the document's own time type, picked with the time
/// type's picker below the cell.
class CGridCellTimeInfo : public CGridCellNdBase
{
    DECLARE_DYNAMIC(CGridCellTimeInfo)
public:
    CGridCellTimeInfo();

    /// The start or the end of pInfo, in the time type's unit.
    virtual double GetInfoTime(CTimeInfo* pInfo) = 0;
    /// Runs the picker and writes its result; false when no picker could open.
    virtual bool OpenTimePicker() { return false; }

    /// The picker is modal: it has ended when this returns.
    BOOL Edit(int nRow, int nCol, CRect rect, CPoint point, UINT nID, UINT nChar) override;
    void EndEdit() override {}

protected:
    /// The bound node's dates, null without.
    CTimeInfo* GetNodeTimeInfo() const;
    /// Where the picker opens: 10 pixels below the cell's bottom left corner, on the screen.
    CPoint GetPickerPosition() const;
    /// Names the pending change as one undo step and gives the grid the focus back.
    void FinishPick(UINT nDescription);
};
