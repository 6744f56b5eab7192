#pragma once

#include <Px8ImpExp/VarTemplate.h>

#include <px8impexp_export.h>

/// A 32-bit integer variable.
class PX8IMPEXP_EXPORT CIntVariable : public virtual CVarTemplate<long>
{
public:
    CIntVariable() { SetInitValue(0); }

    static const char* _GetType() { return "IntVar"; }

    unsigned short GetVarId() override { return kInteger; }
    int GetVariant(VARIANT* pValue) override;
    /// Numbers are truncated toward zero, texts read as far as they are a decimal integer.
    int SetVariant(VARIANT* pValue) override;
};
