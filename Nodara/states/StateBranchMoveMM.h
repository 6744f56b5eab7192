#pragma once

#include "states/StateBranchMove.h"

/// Mind maps and left-right maps: Ctrl+Up and Ctrl+Down move a branch among its siblings.
class CStateBranchMoveMM : public CStateBranchMove
{
public:
    bool MoveByKey(int nDirection) override;
};
