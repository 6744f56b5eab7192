/*
 * Declares the three-operand node that Parse_PreFixOprExp3 creates for keyword 40. CExpPara3
 * supplies the constructors; this class adds the packing, the copy and the type code.
 */
#pragma once

#include <Px8ImpExp/ExpPara3.h>

#include <px8impexp_export.h>

namespace express {

/// A colour of three components, red lowest.
class PX8IMPEXP_EXPORT CRGBExpression : public CExpPara3
{
public:
    using CExpPara3::CExpPara3;

    CExpressionInternal* Clone() const override { return new CRGBExpression(*this); }
    unsigned short GetExpType() const override { return 0x1128; }

protected:
    CPx8Variant Compute(const CPx8Variant& a, const CPx8Variant& b,
                        const CPx8Variant& c) const override;
};

} // namespace express
