#pragma once

#include "layouts/StraightLineBranch.h"

/// A branch that leaves the parent sideways, turns once beside it and runs to the node.
class CStraightLineBranch1 : public CStraightLineBranch
{
public:
    CStraightLineBranch1() = default;
    ~CStraightLineBranch1() override = default;

    void LateUpdate() override;

protected:
    /// x of the vertical part: the bend distance toward the node's side of its parent.
    int GetBendX();
};
