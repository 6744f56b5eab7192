#pragma once

#include <Px8ImpExp/ExpressionInternal.h>

#include <px8impexp_export.h>

#include <vector>

namespace express {

/// A call of a function of the page's or the document's scripts.
class PX8IMPEXP_EXPORT CScriptFuncExpression : public CExpressionInternal
{
public:
    explicit CScriptFuncExpression(const char* pszName = "")
        : m_name(pszName)
    {}
    CScriptFuncExpression(const CScriptFuncExpression& other);
    ~CScriptFuncExpression() override;

    CExpressionInternal* Clone() const override { return new CScriptFuncExpression(*this); }
    CPx8Variant* Evaluate(CPage* pPage) override;
    CStringEx GetExpString() const override;
    /// Calls have no record form.
    unsigned short GetExpType() const override { return 0x0000; }

    /// Takes ownership.
    void AddArgument(CExpressionInternal* pArgument) { m_arguments.push_back(pArgument); }
    const CStringEx& GetName() const { return m_name; }
    const std::vector<CExpressionInternal*>& GetArguments() const { return m_arguments; }

protected:
    CStringEx m_name;
    std::vector<CExpressionInternal*> m_arguments;
};

} // namespace express
