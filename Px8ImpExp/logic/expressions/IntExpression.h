#pragma once

#include <Px8ImpExp/ExpPara1.h>

#include <px8impexp_export.h>

namespace express {

/// A number truncated; a text read as far as it is a decimal integer, held to 32 bits.
class PX8IMPEXP_EXPORT CIntExpression : public CExpPara1
{
public:
    using CExpPara1::CExpPara1;

    CExpressionInternal* Clone() const override { return new CIntExpression(*this); }
    unsigned short GetExpType() const override { return 0x0010; }

protected:
    CPx8Variant Compute(const CPx8Variant& a) const override;
};

} // namespace express
