#pragma once

#include "designer/TextDisp.h"

#include <Pagedefs/LinkDef.h>

/// A template link, painted as its text in the normal colour.
class CLinkDisp : public CTextDisp, public virtual CLinkDef
{
public:
    CLinkDisp() = default;
    ~CLinkDisp() override = default;

    bool Draw(CDC* pDC) override { return CTextDisp::Draw(pDC); }
};
