#pragma once

#include "designer/LinkDisp.h"

#include <Pagedefs/ButtonDef.h>

/// A template button: its picture stretched to the button in three slices (the ends kept at a
/// quarter of the picture's width), its text over it.
class CButtonDisp : public CLinkDisp, public virtual CButtonDef
{
public:
    CButtonDisp() = default;
    ~CButtonDisp() override = default;

    bool Draw(CDC* pDC) override;
};
