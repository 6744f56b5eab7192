#include "SysVar_Time.h"

#include "SysVarProvider.h"

#include <cstdio>

CStringEx CSysVar_Time::GetValue(CPageElement*)
{
    const SYSTEMTIME time = CSysVarProvider::Get().GetLocalTime();
    char text[32];
    std::snprintf(text, sizeof(text), "%i:%02i:%02i", static_cast<int>(time.wHour),
                  static_cast<int>(time.wMinute), static_cast<int>(time.wSecond));
    return CStringEx(text);
}
