#pragma once

#include <Px8ImpExp/ExpPara2.h>

#include <px8impexp_export.h>

namespace express {

/// The bitwise and of the integers, so truth values act logically.
class PX8IMPEXP_EXPORT CAndExpression : public CExpPara2
{
public:
    using CExpPara2::CExpPara2;

    CExpressionInternal* Clone() const override { return new CAndExpression(*this); }
    unsigned short GetExpType() const override { return 0x0007; }

protected:
    CPx8Variant Compute(const CPx8Variant& l, const CPx8Variant& r) const override;
};

} // namespace express
