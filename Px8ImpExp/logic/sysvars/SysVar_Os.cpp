/*
 * Passes on the provider's name for the running Windows system.
 */
#include "SysVar_Os.h"

#include "SysVarProvider.h"

CStringEx CSysVar_Os::GetValue(CPageElement*)
{
    return CStringEx(CSysVarProvider::Get().GetOsName().c_str());
}
