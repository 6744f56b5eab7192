/*
 * Copies the new page to the target in one blit whatever the progress is, and reads and writes a
 * single stored value inside EffectStreamCall.
 */
#include "NormalEffect.h"

#include "EffectStream.h"

#include <Px8ImpExp/AdvSurface.h>

namespace {

// {6E17E740-0FB2-11D0-A799-444553540000}
const GUID CLSID_NormalEffect = {
    0x6E17E740, 0x0FB2, 0x11D0, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

} // namespace

GUID CNormalEffect::GetClassID()
{
    return CLSID_NormalEffect;
}

int CNormalEffect::LoadM7(CJInStream* pStream, WORD)
{
    return EffectStreamCall([&] { CJInStreamWrapper(pStream) >> m_value; });
}

int CNormalEffect::SaveM7(CJOutStream* pStream)
{
    return EffectStreamCall([&] { CJOutStreamWrapper(pStream) << m_value; });
}

int CNormalEffect::EffectShowPage(CAdvSurface& target, CAdvSurface&, double, RECT*)
{
    // With no source page nothing is drawn, yet the call still returns 1.
    if (m_pSource)
        target.Blt(0, 0, m_pSource, nullptr, nullptr);
    return 1;
}
