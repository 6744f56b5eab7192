/*
 * Declares the one-operand negation node. Operand handling and constructors come from CExpPara1,
 * so the class adds just its result, its copy and its type code.
 */
#pragma once

#include <Px8ImpExp/ExpPara1.h>

#include <px8impexp_export.h>

namespace express {

/// 1 when the integer value is 0, else 0.
class PX8IMPEXP_EXPORT CNotExpression : public CExpPara1
{
public:
    using CExpPara1::CExpPara1;

    CExpressionInternal* Clone() const override { return new CNotExpression(*this); }
    unsigned short GetExpType() const override { return 0x000D; }

protected:
    CPx8Variant Compute(const CPx8Variant& a) const override;
};

} // namespace express
