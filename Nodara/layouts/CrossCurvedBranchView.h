#pragma once

#include "layouts/CrossBranchView.h"

/// The cross branch with a curve into the node instead of the stub.
class CCrossCurvedBranchView : public CCrossBranchView
{
public:
    CCrossCurvedBranchView() = default;
    ~CCrossCurvedBranchView() override = default;

    void Draw(const DrawInfo& info) override;
};
