#pragma once

#include <Px8ImpExp/ExpPara2Func.h>

#include <px8impexp_export.h>

namespace express {

/// The 1-based position of the second text in the first; 0 when absent or the first is empty.
class PX8IMPEXP_EXPORT CSubPosExpression : public CExpPara2Func
{
public:
    using CExpPara2Func::CExpPara2Func;

    CExpressionInternal* Clone() const override { return new CSubPosExpression(*this); }
    unsigned short GetExpType() const override { return 0x1015; }

protected:
    CPx8Variant Compute(const CPx8Variant& l, const CPx8Variant& r) const override;
};

} // namespace express
