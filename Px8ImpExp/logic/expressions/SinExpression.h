/*
 * Declares the sine node. CExpPara1 supplies the constructors and holds the operand side, so just
 * the result, copy and type code are defined here.
 */
#pragma once

#include <Px8ImpExp/ExpPara1.h>

#include <px8impexp_export.h>

namespace express {

/// The sine, in radians.
class PX8IMPEXP_EXPORT CSinExpression : public CExpPara1
{
public:
    using CExpPara1::CExpPara1;

    CExpressionInternal* Clone() const override { return new CSinExpression(*this); }
    unsigned short GetExpType() const override { return 0x331E; }

protected:
    CPx8Variant Compute(const CPx8Variant& a) const override;
};

} // namespace express
