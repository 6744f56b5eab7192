#pragma once

#include "layouts/StraightLineBranch.h"

/// The branch below a top-down main topic: a straight elbow ending in a small half disc.
class CTDMainBranch : public CStraightLineBranch
{
public:
    CTDMainBranch() = default;
    ~CTDMainBranch() override = default;

    void LateUpdate() override { CStraightLineBranch::LateUpdate(); }
    void Draw(const DrawInfo& info) override;
};
