#pragma once

#include "EffectBase.h"

#include <px8impexp_export.h>

/// A cross-fade, optionally through a solid colour; objects may fade in with an echo.
class PX8IMPEXP_EXPORT CFadeEffect : public CEffectBase
{
public:
    /// Style bits: the colour in bits 0-23, through the colour, echo in object frames.
    static constexpr DWORD kThroughColor = 0x1000000;
    static constexpr DWORD kEcho = 0x2000000;

    CFadeEffect() = default;
    ~CFadeEffect() override;

    static const char* _GetType() { return "FadeEffect"; }

    GUID GetClassID() override;
    WORD GetVersion() override { return 2; }
    void GetEffectType(DWORD& category, DWORD& subType) override;
    int SetEffectType(DWORD category, DWORD subType) override;
    /// A version-1 record has no payload and keeps the style.
    int LoadM7(CJInStream* pStream, WORD version) override;
    int SaveM7(CJOutStream* pStream) override;

    /// Fading through a colour makes the colour surface; 0 when it cannot be made.
    int Init(CAdvSurface& target, CAdvSurface& source, DWORD mode) override;
    int EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                       RECT* pChanged) override;
    int EffectShowObject(CAdvSurface& target, POINT* pPosition, double progress,
                         RECT* pChanged) override;

    CAdvSurface* GetColorSurface() const { return m_pColorSurface; }

private:
    void ReleaseColorSurface();

    CAdvSurface* m_pColorSurface = nullptr;
    DWORD m_style = 0;
};
