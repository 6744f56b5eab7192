#include "SysVar_WindowsDir.h"

#include "SysVarProvider.h"

CStringEx CSysVar_WindowsDir::GetValue(CPageElement*)
{
    return CStringEx(
        CSysVarProvider::WithSeparator(CSysVarProvider::Get().GetWindowsDir()).c_str());
}
