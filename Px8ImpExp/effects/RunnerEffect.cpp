/*
 * Lets the new page run down over the old one in columns two pixels wide. Init draws a random
 * value for each column, and each frame turns it and the progress into a depth, copying just the
 * part below the depth reached before. Nothing restores the old page, so frames build on what the
 * target already holds.
 */
#include "RunnerEffect.h"

#include "EffectStream.h"

#include <Px8ImpExp/AdvSurface.h>

#include <algorithm>
#include <cstdlib>

namespace {

// {FDBAED42-E59C-11D1-A88D-080009AB962E}
const GUID kRunnerEffectClassId = {
    0xFDBAED42, 0xE59C, 0x11D1, {0xA8, 0x8D, 0x08, 0x00, 0x09, 0xAB, 0x96, 0x2E}};

} // namespace

GUID CRunnerEffect::GetClassID()
{
    return kRunnerEffectClassId;
}

void CRunnerEffect::GetEffectType(DWORD& category, DWORD& subType)
{
    category = 6;
    subType = 0;
}

int CRunnerEffect::Init(CAdvSurface& target, CAdvSurface& source, DWORD mode)
{
    CEffectBase::Init(target, source, mode);
    const int columns = m_sourceWidth / 2;
    m_speeds.assign(static_cast<size_t>(std::max(columns, 0)), 0.0);
    m_depths.assign(m_speeds.size(), 0);
    // Values lie between 0.3 and 1.0 and act as divisors, so a smaller one makes a faster column.
    for (double& speed : m_speeds)
        // Fifteen bits of rand(), as the speeds are scaled for, wherever RAND_MAX lies.
        speed = (std::rand() & 0x7FFF) * 0.7 / 32767 + 0.3;
    return 1;
}

void CRunnerEffect::DestroyEffect()
{
    m_speeds.clear();
    m_depths.clear();
}

int CRunnerEffect::EffectShowPage(CAdvSurface& target, CAdvSurface&, double progress,
                                  RECT* pChanged)
{
    const int h = m_sourceHeight;
    // Squaring makes the columns accelerate. With h 600 and value 0.5, progress 0.5 reaches 600 /
    // 0.5 * 0.25 = 300 rows; value 0.3 is finished at progress 0.55 or so.
    const double q = progress * progress;
    for (size_t i = 0; i < m_speeds.size() && m_pSource; ++i) {
        int& depth = m_depths[i];
        if (depth >= h)
            continue;
        const double reach = h / m_speeds[i] * q;
        const int e = reach >= h ? h : static_cast<int>(reach);
        const int x = static_cast<int>(2 * i);
        if (e > depth) {
            RECT column{x, depth, x + 2, e};
            target.CopyBlt(x, depth, m_pSource, &column);
        }
        depth = std::max(depth, e);
    }
    *pChanged = RECT{0, 0, m_sourceWidth, h};
    return 1;
}
