/*
 * Declares the stopping form of CStartStopBase, which keeps the target object and its storage;
 * this class adds its identity.
 */
#pragma once

#include "StartStopBase.h"

#include <atlcom.h>
#include <px8impexp_export.h>

/// Stops an object of the page.
class PX8IMPEXP_EXPORT CStopAction : public CStartStopBase
{
public:
    CStopAction() = default;

    BEGIN_COM_MAP(CStopAction)
    END_COM_MAP()

    static const char* _GetType() { return "StopAction"; }

    GUID GetClassIDM7Plug() override;
};
