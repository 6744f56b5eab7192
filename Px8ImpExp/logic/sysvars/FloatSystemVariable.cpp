/*
 * Hands the value out as a double, VT_R8; Set widens its float to match. A null target returns 0.
 */
#include "FloatSystemVariable.h"

#include "Px8Variant.h"

void CFloatSystemVariable::Set(const char* pszName, float value)
{
    SetName(pszName);
    SetInitValue(static_cast<double>(value));
}

int CFloatSystemVariable::GetVariant(VARIANT* pValue)
{
    if (!pValue)
        return 0;
    pValue->vt = VT_R8;
    pValue->dblVal = GetValue(nullptr);
    return 1;
}
