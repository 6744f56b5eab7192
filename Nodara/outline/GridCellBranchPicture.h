#pragma once

#include "outline/GridCellIcon.h"

/// Shows that the branch has a picture; resting on it previews the picture, a double click
/// opens its file.
class CGridCellBranchPicture : public CGridCellIcon
{
    DECLARE_DYNCREATE(CGridCellBranchPicture)
public:
    CGridCellBranchPicture();

    void SetObject(CDisplayableObject* pObject) override;
    void OnMouseOver() override;
    void OnDblClick(CPoint point) override;
};
