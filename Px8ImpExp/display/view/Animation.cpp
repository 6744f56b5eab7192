/*
 * Drives the plugs that animate one layout object. Adding or removing a plug informs both the plug
 * and the object, then works out again whether this animation may pace the frames. For a frame,
 * Animate collects the area the plugs changed and Draw leaves the painting to a single plug. Once
 * no plug is left, the object's area is invalidated in both buffers so that it gets redrawn.
 */
#include "Animation.h"

#include "Px8AnimationPlug.h"

#include <Px8ImpExp/LayoutObject.h>
#include <Px8ImpExp/Px8View.h>

CAnimation::CAnimation(CLayoutObject* pObject)
    : m_pObject(pObject)
{}

void CAnimation::InvalidateObject(CPx8View* pView)
{
    if (!pView || !m_pObject)
        return;
    RECT rect = m_pObject->GetObjectSurfaceRect();
    pView->InvalidateAnimationBuffer(&rect);
    pView->InvalidateBackBuffer(&rect);
}

void CAnimation::UpdateSynchronizer()
{
    int flags = 0;
    int count = 0;
    for (int i = 0; i < kChannels; ++i) {
        flags |= m_flags[i];
        count += m_plugs[i] ? 1 : 0;
    }
    // The slow flag needs a sole plug: 0x40 on one plug sets both results, and a second plug with
    // no flags clears them again. 0x80 on either plug keeps m_bSynchronizer set.
    m_bSlowSynchronizer = (flags & kSlowSynchronizer) && count == 1;
    m_bSynchronizer = (flags & kSynchronizer) || m_bSlowSynchronizer;
}

void CAnimation::AddPlug(CPx8AnimationPlug* pPlug, int channelFlags, CPx8View* pView)
{
    // The low two bits pick the channel and the rest are kept as flags: 0x82 means channel 2,
    // index 1, with 0x80 stored. Channel 0 is refused.
    const int channel = channelFlags & 3;
    if (!pPlug || channel == 0)
        return;
    const int index = channel - 1;
    // The new plug is started on the object before the old one is stopped, so a replacement leaves
    // no moment without a started plug.
    if (m_pObject)
        m_pObject->StartAnimation(pPlug, pView);
    if (CPx8AnimationPlug* pOld = m_plugs[index]) {
        pOld->Cancel(pView);
        if (m_pObject)
            m_pObject->StopAnimation(pOld, pView);
    }
    m_plugs[index] = pPlug;
    m_flags[index] = channelFlags & ~3;
    pPlug->Attach(pView);
    m_bRunning = true;
    UpdateSynchronizer();
}

bool CAnimation::RemovePlug(CPx8AnimationPlug* pPlug, CPx8View* pView)
{
    bool bRemoved = false;
    bool bOthers = false;
    for (int i = 0; i < kChannels; ++i) {
        if (!m_plugs[i])
            continue;
        if (m_plugs[i] != pPlug) {
            bOthers = true;
            continue;
        }
        // Removal by pointer detaches the plug, whereas removal by channel cancels it.
        pPlug->Detach(pView);
        if (m_pObject)
            m_pObject->StopAnimation(pPlug, pView);
        m_plugs[i] = nullptr;
        m_flags[i] = 0;
        bRemoved = true;
    }
    // Other plugs keep the animation running. With none left this branch runs even if pPlug was
    // not found.
    if (!bOthers) {
        InvalidateObject(pView);
        m_bRunning = false;
    }
    UpdateSynchronizer();
    return bRemoved;
}

bool CAnimation::RemovePlug(int channelFlags, CPx8View* pView)
{
    const int channel = channelFlags & 3;
    if (channel != 0) {
        if (CPx8AnimationPlug* pPlug = m_plugs[channel - 1]) {
            pPlug->Cancel(pView);
            if (m_pObject)
                m_pObject->StopAnimation(pPlug, pView);
        }
        m_plugs[channel - 1] = nullptr;
        m_flags[channel - 1] = 0;
    }
    // An empty channel is no error: the state is simply worked out again and the answer stays
    // true.
    m_bRunning = m_plugs[0] || m_plugs[1] || m_plugs[2];
    UpdateSynchronizer();
    if (!m_bRunning)
        InvalidateObject(pView);
    return true;
}

void CAnimation::RemoveAllPlugs(CPx8View* pView)
{
    for (int i = 0; i < kChannels; ++i) {
        CPx8AnimationPlug* pPlug = m_plugs[i];
        if (!pPlug)
            continue;
        pPlug->Cancel(pView);
        if (m_pObject)
            m_pObject->StopAnimation(pPlug, pView);
        m_plugs[i] = nullptr;
        m_flags[i] = 0;
        InvalidateObject(pView);
    }
    m_bRunning = false;
    m_bSynchronizer = false;
}

bool CAnimation::Animate(RECT& r, CPx8View* pView)
{
    SetRectEmpty(&r);
    for (CPx8AnimationPlug* pPlug : m_plugs) {
        if (!pPlug)
            continue;
        RECT changed = {};
        pPlug->Animate(changed, pView);
        if (IsRectEmpty(&changed))
            continue;
        // Changes of (0,0,10,10) and (20,5,30,15) give (0,0,30,15), which also covers the gap
        // between them.
        if (IsRectEmpty(&r))
            r = changed;
        else
            UnionRect(&r, &r, &changed);
    }
    return !IsRectEmpty(&r);
}

void CAnimation::Draw(CAdvSurface& target, RECT& r, CPx8View* pView)
{
    for (CPx8AnimationPlug* pPlug : m_plugs) {
        if (pPlug) {
            pPlug->Draw(target, r, pView);
            return;
        }
    }
}
