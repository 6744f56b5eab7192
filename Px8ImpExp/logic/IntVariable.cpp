/*
 * Moves an integer in and out of a VARIANT; an unsupported type returns 0 before the value or the
 * hooks are touched.
 */
#include "IntVariable.h"

#include "Px8Variant.h"

int CIntVariable::GetVariant(VARIANT* pValue)
{
    if (!pValue)
        return 0;
    pValue->vt = VT_I4;
    pValue->lVal = static_cast<LONG>(m_value);
    return 1;
}

int CIntVariable::SetVariant(VARIANT* pValue)
{
    if (!IsAssignable() || !pValue)
        return 0;
    long value = 0;
    switch (pValue->vt) {
    case VT_I2:
    case VT_BOOL:
        // VARIANT_TRUE is -1 in this field, so a true value is stored as -1, not 1.
        value = pValue->iVal;
        break;
    case VT_I4:
        value = pValue->lVal;
        break;
    case VT_R4:
        value = static_cast<LONG>(pValue->fltVal);
        break;
    case VT_R8:
        value = static_cast<LONG>(pValue->dblVal);
        break;
    case VT_BSTR:
        value = CPx8Variant(*pValue).GetInteger();
        break;
    case VT_UI1:
        value = pValue->bVal;
        break;
    default:
        return 0;
    }
    m_value = value;
    // Runs even when the new value equals the old one.
    CallHooks(0);
    return 1;
}
