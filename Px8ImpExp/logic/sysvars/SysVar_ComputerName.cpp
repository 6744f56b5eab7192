/*
 * Passes on the provider's computer name, empty if Windows gives none.
 */
#include "SysVar_ComputerName.h"

#include "SysVarProvider.h"

CStringEx CSysVar_ComputerName::GetValue(CPageElement*)
{
    return CStringEx(CSysVarProvider::Get().GetComputerName().c_str());
}
