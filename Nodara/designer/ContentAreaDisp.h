#pragma once

#include "designer/PageItemDisp.h"

#include <Pagedefs/ContentAreaDef.h>

/// A template's content area: its background, its picture once or tiled, and the "where am I"
/// locator.
class CContentAreaDisp : public CPageItemDisp, public virtual CContentAreaDef
{
public:
    CContentAreaDisp() = default;
    ~CContentAreaDisp() override = default;

    bool Draw(CDC* pDC) override;
};
