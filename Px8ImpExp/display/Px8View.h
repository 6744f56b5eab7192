#pragma once

#include <Px8ImpExp/BackBufferManager.h>
#include <Px8ImpExp/DrawContext.h>
#include <Px8ImpExp/StringEx.h>
#include <Vault/PersistentObject.h>

#include <px8impexp_export.h>
#include <windows.h>

class CAnimateList;
class CDisplayThread;
class CHitTestList;
class CLayoutObject;
class CPageStage;
class CPage;
class CAdvSurface;
class CPrimarySurface;
class CPx8AnimationPlug;
class CPx8Document;
class CPx8TimerCallback;

/// What a host that shows a presentation gives the library: its document, the page it shows
/// and the pages shown before (a ring the host writes). The view composes each frame in a back
/// buffer over the animation buffer, which keeps the page without its animated objects, and
/// copies only the changed rectangles to the screen.
class PX8IMPEXP_EXPORT CPx8View
{
public:
    static constexpr int kTimerSlots = 30;
    static constexpr UINT kOpenDocMessage = WM_APP + 2;
    static constexpr UINT kCollisionMessage = WM_APP + 3;
    static constexpr UINT kTimerMessage = WM_APP + 4;
    /// What the back buffer shows without a page (COLORREF).
    static constexpr COLORREF kNoPageColor = 0x808090;

    CPx8View();
    CPx8View(const CPx8View&) = delete;
    CPx8View& operator=(const CPx8View&) = delete;
    virtual ~CPx8View();

    virtual CPx8Document* GetDocument() = 0;
    /// The host's window; none here.
    virtual HWND GetWindowHandle() { return nullptr; }
    /// The host overrides it: the display refused the document's mode.
    virtual void ErrorUnsupportedVideoMode() {}

    // Page and lifetime.
    /// Collects the page's colliding objects and prepares the page for this view and the screen.
    virtual void PreparePage();
    /// Stops the timers and animations and unprepares the page.
    virtual void UnPreparePage();
    /// The page, locked once more; null without one.
    virtual CPage* LockPage();
    virtual long RemoveWinCtrls();
    /// Releases the page and the cursor; drops the display thread.
    virtual void Destroy();
    /// The buffers at the view's size and the document's colours, in the window.
    virtual void InitializeDD();
    virtual void ActivateApp();
    /// The screen's size for a full-screen document, else the document's window.
    virtual SIZE GetViewExt();
    /// Where a centred window lies on the screen; else the origin.
    virtual POINT GetViewOrg();
    virtual long Finish() { return 0; }

    // Invalidation, under the display lock.
    /// The object's surface to the back buffer, and with bRedraw to the screen; E_FAIL for none.
    virtual long InvalidateObject(CLayoutObject* pObject, int bRedraw);
    /// Adds the rectangle's part inside the view to what the page redraws in the back buffer;
    /// null: the whole view at the origin. Under the display lock; E_FAIL when it is not had.
    virtual long InvalidateBackBuffer(RECT* pRect);
    virtual long InvalidateAnimationBuffer(RECT* pRect);
    /// Adds to what is copied to the screen, unclipped (null: the view), and ticks the display
    /// thread.
    virtual long InvalidateRedraw(RECT* pRect);
    /// Redraws the back buffer's dirty rectangle from the page; E_FAIL without a buffer or a
    /// page (the buffer then shows kNoPageColor) and the rectangle stays dirty.
    virtual long UpdateBackBuffer();
    virtual long UpdateAnimationBuffer();

    // Drawing.
    /// The host's paint: r of the back buffer, brought up to date, to the screen. Nothing until
    /// the host says the view is ready.
    virtual void Draw(HDC hdc, RECT* r);
    /// One frame, on the display thread under its mutex: 1 when the next frame is wanted at
    /// once, 0 to wait for the next tick.
    virtual int Display();
    virtual long WaitForVerticalBlank();
    virtual long GetTime(DWORD& time);
    virtual CAdvSurface* GetBackBuffer() { return m_buffers.GetBackBuffer1(); }
    virtual CAdvSurface* GetBackBuffer2() { return m_buffers.GetBackBuffer2(); }
    virtual CPrimarySurface* GetPrimarySurface() { return m_buffers.GetPrimarySurface(); }
    /// The buffer manager's effect buffer (null r), s itself for r inside the view, else the
    /// visible part of r copied into the effect buffer, r moved to its origin and offset told
    /// where that part lies.
    virtual long GetEffectSurface(CAdvSurface** ppOut, CAdvSurface* s, RECT* r, RECT* offset);

    // Colours.
    virtual long GetColorKeys(DWORD& key, DWORD& nearKey);
    /// Copies count pixels, the transparent colour turned into its opaque stand-in. E_FAIL
    /// without an effect buffer.
    virtual long MapColor(DWORD* pDest, const DWORD* pSource, int count, int);
    /// Makes colorref (0xFFFFFFFF: none) the transparent colour of the 32-bit surface.
    virtual long RemapSurfaceColors(CAdvSurface& surface, DWORD colorref);

    // Cursor, documents, history.
    /// bOwn: the view destroys the cursor when it is replaced.
    virtual long SetPx8Cursor(HICON hCursor, int bOwn);
    /// Asks the host to open the document: kOpenDocMessage with wParam b and lParam a, copies
    /// that live for the whole process.
    virtual long OpenNewDoc(const char* a, const char* b);
    /// The n-th page id back from the newest shown; the all-zero id past the oldest.
    virtual GUID GetHistory(int n);
    /// Empties the ring, or drops only its newest entry.
    virtual long ClearHistory(bool bAll);

    // Animations.
    /// Runs the plug on the object's channel (channelFlags & 3); a null plug empties it. The
    /// object's animation is kept in page order.
    virtual long AddAnimation(CPx8AnimationPlug* pPlug, CLayoutObject* pObject, int channelFlags);
    /// Removes the plug from the first animation that holds it.
    virtual long RemoveAnimation(CPx8AnimationPlug* pPlug);
    /// Asks every shown, unanimated object after pObject that touches it to be drawn over the
    /// animations, and those over them in turn.
    virtual void CheckOnTop(CLayoutObject* pObject);

    // The display thread.
    /// The lock of whatever draws the page.
    virtual HANDLE GetDisplayMutex();
    virtual HANDLE GetDisplaySyncEvent();
    /// Made on first use.
    virtual CDisplayThread* GetDisplayThread();
    virtual void StartDisplayThread();

    // Timers.
    /// A slot for the callback (its own again, else the first free); period 0 posts the timer
    /// message at once, periods above 65,535 ms run in parts. E_FAIL when no slot is free.
    virtual long CreateTimer(CPx8TimerCallback* pCallback, DWORD period, int flag);
    /// On the timer's thread: every timer fires once, as the timer message to the host.
    virtual void Timer(DWORD id);
    virtual long DestroyTimer(CPx8TimerCallback* pCallback);
    virtual void KillAllTimers();

    /// "shift+", "ctrl+" and the key's name or character.
    CStringEx KeyString(UINT vk, UINT);

    CPage* GetCurrentPage() const { return m_pPage; }
    /// The host's: the page shown (prepared with PreparePage).
    void SetPage(CPage* pPage) { m_pPage = pPage; }
    void SetReady(bool bReady) { m_bReady = bReady; }
    bool IsReady() const { return m_bReady; }
    HICON GetPx8Cursor() const { return m_hCursor; }
    CBackBufferManager& GetBufferManager() { return m_buffers; }
    CAnimateList& GetAnimations();
    CHitTestList& GetCollisions();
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
    friend class CViewStage; // composes the frames in the buffers and rectangles kept here

    static void CALLBACK TimerProc(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR);
    long AddDirty(RECT& dirty, const RECT* pRect);
    void AddRedraw(const RECT& rect);
    void FreeSlot(int slot);
    long UpdateBuffer(CAdvSurface* pBuffer, RECT& dirty, DRAWCONTEXT context);
    void ScreenBlt(const RECT& rect);
    /// What the view does with the page and its objects; made on first use.
    CPageStage& Stage();

    HICON m_hCursor = nullptr;
    bool m_bOwnCursor = false;

    DWORD m_timerPeriod[kTimerSlots] = {};
    DWORD m_timerRemainder[kTimerSlots] = {};
    int m_timerFlag[kTimerSlots] = {};
    UINT m_timerId[kTimerSlots] = {};
    CPx8TimerCallback* m_timerCallback[kTimerSlots] = {};
    HANDLE m_hTimerMutex;
    RECT m_viewRect = {};
    bool m_bReady = false;
    RECT m_redraw = {};
    RECT m_backDirty = {};
    RECT m_animationDirty = {};
    CBackBufferManager m_buffers;
    CPageStage* m_pStage = nullptr; // the animations and collision tests with it
    CDisplayThread* m_pDisplayThread = nullptr;
};
