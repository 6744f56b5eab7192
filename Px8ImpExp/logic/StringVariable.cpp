/*
 * Exchanges a string variable's value with VARIANTs, using CPx8Variant to turn numbers into text.
 */
#include "StringVariable.h"

#include "Px8Variant.h"

#include <string>

int CStringVariable::GetVariant(VARIANT* pValue)
{
    if (!pValue)
        return 0;
    const CPx8Variant text(m_value.GetString());
    pValue->vt = VT_BSTR;
    // A separate copy for the caller to free; passing the length keeps embedded null characters.
    pValue->bstrVal = SysAllocStringLen(text.bstrVal, SysStringLen(text.bstrVal));
    return 1;
}

int CStringVariable::SetVariant(VARIANT* pValue)
{
    if (!IsAssignable() || !pValue)
        return 0;
    CPx8Variant value;
    switch (pValue->vt) {
    // VT_BOOL can share iVal because boolVal lies in the same union; VARIANT_TRUE is -1.
    case VT_I2:
    case VT_BOOL:
        value = static_cast<long>(pValue->iVal);
        break;
    case VT_I4:
        value = static_cast<long>(pValue->lVal);
        break;
    case VT_R4:
        value = CPx8Variant(*pValue); // written with 7 digits
        break;
    case VT_R8:
        value = static_cast<double>(pValue->dblVal);
        break;
    case VT_BSTR:
        value = CPx8Variant(*pValue);
        break;
    case VT_UI1:
        value = static_cast<long>(pValue->bVal);
        break;
    default:
        // Other types leave the value unchanged and call no hooks.
        return 0;
    }
    m_value = value.GetString();
    CallHooks(0);
    return 1;
}
