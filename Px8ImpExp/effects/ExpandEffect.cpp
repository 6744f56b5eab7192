/*
 * Stretches the whole source picture into a rectangle that grows from one edge until it reaches
 * the picture's full size. The edge comes from the sub-type or the stream, and one helper turns it
 * and the progress into the rectangle that both show methods draw and report as changed. Each
 * frame is worked out afresh, so frames need no order.
 */
#include "ExpandEffect.h"

#include "EffectStream.h"

#include <Px8ImpExp/AdvSurface.h>

namespace {

// {404CDDE1-9D20-11D0-A088-080009AB3411}
const GUID kExpandEffectClassId = {
    0x404CDDE1, 0x9D20, 0x11D0, {0xA0, 0x88, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};

} // namespace

GUID CExpandEffect::GetClassID()
{
    return kExpandEffectClassId;
}

void CExpandEffect::GetEffectType(DWORD& category, DWORD& subType)
{
    category = 4;
    subType = m_edge;
}

int CExpandEffect::SetEffectType(DWORD, DWORD subType)
{
    m_edge = subType;
    return 1;
}

int CExpandEffect::LoadM7(CJInStream* pStream, WORD)
{
    return EffectStreamCall([&] { CJInStreamWrapper(pStream) >> m_edge; });
}

int CExpandEffect::SaveM7(CJOutStream* pStream)
{
    return EffectStreamCall([&] { CJOutStreamWrapper(pStream) << m_edge; });
}

RECT CExpandEffect::Destination(double progress) const
{
    const int w = m_sourceWidth;
    const int h = m_sourceHeight;
    switch (m_edge) {
    case 1:
        return RECT{0, h - static_cast<int>(progress * h), w, h};
    case 2:
        return RECT{0, 0, static_cast<int>(progress * w), h};
    case 3:
        return RECT{w - static_cast<int>(progress * w), 0, w, h};
    default:
        return RECT{0, 0, w, static_cast<int>(progress * h)};
    }
}

int CExpandEffect::EffectShowPage(CAdvSurface& target, CAdvSurface&, double progress,
                                  RECT* pChanged)
{
    RECT dest = Destination(progress);
    RECT whole{0, 0, m_sourceWidth, m_sourceHeight};
    // Early progress can truncate to zero pixels, as 0.001 of 480 does; then nothing is drawn and
    // the reported rectangle is empty.
    if (m_pSource && !IsRectEmpty(&dest))
        target.StretchBlt(&dest, m_pSource, &whole, nullptr);
    *pChanged = dest;
    return 1;
}

int CExpandEffect::EffectShowObject(CAdvSurface& target, POINT* pPosition, double progress,
                                    RECT* pChanged)
{
    RECT dest = Destination(progress);
    OffsetRect(&dest, pPosition->x, pPosition->y);
    RECT whole{0, 0, m_sourceWidth, m_sourceHeight};
    if (m_pSource && !IsRectEmpty(&dest))
        target.StretchBlt(&dest, m_pSource, &whole, nullptr);
    *pChanged = dest;
    return 1;
}
