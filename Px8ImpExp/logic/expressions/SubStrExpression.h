#pragma once

#include <Px8ImpExp/ExpPara3.h>

#include <px8impexp_export.h>

namespace express {

/// Count bytes from a 1-based start, both held inside the text.
class PX8IMPEXP_EXPORT CSubStrExpression : public CExpPara3
{
public:
    using CExpPara3::CExpPara3;

    CExpressionInternal* Clone() const override { return new CSubStrExpression(*this); }
    unsigned short GetExpType() const override { return 0x2016; }

protected:
    CPx8Variant Compute(const CPx8Variant& a, const CPx8Variant& b,
                        const CPx8Variant& c) const override;
};

} // namespace express
