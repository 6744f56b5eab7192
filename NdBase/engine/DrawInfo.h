#pragma once

#include "DirtyFlags.h"
#include "DrawFlags.h"
#include "SideFlags.h"

#include <afx.h>
#include <gdiplus.h>
#include <ndbase_export.h>

/// The draw request handed to every Draw.
struct NDBASE_EXPORT DrawInfo
{
    Gdiplus::Graphics* pGraphics = nullptr;
    /// A view that switches modes for a while restores this one.
    Gdiplus::SmoothingMode eSmoothingMode = Gdiplus::SmoothingModeDefault;
    /// The layer being drawn; 0 draws every layer.
    int nLayer = 0;
    /// RENDER_SCREEN, RENDER_OUTLINE or RENDER_PRINT.
    int nRenderMode = RENDER_SCREEN;
    bool bShadows = false;
    /// DRAW_* flags.
    DWORD nFlags = 0;
    /// Objects also draw what they hold (their selection frame, a node its parts); the draw
    /// list clears it, since it reaches every object itself.
    bool bSelection = false;
};
