/*
 * Takes its behaviour from CShidAction and sets itself apart by a type name and a plug class ID.
 */
#pragma once

#include "ShidAction.h"

#include <atlcom.h>
#include <px8impexp_export.h>

/// Hides an object of the page.
class PX8IMPEXP_EXPORT CHideAction : public CShidAction
{
public:
    CHideAction() = default;

    BEGIN_COM_MAP(CHideAction)
    END_COM_MAP()

    static const char* _GetType() { return "HideAction"; }

    GUID GetClassIDM7Plug() override;
};
