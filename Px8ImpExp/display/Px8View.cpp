/*
 * Keeps a page on screen by tying together a page stage, the surface buffers, a display thread and
 * a set of timer slots. Invalidating calls gather areas into dirty rectangles under the display
 * mutex; the update calls have the stage draw those areas into a buffer and then empty the
 * rectangle, and Draw copies the result to the primary surface. Stage and thread objects are made
 * on first use, and the display mutex comes from the thread object. Timers have a mutex of their
 * own: a firing timer posts its slot number to the window instead of running the callback itself.
 */
#include "Px8View.h"

#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/DisplayManager.h>
#include <Px8ImpExp/DisplayThread.h>
#include <Px8ImpExp/PageStage.h>
#include <Px8ImpExp/PixelRoutines.h>
#include <Px8ImpExp/PrimarySurface.h>
#include <Px8ImpExp/Px8TimerCallback.h>
#include <Px8ImpExp/Surface.h>
#include <Px8ImpExp/SurfaceLock.h>

#include <mmsystem.h>
#include <timeapi.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// In milliseconds: a caller gives up on the display mutex after ten seconds instead of hanging.
constexpr DWORD kViewLockWait = 10000;
// The longest period handed to one multimedia timer event; CreateTimer keeps what exceeds it as a
// remainder.
constexpr DWORD kViewLongestTimer = 65535;
constexpr DWORD kViewKey = 0xFF00FF;
// One step away from the key in two channels: it looks the same but does not compare equal, so it
// can stand in for real pixels of the key colour.
constexpr DWORD kViewNearKey = 0xFE00FE;

// Holds the display mutex for a scope.
class ViewDisplayLock
{
public:
    explicit ViewDisplayLock(HANDLE hMutex)
        : m_hMutex(hMutex)
    {
        const DWORD wait = WaitForSingleObject(hMutex, kViewLockWait);
        // An abandoned mutex counts as held, because the wait still grants ownership when the
        // former owner ended without releasing it. After a timeout the flag stays false, so users
        // must ask Held() before touching shared state.
        m_bHeld = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
    }
    ViewDisplayLock(const ViewDisplayLock&) = delete;
    ViewDisplayLock& operator=(const ViewDisplayLock&) = delete;
    ~ViewDisplayLock() { Release(); }
    // Lets a caller give up the mutex before the end of the scope. Clearing the flag keeps the
    // destructor from releasing it a second time.
    void Release()
    {
        if (m_bHeld)
            ReleaseMutex(m_hMutex);
        m_bHeld = false;
    }
    bool Held() const { return m_bHeld; }

private:
    HANDLE m_hMutex;
    bool m_bHeld = false;
};

// Returns null for keys without a name here, which KeyString takes as the sign to try a character.
// F1 to F12 are the consecutive codes 0x70 to 0x7B, so 0x74 gives index 4, "F5".
const char* ViewKeyName(UINT vk)
{
    switch (vk) {
    case 0x08:
        return "backspace";
    case 0x09:
        return "tab";
    case 0x0D:
        return "enter";
    case 0x1B:
        return "escape";
    case 0x21:
        return "page up";
    case 0x22:
        return "page down";
    case 0x23:
        return "end";
    case 0x24:
        return "home";
    case 0x25:
        return "left";
    case 0x26:
        return "up";
    case 0x27:
        return "right";
    case 0x28:
        return "down";
    case 0x2D:
        return "insert";
    case 0x2E:
        return "delete";
    default:
        break;
    }
    static const char* const functionKeys[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                               "F7", "F8", "F9", "F10", "F11", "F12"};
    return vk >= 0x70 && vk <= 0x7B ? functionKeys[vk - 0x70] : nullptr;
}

} // namespace

CPx8View::CPx8View()
    : m_hTimerMutex(CreateMutexA(nullptr, FALSE, nullptr))
{
    for (GUID& id : m_history)
        id = ID_NULL_OBJECT;
}

// The order matters: Destroy stops the thread and releases the page through the stage, so the
// stage and the buffers can be deleted only after it.
CPx8View::~CPx8View()
{
    CPx8View::Destroy();
    KillAllTimers();
    if (m_hTimerMutex)
        CloseHandle(m_hTimerMutex);
    delete m_pStage;
    m_buffers.Destroy();
}

// The stage is made on first use, so callers need no null check. Even a question such as
// GetViewExt creates it.
CPageStage& CPx8View::Stage()
{
    if (!m_pStage)
        m_pStage = MakePageStage(*this);
    return *m_pStage;
}

CAnimateList& CPx8View::GetAnimations()
{
    return Stage().GetAnimations();
}

CHitTestList& CPx8View::GetCollisions()
{
    return Stage().GetCollisions();
}

// Stops the thread, lets the page go, and drops the cursor and the thread object. The pointers are
// cleared on the way, so the second call made by the destructor finds nothing left to free.
void CPx8View::Destroy()
{
    // A frame in progress still draws the page: the thread lets the view go first.
    if (m_pDisplayThread)
        m_pDisplayThread->Stop();
    if (m_pPage) {
        Stage().ReleasePage();
        m_pPage = nullptr;
    }
    if (m_bOwnCursor && m_hCursor)
        DestroyCursor(m_hCursor);
    m_hCursor = nullptr;
    m_bOwnCursor = false;
    delete m_pDisplayThread;
    m_pDisplayThread = nullptr;
}

void CPx8View::PreparePage()
{
    if (m_pPage)
        Stage().PreparePage();
}

void CPx8View::UnPreparePage()
{
    if (!m_pPage)
        return;
    KillAllTimers();
    Stage().UnPreparePage();
}

CPage* CPx8View::LockPage()
{
    if (!m_pPage)
        return nullptr;
    Stage().LockPage();
    return m_pPage;
}

long CPx8View::RemoveWinCtrls()
{
    if (!m_pPage)
        return E_FAIL;
    Stage().RemoveWinCtrls();
    return 0;
}

void CPx8View::InitializeDD()
{
    if (!m_buffers.SetMode(GetWindowHandle(), 0, m_viewRect.right - m_viewRect.left,
                           m_viewRect.bottom - m_viewRect.top, Stage().GetColorResolution()))
        ErrorUnsupportedVideoMode();
    m_buffers.Create();
}

void CPx8View::ActivateApp()
{
    InvalidateRect(GetWindowHandle(), nullptr, FALSE);
}

SIZE CPx8View::GetViewExt()
{
    return Stage().GetViewExt();
}

POINT CPx8View::GetViewOrg()
{
    return Stage().GetViewOrg();
}

// Makes the thread object on first use without starting it. Asking for the display mutex or the
// sync event goes through here, so locking works before StartDisplayThread.
CDisplayThread* CPx8View::GetDisplayThread()
{
    if (!m_pDisplayThread)
        m_pDisplayThread = new CDisplayThread;
    return m_pDisplayThread;
}

void CPx8View::StartDisplayThread()
{
    GetDisplayThread()->Start(this);
}

HANDLE CPx8View::GetDisplayMutex()
{
    return GetDisplayThread()->GetMutex();
}

HANDLE CPx8View::GetDisplaySyncEvent()
{
    return GetDisplayThread()->GetSyncEvent();
}

// Looks back n entries in a ring whose head is the next free slot and whose tail is the oldest
// entry; equal indices mean it is empty. With head 3 and tail 1, n = 0 gives slot 2, n = 1 gives
// slot 1 and n = 2 gives the null id. Adding kHistorySize - 1 steps back by one without going
// below zero.
GUID CPx8View::GetHistory(int n)
{
    if (m_nHistoryHead == m_nHistoryTail)
        return ID_NULL_OBJECT;
    int index = (m_nHistoryHead + kHistorySize - 1) % kHistorySize;
    for (int i = 0; i < n; ++i) {
        if (index == m_nHistoryTail)
            return ID_NULL_OBJECT;
        index = (index + kHistorySize - 1) % kHistorySize;
    }
    return m_history[index];
}

long CPx8View::ClearHistory(bool bAll)
{
    if (bAll) {
        m_nHistoryHead = m_nHistoryTail = 0;
        for (GUID& id : m_history)
            id = ID_NULL_OBJECT;
    } else if (m_nHistoryHead != m_nHistoryTail) {
        // Without bAll just the newest entry goes: the head steps back over it, and the id left in
        // the array is outside the valid range.
        m_nHistoryHead = (m_nHistoryHead + kHistorySize - 1) % kHistorySize;
    }
    return 0;
}

long CPx8View::InvalidateObject(CLayoutObject* pObject, int bRedraw)
{
    if (!pObject)
        return E_FAIL;
    ViewDisplayLock lock(GetDisplayMutex());
    if (!lock.Held())
        return E_FAIL;
    RECT rect = Stage().GetSurfaceRect(pObject);
    // This takes the display mutex again while it is held. That works because a Win32 mutex may be
    // acquired repeatedly by its owner, as long as each acquisition is released.
    InvalidateBackBuffer(&rect);
    if (bRedraw)
        AddRedraw(rect);
    // The mutex is given up before Tick, so this call does not hold it while the display thread is
    // being notified.
    lock.Release();
    GetDisplayThread()->Tick();
    return 0;
}

// Takes no lock itself, so the caller must hold the display mutex. The union is a bounding box:
// (0, 0, 10, 10) and (90, 90, 100, 100) become (0, 0, 100, 100), including the area between them.
void CPx8View::AddRedraw(const RECT& rect)
{
    if (IsRectEmpty(&m_redraw))
        m_redraw = rect;
    else
        UnionRect(&m_redraw, &m_redraw, &rect);
}

// Adds an area to one of the two dirty rectangles. A null pRect marks the full size of the view
// from (0, 0). Otherwise the area is clipped: in a view of 800 x 600 at the origin, (700, 500,
// 900, 700) adds (700, 500, 800, 600). An area wholly outside adds nothing and still returns 0.
long CPx8View::AddDirty(RECT& dirty, const RECT* pRect)
{
    ViewDisplayLock lock(GetDisplayMutex());
    if (!lock.Held())
        return E_FAIL;
    RECT part = {0, 0, m_viewRect.right - m_viewRect.left, m_viewRect.bottom - m_viewRect.top};
    if (pRect && !IntersectRect(&part, pRect, &m_viewRect))
        return 0;
    if (IsRectEmpty(&dirty))
        dirty = part;
    else
        UnionRect(&dirty, &dirty, &part);
    return 0;
}

long CPx8View::InvalidateBackBuffer(RECT* pRect)
{
    return AddDirty(m_backDirty, pRect);
}

long CPx8View::InvalidateAnimationBuffer(RECT* pRect)
{
    return AddDirty(m_animationDirty, pRect);
}

// Asks for a redraw without marking a buffer dirty, so what the buffers hold is not drawn again on
// its account.
long CPx8View::InvalidateRedraw(RECT* pRect)
{
    ViewDisplayLock lock(GetDisplayMutex());
    if (!lock.Held())
        return E_FAIL;
    AddRedraw(pRect ? *pRect : m_viewRect);
    lock.Release();
    GetDisplayThread()->Tick();
    return 0;
}

// Multimedia timers call a plain function, so the view travels in the user value set by
// CreateTimer.
void CALLBACK CPx8View::TimerProc(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    reinterpret_cast<CPx8View*>(user)->Timer(id);
}

// Ends a pending event and empties the slot. The null callback is what marks a slot as free in the
// searches.
void CPx8View::FreeSlot(int slot)
{
    if (m_timerId[slot])
        timeKillEvent(m_timerId[slot]);
    m_timerId[slot] = 0;
    m_timerCallback[slot] = nullptr;
    m_timerPeriod[slot] = m_timerRemainder[slot] = 0;
    m_timerFlag[slot] = 0;
}

// Gives the callback a slot and starts its period. A slot already belonging to the callback is
// preferred, so one callback does not take two; otherwise the first free slot is used. Returns
// E_FAIL when the slots are full or the event cannot be created.
long CPx8View::CreateTimer(CPx8TimerCallback* pCallback, DWORD period, int flag)
{
    WaitForSingleObject(m_hTimerMutex, INFINITE);
    int slot = -1;
    for (int i = 0; i < kTimerSlots && slot < 0; ++i)
        if (m_timerCallback[i] == pCallback)
            slot = i;
    for (int i = 0; i < kTimerSlots && slot < 0; ++i)
        if (!m_timerCallback[i])
            slot = i;
    if (slot < 0) {
        ReleaseMutex(m_hTimerMutex);
        return E_FAIL;
    }
    m_timerPeriod[slot] = period;
    m_timerFlag[slot] = flag;
    m_timerRemainder[slot] = 0;
    m_timerId[slot] = 0;
    // A period of 100,000 is split into an event of 65,535 and a remainder of 34,465.
    if (period > kViewLongestTimer) {
        m_timerRemainder[slot] = period - kViewLongestTimer;
        period = kViewLongestTimer;
    }
    m_timerCallback[slot] = pCallback;
    long result = 0;
    // A zero period needs no event: the message is posted at once, as if the timer had already
    // fired.
    if (period == 0) {
        PostMessageA(GetWindowHandle(), kTimerMessage, static_cast<WPARAM>(slot), 0);
    } else {
        // The timer mutex is still held here. Should the event fire at once, Timer waits for that
        // mutex and so finds the id already stored in the slot.
        m_timerId[slot] = timeSetEvent(period, 0, &CPx8View::TimerProc,
                                       reinterpret_cast<DWORD_PTR>(this), TIME_PERIODIC);
        if (!m_timerId[slot]) {
            FreeSlot(slot);
            result = E_FAIL;
        }
    }
    ReleaseMutex(m_hTimerMutex);
    return result;
}

// Runs when an event fires. The event is periodic but is killed here, so it serves for one firing.
// The slot keeps its callback, period and remainder, and its number goes to the window as a
// message. If no slot holds the id any more, nothing is posted.
void CPx8View::Timer(DWORD id)
{
    WaitForSingleObject(m_hTimerMutex, INFINITE);
    timeKillEvent(id);
    for (int slot = 0; slot < kTimerSlots; ++slot) {
        if (m_timerCallback[slot] && m_timerId[slot] == id) {
            m_timerId[slot] = 0;
            PostMessageA(GetWindowHandle(), kTimerMessage, static_cast<WPARAM>(slot), 0);
            break;
        }
    }
    ReleaseMutex(m_hTimerMutex);
}

long CPx8View::DestroyTimer(CPx8TimerCallback* pCallback)
{
    WaitForSingleObject(m_hTimerMutex, INFINITE);
    long result = E_FAIL;
    for (int slot = 0; slot < kTimerSlots; ++slot) {
        // The null check matters because free slots hold a null callback and would otherwise
        // match.
        if (pCallback && m_timerCallback[slot] == pCallback) {
            FreeSlot(slot);
            result = 0;
            break;
        }
    }
    ReleaseMutex(m_hTimerMutex);
    return result;
}

// Goes by the callback and not the event id, so slots with no event running, such as those with a
// zero period, are emptied too.
void CPx8View::KillAllTimers()
{
    for (int slot = 0; slot < kTimerSlots; ++slot)
        if (m_timerCallback[slot])
            FreeSlot(slot);
}

// Brings one buffer up to date with its dirty rectangle. An empty rectangle succeeds at once, even
// without a buffer or a page. The rectangle is emptied only after the stage has drawn, so when a
// failure returns early the area stays marked for the next attempt.
long CPx8View::UpdateBuffer(CAdvSurface* pBuffer, RECT& dirty, DRAWCONTEXT context)
{
    ViewDisplayLock lock(GetDisplayMutex());
    if (!lock.Held())
        return E_FAIL;
    if (IsRectEmpty(&dirty))
        return 0;
    if (!pBuffer)
        return E_FAIL;
    if (!m_pPage) {
        // With no page the buffer gets a plain colour and the area stays dirty, so a page set
        // later is drawn over it.
        pBuffer->Fill(nullptr, kNoPageColor, nullptr);
        return E_FAIL;
    }
    Stage().DrawPage(pBuffer, dirty, context);
    SetRectEmpty(&dirty);
    return 0;
}

long CPx8View::UpdateBackBuffer()
{
    return UpdateBuffer(GetBackBuffer(), m_backDirty, DRAW_BACKBUFFER);
}

long CPx8View::UpdateAnimationBuffer()
{
    return UpdateBuffer(GetBackBuffer2(), m_animationDirty, DRAW_ANIMATIONBUFFER);
}

// Source and target use the same coordinates. A missing surface or an empty rectangle makes this
// do nothing.
void CPx8View::ScreenBlt(const RECT& rect)
{
    CPrimarySurface* pPrimary = GetPrimarySurface();
    CAdvSurface* pBack = GetBackBuffer();
    if (pPrimary && pBack && !IsRectEmpty(&rect))
        pPrimary->Blt(rect.left, rect.top, pBack->GetSurface(), &rect);
}

// Refreshes the back buffer, then shows the area r. With a null r the buffer is updated but
// nothing is copied. The result of the update is not checked, so the plain colour used when there
// is no page reaches the screen as well.
void CPx8View::Draw(HDC, RECT* r)
{
    if (!m_bReady)
        return;
    ViewDisplayLock lock(GetDisplayMutex());
    if (!lock.Held())
        return;
    GetDocument();
    if (!GetBackBuffer())
        return;
    UpdateBackBuffer();
    if (r)
        ScreenBlt(*r);
}

int CPx8View::Display()
{
    return Stage().Display();
}

long CPx8View::WaitForVerticalBlank()
{
    if (CDisplayManager* pManager = CDisplayManager::GetDisplayManager())
        pManager->WaitForVerticalBlank();
    return 0;
}

// Finds a surface for an effect over r. A null r gives the effect buffer, and an area inside the
// view gives s itself, with r and offset untouched. An area crossing the edge gets an effect
// buffer of its full size holding the visible part of s, and r is rewritten to start at (0, 0).
long CPx8View::GetEffectSurface(CAdvSurface** ppOut, CAdvSurface* s, RECT* r, RECT* offset)
{
    if (!ppOut)
        return E_FAIL;
    if (!r) {
        *ppOut = m_buffers.GetEffectBuffer(0, 0);
        return 0;
    }
    if (r->left >= 0 && r->top >= 0 && r->right <= m_viewRect.right
        && r->bottom <= m_viewRect.bottom) {
        *ppOut = s;
        return 0;
    }
    // For r = (-20, -10, 100, 50) in a view of 800 x 600, left is 20, top 10, width 100 and height
    // 50. The offset becomes (20, 10, 120, 60), the place of the visible part within the full 120
    // x 60 area.
    const int left = r->left < 0 ? -r->left : 0;
    const int top = r->top < 0 ? -r->top : 0;
    const int width = std::min<LONG>(r->right, m_viewRect.right) - r->left - left;
    const int height = std::min<LONG>(r->bottom, m_viewRect.bottom) - r->top - top;
    if (offset)
        *offset = {left, top, left + width, top + height};
    // Nothing of the area is visible. The call still returns 0, so callers must check the surface
    // pointer too.
    if (width <= 0 || height <= 0) {
        *ppOut = nullptr;
        return 0;
    }
    const int fullWidth = r->right - r->left;
    const int fullHeight = r->bottom - r->top;
    CAdvSurface* pEffect = m_buffers.GetEffectBuffer(fullWidth, fullHeight);
    if (pEffect && s) {
        const RECT visible = {r->left + left, r->top + top, r->left + left + width,
                              r->top + top + height};
        pEffect->Blt(left, top, s, &visible, nullptr);
    }
    *r = {0, 0, fullWidth, fullHeight};
    *ppOut = pEffect;
    return 0;
}

// Copies count colours and moves those equal to the key to the near key, so they are not taken for
// the key afterwards. All 32 bits are compared, unlike in RemapSurfaceColors. On failure pDest is
// left unwritten.
long CPx8View::MapColor(DWORD* pDest, const DWORD* pSource, int count, int)
{
    DWORD key = 0, nearKey = 0;
    if (!m_buffers.GetEffectBuffer(0, 0) || GetColorKeys(key, nearKey) != 0)
        return E_FAIL;
    for (int i = 0; i < count; ++i)
        pDest[i] = pSource[i] == key ? nearKey : pSource[i];
    return 0;
}

// Replaces the view's cursor and destroys the old one if the view owned it. bOwn decides whether
// the new one is destroyed in turn; a null cursor just clears the field.
long CPx8View::SetPx8Cursor(HICON hCursor, int bOwn)
{
    if (m_bOwnCursor && m_hCursor)
        DestroyCursor(m_hCursor);
    m_hCursor = hCursor;
    m_bOwnCursor = bOwn != 0;
    if (hCursor)
        SetCursor(hCursor);
    return 0;
}

long CPx8View::OpenNewDoc(const char* a, const char* b)
{
    // One pair for the process: the host reads them when it handles the message.
    static std::string s_document, s_argument;
    s_document = a ? a : "";
    s_argument = b ? b : "";
    SetPx8Cursor(LoadCursor(nullptr, IDC_WAIT), 1);
    // The message is posted, so this returns before it is handled and the pointers must outlast
    // the call. The argument travels in WPARAM and the document in LPARAM.
    PostMessageA(GetWindowHandle(), kOpenDocMessage, reinterpret_cast<WPARAM>(s_argument.c_str()),
                 reinterpret_cast<LPARAM>(s_document.c_str()));
    return 0;
}

long CPx8View::AddAnimation(CPx8AnimationPlug* pPlug, CLayoutObject* pObject, int channelFlags)
{
    // An object is required but the plug is not: a null plug is passed on to the stage without a
    // tick.
    if (!pObject)
        return E_FAIL;
    ViewDisplayLock lock(GetDisplayMutex());
    if (!lock.Held())
        return E_FAIL;
    Stage().AddAnimation(pPlug, pObject, channelFlags);
    if (pPlug)
        GetDisplayThread()->Tick();
    return 0;
}

long CPx8View::RemoveAnimation(CPx8AnimationPlug* pPlug)
{
    ViewDisplayLock lock(GetDisplayMutex());
    if (!lock.Held())
        return E_FAIL;
    Stage().RemoveAnimation(pPlug);
    GetDisplayThread()->Tick();
    return 0;
}

void CPx8View::CheckOnTop(CLayoutObject* pObject)
{
    Stage().CheckOnTop(pObject);
}

long CPx8View::GetColorKeys(DWORD& key, DWORD& nearKey)
{
    key = kViewKey;
    nearKey = kViewNearKey;
    return 0;
}

// Turns pixels of colorref into the key colour and moves pixels that already had the key colour to
// the near key, so the two stay distinct. For white, 0xFFFFFF becomes 0xFF00FF and an existing
// 0xFF00FF becomes 0xFE00FE. A colorref of 0xFFFFFFFF means no colour, and then just the second
// change is made.
long CPx8View::RemapSurfaceColors(CAdvSurface& surface, DWORD colorref)
{
    DWORD key = 0, nearKey = 0;
    GetColorKeys(key, nearKey);
    const bool bColour = colorref != 0xFFFFFFFF;
    const DWORD colour = bColour ? pixels::ToPixel(colorref) : 0;
    // If the colour is the key itself, its pixels are already right and must not be moved to the
    // near key.
    if (bColour && colour == key)
        return 0;
    BYTE* bits = surface.Lock();
    if (!bits)
        return 0;
    for (int y = 0; y < surface.GetHeight(); ++y) {
        auto* row =
            reinterpret_cast<DWORD*>(bits + static_cast<std::ptrdiff_t>(surface.GetPitch()) * y);
        for (int x = 0; x < surface.GetWidth(); ++x) {
            // The top byte is not part of the colour and is masked off before comparing. Testing
            // the key first, with an else, keeps a pixel just turned into the key from being
            // changed again.
            const DWORD pixel = row[x] & 0xFFFFFF;
            if (pixel == key)
                row[x] = nearKey;
            else if (bColour && pixel == colour)
                row[x] = key;
        }
    }
    surface.Unlock();
    return 0;
}

long CPx8View::GetTime(DWORD& time)
{
    time = timeGetTime();
    return 0;
}

// Builds the text for a key with the modifiers held now. Named keys are tried first, since codes
// such as 0x25 also fall in the character range. Shift is prefixed before ctrl, so F5 with both
// gives "ctrl+shift+F5".
CStringEx CPx8View::KeyString(UINT vk, UINT)
{
    const bool bShift = GetKeyState(VK_SHIFT) < 0;
    const bool bCtrl = GetKeyState(VK_CONTROL) < 0;
    std::string text;
    if (const char* pszName = ViewKeyName(vk)) {
        text = pszName;
        if (bShift)
            text = "shift+" + text;
        if (bCtrl)
            text = "ctrl+" + text;
    } else if (vk >= 32 && vk <= 255) {
        // Mode 2 maps the key code to its unshifted character. For characters shift shows as upper
        // case and not as a prefix: the A key gives "a", with shift "A", and with ctrl "ctrl+a".
        char character[2] = {static_cast<char>(MapVirtualKeyA(vk, 2)), '\0'};
        if (bShift)
            CharUpperA(character);
        else
            CharLowerA(character);
        text = character;
        if (bCtrl)
            text = "ctrl+" + text;
    } else {
        // Other keys have no text of their own, so what remains is the modifiers: pressing shift
        // alone gives "shift", and with ctrl held "ctrl+shift".
        if (bShift)
            text = "shift";
        if (bCtrl)
            text = text.empty() ? "ctrl" : "ctrl+" + text;
    }
    return CStringEx(text.c_str());
}
