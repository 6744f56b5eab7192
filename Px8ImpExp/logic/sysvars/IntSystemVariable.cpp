/*
 * Hands the value out as a 32-bit integer, VT_I4, computed without a context. A null target
 * returns 0.
 */
#include "IntSystemVariable.h"

#include "Px8Variant.h"

void CIntSystemVariable::Set(const char* pszName, long value)
{
    SetName(pszName);
    SetInitValue(value);
}

int CIntSystemVariable::GetVariant(VARIANT* pValue)
{
    if (!pValue)
        return 0;
    pValue->vt = VT_I4;
    pValue->lVal = static_cast<LONG>(GetValue(nullptr));
    return 1;
}
