/*
 * Gives nodes null-tolerant helpers to evaluate, print, copy, save and load their operands.
 * SaveOperand and LoadOperand mirror each other byte for byte, so a change to one needs the same
 * change in the other.
 */
#include "ExpressionInternal.h"

#include "NodeMaker.h"

#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>

#include <memory>

namespace express {

// Nodes without data, such as CFalseExpression, keep these empty bodies.
void CExpressionInternal::Load(CJInStreamWrapper&, unsigned short) {}

void CExpressionInternal::Save(CJOutStreamWrapper&) {}

CPx8Variant CExpressionInternal::EvaluateOperand(CExpressionInternal* pOperand, CPage* pPage)
{
    if (!pOperand)
        return CPx8Variant();
    // Evaluate hands over a new value; it is freed here once copied.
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

void CExpressionInternal::SaveOperand(CJOutStreamWrapper& out, CExpressionInternal* pOperand)
{
    out << static_cast<unsigned char>(pOperand ? 1 : 0);
    if (pOperand) {
        // The code goes first, since the reader needs it to make the node.
        out << pOperand->GetExpType();
        pOperand->Save(out);
    }
}

CExpressionInternal* CExpressionInternal::LoadOperand(CJInStreamWrapper& in, unsigned short version)
{
    unsigned char bPresent = 0;
    in >> bPresent;
    return bPresent ? ReadNodeRecord(in, version) : nullptr;
}

} // namespace express
