/*
 * Declares the cosine node; CExpPara1 evaluates, stores and spells it.
 */
#pragma once

#include <Px8ImpExp/ExpPara1.h>

#include <px8impexp_export.h>

namespace express {

/// The cosine, in radians.
class PX8IMPEXP_EXPORT CCosExpression : public CExpPara1
{
public:
    using CExpPara1::CExpPara1;

    CExpressionInternal* Clone() const override { return new CCosExpression(*this); }
    // The low byte, 0x1F, selects the keyword in CExpPara1::GetExpString.
    unsigned short GetExpType() const override { return 0x331F; }

protected:
    CPx8Variant Compute(const CPx8Variant& a) const override;
};

} // namespace express
