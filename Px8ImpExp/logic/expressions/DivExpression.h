#pragma once

#include <Px8ImpExp/ExpPara2.h>

#include <px8impexp_export.h>

namespace express {

/// Always the float quotient; a divisor of 0 gives positive infinity.
class PX8IMPEXP_EXPORT CDivExpression : public CExpPara2
{
public:
    using CExpPara2::CExpPara2;

    CExpressionInternal* Clone() const override { return new CDivExpression(*this); }
    unsigned short GetExpType() const override { return 0x0004; }

protected:
    CPx8Variant Compute(const CPx8Variant& l, const CPx8Variant& r) const override;
};

} // namespace express
