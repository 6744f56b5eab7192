/*
 * Declares an action that adds its own type name and class id and takes its behaviour from
 * CShidAction.
 */
#pragma once

#include "ShidAction.h"

#include <atlcom.h>
#include <px8impexp_export.h>

/// Shows an object of the page.
class PX8IMPEXP_EXPORT CShowAction : public CShidAction
{
public:
    CShowAction() = default;

    BEGIN_COM_MAP(CShowAction)
    END_COM_MAP()

    static const char* _GetType() { return "ShowAction"; }

    GUID GetClassIDM7Plug() override;
};
