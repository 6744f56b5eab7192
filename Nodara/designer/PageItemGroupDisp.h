#pragma once

#include "designer/PageItemDisp.h"

#include <Pagedefs/PageItemGroupDef.h>

/// A template's row of links or buttons, painted item by item.
class CPageItemGroupDisp : public CPageItemDisp, public virtual CPageItemGroupDef
{
public:
    CPageItemGroupDisp() = default;
    ~CPageItemGroupDisp() override = default;

    /// Stops at the first item that fails.
    bool Draw(CDC* pDC) override;
};
