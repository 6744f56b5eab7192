#pragma once

#include "outline/GridCellNdBase.h"

/// A task's priority as a number from 0 to 1000, for project-management maps.
class CGridCellPriorityPM : public CGridCellNdBase
{
    DECLARE_DYNCREATE(CGridCellPriorityPM)
public:
    void SetObject(CDisplayableObject* pObject) override;
    BOOL Edit(int nRow, int nCol, CRect rect, CPoint point, UINT nID, UINT nChar) override;
    void EndEdit() override;
    void OnEndEdit() override;
    CWnd* GetEditWnd() const override { return m_pEditWnd; }
};
