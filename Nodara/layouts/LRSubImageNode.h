#pragma once

#include "layouts/MMVSubImageNode.h"

/// A left-right sub topic with a picture.
class CLRSubImageNode : public CMMVSubImageNode
{
public:
    CLRSubImageNode() = default;
    ~CLRSubImageNode() override = default;
};
