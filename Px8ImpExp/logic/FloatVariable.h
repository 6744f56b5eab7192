/*
 * A double variable that starts at 0.0; its kFloat id makes a database row's column be read as a
 * double.
 */
#pragma once

#include <Px8ImpExp/VarTemplate.h>

#include <px8impexp_export.h>

class PX8IMPEXP_EXPORT CFloatVariable : public virtual CVarTemplate<double>
{
public:
    CFloatVariable() { SetInitValue(0.0); }

    static const char* _GetType() { return "FloatVar"; }

    unsigned short GetVarId() override { return kFloat; }
    int GetVariant(VARIANT* pValue) override;
    int SetVariant(VARIANT* pValue) override;
};
