/*
 * Declares the "<>" node: CExpPara2 supplies the constructors, and this class adds the copy, the
 * record code and the comparison.
 */
#pragma once

#include <Px8ImpExp/ExpPara2.h>

#include <px8impexp_export.h>

namespace express {

/// 1 or 0; texts compare byte for byte.
class PX8IMPEXP_EXPORT CNeqExpression : public CExpPara2
{
public:
    using CExpPara2::CExpPara2;

    CExpressionInternal* Clone() const override { return new CNeqExpression(*this); }
    unsigned short GetExpType() const override { return 0x0006; }

protected:
    CPx8Variant Compute(const CPx8Variant& l, const CPx8Variant& r) const override;
};

} // namespace express
