#pragma once

#include <px8impexp_export.h>
#include <windows.h>

class CAdvSurface;

/// Lends a surface's device context for GDI drawing, narrowed to a clip rectangle.
class PX8IMPEXP_EXPORT CSurfaceDC
{
public:
    CSurfaceDC(CAdvSurface* pSurface, const RECT* pClip);
    CSurfaceDC(const CSurfaceDC&) = delete;
    CSurfaceDC& operator=(const CSurfaceDC&) = delete;
    virtual ~CSurfaceDC();

    /// Gives the DC back; nothing when none is held.
    virtual void Release();
    /// Takes it again after Release.
    virtual HDC Acquire();

    HDC GetHDC() const { return m_hdc; }
    operator HDC() const { return m_hdc; }

private:
    CAdvSurface* m_pSurface;
    HDC m_hdc = nullptr;
    RECT m_clip{};
};
