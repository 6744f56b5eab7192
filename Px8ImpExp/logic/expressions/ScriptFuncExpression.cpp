/*
 * Holds a named call with its owned arguments; evaluating it gives an empty value.
 */
#include "ScriptFuncExpression.h"

namespace express {

// Clones each argument, because both nodes delete their own list and shared pointers would be
// freed twice.
CScriptFuncExpression::CScriptFuncExpression(const CScriptFuncExpression& other)
    : CExpressionInternal(other)
    , m_name(other.m_name)
{
    m_arguments.reserve(other.m_arguments.size());
    for (const CExpressionInternal* pArgument : other.m_arguments)
        m_arguments.push_back(CloneOperand(pArgument));
}

CScriptFuncExpression::~CScriptFuncExpression()
{
    for (CExpressionInternal* pArgument : m_arguments)
        delete pArgument;
}

CPx8Variant* CScriptFuncExpression::Evaluate(CPage* pPage)
{
    if (!pPage)
        return new CPx8Variant();
    // Every argument is evaluated, as a call would; no script host answers yet, so no
    // function is known.
    for (CExpressionInternal* pArgument : m_arguments)
        EvaluateOperand(pArgument, pPage);
    return new CPx8Variant();
}

// The blanks are part of the form: a call of f without arguments reads "f( ) ", which
// Parse_ScriptFunc accepts again.
CStringEx CScriptFuncExpression::GetExpString() const
{
    CStringEx text = m_name;
    text += "( ";
    for (size_t i = 0; i < m_arguments.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += OperandText(m_arguments[i]);
    }
    text += ") ";
    return text;
}

} // namespace express
