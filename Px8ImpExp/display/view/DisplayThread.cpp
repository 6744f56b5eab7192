/*
 * Draws a view's frames on a separate thread. Tick sets an event, Run wakes on it, takes the mutex
 * and calls Display, and a true answer ticks for the next frame. Start and Stop change the view
 * under the same mutex, so another thread cannot swap it in the middle of a frame.
 */
#include "DisplayThread.h"

#include <Px8ImpExp/Px8View.h>

#include <objbase.h>
#include <process.h>

namespace {

constexpr DWORD kDisplayThreadWait = 10000;

bool DisplayThreadTake(HANDLE hMutex)
{
    const DWORD wait = WaitForSingleObject(hMutex, kDisplayThreadWait);
    // An abandoned mutex is owned by the waiter too, so it counts as taken and must be released.
    return wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
}

} // namespace

// The event resets itself when a wait succeeds, so several ticks before the thread wakes yield one
// frame.
CDisplayThread::CDisplayThread()
    : m_hTick(CreateEventA(nullptr, FALSE, FALSE, nullptr))
    , m_hMutex(CreateMutexA(nullptr, FALSE, nullptr))
{}

CDisplayThread::~CDisplayThread()
{
    // Set before the tick, so that the woken loop finds it and leaves.
    m_bQuit = true;
    Tick();
    if (m_thread != static_cast<uintptr_t>(-1)) {
        HANDLE hThread = reinterpret_cast<HANDLE>(m_thread);
        WaitForSingleObject(hThread, kDisplayThreadWait);
        CloseHandle(hThread);
        m_thread = static_cast<uintptr_t>(-1);
    }
    if (m_hTick)
        CloseHandle(m_hTick);
    if (m_hMutex)
        CloseHandle(m_hMutex);
}

void CDisplayThread::ThreadMain(void* pThis)
{
    static_cast<CDisplayThread*>(pThis)->Run();
}

void CDisplayThread::Create()
{
    if (m_thread == static_cast<uintptr_t>(-1))
        m_thread = _beginthread(&CDisplayThread::ThreadMain, 0, this);
}

void CDisplayThread::Run()
{
    CoInitialize(nullptr);
    m_bRunning = true;
    while (!m_bQuit) {
        if (WaitForSingleObject(m_hTick, kDisplayThreadWait) != WAIT_OBJECT_0)
            continue;
        if (m_bQuit)
            break;
        if (!DisplayThreadTake(m_hMutex)) {
            Tick(); // try the frame again
            continue;
        }
        if (m_pView && m_pView->Display()) {
            Tick();
            Sleep(2);
        }
        ReleaseMutex(m_hMutex);
    }
    CoUninitialize();
    m_bRunning = false;
}

void CDisplayThread::Start(CPx8View* pView)
{
    if (!DisplayThreadTake(m_hMutex))
        return;
    // The mutex is held here, so a new thread cannot reach its first frame before m_pView is set.
    Create();
    m_pView = pView;
    ReleaseMutex(m_hMutex);
}

void CDisplayThread::Stop()
{
    if (!DisplayThreadTake(m_hMutex))
        return;
    m_pView = nullptr;
    ReleaseMutex(m_hMutex);
}

void CDisplayThread::Tick()
{
    if (m_hTick)
        SetEvent(m_hTick);
}
