/*
 * Keeps one counted reference to a COM object and passes it in and out as a VT_DISPATCH variant.
 */
#include "ObjectVariable.h"

CObjectVariable::~CObjectVariable()
{
    if (m_pObject)
        m_pObject->Release();
}

void CObjectVariable::SetObject(IDispatch* pObject)
{
    // The new object's reference comes first, so setting the object already held cannot destroy
    // it.
    if (pObject)
        pObject->AddRef();
    if (m_pObject)
        m_pObject->Release();
    m_pObject = pObject;
}

int CObjectVariable::GetVariant(VARIANT* pValue)
{
    if (!pValue)
        return 0;
    // This reference goes to the caller, who ends it with VariantClear.
    if (m_pObject)
        m_pObject->AddRef();
    pValue->vt = VT_DISPATCH;
    pValue->pdispVal = m_pObject;
    return 1;
}

int CObjectVariable::SetVariant(VARIANT* pValue)
{
    if (!pValue || pValue->vt != VT_DISPATCH)
        return 0;
    SetObject(pValue->pdispVal);
    CallHooks(0);
    return 1;
}
