#pragma once

#include <Px8ImpExp/StringEx.h>
#include <Vault/PersistentObject.h>

#include <px8impexp_export.h>
#include <windows.h>

class CDisplayThread;
class CLayoutObject;
class CPage;
class CAdvSurface;
class CPx8AnimationPlug;
class CPx8Document;
class CPx8TimerCallback;

/// What a host that shows a presentation gives the library: its document, the page it shows
/// and the pages shown before (a ring the host writes).
class PX8IMPEXP_EXPORT CPx8View
{
public:
    static constexpr int kTimerSlots = 30;
    static constexpr UINT kOpenDocMessage = WM_APP + 2;
    static constexpr UINT kTimerMessage = WM_APP + 4;

    CPx8View();
    CPx8View(const CPx8View&) = delete;
    CPx8View& operator=(const CPx8View&) = delete;
    virtual ~CPx8View();

    virtual CPx8Document* GetDocument() = 0;
    /// The n-th page id back from the newest shown; the all-zero id past the oldest.
    virtual GUID GetHistory(int n);
    /// Empties the ring, or drops only its newest entry.
    virtual long ClearHistory(bool bAll);
    /// Reported to the host; E_FAIL for no object.
    virtual long InvalidateObject(CLayoutObject* pObject, int bRedraw);
    /// Adds the rectangle's part inside the view to what the page redraws in the back buffer;
    /// null: the whole view at the origin. Under the display lock; E_FAIL when it is not had.
    virtual long InvalidateBackBuffer(RECT* pRect);
    virtual long InvalidateAnimationBuffer(RECT* pRect);
    /// Adds to what is copied to the screen, unclipped (null: the view), and ticks the display
    /// thread.
    virtual long InvalidateRedraw(RECT* pRect);
    /// The host's window; none here.
    virtual HWND GetWindowHandle() { return nullptr; }
    /// Runs the plug on the object's animation channels; a null plug empties them. 0 or E_FAIL.
    virtual long AddAnimation(CPx8AnimationPlug*, CLayoutObject*, int) { return 0; }
    /// The lock of whatever draws the page; null while nothing does.
    virtual HANDLE GetDisplayMutex();
    virtual HANDLE GetDisplaySyncEvent();
    /// Made on first use.
    virtual CDisplayThread* GetDisplayThread();
    virtual void StartDisplayThread();
    /// Drops the display thread.
    virtual void Destroy();
    /// A slot for the callback (its own again, else the first free); period 0 posts the timer
    /// message at once, periods above 65,535 ms run in parts. E_FAIL when no slot is free.
    virtual long CreateTimer(CPx8TimerCallback* pCallback, DWORD period, int flag);
    /// On the timer's thread: every timer fires once, as the timer message to the host.
    virtual void Timer(DWORD id);
    virtual long DestroyTimer(CPx8TimerCallback* pCallback);
    virtual void KillAllTimers();
    virtual long GetColorKeys(DWORD& key, DWORD& nearKey);
    /// Makes colorref (0xFFFFFFFF: none) the transparent colour of the 32-bit surface.
    virtual long RemapSurfaceColors(CAdvSurface& surface, DWORD colorref);
    virtual long GetTime(DWORD& time);
    /// "shift+", "ctrl+" and the key's name or character.
    CStringEx KeyString(UINT vk, UINT);
    /// One frame, on the display thread under its mutex: 1 when the next frame is wanted at
    /// once, 0 to wait for the next tick.
    virtual int Display() { return 0; }

    CPage* GetCurrentPage() const { return m_pPage; }
    /// Written by the host.
    void SetViewRect(const RECT& rect) { m_viewRect = rect; }
    const RECT& GetViewRect() const { return m_viewRect; }
    const RECT& GetRedrawRect() const { return m_redraw; }
    const RECT& GetBackBufferDirty() const { return m_backDirty; }
    const RECT& GetAnimationDirty() const { return m_animationDirty; }
    /// The slot's period, its remainder beyond 65,535 ms and its running timer.
    DWORD GetTimerPeriod(int slot) const { return m_timerPeriod[slot]; }
    DWORD GetTimerRemainder(int slot) const { return m_timerRemainder[slot]; }
    UINT GetTimerId(int slot) const { return m_timerId[slot]; }
    CPx8TimerCallback* GetTimerCallback(int slot) const { return m_timerCallback[slot]; }

protected:
    static constexpr int kHistorySize = 20;

    CPage* m_pPage = nullptr;
    GUID m_history[kHistorySize];
    int m_nHistoryHead = 0; // the next entry to write
    int m_nHistoryTail = 0;

private:
    static void CALLBACK TimerProc(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR);
    long AddDirty(RECT& dirty, const RECT* pRect);
    void FreeSlot(int slot);

    DWORD m_timerPeriod[kTimerSlots] = {};
    DWORD m_timerRemainder[kTimerSlots] = {};
    int m_timerFlag[kTimerSlots] = {};
    UINT m_timerId[kTimerSlots] = {};
    CPx8TimerCallback* m_timerCallback[kTimerSlots] = {};
    HANDLE m_hTimerMutex;
    RECT m_viewRect = {};
    RECT m_redraw = {};
    RECT m_backDirty = {};
    RECT m_animationDirty = {};
    CDisplayThread* m_pDisplayThread = nullptr;
};
