#pragma once

#include <Px8ImpExp/VarList.h>

#include <px8impexp_export.h>
#include <windows.h>

/// The thirty variables whose values the system gives ("@Time", "@PageNum" …).
class PX8IMPEXP_EXPORT CSysVarList : public CVarList
{
public:
    CSysVarList();

    static const char* _GetType() { return "SysVarList"; }

    /// "@Timer" counts again from 0.
    static void Reset();
};
