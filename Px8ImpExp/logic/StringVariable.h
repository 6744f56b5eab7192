#pragma once

#include <Px8ImpExp/VarTemplate.h>

#include <px8impexp_export.h>

class PX8IMPEXP_EXPORT CStringVariable : public virtual CVarTemplate<CStringEx>
{
public:
    CStringVariable() { SetInitValue(CStringEx()); }

    static const char* _GetType() { return "StringVar"; }

    unsigned short GetVarId() override { return kString; }
    int GetVariant(VARIANT* pValue) override;
    /// Numbers become their decimal text ("-1" for true, 15 digits for doubles).
    int SetVariant(VARIANT* pValue) override;
};
