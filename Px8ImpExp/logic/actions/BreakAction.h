/*
 * Declares an action without data of its own: saving and loading leave the stream untouched and
 * report success, so the GUID and version are all it adds.
 */
#pragma once

#include "Action.h"

#include <atlcom.h>
#include <oleauto.h>
#include <px8impexp_export.h>

/// Leaves the loop it stands in; its kind says all.
class PX8IMPEXP_EXPORT CBreakAction : public CAction
{
public:
    CBreakAction() = default;

    BEGIN_COM_MAP(CBreakAction)
    END_COM_MAP()

    static const char* _GetType() { return "BreakAction"; }

    GUID GetClassIDM7Plug() override;
    WORD GetVersionPlug() override { return 2; }
    int SaveM7Plug(CJOutStream*) override { return 1; }
    int LoadM7Plug(CJInStream*, WORD) override { return 1; }
};
