#pragma once

#include "Action.h"

#include <atlcom.h>
#include <oleauto.h>
#include <px8impexp_export.h>

/// Gives a presentation variable the value of an expression.
class PX8IMPEXP_EXPORT CAssignAction : public CAction
{
public:
    CAssignAction() = default;

    BEGIN_COM_MAP(CAssignAction)
    END_COM_MAP()

    static const char* _GetType() { return "AssignAction"; }

    /// Made on first use as the number 1.
    virtual CExpression* GetExpression();
    const CStringEx& GetVariable() const { return m_variable; }

    // The scripting properties; the expression answers E_FAIL when it does not parse.
    STDMETHOD(get_Variable)(BSTR* pValue);
    STDMETHOD(put_Variable)(BSTR value);
    STDMETHOD(get_Expression)(BSTR* pValue);
    STDMETHOD(put_Expression)(BSTR value);

    GUID GetClassIDM7Plug() override;
    WORD GetVersionPlug() override { return 1; }
    int SaveM7Plug(CJOutStream* pStream) override;
    int LoadM7Plug(CJInStream* pStream, WORD version) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    void Destroy() override
    {
        DeleteSlot(m_expression);
        CAction::Destroy();
    }

private:
    CStringEx m_variable;
    ExpressionSlot m_expression;
};
