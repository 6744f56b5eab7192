#pragma once

#include "layouts/CrossBranchView.h"

/// A plain S-curve from the parent to the node.
class CCrossRoundBranchView : public CCrossBranchView
{
public:
    CCrossRoundBranchView() = default;
    ~CCrossRoundBranchView() override = default;

    void Draw(const DrawInfo& info) override;
};
