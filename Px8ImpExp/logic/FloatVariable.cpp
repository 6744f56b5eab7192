/*
 * Moves a double in and out of a VARIANT; an unsupported type returns 0 before the value or the
 * hooks are touched.
 */
#include "FloatVariable.h"

#include "Px8Variant.h"

int CFloatVariable::GetVariant(VARIANT* pValue)
{
    if (!pValue)
        return 0;
    pValue->vt = VT_R8;
    pValue->dblVal = m_value;
    return 1;
}

int CFloatVariable::SetVariant(VARIANT* pValue)
{
    if (!IsAssignable() || !pValue)
        return 0;
    double value = 0;
    switch (pValue->vt) {
    case VT_I2:
    case VT_BOOL:
        // iVal shares its storage with boolVal, so VARIANT_TRUE arrives as -1.
        value = pValue->iVal;
        break;
    case VT_I4:
        value = pValue->lVal;
        break;
    case VT_R4:
        value = pValue->fltVal;
        break;
    case VT_R8:
        value = pValue->dblVal;
        break;
    case VT_BSTR:
        value = CPx8Variant(*pValue).GetFloat();
        break;
    case VT_UI1:
        value = pValue->bVal;
        break;
    default:
        return 0;
    }
    m_value = value;
    // Comes after the store, so hooks can read the new value.
    CallHooks(0);
    return 1;
}
