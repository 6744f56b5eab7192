#pragma once

#include "Action.h"

#include <atlcom.h>
#include <px8impexp_export.h>

/// Ends the presentation; its kind says all, so its record holds nothing of its own.
class PX8IMPEXP_EXPORT CExitAction : public CAction
{
public:
    CExitAction() = default;

    BEGIN_COM_MAP(CExitAction)
    END_COM_MAP()

    static const char* _GetType() { return "ExitAction"; }

    GUID GetClassIDM7Plug() override;
    int SaveM7Plug(CJOutStream*) override { return 1; }
    int LoadM7Plug(CJInStream*, WORD) override { return 1; }
};
