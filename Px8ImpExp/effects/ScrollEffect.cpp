/*
 * Slides a picture in from one side, for pages and for objects, and slides objects out again. The
 * low four bits of m_direction choose the side, and bit 0x80 makes the old page move along instead
 * of being covered. Travel turns the progress into the number of visible columns or rows, either
 * evenly or with a decaying bounce. m_last carries the last edge or rectangle between frames, so
 * Init has to empty it before each run.
 */
#include "ScrollEffect.h"

#include "EffectStream.h"

#include <Px8ImpExp/AdvSurface.h>

#include <algorithm>
#include <cmath>

namespace {

// {32203EC0-16DA-11D0-A799-444553540000}
const GUID kScrollEffectClassId = {
    0x32203EC0, 0x16DA, 0x11D0, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

} // namespace

GUID CScrollEffect::GetClassID()
{
    return kScrollEffectClassId;
}

void CScrollEffect::GetEffectType(DWORD& category, DWORD& subType)
{
    category = 3;
    DWORD motion = 0;
    switch (m_direction & 0xF) {
    case 2:
        motion = 1;
        break;
    case 4:
        motion = 2;
        break;
    case 8:
        motion = 3;
        break;
    default:
        break;
    }
    // Packs the settings into four bits: the side in 0 to 3, plus 4 for pushing, plus 8 for mode
    // 2. Direction 0x82 with mode 2 gives 1 + 4 + 8 = 13, which SetEffectType turns back into the
    // same pair.
    subType = motion + ((m_direction & 0x80) ? 4 : 0) + (m_mode == 2 ? 8 : 0);
}

int CScrollEffect::SetEffectType(DWORD, DWORD subType)
{
    static const unsigned short kDirections[8] = {1, 2, 4, 8, 0x81, 0x82, 0x84, 0x88};
    m_direction = kDirections[subType & 7];
    m_mode = subType >= 8 ? 2 : 0;
    return 1;
}

int CScrollEffect::LoadM7(CJInStream* pStream, WORD)
{
    return EffectStreamCall([&] {
        short mode = 0;
        // The mode is stored as a short, matching the cast in SaveM7; reading another width would
        // shift whatever follows in the stream.
        CJInStreamWrapper(pStream) >> m_direction >> mode;
        m_mode = mode;
    });
}

int CScrollEffect::SaveM7(CJOutStream* pStream)
{
    return EffectStreamCall(
        [&] { CJOutStreamWrapper(pStream) << m_direction << static_cast<short>(m_mode); });
}

int CScrollEffect::Init(CAdvSurface& target, CAdvSurface& source, DWORD mode)
{
    CEffectBase::Init(target, source, mode);
    // An empty rectangle marks the first frame for EffectShowPage and EffectHideObject.
    SetRectEmpty(&m_last);
    return 1;
}

// Returns how much of the picture is in view. When bouncing, the cosine carries it to full size
// and back several times, and t halves the fall each time. For size 800, the picture arrives near
// a = 1.57, drops back to 400 at a = 3.14, then to 600 at 6.28 and 700 at 9.42.
int CScrollEffect::Travel(int size, double progress, bool bObject) const
{
    int m = static_cast<int>(size * progress);
    if (Bounce()) {
        const double a = progress * 10.99;
        double t = 1;
        if (bObject) {
            // The factor is 1 / 3.14, so the exponent counts the same half-turns as the loop in
            // the other branch.
            t = std::pow(0.5, static_cast<int>(a * 0.3184713375796178 + 0.5));
        } else {
            for (double o = a; o > 1.57; o -= 3.14)
                t *= 0.5;
        }
        m = static_cast<int>(size * (1 - std::fabs(t * std::cos(a))));
    }
    // At least 1, so that the source strip is not empty and m_last does not look like a first
    // frame again.
    return m < 1 ? 1 : m;
}

int CScrollEffect::EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                                  RECT* pChanged)
{
    const int w = m_sourceWidth;
    const int h = m_sourceHeight;
    const int motion = m_direction & 0xF;
    // An unknown direction draws nothing and leaves pChanged as it was.
    if (motion != 1 && motion != 2 && motion != 4 && motion != 8)
        return 1;
    const bool bHorizontal = motion == 1 || motion == 2;
    const int m = Travel(bHorizontal ? w : h, progress, false);
    RECT src{};
    POINT at{};
    RECT changed{};
    int edge = 0;
    // Direction 1 enters from the right, 2 from the left, 4 from the bottom and 8 from the top.
    // The part of the picture nearest the direction of movement appears first, and edge is the
    // coordinate of its front.
    switch (motion) {
    case 1:
        src = RECT{0, 0, m, h};
        at = POINT{w - m, 0};
        changed = RECT{w - m, 0, w, h};
        edge = w - m;
        break;
    case 2:
        src = RECT{w - m, 0, w, h};
        at = POINT{0, 0};
        changed = RECT{0, 0, m, h};
        edge = m;
        break;
    case 4:
        src = RECT{0, 0, w, m};
        at = POINT{0, h - m};
        changed = RECT{0, h - m, w, h};
        edge = h - m;
        break;
    default:
        src = RECT{0, h - m, w, h};
        at = POINT{0, 0};
        changed = RECT{0, 0, w, m};
        edge = m;
        break;
    }
    if (m_pSource)
        target.CopyBlt(at.x, at.y, m_pSource, &src);
    if (Bounce()) {
        // Starting from the whole page makes the first frame restore everything the new page does
        // not cover.
        if (IsRectEmpty(&m_last))
            m_last = RECT{0, 0, w, h};
        RECT strip{};
        switch (motion) {
        case 1:
            // The new page has drawn back, so the columns it gave up are restored from the old
            // page. With the edge going from 200 to 300, the strip is 200 to 300, and changed
            // grows to include it.
            if (m_last.left < edge) {
                strip = RECT{m_last.left, 0, edge, h};
                changed.left = m_last.left;
            }
            m_last.left = edge;
            break;
        case 2:
            if (edge < m_last.right) {
                strip = RECT{edge, 0, m_last.right, h};
                changed.right = m_last.right;
            }
            m_last.right = edge;
            break;
        case 4:
            if (m_last.top < edge) {
                strip = RECT{0, m_last.top, w, edge};
                changed.top = m_last.top;
            }
            m_last.top = edge;
            break;
        default:
            if (edge < m_last.bottom) {
                strip = RECT{0, edge, w, m_last.bottom};
                changed.bottom = m_last.bottom;
            }
            m_last.bottom = edge;
            break;
        }
        if (!IsRectEmpty(&strip))
            target.CopyBlt(strip.left, strip.top, &from, &strip);
    }
    // The old page is shifted by m in the same direction, filling exactly the area the new page
    // leaves free. In direction 1 with w 800 and m 200, its columns 200 to 799 land at 0 to 599.
    if (m_direction & 0x80) {
        RECT pushed{};
        POINT to{};
        switch (motion) {
        case 1:
            pushed = RECT{m, 0, w, h};
            break;
        case 2:
            pushed = RECT{0, 0, w - m, h};
            to = POINT{m, 0};
            break;
        case 4:
            pushed = RECT{0, m, w, h};
            break;
        default:
            pushed = RECT{0, 0, w, h - m};
            to = POINT{0, m};
            break;
        }
        if (!IsRectEmpty(&pushed))
            target.CopyBlt(to.x, to.y, &from, &pushed);
        changed = RECT{0, 0, w, h};
    }
    *pChanged = changed;
    return 1;
}

// Works like the page version but stays inside the object's own rectangle, so the object seems to
// emerge from behind its edge. The reported area is just the part drawn.
int CScrollEffect::EffectShowObject(CAdvSurface& target, POINT* pPosition, double progress,
                                    RECT* pChanged)
{
    const int w = m_sourceWidth;
    const int h = m_sourceHeight;
    const int px = pPosition->x;
    const int py = pPosition->y;
    const int motion = m_direction & 0xF;
    const bool bHorizontal = motion == 1 || motion == 2;
    const int m = Travel(bHorizontal ? w : h, progress, true);
    RECT src{};
    POINT at{};
    switch (motion) {
    case 1:
        src = RECT{0, 0, m, h};
        at = POINT{px + w - m, py};
        break;
    case 2:
        src = RECT{w - m, 0, w, h};
        at = POINT{px, py};
        break;
    case 4:
        src = RECT{0, 0, w, m};
        at = POINT{px, py + h - m};
        break;
    case 8:
        src = RECT{0, h - m, w, h};
        at = POINT{px, py};
        break;
    default:
        return 1;
    }
    if (m_pSource)
        target.Blt(at.x, at.y, m_pSource, &src, nullptr);
    *pChanged = RECT{at.x, at.y, at.x + src.right - src.left, at.y + src.bottom - src.top};
    return 1;
}

// Moves the object out in the direction it would move when entering: with direction 1 the
// remaining right part sits at the left edge and leaves there. The travel is even here, since
// Travel is not used.
int CScrollEffect::EffectHideObject(CAdvSurface& target, POINT* pPosition, double progress,
                                    RECT* pChanged)
{
    const int w = m_sourceWidth;
    const int h = m_sourceHeight;
    const int px = pPosition->x;
    const int py = pPosition->y;
    const double r = 1 - progress;
    const int motion = m_direction & 0xF;
    RECT src{};
    POINT at{};
    switch (motion) {
    case 1: {
        // May reach 0, unlike the other directions, which keep at least one column or row; the
        // empty check before Blt covers this.
        const int c = static_cast<int>(r * w);
        src = RECT{w - c, 0, w, h};
        at = POINT{px, py};
        break;
    }
    case 2: {
        const int c = std::max(static_cast<int>(r * w), 1);
        src = RECT{0, 0, c, h};
        at = POINT{px + w - c, py};
        break;
    }
    case 4: {
        const int c = std::max(static_cast<int>(r * h), 1);
        src = RECT{0, h - c, w, h};
        at = POINT{px, py};
        break;
    }
    case 8: {
        const int c = std::max(static_cast<int>(r * h), 1);
        src = RECT{0, 0, w, c};
        at = POINT{px, py + h - c};
        break;
    }
    default:
        return 1;
    }
    RECT drawn{at.x, at.y, at.x + src.right - src.left, at.y + src.bottom - src.top};
    if (m_pSource && !IsRectEmpty(&src))
        target.Blt(at.x, at.y, m_pSource, &src, nullptr);
    if (IsRectEmpty(&m_last))
        m_last = RECT{px, py, px + w, py + h};
    // Reports the last area together with the new one, so that the part just vacated counts as
    // changed. For an object 200 wide at x 0 in direction 1, going from progress 0.25 to 0.5 draws
    // columns 0 to 99 but reports 0 to 149.
    UnionRect(pChanged, &m_last, &drawn);
    m_last = drawn;
    return 1;
}
