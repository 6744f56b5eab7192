/*
 * Declares an action without data of its own: the M7 save and load leave the stream untouched and
 * report 1, the success code.
 */
#pragma once

#include "Action.h"

#include <atlcom.h>
#include <px8impexp_export.h>

/// Switches logging off; its kind says all.
class PX8IMPEXP_EXPORT CLogStopAction : public CAction
{
public:
    CLogStopAction() = default;

    BEGIN_COM_MAP(CLogStopAction)
    END_COM_MAP()

    static const char* _GetType() { return "LogStopAction"; }

    GUID GetClassIDM7Plug() override;
    int SaveM7Plug(CJOutStream*) override { return 1; }
    int LoadM7Plug(CJInStream*, WORD) override { return 1; }
};
