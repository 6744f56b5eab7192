#pragma once

#include <Px8ImpExp/JList.h>

#include <px8impexp_export.h>
#include <windows.h>

class CAdvSurface;
class CLayoutObject;
class CPx8AnimationPlug;
class CPx8View;

/// The animation of one object: up to three plugs, one per channel (1 to 3).
class PX8IMPEXP_EXPORT CAnimation : public pravex::JListElement<CAnimation>
{
public:
    static constexpr int kChannels = 3;
    /// With this flag alone in its channel flags an animation paces the frames while it is the
    /// only one; with kSynchronizer always.
    static constexpr int kSlowSynchronizer = 0x40;
    static constexpr int kSynchronizer = 0x80;

    explicit CAnimation(CLayoutObject* pObject);
    ~CAnimation() override = default;

    /// The channel is channelFlags & 3 (1 to 3); a plug already there is cancelled.
    virtual void AddPlug(CPx8AnimationPlug* pPlug, int channelFlags, CPx8View* pView);
    /// Detaches the plug from every channel holding it; whether one did.
    virtual bool RemovePlug(CPx8AnimationPlug* pPlug, CPx8View* pView);
    /// Cancels the plug of the channel. True.
    virtual bool RemovePlug(int channelFlags, CPx8View* pView);
    virtual void RemoveAllPlugs(CPx8View* pView);
    /// The union of what the plugs changed; whether anything did.
    virtual bool Animate(RECT& r, CPx8View* pView);
    /// The plug of the lowest channel draws.
    virtual void Draw(CAdvSurface& target, RECT& r, CPx8View* pView);
    int DeleteHook(pravex::JList<CAnimation>*) override
    {
        delete this;
        return 1;
    }

    CLayoutObject* GetObjectA() const { return m_pObject; }
    CPx8AnimationPlug* GetPlug(int index) const { return m_plugs[index]; }
    bool IsRunning() const { return m_bRunning; }
    bool IsSynchronizer() const { return m_bSynchronizer; }
    bool IsSlowSynchronizer() const { return m_bSlowSynchronizer; }

private:
    void UpdateSynchronizer();
    void InvalidateObject(CPx8View* pView);

    CLayoutObject* m_pObject;
    CPx8AnimationPlug* m_plugs[kChannels] = {};
    int m_flags[kChannels] = {};
    bool m_bRunning = false;
    bool m_bSynchronizer = false;
    bool m_bSlowSynchronizer = false;
};
