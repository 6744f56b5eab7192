#include "SysVar_ScreenXsize.h"

#include "SysVarProvider.h"

CSysVar_ScreenXsize::CSysVar_ScreenXsize()
{
    Set("@ScreenXsize", CSysVarProvider::Get().GetScreenSize().cx);
}
