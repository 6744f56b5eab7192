#pragma once

// The enhanced-metafile record of a gradient fill, for callers that enumerate a metafile and
// draw these records themselves: PlayEnhMetaFile skips them.

#include "wingdi.h"
#include "wingdi_metafile.h"

#define EMR_GRADIENTFILL 118

typedef struct tagEMR
{
    DWORD iType;
    DWORD nSize;
} EMR, *PEMR;

/// nVer vertices follow from Ver, then nTri mesh entries: GRADIENT_TRIANGLE for
/// GRADIENT_FILL_TRIANGLE, GRADIENT_RECT for the two rectangle modes.
typedef struct tagEMRGRADIENTFILL
{
    EMR emr;
    RECTL rclBounds;
    DWORD nVer;
    DWORD nTri;
    ULONG ulMode;
    TRIVERTEX Ver[1];
} EMRGRADIENTFILL, *PEMRGRADIENTFILL;
