/*
 * Hands a truth value out as a 32-bit integer, VT_I4, and returns 0 when given no place to write.
 */
#include "BoolSystemVariable.h"

#include "Px8Variant.h"

void CBoolSystemVariable::Set(const char* pszName, BOOL value)
{
    SetName(pszName);
    SetInitValue(value);
}

int CBoolSystemVariable::GetVariant(VARIANT* pValue)
{
    if (!pValue)
        return 0;
    pValue->vt = VT_I4;
    pValue->lVal = static_cast<LONG>(GetValue(nullptr));
    return 1;
}
