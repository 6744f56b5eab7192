/*
 * Uncovers a page or an object through four boxes that start in its corners and grow towards the
 * middle as progress runs to 1. Both show methods pass an origin to Draw, which works out the
 * boxes and copies the pixels, and then report the full source area as changed. m_bScale, set from
 * the sub-type or the record, picks whether a box holds a shrunk quarter or the pixels already at
 * its place.
 */
#include "Zoom4TilesEffect.h"

#include "EffectStream.h"

#include <Px8ImpExp/AdvSurface.h>

namespace {

// {404CDDE5-9D20-11D0-A088-080009AB3411}
const GUID kZoom4TilesEffectClassId = {
    0x404CDDE5, 0x9D20, 0x11D0, {0xA0, 0x88, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};

} // namespace

GUID CZoom4TilesEffect::GetClassID()
{
    return kZoom4TilesEffectClassId;
}

void CZoom4TilesEffect::GetEffectType(DWORD& category, DWORD& subType)
{
    category = 4;
    subType = m_bScale ? 1 : 0;
}

int CZoom4TilesEffect::SetEffectType(DWORD, DWORD subType)
{
    m_bScale = subType != 0 ? 1 : 0;
    return 1;
}

int CZoom4TilesEffect::LoadM7(CJInStream* pStream, WORD)
{
    return EffectStreamCall([&] { CJInStreamWrapper(pStream) >> m_bScale; });
}

int CZoom4TilesEffect::SaveM7(CJOutStream* pStream)
{
    return EffectStreamCall([&] { CJOutStreamWrapper(pStream) << m_bScale; });
}

void CZoom4TilesEffect::Draw(CAdvSurface& target, int x, int y, double progress)
{
    const int w = m_sourceWidth;
    const int h = m_sourceHeight;
    const int a = static_cast<int>(progress * w * 0.5);
    const int b = static_cast<int>(progress * h * 0.5);
    // For a 640 by 480 source at progress 0.5, a is 160 and b is 120, so the last box is {480,
    // 360, 640, 480}.
    const RECT dests[4] = {{0, 0, a, b}, {w - a, 0, w, b}, {0, h - b, a, h}, {w - a, h - b, w, h}};
    const RECT quarters[4] = {
        {0, 0, w / 2, h / 2}, {w / 2, 0, w, h / 2}, {0, h / 2, w / 2, h}, {w / 2, h / 2, w, h}};
    // Early frames can truncate a or b to 0, which leaves nothing to copy.
    if (!m_pSource || a <= 0 || b <= 0)
        return;
    for (int i = 0; i < 4; ++i) {
        RECT dest = dests[i];
        OffsetRect(&dest, x, y);
        // Only the destination carries the offset: the source rectangle stays in m_pSource's own
        // coordinates. Unscaled, both have the same size, so the stretch is one to one.
        target.StretchBlt(&dest, m_pSource, m_bScale ? &quarters[i] : &dests[i], nullptr);
    }
}

int CZoom4TilesEffect::EffectShowPage(CAdvSurface& target, CAdvSurface&, double progress,
                                      RECT* pChanged)
{
    Draw(target, 0, 0, progress);
    *pChanged = RECT{0, 0, m_sourceWidth, m_sourceHeight};
    return 1;
}

int CZoom4TilesEffect::EffectShowObject(CAdvSurface& target, POINT* pPosition, double progress,
                                        RECT* pChanged)
{
    Draw(target, pPosition->x, pPosition->y, progress);
    *pChanged = RECT{pPosition->x, pPosition->y, pPosition->x + m_sourceWidth,
                     pPosition->y + m_sourceHeight};
    return 1;
}
