/*
 * Hands the current text out as a BSTR.
 */
#include "StringSystemVariable.h"

#include "Px8Variant.h"

int CStringSystemVariable::GetVariant(VARIANT* pValue)
{
    if (!pValue)
        return 0;
    const CPx8Variant text(GetValue(nullptr).GetString());
    pValue->vt = VT_BSTR;
    // Allocates a separate string for the caller to free, for example with VariantClear.
    pValue->bstrVal = SysAllocStringLen(text.bstrVal, SysStringLen(text.bstrVal));
    return 1;
}
