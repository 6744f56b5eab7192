#include "SysVar_ScreenYsize.h"

#include "SysVarProvider.h"

CSysVar_ScreenYsize::CSysVar_ScreenYsize()
{
    Set("@ScreenYsize", CSysVarProvider::Get().GetScreenSize().cy);
}
