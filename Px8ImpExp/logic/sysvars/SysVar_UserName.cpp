#include "SysVar_UserName.h"

#include "SysVarProvider.h"

CStringEx CSysVar_UserName::GetValue(CPageElement*)
{
    return CStringEx(CSysVarProvider::Get().GetUserName().c_str());
}
