/*
 * Declares an effect whose frames depend on progress, two spiral settings and the rectangle of the
 * frame before. Init has to run before each new run, because it clears that rectangle.
 */
#pragma once

#include "EffectBase.h"

#include <px8impexp_export.h>

/// The new picture spirals about the centre while it grows.
class PX8IMPEXP_EXPORT CSpiralZoomEffect : public CEffectBase
{
public:
    CSpiralZoomEffect() = default;

    static const char* _GetType() { return "SpiralZoomEffect"; }

    GUID GetClassID() override;
    void GetEffectType(DWORD& category, DWORD& subType) override;
    int Init(CAdvSurface& target, CAdvSurface& source, DWORD mode) override;
    int EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                       RECT* pChanged) override;
    int EffectShowObject(CAdvSurface& target, POINT* pPosition, double progress,
                         RECT* pChanged) override;
    /// Shrinks while it spirals.
    int EffectHideObject(CAdvSurface& target, POINT* pPosition, double progress,
                         RECT* pChanged) override;
    RECT SpiralRect(double sizeProgress, double angleProgress) const;

private:
    // Circles made between progress 0 and 1.
    int m_turns = 2;
    // In 200ths of the room left around the scaled picture.
    int m_radius = 60;
    // Empty until the first page or hide frame; for a hiding object it includes the object's
    // position.
    RECT m_last = {};
};
