#pragma once

#include "states/StateBranchMove.h"

/// Top-down maps: Ctrl+Left and Ctrl+Right move a branch among its siblings.
class CStateBranchMoveTD : public CStateBranchMove
{
public:
    bool MoveByKey(int nDirection) override;
};
