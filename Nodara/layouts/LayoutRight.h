#pragma once

#include "layouts/LayoutLeftRight.h"

/// One column of sub nodes fixed to the right of the owner. With automatic layout off it only
/// keeps a main topic's sub nodes on that side of it.
class CLayoutRight : public CLayoutLeftRight
{
public:
    CLayoutRight() = default;
    ~CLayoutRight() override = default;

    void UpdateLayout() override;
};
