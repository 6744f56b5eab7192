#pragma once

#include "SurfaceBase.h"

#include <cstddef>

/// Locks a surface for the scope. A surface already locked by pHeld shares its rows, so that a
/// surface can be both ends of a blit.
class CSurfaceLock
{
public:
    explicit CSurfaceLock(CSurfaceBase* pSurface, const CSurfaceLock* pHeld = nullptr)
        : m_pSurface(pSurface)
    {
        if (pHeld && pHeld->m_pSurface == pSurface) {
            m_pBits = pHeld->m_pBits;
            m_bOwn = false;
        } else {
            m_pBits = pSurface ? pSurface->Lock() : nullptr;
        }
    }
    CSurfaceLock(const CSurfaceLock&) = delete;
    CSurfaceLock& operator=(const CSurfaceLock&) = delete;
    ~CSurfaceLock()
    {
        if (m_pBits && m_bOwn)
            m_pSurface->Unlock();
    }
    /// The byte at (x, y).
    BYTE* At(int x, int y) const
    {
        return m_pBits + static_cast<std::ptrdiff_t>(m_pSurface->GetPitch()) * y
               + static_cast<std::ptrdiff_t>(x) * m_pSurface->GetBytesPerPixel();
    }
    BYTE* At(const POINT& p) const { return At(p.x, p.y); }
    int Pitch() const { return m_pSurface->GetPitch(); }
    explicit operator bool() const { return m_pBits != nullptr; }

private:
    CSurfaceBase* m_pSurface;
    BYTE* m_pBits = nullptr;
    bool m_bOwn = true;
};
