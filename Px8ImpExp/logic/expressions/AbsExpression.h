#pragma once

#include <Px8ImpExp/ExpPara1.h>

#include <px8impexp_export.h>

namespace express {

/// An integer stays an integer (the smallest stays itself); anything else becomes a float.
class PX8IMPEXP_EXPORT CAbsExpression : public CExpPara1
{
public:
    using CExpPara1::CExpPara1;

    CExpressionInternal* Clone() const override { return new CAbsExpression(*this); }
    unsigned short GetExpType() const override { return 0x000E; }

protected:
    CPx8Variant Compute(const CPx8Variant& a) const override;
};

} // namespace express
