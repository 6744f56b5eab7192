#include "SysVar_SystemDir.h"

#include "SysVarProvider.h"

CStringEx CSysVar_SystemDir::GetValue(CPageElement*)
{
    return CStringEx(CSysVarProvider::WithSeparator(CSysVarProvider::Get().GetSystemDir()).c_str());
}
