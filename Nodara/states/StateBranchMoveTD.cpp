/*
 * Hands exactly kLeft or kRight to the base move; other values return false.
 */
#include "states/StateBranchMoveTD.h"

bool CStateBranchMoveTD::MoveByKey(int nDirection)
{
    if (nDirection != kLeft && nDirection != kRight)
        return false;
    return CStateBranchMove::MoveByKey(nDirection);
}
