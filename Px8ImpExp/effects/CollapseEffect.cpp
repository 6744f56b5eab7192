/*
 * Draws a disappearing object by stretching its whole picture into a rectangle that shrinks
 * against one edge. The edge number is the one parameter and passes unchanged through the sub-type
 * and the stream; the picture and its sizes come from the base's Init.
 */
#include "CollapseEffect.h"

#include "EffectStream.h"

#include <Px8ImpExp/AdvSurface.h>

namespace {

// {404CDDE2-9D20-11D0-A088-080009AB3411}
const GUID kCollapseEffectClassId = {
    0x404CDDE2, 0x9D20, 0x11D0, {0xA0, 0x88, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};

} // namespace

GUID CCollapseEffect::GetClassID()
{
    return kCollapseEffectClassId;
}

void CCollapseEffect::GetEffectType(DWORD& category, DWORD& subType)
{
    category = 4;
    subType = m_edge;
}

int CCollapseEffect::SetEffectType(DWORD, DWORD subType)
{
    m_edge = subType;
    return 1;
}

int CCollapseEffect::LoadM7(CJInStream* pStream, WORD)
{
    return EffectStreamCall([&] { CJInStreamWrapper(pStream) >> m_edge; });
}

int CCollapseEffect::SaveM7(CJOutStream* pStream)
{
    return EffectStreamCall([&] { CJOutStreamWrapper(pStream) << m_edge; });
}

int CCollapseEffect::EffectHideObject(CAdvSurface& target, POINT* pPosition, double progress,
                                      RECT* pChanged)
{
    const int w = m_sourceWidth;
    const int h = m_sourceHeight;
    const int px = pPosition->x;
    const int py = pPosition->y;
    const double r = 1 - progress;
    RECT dest;
    // Edge 1 keeps the bottom, 2 the left, 3 the right, and other values the top. For edge 1, 200
    // rows at y 10 and progress 0.25 leave 150 rows, from 60 to 210.
    switch (m_edge) {
    case 1:
        dest = RECT{px, py + h - static_cast<int>(r * h), px + w, py + h};
        break;
    case 2:
        dest = RECT{px, py, px + static_cast<int>(r * w), py + h};
        break;
    case 3:
        dest = RECT{px + w - static_cast<int>(r * w), py, px + w, py + h};
        break;
    default:
        dest = RECT{px, py, px + w, py + static_cast<int>(r * h)};
        break;
    }
    // At progress 1 the rectangle is empty and nothing is stretched.
    RECT whole{0, 0, w, h};
    if (m_pSource && !IsRectEmpty(&dest))
        target.StretchBlt(&dest, m_pSource, &whole, nullptr);
    *pChanged = dest;
    return 1;
}
