/*
 * Reveals the new picture from its top or bottom edge and stretches the row at the front over the
 * part not yet reached. The old page is not read, since those two parts cover the picture between
 * them. Object frames work like page frames, only shifted by pPosition. The stored flag picks the
 * edge and has to be set or loaded before the frames.
 */
#include "WarpLineEffect.h"

#include "EffectStream.h"

#include <Px8ImpExp/AdvSurface.h>

namespace {

// {48D23202-C32B-11D1-A88D-080009AB66F1}
const GUID kWarpLineEffectClassId = {
    0x48D23202, 0xC32B, 0x11D1, {0xA8, 0x8D, 0x08, 0x00, 0x09, 0xAB, 0x66, 0xF1}};

} // namespace

GUID CWarpLineEffect::GetClassID()
{
    return kWarpLineEffectClassId;
}

void CWarpLineEffect::GetEffectType(DWORD& category, DWORD& subType)
{
    category = 6;
    subType = m_bFromBottom;
}

int CWarpLineEffect::SetEffectType(DWORD, DWORD subType)
{
    // Only 1 reveals from the bottom; the frame methods treat other values as from the top.
    m_bFromBottom = subType;
    return 1;
}

int CWarpLineEffect::LoadM7(CJInStream* pStream, WORD)
{
    return EffectStreamCall([&] {
        unsigned char flag = 0;
        // Cleared before the read, so that a read that throws leaves 0.
        m_bFromBottom = 0;
        CJInStreamWrapper(pStream) >> flag;
        m_bFromBottom = flag;
    });
}

int CWarpLineEffect::SaveM7(CJOutStream* pStream)
{
    return EffectStreamCall(
        [&] { CJOutStreamWrapper(pStream) << static_cast<unsigned char>(m_bFromBottom); });
}

int CWarpLineEffect::EffectShowPage(CAdvSurface& target, CAdvSurface&, double progress,
                                    RECT* pChanged)
{
    const int w = m_sourceWidth;
    const int h = m_sourceHeight;
    // With h 480 and progress 0.25, t is 120. From the top, rows 0 to 119 are shown and row 120
    // fills rows 120 to 479; from the bottom, rows 360 to 479 are shown and row 360 fills rows 0
    // to 359.
    const int t = static_cast<int>(h * progress);
    *pChanged = RECT{0, 0, w, h};
    if (!m_pSource)
        return 1;
    if (m_bFromBottom == 1) {
        RECT shown{0, h - t, w, h};
        target.CopyBlt(0, h - t, m_pSource, &shown);
        RECT row{0, h - t, w, h - t + 1};
        RECT rest{0, 0, w, h - t};
        if (t < h)
            target.StretchBlt(&rest, m_pSource, &row, nullptr);
    } else {
        RECT shown{0, 0, w, t};
        target.CopyBlt(0, 0, m_pSource, &shown);
        RECT row{0, t, w, t + 1};
        RECT rest{0, t, w, h};
        // At t equal to h nothing is left to cover, and row h would lie outside the picture.
        if (t < h)
            target.StretchBlt(&rest, m_pSource, &row, nullptr);
    }
    return 1;
}

int CWarpLineEffect::EffectShowObject(CAdvSurface& target, POINT* pPosition, double progress,
                                      RECT* pChanged)
{
    const int w = m_sourceWidth;
    const int h = m_sourceHeight;
    const int px = pPosition->x;
    const int py = pPosition->y;
    const int t = static_cast<int>(h * progress);
    *pChanged = RECT{px, py, px + w, py + h};
    if (!m_pSource)
        return 1;
    // These three stay in picture coordinates because they serve as source areas; only the copies
    // below are moved to the object's place.
    RECT shown = m_bFromBottom == 1 ? RECT{0, h - t, w, h} : RECT{0, 0, w, t};
    RECT row = m_bFromBottom == 1 ? RECT{0, h - t, w, h - t + 1} : RECT{0, t, w, t + 1};
    RECT rest = m_bFromBottom == 1 ? RECT{0, 0, w, h - t} : RECT{0, t, w, h};
    RECT shownDest = shown;
    OffsetRect(&shownDest, px, py);
    RECT restDest = rest;
    OffsetRect(&restDest, px, py);
    // At t 0 no row is revealed yet and the shown part is empty.
    if (t > 0)
        target.StretchBlt(&shownDest, m_pSource, &shown, nullptr);
    if (t < h)
        target.StretchBlt(&restDest, m_pSource, &row, nullptr);
    return 1;
}
