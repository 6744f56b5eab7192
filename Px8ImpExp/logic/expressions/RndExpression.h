#pragma once

#include <Px8ImpExp/ExpPara2Func.h>

#include <px8impexp_export.h>

namespace express {

/// A pseudo-random integer between the two bounds, both included.
class PX8IMPEXP_EXPORT CRndExpression : public CExpPara2Func
{
public:
    using CExpPara2Func::CExpPara2Func;

    CExpressionInternal* Clone() const override { return new CRndExpression(*this); }
    unsigned short GetExpType() const override { return 0x1011; }

protected:
    CPx8Variant Compute(const CPx8Variant& l, const CPx8Variant& r) const override;
};

} // namespace express
