/*
 * Unrolls a picture from top to bottom behind a band a tenth of its height. The band shows the
 * rows still to come in reverse order, like the back of a rolled sheet, and the rows above it show
 * the picture in place. For pages, m_previous carries the progress of the last frame so that just
 * the rows uncovered since then are copied; objects are redrawn from their top each time.
 */
#include "RollEffect.h"

#include "EffectStream.h"

#include <Px8ImpExp/AdvSurface.h>

#include <algorithm>

namespace {

// {9AB8A502-C96F-11D1-A88D-080009AB962E}
const GUID kRollEffectClassId = {
    0x9AB8A502, 0xC96F, 0x11D1, {0xA8, 0x8D, 0x08, 0x00, 0x09, 0xAB, 0x96, 0x2E}};

} // namespace

GUID CRollEffect::GetClassID()
{
    return kRollEffectClassId;
}

void CRollEffect::GetEffectType(DWORD& category, DWORD& subType)
{
    category = 6;
    subType = 0;
}

int CRollEffect::Init(CAdvSurface& target, CAdvSurface& source, DWORD mode)
{
    CEffectBase::Init(target, source, mode);
    // A value left from an earlier run would make the first frame skip the rows above it.
    m_previous = 0;
    return 1;
}

int CRollEffect::DrawRoll(CAdvSurface& target, int n, int y)
{
    if (!m_pSource)
        return 0;
    const BYTE* pIn = m_pSource->Lock();
    if (!pIn)
        return 0;
    BYTE* pOut = target.Lock();
    if (!pOut) {
        m_pSource->Unlock();
        return 0;
    }
    const int w = std::min(m_sourceWidth, target.GetWidth());
    const int h = m_sourceHeight;
    const size_t length = static_cast<size_t>(w) * 4;
    const int half = n / 2;
    for (int i = 0; i < n; ++i) {
        // Mirrors the rows below the band: with y 30 and n 10, rows 30 to 39 show source rows 49
        // down to 40. Near the end f passes the last source row, and those band rows are left out.
        const int f = y + 2 * n - 1 - i;
        const int row = y + i;
        if (f >= h || row < 0 || row >= target.GetHeight())
            continue;
        const BYTE* src = pIn + static_cast<size_t>(m_pSource->GetPitch()) * f;
        BYTE* dst = pOut + static_cast<size_t>(target.GetPitch()) * row;
        // A band under 2 rows has no lower half to shade.
        if (i < half || half == 0) {
            std::copy(src, src + length, dst);
        } else {
            // Darkens the lower half towards its bottom edge: with n 10, k falls from 256 at row 5
            // to 52 at row 9.
            const int k = 256 + ((half - i) * 256) / half;
            for (size_t b = 0; b < length; ++b)
                dst[b] = static_cast<BYTE>((src[b] * k) >> 8);
        }
    }
    target.Unlock();
    m_pSource->Unlock();
    return 1;
}

// Returns the row where the flat picture ends and the band begins. Once the mirrored rows run past
// the picture, the band loses its upper rows and the flat part must reach further down. With h
// 100, n 10 and y 85, band rows 85 to 89 have no source row, and the result is 2 * 95 - 100 = 90.
int CRollEffect::UncoveredBottom(int y, int n) const
{
    const int h = m_sourceHeight;
    const int e = y + 2 * n - 1 < h ? y : 2 * (y + n) - h;
    return std::min(e, h);
}

int CRollEffect::EffectShowPage(CAdvSurface& target, CAdvSurface&, double progress, RECT* pChanged)
{
    const int w = m_sourceWidth;
    const int h = m_sourceHeight;
    const int n = h * 10 / 100;
    const int y = static_cast<int>(h * progress);
    const int p = static_cast<int>(h * m_previous);
    DrawRoll(target, n, y);
    const int e = UncoveredBottom(y, n);
    if (m_pSource && e > p) {
        RECT uncovered{0, p, w, e};
        target.CopyBlt(0, p, m_pSource, &uncovered);
    }
    *pChanged = RECT{0, p, w, std::min(y + n, h)};
    m_previous = progress;
    return 1;
}

int CRollEffect::EffectShowObject(CAdvSurface& target, POINT* pPosition, double progress,
                                  RECT* pChanged)
{
    const int w = m_sourceWidth;
    const int h = m_sourceHeight;
    const int px = pPosition->x;
    const int py = pPosition->y;
    const int n = h * 10 / 100;
    const int y = static_cast<int>(h * progress);
    if (m_pSource) {
        // Copies the mirrored band one row at a time, without the shading that DrawRoll gives.
        for (int i = 0; i < n; ++i) {
            const int f = y + 2 * n - 1 - i;
            if (f >= h)
                continue;
            RECT row{0, f, w, f + 1};
            RECT dest{px, py + y + i, px + w, py + y + i + 1};
            target.StretchBlt(&dest, m_pSource, &row, nullptr);
        }
        const int e = UncoveredBottom(y, n);
        if (e > 0) {
            RECT part{0, 0, w, e};
            RECT dest{px, py, px + w, py + e};
            target.StretchBlt(&dest, m_pSource, &part, nullptr);
        }
    }
    *pChanged = RECT{px, py, px + w, py + h};
    return 1;
}
