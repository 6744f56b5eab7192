/*
 * Evaluates, spells, loads and saves a node with three owned operands. They are handled in index
 * order throughout, so the stream layout and the arguments of Compute agree. Derived classes
 * supply Compute and the type code.
 */
#include "ExpPara3.h"

#include "ExpressionKeywords.h"

#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>

namespace express {

// Copies the operands as well, so that the two nodes never delete the same one.
CExpPara3::CExpPara3(const CExpPara3& other)
    : CExpressionInternal(other)
{
    for (int i = 0; i < 3; ++i)
        m_pOperands[i] = CloneOperand(other.m_pOperands[i]);
}

CExpPara3::~CExpPara3()
{
    for (CExpressionInternal* pOperand : m_pOperands)
        delete pOperand;
}

CPx8Variant* CExpPara3::Evaluate(CPage* pPage)
{
    const CPx8Variant first = EvaluateOperand(m_pOperands[0], pPage);
    const CPx8Variant second = EvaluateOperand(m_pOperands[1], pPage);
    const CPx8Variant third = EvaluateOperand(m_pOperands[2], pPage);
    return new CPx8Variant(Compute(first, second, third));
}

// Keyword f with 1, 2 and 3 gives "f( 1, 2, 3)"; if one operand is missing the whole text is
// empty.
CStringEx CExpPara3::GetExpString() const
{
    for (const CExpressionInternal* pOperand : m_pOperands)
        if (!pOperand)
            return CStringEx();
    CStringEx text = CExpressionKeywords::Text(GetExpType() & 0xFF);
    text += "( ";
    text += m_pOperands[0]->GetExpString();
    text += ", ";
    text += m_pOperands[1]->GetExpString();
    text += ", ";
    text += m_pOperands[2]->GetExpString();
    text += ")";
    return text;
}

// The index must be 0 to 2; it is not checked. Setting the operand already held leaves it alive.
void CExpPara3::SetOperand(int index, CExpressionInternal* pOperand)
{
    if (pOperand != m_pOperands[index])
        delete m_pOperands[index];
    m_pOperands[index] = pOperand;
}

void CExpPara3::Load(CJInStreamWrapper& in, unsigned short version)
{
    for (int i = 0; i < 3; ++i)
        SetOperand(i, LoadOperand(in, version));
}

void CExpPara3::Save(CJOutStreamWrapper& out)
{
    for (CExpressionInternal* pOperand : m_pOperands)
        SaveOperand(out, pOperand);
}

} // namespace express
