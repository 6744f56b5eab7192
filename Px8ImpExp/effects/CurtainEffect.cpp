/*
 * Uncovers a picture in two upright strips of equal width, which grow outwards from the centre
 * line or inwards from both sides. The picture itself stays in place; only the uncovered part
 * widens. Page and object frames share Draw and differ in the position, and hiding reuses the
 * object frame.
 */
#include "CurtainEffect.h"

#include "EffectStream.h"

#include <Px8ImpExp/AdvSurface.h>

namespace {

// {404CDDE6-9D20-11D0-A088-080009AB3411}
const GUID kCurtainEffectClassId = {
    0x404CDDE6, 0x9D20, 0x11D0, {0xA0, 0x88, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};

} // namespace

GUID CCurtainEffect::GetClassID()
{
    return kCurtainEffectClassId;
}

void CCurtainEffect::GetEffectType(DWORD& category, DWORD& subType)
{
    category = 2;
    subType = m_bFromCentre;
}

int CCurtainEffect::SetEffectType(DWORD, DWORD subType)
{
    // Any sub-type but 0 is stored as 1, so GetEffectType gives back 0 or 1 after this.
    m_bFromCentre = subType != 0 ? 1 : 0;
    return 1;
}

int CCurtainEffect::LoadM7(CJInStream* pStream, WORD)
{
    return EffectStreamCall([&] { CJInStreamWrapper(pStream) >> m_bFromCentre; });
}

int CCurtainEffect::SaveM7(CJOutStream* pStream)
{
    return EffectStreamCall([&] { CJOutStreamWrapper(pStream) << m_bFromCentre; });
}

// Callers check m_pSource first. With a width of 100 and progress 0.5 each strip is 25 wide:
// columns 25 to 75 from the centre, or 0 to 25 and 75 to 100 from the sides.
void CCurtainEffect::Draw(CAdvSurface& target, int x, int y, double progress)
{
    const int w = m_sourceWidth;
    const int h = m_sourceHeight;
    const int t = static_cast<int>(w * progress * 0.5);
    if (t <= 0)
        return;
    if (m_bFromCentre) {
        RECT left{w / 2 - t, 0, w / 2, h};
        target.Blt(x + w / 2 - t, y, m_pSource, &left, nullptr);
        RECT right{w / 2, 0, w / 2 + t, h};
        target.Blt(x + w / 2, y, m_pSource, &right, nullptr);
    } else {
        RECT left{0, 0, t, h};
        target.Blt(x, y, m_pSource, &left, nullptr);
        RECT right{w - t, 0, w, h};
        target.Blt(x + w - t, y, m_pSource, &right, nullptr);
    }
}

int CCurtainEffect::EffectShowPage(CAdvSurface& target, CAdvSurface&, double progress,
                                   RECT* pChanged)
{
    if (m_pSource)
        Draw(target, 0, 0, progress);
    *pChanged = RECT{0, 0, m_sourceWidth, m_sourceHeight};
    return 1;
}

int CCurtainEffect::EffectShowObject(CAdvSurface& target, POINT* pPosition, double progress,
                                     RECT* pChanged)
{
    if (!m_pSource)
        return 0;
    Draw(target, pPosition->x, pPosition->y, progress);
    *pChanged = RECT{pPosition->x, pPosition->y, pPosition->x + m_sourceWidth,
                     pPosition->y + m_sourceHeight};
    return 1;
}

int CCurtainEffect::EffectHideObject(CAdvSurface& target, POINT* pPosition, double progress,
                                     RECT* pChanged)
{
    // Hiding from the sides must leave the middle, which is what the other curtain draws: width
    // 100 at progress 0.25 runs as 0.75 from the centre and keeps columns 13 to 87. The flag is
    // put back because it is also the saved parameter.
    const unsigned char kept = m_bFromCentre;
    m_bFromCentre = kept ? 0 : 1;
    const int result = EffectShowObject(target, pPosition, 1 - progress, pChanged);
    m_bFromCentre = kept;
    return result;
}
