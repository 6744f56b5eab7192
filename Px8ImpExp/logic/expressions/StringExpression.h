/*
 * One-operand expression that yields its operand as text. The operand handling comes from
 * CExpPara1; only the conversion, Compute, is supplied here.
 */
#pragma once

#include <Px8ImpExp/ExpPara1.h>

#include <px8impexp_export.h>

namespace express {

/// The value's text.
class PX8IMPEXP_EXPORT CStringExpression : public CExpPara1
{
public:
    using CExpPara1::CExpPara1;

    CExpressionInternal* Clone() const override { return new CStringExpression(*this); }
    unsigned short GetExpType() const override { return 0x0017; }

protected:
    CPx8Variant Compute(const CPx8Variant& a) const override;
};

} // namespace express
