#pragma once

#include "layouts/StraightLineBranch.h"

/// The elbow branch of a left-right map: it leaves the parent sideways, then turns to the node.
class CLRLineBranch : public CStraightLineBranch
{
public:
    CLRLineBranch() = default;
    ~CLRLineBranch() override = default;

    void LateUpdate() override;
};
