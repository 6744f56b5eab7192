/*
 * Passes on the provider's desktop folder without adding a trailing separator.
 */
#include "SysVar_DesktopDir.h"

#include "SysVarProvider.h"

CStringEx CSysVar_DesktopDir::GetValue(CPageElement*)
{
    return CStringEx(CSysVarProvider::Get().GetDesktopDir().c_str());
}
