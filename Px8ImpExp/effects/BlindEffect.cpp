/*
 * Reveals a picture in horizontal bands that all grow downwards at the same rate. The sizes and
 * source come from the base's Init, which must run before a frame. The band setting is the one
 * parameter, and the sub-type and the stream both carry it.
 */
#include "BlindEffect.h"

#include "EffectStream.h"

#include <Px8ImpExp/AdvSurface.h>

#include <algorithm>

namespace {

// {628C8C60-0D4F-11D0-A799-444553540000}
const GUID kBlindEffectClassId = {
    0x628C8C60, 0x0D4F, 0x11D0, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

} // namespace

GUID CBlindEffect::GetClassID()
{
    return kBlindEffectClassId;
}

void CBlindEffect::GetEffectType(DWORD& category, DWORD& subType)
{
    category = 2;
    // Widened with its sign: -5 becomes 0xFFFFFFFB, and SetEffectType gets -5 back from the low 16
    // bits.
    subType = static_cast<DWORD>(static_cast<int>(m_band));
}

int CBlindEffect::SetEffectType(DWORD, DWORD subType)
{
    m_band = static_cast<short>(subType & 0xFFFF);
    return 1;
}

int CBlindEffect::LoadM7(CJInStream* pStream, WORD)
{
    return EffectStreamCall([&] { CJInStreamWrapper(pStream) >> m_band; });
}

int CBlindEffect::SaveM7(CJOutStream* pStream)
{
    return EffectStreamCall([&] { CJOutStreamWrapper(pStream) << m_band; });
}

// For -5 and 100 rows the height is 1 + 20 = 21, with bands at 0, 21, 42, 63 and 84; a height of
// 20 would leave a sixth band at 103 rows. The minimum of 1 keeps the frame loops advancing.
int CBlindEffect::BandHeight(int height) const
{
    int band = m_band;
    if (m_band < 0)
        band = 1 - height / m_band;
    return band < 1 ? 1 : band;
}

int CBlindEffect::EffectShowPage(CAdvSurface& target, CAdvSurface&, double progress, RECT* pChanged)
{
    const int w = m_sourceWidth;
    const int h = m_sourceHeight;
    const int band = BandHeight(h);
    const int shown = static_cast<int>(band * progress);
    if (m_pSource && shown > 0)
        for (int y = 0; y < h; y += band) {
            RECT part{0, y, w, y + shown};
            target.Blt(0, y, m_pSource, &part, nullptr);
        }
    *pChanged = RECT{0, 0, w, h};
    return 1;
}

int CBlindEffect::EffectShowObject(CAdvSurface& target, POINT* pPosition, double progress,
                                   RECT* pChanged)
{
    if (!m_pSource)
        return 0;
    const int w = m_sourceWidth;
    const int h = m_sourceHeight;
    const int band = BandHeight(h);
    const int shown = static_cast<int>(band * progress);
    if (shown > 0)
        for (int y = 0; y < h; y += band) {
            // The last band may be short: with 25 rows and bands of 10, the one at 20 ends at 25.
            RECT part{0, y, w, std::min(y + shown, h)};
            target.Blt(pPosition->x, pPosition->y + y, m_pSource, &part, nullptr);
        }
    *pChanged = RECT{pPosition->x, pPosition->y, pPosition->x + w, pPosition->y + h};
    return 1;
}
