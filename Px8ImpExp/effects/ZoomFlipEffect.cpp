/*
 * Plays three phases over one run: the page being left shrinks to a centred card, the card turns
 * over about its horizontal middle line, and the new page grows from the card to full size. Init
 * sets the phase limits and must run before the first frame. EffectShowPage picks the phase from
 * progress, and ParallelFastBlt draws the tilted card row by row. m_last carries the drawn area
 * from frame to frame so that the next one can clear it; the shrinking phase counts on progress
 * not going back.
 */
#include "ZoomFlipEffect.h"

#include "EffectStream.h"

#include <Px8ImpExp/AdvSurface.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// {EAB9EF02-D46E-11D1-A88D-080009AB962E}
const GUID kZoomFlipEffectClassId = {
    0xEAB9EF02, 0xD46E, 0x11D1, {0xA8, 0x8D, 0x08, 0x00, 0x09, 0xAB, 0x96, 0x2E}};

} // namespace

GUID CZoomFlipEffect::GetClassID()
{
    return kZoomFlipEffectClassId;
}

void CZoomFlipEffect::GetEffectType(DWORD& category, DWORD& subType)
{
    category = 4;
    subType = m_variant;
}

int CZoomFlipEffect::SetEffectType(DWORD, DWORD subType)
{
    m_variant = subType;
    return 1;
}

int CZoomFlipEffect::LoadM7(CJInStream* pStream, WORD)
{
    return EffectStreamCall([&] {
        unsigned char variant = 0;
        // Cleared first, so that if the read throws the variant is 0 and not the earlier one.
        m_variant = 0;
        CJInStreamWrapper(pStream) >> variant;
        m_variant = variant;
    });
}

int CZoomFlipEffect::SaveM7(CJOutStream* pStream)
{
    return EffectStreamCall(
        [&] { CJOutStreamWrapper(pStream) << static_cast<unsigned char>(m_variant); });
}

int CZoomFlipEffect::Init(CAdvSurface& target, CAdvSurface& source, DWORD mode)
{
    CEffectBase::Init(target, source, mode);
    m_base = 0.3;
    m_scale = m_variant == 1 ? 0.7 : 0.3;
    m_skew = 0.2;
    // The flip takes m_base of the run and the rest is halved: shrinking lasts until 0.35, the
    // flip until 0.65, and growing fills the remainder.
    m_end1 = (1 - m_base) * 0.5;
    m_end2 = m_base + m_end1;
    m_last = RECT{0, 0, m_sourceWidth, m_sourceHeight};
    return 1;
}

// Draws source as a trapezoid with level top and bottom edges, mapping each target row to one card
// row and stepping across it in 16.16 fixed point. Both surfaces are taken as 32-bit pixels, and
// each way out after a lock releases what was locked.
void CZoomFlipEffect::ParallelFastBlt(CAdvSurface& target, POINT topLeft, int topRight,
                                      POINT bottomLeft, int bottomRight, CAdvSurface& card,
                                      const RECT& source)
{
    // A card seen edge-on has no rows, so nothing is drawn.
    const int rows = bottomLeft.y - topLeft.y;
    if (rows <= 0)
        return;
    BYTE* pCard = card.Lock();
    if (!pCard)
        return;
    BYTE* pTarget = target.Lock();
    if (!pTarget) {
        card.Unlock();
        return;
    }
    const double dL = static_cast<double>(bottomLeft.x - topLeft.x) / rows;
    const double dR = static_cast<double>(bottomRight - topRight) / rows;
    const int sourceWidth = source.right - source.left;
    for (int i = 0; i < rows; ++i) {
        const int row = topLeft.y + i;
        const double left = i * dL + topLeft.x;
        const int n = static_cast<int>(i * dR + topRight - left);
        if (n <= 0 || sourceWidth <= 0 || row < 0 || row >= target.GetHeight())
            continue;
        // With 168 rows for a source 800 high, i = 84 reads source row 400.
        const int sourceRow = source.top + i * (source.bottom - source.top) / rows;
        if (sourceRow < 0 || sourceRow >= card.GetHeight())
            continue;
        const auto* pIn = reinterpret_cast<const DWORD*>(
            pCard + static_cast<size_t>(card.GetPitch()) * sourceRow);
        auto* pOut =
            reinterpret_cast<DWORD*>(pTarget + static_cast<size_t>(target.GetPitch()) * row);
        // 1000 source pixels over 216 target ones give 303407, about 4.63 per pixel. The division
        // rounds down, so position stays short of the source's right edge; the 64-bit shift keeps
        // a wide source from overflowing.
        const unsigned step =
            static_cast<unsigned>((static_cast<unsigned long long>(sourceWidth) << 16) / n);
        unsigned position = static_cast<unsigned>(source.left) << 16;
        const int x0 = static_cast<int>(left);
        for (int k = 0; k < n; ++k, position += step) {
            const int x = x0 + k;
            const int sx = static_cast<int>(position >> 16);
            // Pixels off the target are skipped but still advance position, so a clipped row keeps
            // its scale.
            if (x >= 0 && x < target.GetWidth() && sx < card.GetWidth())
                pOut[x] = pIn[sx];
        }
    }
    target.Unlock();
    card.Unlock();
}

int CZoomFlipEffect::EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                                    RECT* pChanged)
{
    const int w = m_sourceWidth;
    const int h = m_sourceHeight;
    const double x = progress;
    const double k = m_scale;
    RECT whole{0, 0, w, h};
    auto fill = [&target](RECT r) {
        if (!IsRectEmpty(&r))
            target.Fill(&r, 0, nullptr);
    };
    // s runs from 0, the full page, to 1, the card: a width of 1000 with k at 0.3 gives a side
    // inset of 350 at s = 1.
    auto shrunk = [&](double s) {
        const int o = static_cast<int>(s * (w - w * k) * 0.5);
        const int u = static_cast<int>(s * (h - h * k) * 0.5);
        return RECT{o, u, w - o, h - u};
    };
    if (x < m_end1) {
        // 1.57 is about half of pi, so the sine rises from 0 to about 1 and the shrinking slows
        // towards its end.
        const RECT r = shrunk(std::sin(x / m_end1 * 1.57));
        target.StretchBlt(&r, &from, &whole, nullptr);
        // The four strips between the former rectangle and the new, smaller one are cleared.
        // m_last is reported before it is replaced, since those strips lie outside r.
        const RECT& l = m_last;
        fill(RECT{l.left, l.top, l.right, r.top});
        fill(RECT{l.left, r.top, r.left, r.bottom});
        fill(RECT{l.left, r.bottom, l.right, l.bottom});
        fill(RECT{r.right, r.top, l.right, r.bottom});
        *pChanged = m_last;
        m_last = r;
        return 1;
    }
    if (x > m_end2) {
        // The sine runs backwards here, from about 1 to 0, so at progress 1 the new page has no
        // inset.
        const RECT r = shrunk(std::sin((1 - (x - m_end2) / (1 - m_end2)) * 1.57));
        if (m_pSource)
            target.StretchBlt(&r, m_pSource, &whole, nullptr);
        *pChanged = r;
        return 1;
    }
    const double p = (x - m_end1) / (m_end2 - m_end1);
    int r = static_cast<int>(std::cos(3.14 * p) * h * k * 0.5);
    // For 1000 by 800 with k at 0.3, p = 0.25 gives r = 84 and o = 42: a card from y 316 to 484,
    // with x from 392 to 608 at the top and 308 to 692 at the bottom.
    int o = static_cast<int>(std::sin(3.14 * p) * m_skew * w * k);
    fill(m_last);
    CAdvSurface* pCard = &from;
    // Past the middle the cosine is negative; turning both signs keeps top above bottom and makes
    // the top the wider edge as the new page comes round.
    if (p >= 0.5) {
        pCard = m_pSource;
        r = -r;
        o = -o;
    }
    const double b = (w - w * k) * 0.5;
    const int topLeft = static_cast<int>(b + o);
    const int bottomLeft = static_cast<int>(b - o);
    const int top = h / 2 - r;
    const int bottom = h / 2 + r;
    if (pCard)
        ParallelFastBlt(target, POINT{topLeft, top}, w - topLeft, POINT{bottomLeft, bottom},
                        w - bottomLeft, *pCard, whole);
    // The union takes in both the area just cleared and the card just drawn, so pChanged covers
    // the two.
    m_last.left = std::min(m_last.left, static_cast<LONG>(std::min(topLeft, bottomLeft)));
    m_last.top = std::min(m_last.top, static_cast<LONG>(std::min(top, bottom)));
    m_last.right = std::max(m_last.right, static_cast<LONG>(std::max(w - topLeft, w - bottomLeft)));
    m_last.bottom = std::max(m_last.bottom, static_cast<LONG>(std::max(top, bottom)));
    *pChanged = m_last;
    return 1;
}
