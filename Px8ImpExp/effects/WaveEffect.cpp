/*
 * Blends the old page into the new one while bending both with sine offsets that swell until half
 * way and then die down. Init sizes the row buffers and the table, so it has to succeed before a
 * frame is drawn; DestroyEffect gives them back. EffectShowPage blends a row and then moves its
 * pixels through m_table, while kind 3 goes to EffectShowPageTwist, which gathers displaced pixels
 * first and blends them afterwards. Both hold locks on three surfaces while they work.
 */
#include "WaveEffect.h"

#include "EffectStream.h"

#include <Px8ImpExp/AdvSurface.h>

#include <algorithm>
#include <cmath>

namespace {

// {B5BCABE5-C671-11D1-B76F-58BB04C10000}
const GUID kWaveEffectClassId = {
    0xB5BCABE5, 0xC671, 0x11D1, {0xB7, 0x6F, 0x58, 0xBB, 0x04, 0xC1, 0x00, 0x00}};

} // namespace

GUID CWaveEffect::GetClassID()
{
    return kWaveEffectClassId;
}

void CWaveEffect::GetEffectType(DWORD& category, DWORD& subType)
{
    category = 5;
    // The kind goes into the low word and the period into the high one: kind 2 with period 40
    // gives 0x280002. Kind 0 gives a plain 0 and drops the period.
    subType = m_kind == 0 ? 0
                          : (static_cast<DWORD>(static_cast<WORD>(m_kind))
                             | (static_cast<DWORD>(static_cast<WORD>(m_period)) << 16));
}

int CWaveEffect::SetEffectType(DWORD, DWORD subType)
{
    m_kind = static_cast<short>(subType & 0xFF);
    // Without a high word the period falls back to 30; 0x280002 gives 40 again.
    m_period = subType < 0x10000 ? 30 : static_cast<short>(subType >> 16);
    return 1;
}

int CWaveEffect::LoadM7(CJInStream* pStream, WORD version)
{
    // For versions up to 1 nothing is read, and kind and period keep their values.
    if (version <= 1)
        return 1;
    return EffectStreamCall([&] { CJInStreamWrapper(pStream) >> m_kind >> m_period; });
}

int CWaveEffect::SaveM7(CJOutStream* pStream)
{
    return EffectStreamCall([&] { CJOutStreamWrapper(pStream) << m_kind << m_period; });
}

int CWaveEffect::Init(CAdvSurface& target, CAdvSurface& source, DWORD mode)
{
    if (!CEffectBase::Init(target, source, mode))
        return 0;
    m_fader.SetType(CFader::kRgb32);
    // EffectShowPageTwist indexes m_table by row as well as by column, so the longer side counts.
    const size_t span = static_cast<size_t>(std::max({m_sourceWidth, m_sourceHeight, 1}));
    m_newRow.assign(span, 0);
    m_oldRow.assign(span, 0);
    m_table.assign(span, 0);
    return 1;
}

void CWaveEffect::DestroyEffect()
{
    m_fader.FreeTable();
    // Swapping with an empty vector frees the memory, whereas clear would keep the capacity.
    std::vector<DWORD>().swap(m_newRow);
    std::vector<DWORD>().swap(m_oldRow);
    std::vector<int>().swap(m_table);
}

namespace {

// Stays 0 for the first fifth and 1 for the last, with a straight rise between: progress 0.5 gives
// 0.3 * 1.6667 = 0.5.
double WaveLevel(double progress)
{
    if (progress <= 0.2)
        return 0;
    if (progress <= 0.8)
        return (progress - 0.2) * 1.6666666666666667;
    return 1;
}

} // namespace

int CWaveEffect::EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                                RECT* pChanged)
{
    if (m_kind == 3)
        return EffectShowPageTwist(target, from, progress, pChanged);
    // The smallest of the three sizes keeps the loops inside each surface.
    const int w = std::min({m_sourceWidth, target.GetWidth(), from.GetWidth()});
    const int h = std::min({m_sourceHeight, target.GetHeight(), from.GetHeight()});
    if (!m_pSource || m_newRow.size() < static_cast<size_t>(std::max(w, 0)))
        return E_FAIL;
    const BYTE* pNew = m_pSource->Lock();
    if (!pNew)
        return E_FAIL;
    BYTE* pOut = target.Lock();
    // A failed lock has to undo the ones taken before it, or those surfaces would stay locked.
    if (!pOut) {
        m_pSource->Unlock();
        return E_FAIL;
    }
    const BYTE* pOld = from.Lock();
    if (!pOld) {
        target.Unlock();
        m_pSource->Unlock();
        return 0;
    }
    m_fader.SetLevel(WaveLevel(progress));
    const double period = GetPeriod();
    // The amplitude is 0 at both ends, so the page starts and finishes unbent; a period of 30
    // gives at most 15 pixels, half way through.
    const double amplitude = (0.5 - std::fabs(progress - 0.5)) * period;
    const double phase = 25 * progress;
    for (int i = 0; i < w; ++i) {
        int o = i + static_cast<int>(amplitude * std::sin(phase + i / period));
        o = std::clamp(o, 0, w - 1);
        // The table counts from the right edge, like the copy loop below. With w 640, i 100 and o
        // 105, target pixel 539 takes pixel 534 of the blended row. The clamp above repeats the
        // edge pixel where the wave leaves the page.
        m_table[static_cast<size_t>(i)] = w - 1 - o;
    }
    for (int r = 0; r < h; ++r) {
        int row = r;
        // Kind 2 also moves rows up and down, in a wave of 1/30 per row that does not depend on
        // the period.
        if (m_kind == 2)
            row = std::clamp(
                r + static_cast<int>(amplitude * std::sin(phase + r * 0.03333333333333333)), 0,
                h - 1);
        const auto* pNewRow =
            reinterpret_cast<const DWORD*>(pNew + static_cast<size_t>(m_pSource->GetPitch()) * row);
        const auto* pOldRow =
            reinterpret_cast<const DWORD*>(pOld + static_cast<size_t>(from.GetPitch()) * row);
        // The whole row is blended before it is bent, so both pages follow the same wave.
        m_fader.Blend32(m_newRow.data(), pOldRow, pNewRow, w);
        auto* pTargetRow =
            reinterpret_cast<DWORD*>(pOut + static_cast<size_t>(target.GetPitch()) * r);
        for (int i = 0; i < w; ++i)
            pTargetRow[w - 1 - i] = m_newRow[static_cast<size_t>(m_table[static_cast<size_t>(i)])];
    }
    from.Unlock();
    target.Unlock();
    m_pSource->Unlock();
    *pChanged = RECT{0, 0, m_sourceWidth, m_sourceHeight};
    return 1;
}

int CWaveEffect::EffectShowPageTwist(CAdvSurface& target, CAdvSurface& from, double progress,
                                     RECT* pChanged)
{
    const int w = std::min({m_sourceWidth, target.GetWidth(), from.GetWidth()});
    const int h = std::min({m_sourceHeight, target.GetHeight(), from.GetHeight()});
    const size_t span = static_cast<size_t>(std::max({w, h, 0}));
    if (!m_pSource || m_table.size() < span)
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
        return 0;
    }
    m_fader.SetLevel(WaveLevel(progress));
    const double period = GetPeriod();
    const double amplitude = (0.5 - std::fabs(progress - 0.5)) * period;
    const double phase = 25 * progress;
    // Here m_table holds signed offsets, not pixel indexes as in EffectShowPage.
    for (size_t i = 0; i < span; ++i)
        m_table[i] =
            static_cast<int>(amplitude * std::sin(phase + static_cast<double>(i) / period));
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            // The row sets the shift along x and the column the shift along y, so neighbouring
            // pixels can come from different rows. They are gathered in m_newRow and m_oldRow
            // first because Blend32 works on continuous runs.
            const int sx = std::clamp(c + m_table[static_cast<size_t>(r)], 0, w - 1);
            const int sy = std::clamp(r + m_table[static_cast<size_t>(c)], 0, h - 1);
            m_newRow[static_cast<size_t>(c)] = reinterpret_cast<const DWORD*>(
                pNew + static_cast<size_t>(m_pSource->GetPitch()) * sy)[sx];
            m_oldRow[static_cast<size_t>(c)] = reinterpret_cast<const DWORD*>(
                pOld + static_cast<size_t>(from.GetPitch()) * sy)[sx];
        }
        m_fader.Blend32(reinterpret_cast<DWORD*>(pOut + static_cast<size_t>(target.GetPitch()) * r),
                        m_oldRow.data(), m_newRow.data(), w);
    }
    from.Unlock();
    target.Unlock();
    m_pSource->Unlock();
    *pChanged = RECT{0, 0, m_sourceWidth, m_sourceHeight};
    return 1;
}
