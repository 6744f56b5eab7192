#pragma once

#include "outline/GridCellNdBase.h"

class CTaskTimeInfo;

/// A task's duration as a number and a unit ("3 days"), edited with the duration edit; a
/// summary task's duration follows its sub-tasks and is read-only.
class CGridCellTaskDuration : public CGridCellNdBase
{
    DECLARE_DYNCREATE(CGridCellTaskDuration)
public:
    CGridCellTaskDuration();

    /// The bound node's task, null without.
    virtual CTaskTimeInfo* GetTask();

    void SetObject(CDisplayableObject* pObject) override;
    BOOL Edit(int nRow, int nCol, CRect rect, CPoint point, UINT nID, UINT nChar) override;
    void EndEdit() override;
    void OnEndEdit() override;
    CWnd* GetEditWnd() const override { return m_pEditWnd; }
    CSize GetCellExtent(CDC* pDC) override;
};
