/*
 * Blends one picture into another at a strength set by the progress. Pages are mixed byte by byte
 * in locked pixel memory, either straight from old to new or by way of a surface filled with the
 * style's colour; objects are blended over the target with BlendBlt. Init makes that colour
 * surface, so it must run after the style is set and before the first page frame. The effect holds
 * the surface until the next Init or its destructor.
 */
#include "FadeEffect.h"

#include "EffectStream.h"

#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/DisplayManager.h>

#include <algorithm>
#include <cmath>

namespace {

// {48D23204-C32B-11D1-A88D-080009AB66F1}
const GUID kFadeEffectClassId = {
    0x48D23204, 0xC32B, 0x11D1, {0xA8, 0x8D, 0x08, 0x00, 0x09, 0xAB, 0x66, 0xF1}};

} // namespace

GUID CFadeEffect::GetClassID()
{
    return kFadeEffectClassId;
}

CFadeEffect::~CFadeEffect()
{
    ReleaseColorSurface();
}

void CFadeEffect::ReleaseColorSurface()
{
    if (m_pColorSurface)
        m_pColorSurface->Release();
    m_pColorSurface = nullptr;
}

void CFadeEffect::GetEffectType(DWORD& category, DWORD& subType)
{
    category = 5;
    subType = m_style;
}

int CFadeEffect::SetEffectType(DWORD, DWORD subType)
{
    m_style = subType;
    return 1;
}

int CFadeEffect::LoadM7(CJInStream* pStream, WORD version)
{
    // Such a record has nothing to read, and reading on would take bytes that belong to whatever
    // follows it in the stream.
    if (version <= 1)
        return 1;
    return EffectStreamCall([&] { CJInStreamWrapper(pStream) >> m_style; });
}

int CFadeEffect::SaveM7(CJOutStream* pStream)
{
    return EffectStreamCall([&] { CJOutStreamWrapper(pStream) << m_style; });
}

int CFadeEffect::Init(CAdvSurface& target, CAdvSurface& source, DWORD mode)
{
    CEffectBase::Init(target, source, mode);
    // A second run makes its own colour surface, at this source's size.
    ReleaseColorSurface();
    if (!(m_style & kThroughColor))
        return 1;
    CDisplayManager* pManager = CDisplayManager::GetDisplayManager();
    m_pColorSurface =
        pManager ? pManager->CreateAdvSurface(m_sourceWidth, m_sourceHeight, false) : nullptr;
    if (!m_pColorSurface)
        return 0;
    m_pColorSurface->Fill(nullptr, m_style & 0xFFFFFF, nullptr);
    return 1;
}

int CFadeEffect::EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                                RECT* pChanged)
{
    CAdvSurface* pFirst = m_pSource;
    CAdvSurface* pSecond = &from;
    double level = progress;
    if (m_style & kThroughColor) {
        if (!m_pColorSurface)
            return 0;
        // The first half goes from the old page to the colour, the second from the colour to the
        // new page, each over the full range: progress 0.75 gives level 0.5.
        if (progress < 0.5) {
            pFirst = m_pColorSurface;
            level = 2 * progress;
        } else {
            pSecond = m_pColorSurface;
            level = 2 * (progress - 0.5);
        }
    }
    if (!pFirst)
        return 0;
    const int alpha = static_cast<int>(level * 255);
    // Limited to the rows and columns all three surfaces have, since the loop below works on raw
    // memory.
    const int w = std::min({target.GetWidth(), pFirst->GetWidth(), pSecond->GetWidth()});
    const int h = std::min({target.GetHeight(), pFirst->GetHeight(), pSecond->GetHeight()});
    BYTE* pOut = target.Lock();
    if (!pOut)
        return 0;
    const BYTE* pA = pFirst->Lock();
    const BYTE* pB = pA ? pSecond->Lock() : nullptr;
    if (pA && pB) {
        // Each colour byte moves from b towards a: with alpha 127, a 200 and b 100 the result is
        // 100 + 12700 / 256 = 149. The fourth byte of each target pixel is left as it is.
        for (int y = 0; y < h; ++y) {
            BYTE* out = pOut + static_cast<size_t>(target.GetPitch()) * y;
            const BYTE* a = pA + static_cast<size_t>(pFirst->GetPitch()) * y;
            const BYTE* b = pB + static_cast<size_t>(pSecond->GetPitch()) * y;
            for (int i = 0; i < w * 4; ++i)
                if ((i & 3) != 3)
                    out[i] = static_cast<BYTE>(b[i] + alpha * (a[i] - b[i]) / 256);
        }
    }
    // Unlocked in reverse order, and only what was really locked.
    if (pB)
        pSecond->Unlock();
    if (pA)
        pFirst->Unlock();
    target.Unlock();
    if (!pA || !pB)
        return 0;
    *pChanged = RECT{0, 0, m_sourceWidth, m_sourceHeight};
    return 1;
}

int CFadeEffect::EffectShowObject(CAdvSurface& target, POINT* pPosition, double progress,
                                  RECT* pChanged)
{
    if (!m_pSource)
        return 0;
    const int px = pPosition->x;
    const int py = pPosition->y;
    target.BlendBlt(px, py, m_pSource, static_cast<int>(progress * 255), nullptr, nullptr);
    RECT changed{px, py, px + m_sourceWidth, py + m_sourceHeight};
    if (m_style & kEcho) {
        // The echo is strongest halfway and gone at both ends. At progress 0.5 the alphas of the
        // five copies on each side start 127, 91, 65.
        double e = 0.5 - std::fabs(progress - 0.5);
        for (int i = 1; i <= 5; ++i) {
            const int alpha = static_cast<int>(e * 255);
            target.BlendBlt(px - i, py, m_pSource, alpha, nullptr, nullptr);
            target.BlendBlt(px + i, py, m_pSource, alpha, nullptr, nullptr);
            e *= 0.7142857142857143;
        }
        InflateRect(&changed, 6, 6);
    }
    *pChanged = changed;
    return 1;
}
