#pragma once

#include <px8impexp_export.h>

class CAdvSurface;
class CAlphaChannel;
class CSurface;

/// What makes the surfaces of the process: the display manager, once the host has made it.
class PX8IMPEXP_EXPORT CSurfaceFactory
{
public:
    virtual ~CSurfaceFactory() = default;

    /// Null for a zero size or when the memory cannot be had.
    virtual CSurface* CreateSurface(int nWidth, int nHeight) = 0;
    virtual CAlphaChannel* CreateAlphaChannel(int nWidth, int nHeight) = 0;
    virtual CAdvSurface* CreateAdvSurface(int nWidth, int nHeight, bool bAlpha) = 0;

    /// The registered factory, null before the host made one.
    static CSurfaceFactory* Get();

protected:
    static void Register(CSurfaceFactory* pFactory);
};
