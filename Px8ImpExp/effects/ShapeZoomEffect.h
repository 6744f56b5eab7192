/*
 * Pairs a stored shape number with a mask engine that produces the frames. Init draws the mask
 * through m_engine and has to succeed before the first frame; the show and hide calls then pass
 * straight on to the engine, and DestroyEffect releases it.
 */
#pragma once

#include "EffectBase.h"
#include "PictureEffectBase.h"

#include <px8impexp_export.h>

/// Reveals through concentric shapes, a circle or a star, growing from the centre.
class PX8IMPEXP_EXPORT CShapeZoomEffect : public CEffectBase
{
public:
    CShapeZoomEffect() = default;

    static const char* _GetType() { return "ShapeZoomEffect"; }

    GUID GetClassID() override;
    void GetEffectType(DWORD& category, DWORD& subType) override;
    int SetEffectType(DWORD category, DWORD subType) override;
    int LoadM7(CJInStream* pStream, WORD version) override;
    int SaveM7(CJOutStream* pStream) override;
    /// The object shrinks back into the shape.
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
    // Takes the number of vertices, not of tips: 16 gives a star with 8 tips.
    void DrawStar(HDC hdc, int points);

    // 1, 2 and 3 give stars with 8, 4 and 5 tips; other values give circles. A change shows only
    // after Init has drawn the mask again.
    DWORD m_shape = 0;
    CPictureEffectBase m_engine;
};
