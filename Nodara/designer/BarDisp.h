#pragma once

#include "designer/PageItemDisp.h"

#include <Pagedefs/BarDef.h>

/// A template's top or left bar: its background, its picture and its items.
class CBarDisp : public CPageItemDisp, public virtual CBarDef
{
public:
    CBarDisp() = default;
    ~CBarDisp() override = default;

    bool Draw(CDC* pDC) override { return Draw(pDC, false, false); }
    /// The background reaches the surface's right edge with `bExtendRight` and its bottom with
    /// `bExtendDown`, so that a narrow bar leaves no gap beside it.
    virtual bool Draw(CDC* pDC, bool bExtendRight, bool bExtendDown);
};
