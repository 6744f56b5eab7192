#pragma once

#include "outline/GridCellIcon.h"

/// Shows that the branch has attached objects; resting on it lists them.
class CGridCellResources : public CGridCellIcon
{
    DECLARE_DYNCREATE(CGridCellResources)
public:
    CGridCellResources();

    void SetObject(CDisplayableObject* pObject) override;
    void OnMouseOver() override;
};
