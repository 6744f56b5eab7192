#pragma once

#include "layouts/LayoutLeftRight.h"

/// One column of sub nodes fixed to the left of the owner. With automatic layout off it only
/// keeps a main topic's sub nodes on that side of it.
class CLayoutLeft : public CLayoutLeftRight
{
public:
    CLayoutLeft() = default;
    ~CLayoutLeft() override = default;

    void UpdateLayout() override;
};
