#pragma once

#include <Px8ImpExp/ExpPara1.h>

#include <px8impexp_export.h>

namespace express {

/// A number as a float; a text read as far as it is a float.
class PX8IMPEXP_EXPORT CFloatExpression : public CExpPara1
{
public:
    using CExpPara1::CExpPara1;

    CExpressionInternal* Clone() const override { return new CFloatExpression(*this); }
    unsigned short GetExpType() const override { return 0x000F; }
    /// A byte more than the other functions of one argument, with nothing in it.
    void Load(CJInStreamWrapper& in, unsigned short version) override;
    void Save(CJOutStreamWrapper& out) override;

protected:
    CPx8Variant Compute(const CPx8Variant& a) const override;
};

} // namespace express
