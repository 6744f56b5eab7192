/*
 * Multiplies planes by bits per pixel: 1 plane of 32 gives 32.
 */
#include "SysVar_ColorBits.h"

#include "SysVarProvider.h"

long CSysVar_ColorBits::GetValue(CPageElement*)
{
    int nPlanes = 0, nBits = 0;
    CSysVarProvider::Get().GetDisplayDepth(nPlanes, nBits);
    return nPlanes * nBits;
}
