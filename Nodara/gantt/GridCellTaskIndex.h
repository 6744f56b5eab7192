#pragma once

#include "outline/GridCellNdBase.h"

/// The task's number in the project, the number predecessors are written with.
class CGridCellTaskIndex : public CGridCellNdBase
{
    DECLARE_DYNCREATE(CGridCellTaskIndex)
public:
    CGridCellTaskIndex();

    void SetObject(CDisplayableObject* pObject) override;
    BOOL Draw(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBkgnd = TRUE) override;
    CSize GetCellExtent(CDC* pDC) override;
};
