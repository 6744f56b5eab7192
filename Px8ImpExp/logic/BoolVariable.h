#pragma once

#include <Px8ImpExp/IntVariable.h>

#include <px8impexp_export.h>

/// Kept and converted exactly as an integer: any number, not only 1 and 0.
class PX8IMPEXP_EXPORT CBoolVariable : public CIntVariable
{
public:
    static const char* _GetType() { return "BoolVar"; }

    unsigned short GetVarId() override { return kBool; }
};
