/*
 * Reveals a picture row by row in three passes that come due at progress 0, one third and two
 * thirds. Page frames build on each other: a counter, reset by Init, remembers which passes the
 * target already holds. Object frames keep no such memory and draw every due pass again.
 */
#include "InterlaceEffect.h"

#include "EffectStream.h"

#include <Px8ImpExp/AdvSurface.h>

namespace {

// {404CDDE4-9D20-11D0-A088-080009AB3411}
const GUID kInterlaceEffectClassId = {
    0x404CDDE4, 0x9D20, 0x11D0, {0xA0, 0x88, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};

} // namespace

GUID CInterlaceEffect::GetClassID()
{
    return kInterlaceEffectClassId;
}

void CInterlaceEffect::GetEffectType(DWORD& category, DWORD& subType)
{
    category = 2;
    subType = 1;
}

int CInterlaceEffect::Init(CAdvSurface& target, CAdvSurface& source, DWORD mode)
{
    CEffectBase::Init(target, source, mode);
    m_pass = 0;
    return 1;
}

// The passes take rows 0, 8, 16, then 4, 12, 20, then 2, 6, 10 and so on. Both callers check
// m_pSource before coming here.
void CInterlaceEffect::DrawPass(CAdvSurface& target, int first, int step, int x, int y)
{
    for (int row = first; row < m_sourceHeight; row += step) {
        RECT line{0, row, m_sourceWidth, row + 1};
        target.Blt(x, y + row, m_pSource, &line, nullptr);
    }
}

int CInterlaceEffect::EffectShowPage(CAdvSurface& target, CAdvSurface&, double progress,
                                     RECT* pChanged)
{
    // The cast cuts towards zero, so progress 0.4 gives -1 and k = 2.
    const int k = 1 - static_cast<int>(progress * -3);
    if (m_pSource) {
        if (m_pass == 0) {
            DrawPass(target, 0, 8, 0, 0);
            ++m_pass;
        }
        // Separate tests rather than else branches let a late first frame catch up on several
        // passes in one call.
        if (m_pass == 1 && k > 1) {
            DrawPass(target, 4, 8, 0, 0);
            ++m_pass;
        }
        if (m_pass == 2 && k > 2) {
            DrawPass(target, 2, 4, 0, 0);
            ++m_pass;
        }
    }
    *pChanged = RECT{0, 0, m_sourceWidth, m_sourceHeight};
    return 1;
}

int CInterlaceEffect::EffectShowObject(CAdvSurface& target, POINT* pPosition, double progress,
                                       RECT* pChanged)
{
    if (!m_pSource)
        return E_FAIL;
    const int k = 1 - static_cast<int>(progress * -3);
    DrawPass(target, 0, 8, pPosition->x, pPosition->y);
    if (k > 1)
        DrawPass(target, 4, 8, pPosition->x, pPosition->y);
    if (k > 2)
        DrawPass(target, 2, 4, pPosition->x, pPosition->y);
    *pChanged = RECT{pPosition->x, pPosition->y, pPosition->x + m_sourceWidth,
                     pPosition->y + m_sourceHeight};
    return 1;
}
