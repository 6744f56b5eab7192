#pragma once

#include "layouts/MMVSubNode.h"

/// A left-right sub topic: the underlined look of mind-map sub topics, stored as the style's own.
class CLRSubNode : public CMMVSubNode
{
public:
    CLRSubNode() = default;
    ~CLRSubNode() override = default;
};
