#pragma once

#include "DirtyFlags.h"

#include <afx.h>
#include <gdiplus.h>
#include <ndbase_export.h>

/// Side bits: 1 left, 2 right, 4 top, 8 bottom; 0 none.
using Location = int;

/// The draw request handed to every Draw.
struct NDBASE_EXPORT DrawInfo
{
    Gdiplus::Graphics* pGraphics = nullptr;
    /// A view that switches modes for a while restores this one.
    Gdiplus::SmoothingMode eSmoothingMode = Gdiplus::SmoothingModeDefault;
    /// The layer being drawn; 0 draws every layer.
    int nLayer = 0;
    /// 1 screen and image export, 2 outline, 0x101 printing and the clipboard.
    int nRenderMode = 1;
    bool bShadows = false;
    /// 0x08 leave out notes, 0x10 leave out floating pictures, 0x20 the whole map even when a
    /// draw node is set.
    DWORD nFlags = 0;
    /// Objects also draw what they hold (their selection frame, a node its parts); the draw
    /// list clears it, since it reaches every object itself.
    bool bSelection = false;
};
