#pragma once

#include <Px8ImpExp/StringVariable.h>

#include <px8impexp_export.h>

/// A variable whose value the system gives; scripts read the value computed now and cannot
/// set it.
class PX8IMPEXP_EXPORT CStringSystemVariable : public CStringVariable
{
public:
    virtual long IsAssignable(BOOL& bAssignable)
    {
        bAssignable = FALSE;
        return S_OK;
    }
    int IsAssignable() override { return FALSE; }
    void Set(const char* pszName) { SetName(pszName); }
    /// The value computed without a context.
    int GetVariant(VARIANT* pValue) override;
    /// A system variable changes nothing stored.
    void SetDirty() override {}
};
