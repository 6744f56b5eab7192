#pragma once

#include <Px8ImpExp/ExpPara2.h>

#include <px8impexp_export.h>

namespace express {

/// The number written with the printf conversion the second text gives, else "%g".
class PX8IMPEXP_EXPORT CFormatExpression : public CExpPara2
{
public:
    using CExpPara2::CExpPara2;

    CExpressionInternal* Clone() const override { return new CFormatExpression(*this); }
    unsigned short GetExpType() const override { return 0x0022; }
    CStringEx GetExpString() const override;

protected:
    CPx8Variant Compute(const CPx8Variant& l, const CPx8Variant& r) const override;
};

} // namespace express
