/*
 * Lets exactly kUp or kDown reach the base move; other values return false.
 */
#include "states/StateBranchMoveMM.h"

bool CStateBranchMoveMM::MoveByKey(int nDirection)
{
    if (nDirection != kUp && nDirection != kDown)
        return false;
    return CStateBranchMove::MoveByKey(nDirection);
}
