#pragma once

#include "layouts/TDSubNode.h"

/// A top-down sub topic with a picture: the same box, stored under a name of its own.
class CTDSubImageNode : public CTDSubNode
{
public:
    CTDSubImageNode() = default;
    ~CTDSubImageNode() override = default;
};
