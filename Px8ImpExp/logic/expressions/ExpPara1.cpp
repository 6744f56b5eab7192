/*
 * Evaluates, spells, loads and saves a node with one owned operand. Derived classes supply the
 * arithmetic in Compute and the type code.
 */
#include "ExpPara1.h"

#include "ExpressionKeywords.h"

#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>

namespace express {

CPx8Variant* CExpPara1::Evaluate(CPage* pPage)
{
    return new CPx8Variant(Compute(EvaluateOperand(m_pOperand, pPage)));
}

// A keyword f and an operand 3 give "f( 3)"; without an operand the text is empty.
CStringEx CExpPara1::GetExpString() const
{
    if (!m_pOperand)
        return CStringEx();
    CStringEx text = CExpressionKeywords::Text(GetExpType() & 0xFF);
    text += "( ";
    text += m_pOperand->GetExpString();
    text += ")";
    return text;
}

void CExpPara1::Load(CJInStreamWrapper& in, unsigned short version)
{
    SetOperand(LoadOperand(in, version));
}

void CExpPara1::Save(CJOutStreamWrapper& out)
{
    SaveOperand(out, m_pOperand);
}

void CExpPara1::SetOperand(CExpressionInternal* pOperand)
{
    // Passing the operand already held must not delete it.
    if (pOperand != m_pOperand)
        delete m_pOperand;
    m_pOperand = pOperand;
}

} // namespace express
