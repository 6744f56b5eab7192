/*
 * Keeps processor types 386 and 486 and reports others as 586.
 */
#include "SysVar_Cpu.h"

#include "SysVarProvider.h"

long CSysVar_Cpu::GetValue(CPageElement*)
{
    const DWORD type = CSysVarProvider::Get().GetProcessorType();
    return type == 386 || type == 486 ? static_cast<long>(type) : 586;
}
