/*
 * Evaluates, spells, loads and saves a node with two owned operands. Evaluate passes both values
 * to the derived class's Compute, which may call CommonKind to choose the type it works in. Save
 * and Load both take the left operand first.
 */
#include "ExpPara2.h"

#include "ExpressionKeywords.h"

#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>

namespace express {

CExpPara2::~CExpPara2()
{
    delete m_pLeft;
    delete m_pRight;
}

CPx8Variant* CExpPara2::Evaluate(CPage* pPage)
{
    // Both sides are evaluated, left before right, whatever the left one gives; no operator can
    // skip its right operand here.
    const CPx8Variant left = EvaluateOperand(m_pLeft, pPage);
    const CPx8Variant right = EvaluateOperand(m_pRight, pPage);
    return new CPx8Variant(Compute(left, right));
}

CStringEx CExpPara2::GetExpString() const
{
    if (!m_pLeft || !m_pRight)
        return CStringEx();
    CStringEx text = m_pLeft->GetExpString();
    text += " ";
    text += CExpressionKeywords::Text(GetExpType() & 0xFF);
    text += " ";
    text += m_pRight->GetExpString();
    return text;
}

void CExpPara2::SetLeft(CExpressionInternal* pLeft)
{
    // Setting the same operand again keeps it alive.
    if (pLeft != m_pLeft)
        delete m_pLeft;
    m_pLeft = pLeft;
}

void CExpPara2::SetRight(CExpressionInternal* pRight)
{
    if (pRight != m_pRight)
        delete m_pRight;
    m_pRight = pRight;
}

// The order of the tests sets the rank: an integer with a float gives float, but a float with a
// string gives string.
int CExpPara2::CommonKind(const CPx8Variant& left, const CPx8Variant& right)
{
    const int l = left.GetType();
    const int r = right.GetType();
    if (l == CPx8Variant::kString || r == CPx8Variant::kString)
        return CPx8Variant::kString;
    if (l == CPx8Variant::kFloat || r == CPx8Variant::kFloat)
        return CPx8Variant::kFloat;
    return CPx8Variant::kInteger;
}

void CExpPara2::Load(CJInStreamWrapper& in, unsigned short version)
{
    SetLeft(LoadOperand(in, version));
    SetRight(LoadOperand(in, version));
}

void CExpPara2::Save(CJOutStreamWrapper& out)
{
    SaveOperand(out, m_pLeft);
    SaveOperand(out, m_pRight);
}

} // namespace express
