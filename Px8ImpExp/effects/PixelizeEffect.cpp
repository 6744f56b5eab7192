/*
 * Changes pages by drawing one picture in coarse blocks, the old page in the first half of the run
 * and the new one in the second. Blocks grow up to the middle and shrink again afterwards, so the
 * switch happens where the least detail is visible. A frame is computed from the progress alone
 * and written straight into the locked target.
 */
#include "PixelizeEffect.h"

#include "EffectStream.h"

#include <Px8ImpExp/AdvSurface.h>

#include <algorithm>

namespace {

// {48303282-D2CA-11D1-AB61-ED350E4C9E91}
const GUID kPixelizeEffectClassId = {
    0x48303282, 0xD2CA, 0x11D1, {0xAB, 0x61, 0xED, 0x35, 0x0E, 0x4C, 0x9E, 0x91}};

} // namespace

GUID CPixelizeEffect::GetClassID()
{
    return kPixelizeEffectClassId;
}

void CPixelizeEffect::GetEffectType(DWORD& category, DWORD& subType)
{
    category = 5;
    subType = 0;
}

int CPixelizeEffect::EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                                    RECT* pChanged)
{
    if (!m_pSource)
        return 0;
    const BYTE* pNew = m_pSource->Lock();
    if (!pNew)
        return 0;
    BYTE* pOut = target.Lock();
    if (!pOut) {
        m_pSource->Unlock();
        return 0;
    }
    const BYTE* pOld = from.Lock();
    if (!pOld) {
        target.Unlock();
        m_pSource->Unlock();
        return E_FAIL;
    }
    const bool bOld = progress < 0.5;
    const BYTE* pPicture = bOld ? pOld : pNew;
    CAdvSurface& picture = bOld ? from : *m_pSource;
    // f rises from 0 to 0.5 and falls back to 0. A page 800 wide has blocks of 50 columns at
    // progress 0.25 and of 100 at 0.5.
    const double f = bOld ? progress : 1 - progress;
    const int w = std::min({m_sourceWidth, target.GetWidth(), picture.GetWidth()});
    const int h = std::min({m_sourceHeight, target.GetHeight(), picture.GetHeight()});
    // At least 1, since bh divides the row number and bw steps the column loop. Blocks of 1 by 1
    // copy the picture unchanged.
    const int bw = std::max(1, static_cast<int>(m_sourceWidth * f * 0.25));
    const int bh = std::max(1, static_cast<int>(m_sourceHeight * f * 0.25));
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<DWORD*>(pOut + static_cast<size_t>(target.GetPitch()) * y);
        // All rows of a block read the block's top row: with bh 10, rows 20 to 29 read row 20.
        const auto* in = reinterpret_cast<const DWORD*>(
            pPicture + static_cast<size_t>(picture.GetPitch()) * ((y / bh) * bh));
        for (int c = 0; c < w; c += bw) {
            const int sample = std::min(c + bw / 2, w - 1);
            const DWORD pixel = in[sample];
            for (int k = c; k < std::min(c + bw, w); ++k)
                out[k] = pixel;
        }
    }
    from.Unlock();
    target.Unlock();
    m_pSource->Unlock();
    *pChanged = RECT{0, 0, m_sourceWidth, m_sourceHeight};
    return 1;
}
