#pragma once

#include "designer/PageItemDisp.h"

#include <Pagedefs/TextDef.h>

/// A template text painted on one line in its rectangle, shortened with an ellipsis.
class CTextDisp : public CPageItemDisp, public virtual CTextDef
{
public:
    CTextDisp() = default;
    ~CTextDisp() override = default;

    bool Draw(CDC* pDC) override;
};
