/*
 * Declares the LOWER node on top of CExpPara1; the low byte of its code, 0x13, is 19, the index of
 * "LOWER" among the keywords.
 */
#pragma once

#include <Px8ImpExp/ExpPara1.h>

#include <px8impexp_export.h>

namespace express {

/// The text in lower case.
class PX8IMPEXP_EXPORT CLowerExpression : public CExpPara1
{
public:
    using CExpPara1::CExpPara1;

    CExpressionInternal* Clone() const override { return new CLowerExpression(*this); }
    unsigned short GetExpType() const override { return 0x2213; }

protected:
    CPx8Variant Compute(const CPx8Variant& a) const override;
};

} // namespace express
