#pragma once

#include "outline/GridCellIcon.h"

/// The branch's icons. Its heading shows the column's picture; a data cell shows no picture of
/// the grid's own.
class CGridCellIcons : public CGridCellIcon
{
    DECLARE_DYNCREATE(CGridCellIcons)
public:
    CGridCellIcons();

    void SetObject(CDisplayableObject* pObject) override;
};
