/*
 * Spells a two-operand node as a function call: keyword f with 1 and 2 gives "f( 1,2)".
 */
#include "ExpPara2Func.h"

#include "ExpressionKeywords.h"

namespace express {

CStringEx CExpPara2Func::GetExpString() const
{
    if (!m_pLeft || !m_pRight)
        return CStringEx();
    CStringEx text = CExpressionKeywords::Text(GetExpType() & 0xFF);
    text += "( ";
    text += m_pLeft->GetExpString();
    text += ",";
    text += m_pRight->GetExpString();
    text += ")";
    return text;
}

} // namespace express
