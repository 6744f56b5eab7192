/*
 * Declares the node that Parse_ParExp wraps around a bracketed expression. It stays in the tree as
 * a node of its own, with its own type code.
 */
#pragma once

#include <Px8ImpExp/ExpPara1.h>

#include <px8impexp_export.h>

namespace express {

/// Parentheses: the operand's value.
class PX8IMPEXP_EXPORT CParExpression : public CExpPara1
{
public:
    using CExpPara1::CExpPara1;

    CExpressionInternal* Clone() const override { return new CParExpression(*this); }
    unsigned short GetExpType() const override { return 0x00C8; }

protected:
    CPx8Variant Compute(const CPx8Variant& a) const override;
};

} // namespace express
