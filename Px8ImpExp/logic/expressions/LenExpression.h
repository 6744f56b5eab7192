/*
 * Declares the LEN node on top of CExpPara1; the low byte of its code, 0x14, is 20, the index of
 * "LEN" among the keywords.
 */
#pragma once

#include <Px8ImpExp/ExpPara1.h>

#include <px8impexp_export.h>

namespace express {

/// The text's length in bytes.
class PX8IMPEXP_EXPORT CLenExpression : public CExpPara1
{
public:
    using CExpPara1::CExpPara1;

    CExpressionInternal* Clone() const override { return new CLenExpression(*this); }
    unsigned short GetExpType() const override { return 0x1214; }

protected:
    CPx8Variant Compute(const CPx8Variant& a) const override;
};

} // namespace express
