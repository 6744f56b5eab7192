/*
 * Shows a picture through a grey mask as a soft wipe, in which dark mask pixels appear before
 * light ones. Attach provides an alpha plane, and each frame rebuilds that plane from the mask and
 * the progress before blending the source through it. Because the plane is computed from scratch,
 * a frame does not depend on the one before.
 */
#include "PictureSoftEffectBase.h"

#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/AlphaChannel.h>
#include <Px8ImpExp/DisplayManager.h>

#include <algorithm>

int CPictureSoftEffectBase::Attach(CAdvSurface* pTarget, CAdvSurface* pSource, int mode)
{
    if (!CPictureEffectBase::Attach(pTarget, pSource, mode))
        return 0;
    // An existing plane is kept. When none can be made, Attach still returns 1 and BuildSoftAlpha
    // refuses the frames instead.
    if (!m_pAlpha) {
        CDisplayManager* pManager = CDisplayManager::GetDisplayManager();
        m_pAlpha = pManager ? pManager->CreateAlphaChannel(m_width, m_height) : nullptr;
    }
    return 1;
}

bool CPictureSoftEffectBase::BuildSoftAlpha(double progress)
{
    if (m_mask.empty() || !m_pSource || !m_pAlpha)
        return false;
    // At progress 0, t is 512 and the whole ramp is 0; at 0.5, t is 256 and level m gets 255 - m;
    // at 1, t is 0 and the whole ramp is 255.
    const int t = static_cast<int>(512 * (1 - progress));
    BYTE ramp[256];
    for (int m = 0; m < 256; ++m)
        ramp[m] = static_cast<BYTE>(255 - std::clamp(m - 256 + t, 0, 255));
    CAlphaChannel* pOwn = m_pSource->GetAlphaChannel();
    BYTE* pPlane = m_pAlpha->Lock();
    if (!pPlane)
        return false;
    const BYTE* pOwnBits = pOwn ? pOwn->Lock() : nullptr;
    const BYTE* pColor = m_bHasColorKey ? m_pSource->Lock() : nullptr;
    for (int r = 0; r < m_height; ++r)
        for (int c = 0; c < m_width; ++c) {
            int alpha = ramp[m_mask[static_cast<size_t>(r) * m_width + c]];
            if (pOwnBits)
                alpha = (alpha * pOwnBits[static_cast<size_t>(pOwn->GetPitch()) * r + c]) >> 8;
            // The colour key wins over mask and own alpha: a matching pixel stays transparent.
            if (pColor
                && reinterpret_cast<const DWORD*>(
                       pColor + static_cast<size_t>(m_pSource->GetPitch()) * r)[c]
                       == m_colorKey)
                alpha = 0;
            pPlane[static_cast<size_t>(m_pAlpha->GetPitch()) * r + c] = static_cast<BYTE>(alpha);
        }
    if (pColor)
        m_pSource->Unlock();
    if (pOwnBits)
        pOwn->Unlock();
    m_pAlpha->Unlock();
    return true;
}

int CPictureSoftEffectBase::ShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                                     RECT* pChanged)
{
    if (!BuildSoftAlpha(progress))
        return 0;
    target.Blt(0, 0, &from, nullptr, nullptr);
    target.BltMasked(0, 0, m_pSource, m_pAlpha, nullptr, nullptr);
    *pChanged = RECT{0, 0, m_width, m_height};
    return 1;
}

int CPictureSoftEffectBase::ShowObject(CAdvSurface& target, POINT* pPosition, double progress,
                                       RECT* pChanged)
{
    if (!BuildSoftAlpha(progress))
        return 0;
    // Blends over what the target already holds; unlike ShowPage, no background is drawn first.
    target.BltMasked(pPosition->x, pPosition->y, m_pSource, m_pAlpha, nullptr, nullptr);
    *pChanged = RECT{pPosition->x, pPosition->y, pPosition->x + m_width, pPosition->y + m_height};
    return 1;
}
