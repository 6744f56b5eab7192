#pragma once

#include <Px8ImpExp/Px8Variant.h>
#include <Px8ImpExp/StringEx.h>

#include <px8impexp_export.h>

class CJInStreamWrapper;
class CJOutStreamWrapper;
class CPage;

namespace express {

/// A node of an expression tree. Nodes hold names, not objects: names are looked up again on
/// the page of each evaluation.
class PX8IMPEXP_EXPORT CExpressionInternal
{
public:
    CExpressionInternal() = default;
    CExpressionInternal(const CExpressionInternal&) = default;
    CExpressionInternal& operator=(const CExpressionInternal&) = delete;
    virtual ~CExpressionInternal() = default;

    /// A deep copy that shares nothing with this node.
    virtual CExpressionInternal* Clone() const = 0;
    /// A new value that the caller owns; the page may be null.
    virtual CPx8Variant* Evaluate(CPage* pPage) = 0;
    virtual CStringEx GetExpString() const = 0;
    virtual unsigned short GetExpType() const = 0;
    virtual void Load(CJInStreamWrapper& in, unsigned short version);
    virtual void Save(CJOutStreamWrapper& out);

protected:
    /// An absent operand counts as an empty value.
    static CPx8Variant EvaluateOperand(CExpressionInternal* pOperand, CPage* pPage);
    static CStringEx OperandText(const CExpressionInternal* pOperand);
    static CExpressionInternal* CloneOperand(const CExpressionInternal* pOperand);
    /// A presence byte, then the operand's node record when there is one.
    static void SaveOperand(CJOutStreamWrapper& out, CExpressionInternal* pOperand);
    static CExpressionInternal* LoadOperand(CJInStreamWrapper& in, unsigned short version);
};

} // namespace express
