/*
 * Declares the arc tangent node; CExpPara1 evaluates, stores and spells it.
 */
#pragma once

#include <Px8ImpExp/ExpPara1.h>

#include <px8impexp_export.h>

namespace express {

/// The arc tangent, in radians.
class PX8IMPEXP_EXPORT CArcTanExpression : public CExpPara1
{
public:
    using CExpPara1::CExpPara1;

    CExpressionInternal* Clone() const override { return new CArcTanExpression(*this); }
    // The low byte, 0x26, selects the keyword in CExpPara1::GetExpString.
    unsigned short GetExpType() const override { return 0x3326; }

protected:
    CPx8Variant Compute(const CPx8Variant& a) const override;
};

} // namespace express
