/*
 * Fills itself on construction. Reset restarts the timer through its class.
 */
#include "SysVarList.h"

#include "SysVarSource.h"
#include "SysVar_Timer.h"

CSysVarList::CSysVarList()
{
    AddSystemVariables(*this);
}

void CSysVarList::Reset()
{
    CSysVar_Timer::Restart();
}
