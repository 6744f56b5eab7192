#include "SysVar_TempDir.h"

#include "SysVarProvider.h"

CStringEx CSysVar_TempDir::GetValue(CPageElement*)
{
    return CStringEx(CSysVarProvider::WithSeparator(CSysVarProvider::Get().GetTempDir()).c_str());
}
