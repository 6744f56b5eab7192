#pragma once

#include <Px8ImpExp/SurfaceFactory.h>

#include <px8impexp_export.h>
#include <windows.h>

#include <cstdint>

class CPrimarySurface;

/// The one display manager of the process: it makes every surface and keeps per-display-mode
/// timings under the user's registry. The host creates it; a second one throws.
class PX8IMPEXP_EXPORT CDisplayManager : public CSurfaceFactory
{
public:
    CDisplayManager();
    CDisplayManager(const CDisplayManager&) = delete;
    CDisplayManager& operator=(const CDisplayManager&) = delete;
    ~CDisplayManager() override;

    /// The instance, null when none exists.
    static CDisplayManager* GetDisplayManager();

    CSurface* CreateSurface(int nWidth, int nHeight) override;
    CAlphaChannel* CreateAlphaChannel(int nWidth, int nHeight) override;
    CAdvSurface* CreateAdvSurface(int nWidth, int nHeight, bool bAlpha) override;

    /// Planes x bits per pixel of the display, read once.
    int GetDesktopBits();

private:
    int m_nDesktopBits = 0;
};
