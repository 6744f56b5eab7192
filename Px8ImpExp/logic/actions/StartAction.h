/*
 * Declares the starting form of CStartStopBase, which keeps the target object and its storage;
 * this class adds its identity.
 */
#pragma once

#include "StartStopBase.h"

#include <atlcom.h>
#include <px8impexp_export.h>

/// Starts an object of the page.
class PX8IMPEXP_EXPORT CStartAction : public CStartStopBase
{
public:
    CStartAction() = default;

    BEGIN_COM_MAP(CStartAction)
    END_COM_MAP()

    static const char* _GetType() { return "StartAction"; }

    GUID GetClassIDM7Plug() override;
};
