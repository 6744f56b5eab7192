/*
 * Declares the square root node, which the parser creates for keyword 29. Its constructors are
 * inherited from CExpPara1, and Clone returns a new node.
 */
#pragma once

#include <Px8ImpExp/ExpPara1.h>

#include <px8impexp_export.h>

namespace express {

/// The square root.
class PX8IMPEXP_EXPORT CSqrExpression : public CExpPara1
{
public:
    using CExpPara1::CExpPara1;

    CExpressionInternal* Clone() const override { return new CSqrExpression(*this); }
    unsigned short GetExpType() const override { return 0x331D; }

protected:
    CPx8Variant Compute(const CPx8Variant& a) const override;
};

} // namespace express
