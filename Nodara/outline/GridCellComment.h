#pragma once

#include "outline/GridCellIcon.h"

/// Shows that the branch has a comment; resting on it or clicking it shows the comment.
class CGridCellComment : public CGridCellIcon
{
    DECLARE_DYNCREATE(CGridCellComment)
public:
    CGridCellComment();

    void SetObject(CDisplayableObject* pObject) override;
    void OnMouseOver() override;
    void OnClick(CPoint point) override;
};
