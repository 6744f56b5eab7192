#pragma once

#include "designer/PageItemDisp.h"

#include <Pagedefs/LevelListDef.h>

/// A template's level list, painted link by link.
class CLevelListDisp : public CPageItemDisp, public virtual CLevelListDef
{
public:
    CLevelListDisp() = default;
    ~CLevelListDisp() override = default;

    /// Stops at the first link that fails.
    bool Draw(CDC* pDC) override;
};
