/*
 * A leaf node without state: its value, text and code are constants, and it keeps the base's empty
 * Load and Save.
 */
#pragma once

#include <Px8ImpExp/ExpressionInternal.h>

#include <px8impexp_export.h>

namespace express {

/// The truth value 0.
class PX8IMPEXP_EXPORT CFalseExpression : public CExpressionInternal
{
public:
    CExpressionInternal* Clone() const override { return new CFalseExpression(*this); }
    CPx8Variant* Evaluate(CPage*) override { return new CPx8Variant(0L); }
    CStringEx GetExpString() const override { return CStringEx("False"); }
    unsigned short GetExpType() const override { return 0x10CD; }
};

} // namespace express
