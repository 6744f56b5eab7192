/*
 * Keeps a tile size and an order and forwards its frames to a mask engine. Init has to come before
 * the first frame because it paints the mask, and a new size or order shows only after Init has
 * run again. DestroyEffect releases the engine.
 */
#pragma once

#include "EffectBase.h"
#include "PictureEffectBase.h"

#include <px8impexp_export.h>

/// Reveals tile by tile, in a random order or in sweeps along x or y.
class PX8IMPEXP_EXPORT CTileEffect : public CEffectBase
{
public:
    CTileEffect() = default;

    static const char* _GetType() { return "TileEffect"; }

    GUID GetClassID() override;
    void GetEffectType(DWORD& category, DWORD& subType) override;
    int SetEffectType(DWORD category, DWORD subType) override;
    int LoadM7(CJInStream* pStream, WORD version) override;
    int SaveM7(CJOutStream* pStream) override;
    /// The object hides tile by tile.
    int EffectHideObject(CAdvSurface& target, POINT* pPosition, double progress,
                         RECT* pChanged) override
    {
        return m_engine.HideObject(target, pPosition, progress, pChanged);
    }
    int Init(CAdvSurface& target, CAdvSurface& source, DWORD mode) override;
    void DestroyEffect() override { m_engine.Release(); }
    int EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                       RECT* pChanged) override
    {
        return m_engine.ShowPage(target, from, progress, pChanged);
    }
    int EffectShowObject(CAdvSurface& target, POINT* pPosition, double progress,
                         RECT* pChanged) override
    {
        return m_engine.ShowObject(target, pPosition, progress, pChanged);
    }
    const CPictureEffectBase& GetEngine() const { return m_engine; }

private:
    void PaintRandom(HDC hdc, int columns, int rows);
    // With bFalling the greys start at 255 and fall; without it they start at 0 and rise, which
    // reverses the sweep.
    void PaintSweep(HDC hdc, int columns, int rows, bool bAlongY, bool bFalling);
    void Paint(HDC hdc, int column, int row, int grey);

    // Edge length in pixels; Init replaces values below 1 with 5.
    short m_size = 5;
    // 0 is random, 1 and 2 sweep along x, 4 and 8 along y, in each pair the first with falling
    // greys.
    DWORD m_order = 0;
    CPictureEffectBase m_engine;
};
