/*
 * Declares a two-operand node on top of CExpPara2, which supplies the constructors. Clone returns
 * a new node made by the copy constructor, and the type code is fixed.
 */
#pragma once

#include <Px8ImpExp/ExpPara2.h>

#include <px8impexp_export.h>

namespace express {

/// The bitwise or of the integers.
class PX8IMPEXP_EXPORT COrExpression : public CExpPara2
{
public:
    using CExpPara2::CExpPara2;

    CExpressionInternal* Clone() const override { return new COrExpression(*this); }
    unsigned short GetExpType() const override { return 0x0008; }

protected:
    CPx8Variant Compute(const CPx8Variant& l, const CPx8Variant& r) const override;
};

} // namespace express
