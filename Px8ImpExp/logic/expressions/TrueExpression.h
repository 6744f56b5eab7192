/*
 * The constant True: it evaluates to the integer 1 without using the page and prints as the word
 * True. It holds no data of its own.
 */
#pragma once

#include <Px8ImpExp/ExpressionInternal.h>

#include <px8impexp_export.h>

namespace express {

/// The truth value 1.
class PX8IMPEXP_EXPORT CTrueExpression : public CExpressionInternal
{
public:
    CExpressionInternal* Clone() const override { return new CTrueExpression(*this); }
    CPx8Variant* Evaluate(CPage*) override { return new CPx8Variant(1L); }
    CStringEx GetExpString() const override { return CStringEx("True"); }
    unsigned short GetExpType() const override { return 0x10CC; }
};

} // namespace express
