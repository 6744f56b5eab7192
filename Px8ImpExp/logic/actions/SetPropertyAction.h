#pragma once

#include "Action.h"

#include <atlcom.h>
#include <oleauto.h>
#include <px8impexp_export.h>

class CReference;

/// Sets one property of one object to a constant or to an expression's value, after a delay.
/// The last of the two setters decides which it holds.
class PX8IMPEXP_EXPORT CSetPropertyAction : public CAction
{
public:
    CSetPropertyAction() { VariantInit(&m_value); }
    ~CSetPropertyAction() override { VariantClear(&m_value); }

    BEGIN_COM_MAP(CSetPropertyAction)
    END_COM_MAP()

    static const char* _GetType() { return "SetPropertyAction"; }

    /// Made on first use as the empty text.
    virtual CExpression* GetValueExpression() { return GetSlotExpression(m_valueExp); }
    /// Made on first use as 0 milliseconds.
    virtual CExpression* GetDelayExpression();
    /// Made on first use; its names are those of the action's page.
    virtual CReference* GetObjReference();

    bool HasValueExpression() const { return m_valueExp.pExpression != nullptr; }
    const VARIANT& GetValue() const { return m_value; }
    VARTYPE GetValueType() const { return m_type; }
    void SetValueType(VARTYPE type) { m_type = type; }
    const CStringEx& GetProperty() const { return m_property; }

    int Prepare(CPage* pPage, CPx8View* pView) override;
    int UnPrepare(CPage*, CPx8View*) override { return 1; }

    // The scripting properties. The object answers E_FAIL before it is named; the value
    // cannot be read; the expression answers E_FAIL when it does not parse.
    STDMETHOD(get_Object)(BSTR* pValue);
    STDMETHOD(put_Object)(BSTR value);
    STDMETHOD(get_Property)(BSTR* pValue);
    STDMETHOD(put_Property)(BSTR value);
    STDMETHOD(get_Value)(VARIANT*) { return E_FAIL; }
    /// Drops the expression.
    STDMETHOD(put_Value)(VARIANT value);
    STDMETHOD(get_Expression)(BSTR* pValue) { return GetSlotText(m_valueExp, pValue); }
    STDMETHOD(put_Expression)(BSTR value) { return PutSlotText(m_valueExp, value, true); }

    GUID GetClassIDM7Plug() override;
    WORD GetVersionPlug() override { return 2; }
    int SaveM7Plug(CJOutStream* pStream) override;
    /// The first form holds a constant and the delay as a number.
    int LoadM7Plug(CJInStream* pStream, WORD version) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    void Destroy() override;

private:
    ObjectSlot m_object;
    CStringEx m_property;
    VARIANT m_value;
    ExpressionSlot m_valueExp;
    VARTYPE m_type = 0;
    ExpressionSlot m_delay;
};
