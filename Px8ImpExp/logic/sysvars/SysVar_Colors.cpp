#include "SysVar_Colors.h"

#include "SysVarProvider.h"

long CSysVar_Colors::GetValue(CPageElement*)
{
    int nPlanes = 0, nBits = 0;
    CSysVarProvider::Get().GetDisplayDepth(nPlanes, nBits);
    // Each shift count is taken modulo 32: 32 bits in one plane give 1.
    const unsigned value = 1u << (static_cast<unsigned>(nBits) % 32u);
    return static_cast<long>(
        static_cast<LONG>(value << (static_cast<unsigned>(nPlanes - 1) % 32u)));
}
