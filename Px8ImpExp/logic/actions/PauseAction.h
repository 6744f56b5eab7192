/*
 * Declares an action that adds only its type name and class id; the rest comes from
 * CStartStopBase.
 */
#pragma once

#include "StartStopBase.h"

#include <atlcom.h>
#include <px8impexp_export.h>

/// Pauses an object of the page.
class PX8IMPEXP_EXPORT CPauseAction : public CStartStopBase
{
public:
    CPauseAction() = default;

    BEGIN_COM_MAP(CPauseAction)
    END_COM_MAP()

    static const char* _GetType() { return "PauseAction"; }

    GUID GetClassIDM7Plug() override;
};
