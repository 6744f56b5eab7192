#pragma once

#include "layouts/StraightLineBranch1.h"

/// Like its base, but the vertical part stops short of the node and a curve takes it the rest
/// of the way.
class CCurvedLineBranch : public CStraightLineBranch1
{
public:
    CCurvedLineBranch() = default;
    ~CCurvedLineBranch() override = default;

    void LateUpdate() override;
    void Draw(const DrawInfo& info) override;
};
