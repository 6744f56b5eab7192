/*
 * Draws a page turn in which the fold starts at the bottom-right corner and sweeps over the page
 * as the progress grows. Init sizes the per-row tables, and EffectShowPage turns the progress into
 * the corner position that DrawFlap draws from. For each row DrawFlap works out where the shadow,
 * the flap and the uncovered new page begin, then paints those spans. The fold of the last frame
 * is kept so that only newly uncovered columns are copied, which makes each frame build on the one
 * before.
 */
#include "PageFlipEffect.h"

#include "EffectStream.h"

#include <Px8ImpExp/AdvSurface.h>

#include <algorithm>
#include <cmath>

namespace {

// {8303B7A2-DA9B-11D1-A88D-080009AB962E}
const GUID kPageFlipEffectClassId = {
    0x8303B7A2, 0xDA9B, 0x11D1, {0xA8, 0x8D, 0x08, 0x00, 0x09, 0xAB, 0x96, 0x2E}};

} // namespace

GUID CPageFlipEffect::GetClassID()
{
    return kPageFlipEffectClassId;
}

void CPageFlipEffect::GetEffectType(DWORD& category, DWORD& subType)
{
    category = 6;
    subType = 0;
}

int CPageFlipEffect::Init(CAdvSurface& target, CAdvSurface& source, DWORD mode)
{
    CEffectBase::Init(target, source, mode);
    const size_t rows = static_cast<size_t>(std::max(m_sourceHeight, 0));
    // An edge at the page width means that nothing in the row is turned yet.
    m_fold.assign(rows, m_sourceWidth);
    m_flap.assign(rows, m_sourceWidth);
    m_shadow.assign(rows, m_sourceWidth);
    m_previousFold.assign(rows, m_sourceWidth);
    return 1;
}

// Swapping with a temporary gives the memory back, which clearing the vectors need not do.
void CPageFlipEffect::DestroyEffect()
{
    std::vector<int>().swap(m_fold);
    std::vector<int>().swap(m_flap);
    std::vector<int>().swap(m_shadow);
    std::vector<int>().swap(m_previousFold);
    std::vector<DWORD>().swap(m_shade);
}

int CPageFlipEffect::EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                                    RECT* pChanged)
{
    // The fold travels width plus height, so at progress 1 its edge is at or left of column 0 in
    // every row. For 800 by 600 at 0.25, b is 350, giving cx 450 and cy 250.
    const double b = (m_sourceWidth + m_sourceHeight) * progress;
    DrawFlap(target, from, static_cast<int>(m_sourceWidth - b),
             static_cast<int>(m_sourceHeight - b), pChanged);
    return 1;
}

int CPageFlipEffect::DrawFlap(CAdvSurface& target, CAdvSurface& from, int cx, int cy,
                              RECT* pChanged)
{
    const int w = m_sourceWidth;
    const int h = m_sourceHeight;
    // The tables must match the page height, so drawing needs Init first and stops after
    // DestroyEffect.
    if (!m_pSource || m_fold.size() != static_cast<size_t>(std::max(h, 0)))
        return 0;
    std::fill(m_fold.begin(), m_fold.end(), w);
    std::fill(m_flap.begin(), m_flap.end(), w);
    std::fill(m_shadow.begin(), m_shadow.end(), w);
    const int n = (h - cy) / 25;
    const int m = (w + cx) / 2;
    // The rows just above cy form the rounded top of the flap, symmetric about m. With cx 450, cy
    // 250 and width 800, n is 14 and m is 625: the top row has no width and the lowest spans 452
    // to 798.
    for (int i = 0; i < n; ++i) {
        const int j = cy - n + i;
        if (j < 0 || j >= h)
            continue;
        const auto k = static_cast<size_t>(j);
        m_fold[k] =
            static_cast<int>(m + (w - m) * std::cos((1 - static_cast<double>(i) / n) * 1.57));
        m_flap[k] = m_shadow[k] = 2 * m - m_fold[k];
    }
    // From cy down the fold moves one column left per row, which gives the 45 degrees. In the same
    // example row 300 has i 50, fold 750 and t 6, so the shadow starts at 444 and the flap at 456.
    for (int i = 0; i < h - cy; ++i) {
        const int j = cy + i;
        if (j < 0 || j >= h)
            continue;
        const auto k = static_cast<size_t>(j);
        m_fold[k] = w - i;
        const int t = static_cast<int>(n * std::sin(i * 3.14 / (h - cy)));
        m_flap[k] = cx + t;
        m_shadow[k] = cx - t;
    }
    // One entry per column of the flap, plus room for the furthest index a row reads.
    const int count = std::max(w - cx, 1);
    m_shade.assign(static_cast<size_t>(count), 0);
    for (int k = 0; k < count; ++k) {
        // The sine stays positive over this range, so the greys rise from 97 to a bright middle
        // and fall again.
        const auto g = static_cast<DWORD>(255 * std::sin(0.3927 + k * 2.55255 / count)) & 0xFF;
        m_shade[static_cast<size_t>(k)] = g | (g << 8) | (g << 16);
    }
    const BYTE* pNew = m_pSource->Lock();
    if (!pNew)
        return E_FAIL;
    BYTE* pOut = target.Lock();
    if (!pOut) {
        m_pSource->Unlock();
        return E_FAIL;
    }
    const BYTE* pOld = from.Lock();
    if (!pOld) {
        target.Unlock();
        m_pSource->Unlock();
        return E_FAIL;
    }
    if (target.GetBytesPerPixel() == 4) {
        const int width = std::min({w, target.GetWidth(), from.GetWidth(), m_pSource->GetWidth()});
        const int rows =
            std::min({h, target.GetHeight(), from.GetHeight(), m_pSource->GetHeight()});
        for (int j = 0; j < rows; ++j) {
            const auto k = static_cast<size_t>(j);
            const int a = std::min(std::max(m_fold[k], 0), width);
            const int b = std::min(std::max(m_flap[k], 0), width);
            const int c = std::min(std::max(m_shadow[k], 0), width);
            auto* out = reinterpret_cast<DWORD*>(pOut + static_cast<size_t>(target.GetPitch()) * j);
            const auto* old =
                reinterpret_cast<const DWORD*>(pOld + static_cast<size_t>(from.GetPitch()) * j);
            const auto* fresh = reinterpret_cast<const DWORD*>(
                pNew + static_cast<size_t>(m_pSource->GetPitch()) * j);
            // The mask drops the bit that the shift carries over from the neighbouring channel:
            // 00FF01FF becomes 007F007F.
            for (int x = c; x < b; ++x)
                out[x] = (old[x] >> 1) & 0x7F7F7F7F;
            for (int x = b; x < a; ++x) {
                // Rows above the fold and odd rows reach past the table's ends: kept within it.
                const int index = std::clamp((x - m_flap[k]) + (j - cy) + (j & 1), 0, count - 1);
                out[x] = m_shade[static_cast<size_t>(index)];
            }
            const int d = std::min(m_previousFold[k], width);
            if (d > a && j >= cy)
                for (int x = a; x < d; ++x)
                    out[x] = fresh[x];
        }
    }
    // The rows above cy got no new page yet. Setting their fold back to the page width lets the
    // next frame fill them up to the right edge.
    for (int i = 0; i < n; ++i) {
        const int j = cy - n + i;
        if (j >= 0 && j < h)
            m_fold[static_cast<size_t>(j)] = w;
    }
    std::swap(m_fold, m_previousFold);
    from.Unlock();
    target.Unlock();
    m_pSource->Unlock();
    *pChanged = RECT{0, 0, w, h};
    return 1;
}
