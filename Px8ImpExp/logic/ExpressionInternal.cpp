/*
 * Gives expression nodes a load and save that do nothing, and helpers that accept a missing
 * operand, for which they return a default value, empty text or null.
 */
#include "ExpressionInternal.h"

#include <memory>

namespace express {

void CExpressionInternal::Load(CJInStreamWrapper&, unsigned short) {}

void CExpressionInternal::Save(CJOutStreamWrapper&) {}

CPx8Variant CExpressionInternal::EvaluateOperand(CExpressionInternal* pOperand, CPage* pPage)
{
    if (!pOperand)
        return CPx8Variant();
    // Evaluate's result is owned here and freed on return, so the caller gets a copy.
    std::unique_ptr<CPx8Variant> pValue(pOperand->Evaluate(pPage));
    return pValue ? *pValue : CPx8Variant();
}

CStringEx CExpressionInternal::OperandText(const CExpressionInternal* pOperand)
{
    return pOperand ? pOperand->GetExpString() : CStringEx();
}

CExpressionInternal* CExpressionInternal::CloneOperand(const CExpressionInternal* pOperand)
{
    return pOperand ? pOperand->Clone() : nullptr;
}

} // namespace express
