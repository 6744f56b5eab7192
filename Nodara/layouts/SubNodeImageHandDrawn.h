#pragma once

#include "layouts/SubNode.h"

/// A sub topic with a picture in the hand-drawn look: a plain sub node under its own name.
class CSubNodeImageHandDrawn : public CSubNode
{
public:
    CSubNodeImageHandDrawn() = default;
    ~CSubNodeImageHandDrawn() override = default;
};
