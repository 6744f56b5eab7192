#include "Px8View.h"

#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/DisplayThread.h>
#include <Px8ImpExp/PixelRoutines.h>
#include <Px8ImpExp/Px8TimerCallback.h>
#include <Px8ImpExp/SurfaceLock.h>

#include <mmsystem.h>
#include <timeapi.h>
#include <windows.h>

#include <cstring>

namespace {

constexpr DWORD kViewLockWait = 10000;
constexpr DWORD kViewLongestTimer = 65535;
constexpr DWORD kViewKey = 0xFF00FF;
constexpr DWORD kViewNearKey = 0xFE00FE;

// Holds the display mutex for a scope.
class ViewDisplayLock
{
public:
    explicit ViewDisplayLock(HANDLE hMutex)
        : m_hMutex(hMutex)
    {
        const DWORD wait = WaitForSingleObject(hMutex, kViewLockWait);
        m_bHeld = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
    }
    ViewDisplayLock(const ViewDisplayLock&) = delete;
    ViewDisplayLock& operator=(const ViewDisplayLock&) = delete;
    ~ViewDisplayLock() { Release(); }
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

CPx8View::~CPx8View()
{
    CPx8View::Destroy();
    KillAllTimers();
    if (m_hTimerMutex)
        CloseHandle(m_hTimerMutex);
}

void CPx8View::Destroy()
{
    delete m_pDisplayThread;
    m_pDisplayThread = nullptr;
}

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
        m_nHistoryHead = (m_nHistoryHead + kHistorySize - 1) % kHistorySize;
    }
    return 0;
}

long CPx8View::InvalidateObject(CLayoutObject* pObject, int)
{
    return pObject ? 0 : E_FAIL;
}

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

long CPx8View::InvalidateRedraw(RECT* pRect)
{
    ViewDisplayLock lock(GetDisplayMutex());
    if (!lock.Held())
        return E_FAIL;
    const RECT& add = pRect ? *pRect : m_viewRect;
    if (IsRectEmpty(&m_redraw))
        m_redraw = add;
    else
        UnionRect(&m_redraw, &m_redraw, &add);
    lock.Release();
    GetDisplayThread()->Tick();
    return 0;
}

void CALLBACK CPx8View::TimerProc(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    reinterpret_cast<CPx8View*>(user)->Timer(id);
}

void CPx8View::FreeSlot(int slot)
{
    if (m_timerId[slot])
        timeKillEvent(m_timerId[slot]);
    m_timerId[slot] = 0;
    m_timerCallback[slot] = nullptr;
    m_timerPeriod[slot] = m_timerRemainder[slot] = 0;
    m_timerFlag[slot] = 0;
}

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
    if (period > kViewLongestTimer) {
        m_timerRemainder[slot] = period - kViewLongestTimer;
        period = kViewLongestTimer;
    }
    m_timerCallback[slot] = pCallback;
    long result = 0;
    if (period == 0) {
        PostMessageA(GetWindowHandle(), kTimerMessage, static_cast<WPARAM>(slot), 0);
    } else {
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
        if (pCallback && m_timerCallback[slot] == pCallback) {
            FreeSlot(slot);
            result = 0;
            break;
        }
    }
    ReleaseMutex(m_hTimerMutex);
    return result;
}

void CPx8View::KillAllTimers()
{
    for (int slot = 0; slot < kTimerSlots; ++slot)
        if (m_timerCallback[slot])
            FreeSlot(slot);
}

long CPx8View::GetColorKeys(DWORD& key, DWORD& nearKey)
{
    key = kViewKey;
    nearKey = kViewNearKey;
    return 0;
}

long CPx8View::RemapSurfaceColors(CAdvSurface& surface, DWORD colorref)
{
    DWORD key = 0, nearKey = 0;
    GetColorKeys(key, nearKey);
    const bool bColour = colorref != 0xFFFFFFFF;
    const DWORD colour = bColour ? pixels::ToPixel(colorref) : 0;
    if (bColour && colour == key)
        return 0;
    BYTE* bits = surface.Lock();
    if (!bits)
        return 0;
    for (int y = 0; y < surface.GetHeight(); ++y) {
        auto* row =
            reinterpret_cast<DWORD*>(bits + static_cast<std::ptrdiff_t>(surface.GetPitch()) * y);
        for (int x = 0; x < surface.GetWidth(); ++x) {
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
        char character[2] = {static_cast<char>(MapVirtualKeyA(vk, 2)), '\0'};
        if (bShift)
            CharUpperA(character);
        else
            CharLowerA(character);
        text = character;
        if (bCtrl)
            text = "ctrl+" + text;
    } else {
        if (bShift)
            text = "shift";
        if (bCtrl)
            text = text.empty() ? "ctrl" : "ctrl+" + text;
    }
    return CStringEx(text.c_str());
}
