#pragma once

#include <px8impexp_export.h>
#include <windows.h>

#include <atomic>
#include <cstdint>

class CPx8View;

/// The thread that draws a view's frames: each tick runs one frame under the display mutex,
/// and a frame that asks for the next one ticks again.
class PX8IMPEXP_EXPORT CDisplayThread
{
public:
    CDisplayThread();
    CDisplayThread(const CDisplayThread&) = delete;
    CDisplayThread& operator=(const CDisplayThread&) = delete;
    /// Ends the thread: waits for it at most 10 s.
    virtual ~CDisplayThread();

    /// Starts the thread unless it runs.
    virtual void Create();
    /// The loop; on the thread.
    virtual void Run();
    /// Draws the view's frames from now on; nothing when the mutex is not had in 10 s.
    virtual void Start(CPx8View* pView);
    /// Draws no view any more; the thread keeps waiting.
    virtual void Stop();
    /// Asks for a frame; any thread may.
    virtual void Tick();

    HANDLE GetMutex() const { return m_hMutex; }
    HANDLE GetSyncEvent() const { return m_hTick; }
    bool IsRunning() const { return m_bRunning; }

private:
    static void ThreadMain(void* pThis);

    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bQuit{false};
    uintptr_t m_thread = static_cast<uintptr_t>(-1);
    HANDLE m_hTick;
    HANDLE m_hMutex;
    CPx8View* m_pView = nullptr;
};
