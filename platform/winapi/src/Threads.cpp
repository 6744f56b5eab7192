/*
 * Runs the Windows thread calls on POSIX threads. CreateThread hands a shared ThreadState to a
 * detached pthread, whose RunThread publishes the id, waits out a suspended start and calls the
 * caller's function; ThreadEnd then records the exit code and wakes waiters. Handles lead back to
 * that state through ThreadOf, and SyncMutex guards its fields once it is shared. The thread-local
 * slots are separate: one table for the process holds a generation per slot, and each thread keeps
 * its own values tagged with it.
 */
#include "internal/SyncState.h"

#include <cxxabi.h>
#include <errhandlingapi.h>
#include <fileapi.h>
#include <limits.h>
#include <process.h>
#include <processthreadsapi.h>
#include <pthread.h>
#include <sched.h>
#include <synchapi.h>
#include <unistd.h>
#include <winuser_display.h>

#include <platform/Failure.h>

#include <atomic>
#include <condition_variable>
#include <vector>

using platform::internal::CurrentThreadId;
using platform::internal::SyncChanged;
using platform::internal::SyncMutex;
using platform::internal::SyncState;

namespace {

// A fixed value that names no object of its own. ThreadOf turns it into the state of whichever
// thread asks, so it means another thread once that thread uses it.
const HANDLE kCurrentThread = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));
const HANDLE kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));

class ThreadState : public SyncState
{
public:
    // Nothing sets m_finished back to false, so an ended thread stays signaled for every later
    // wait.
    bool IsSignaled(DWORD) const override { return m_finished; }

    DWORD m_id = 0;
    bool m_idKnown = false;
    DWORD m_suspendCount = 0; // only before the thread starts
    bool m_finished = false;
    DWORD m_exitCode = STILL_ACTIVE;
    // A separate flag, because any requested code, 0 included, is a valid one.
    bool m_exitRequested = false;
    DWORD m_requestedCode = 0;
    // Only stored and read back; no scheduler call uses it.
    int m_priority = THREAD_PRIORITY_NORMAL;
};

// One condition variable serves two waits: CreateThread's for the id and a suspended thread's for
// its count to reach zero. Sleepers of both kinds can share it, so signal it with notify_all and
// recheck the condition in a loop.
std::condition_variable& ThreadStarted()
{
    static auto* started = new std::condition_variable;
    return *started;
}

thread_local std::shared_ptr<ThreadState> t_self;

// The calling thread's state, made on first use for threads the layer did not start.
std::shared_ptr<ThreadState> Self()
{
    if (!t_self) {
        t_self = std::make_shared<ThreadState>();
        t_self->m_id = CurrentThreadId();
        t_self->m_idKnown = true;
    }
    return t_self;
}

std::shared_ptr<ThreadState> ThreadOf(HANDLE h)
{
    if (h == kCurrentThread)
        return Self();
    return platform::internal::StateOf<ThreadState>(h);
}

// Carries CreateThread's arguments through pthread_create's single pointer. RunThread frees it
// once the pthread exists; until then it belongs to CreateThread.
struct ThreadStart
{
    std::shared_ptr<ThreadState> state;
    LPTHREAD_START_ROUTINE function;
    LPVOID parameter;
};

// Ends the thread's state once nothing of the thread runs any more: its function has left,
// by returning, by ExitThread's unwind or by an exception, and the thread-local objects it
// made are destroyed. Made before any of them, it is destroyed after them all, so a waiter
// on the handle finds what they release (an abandoned mutex, a message queue) released.
struct ThreadEnd
{
    std::shared_ptr<ThreadState> state;
    // Stands when the function leaves by an exception, as RunThread's assignment is then never
    // reached.
    DWORD code = static_cast<DWORD>(-1);
    ~ThreadEnd()
    {
        // The code and m_finished change under one lock, so a reader holding it never finds a
        // finished thread without its code. SyncChanged comes last, when IsSignaled already
        // answers true.
        std::lock_guard lock(SyncMutex());
        state->m_exitCode = state->m_exitRequested ? state->m_requestedCode : code;
        state->m_finished = true;
        SyncChanged(*state);
    }
};

// ExitThread unwinds with a forced unwind, which has no exception object: its handler binds a
// reference to null by design, which the null check would call undefined.
__attribute__((no_sanitize("null"))) void* RunThread(void* argument)
{
    std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(argument));
    thread_local ThreadEnd end{start->state};
    const std::shared_ptr<ThreadState> state = start->state;
    t_self = state;
    {
        // The id must be published before the wait for a resume. CreateThread blocks until
        // m_idKnown is set, so in the reverse order a thread created suspended would never let its
        // creator return to resume it.
        std::unique_lock lock(SyncMutex());
        state->m_id = CurrentThreadId();
        state->m_idKnown = true;
        ThreadStarted().notify_all();
        while (state->m_suspendCount > 0)
            ThreadStarted().wait(lock);
    }
    // A forced unwind also matches a catch-all, so it needs its own handler first, and that
    // handler must rethrow: the C library aborts the process when a forced unwind is swallowed.
    try {
        end.code = start->function(start->parameter);
    } catch (abi::__forced_unwind&) {
        throw; // ExitThread on its way out
    } catch (...) {
        platform::ReportFailure("a thread");
    }
    return nullptr;
}

// Accepts the two extremes, -15 and 15, and the range from -2 to 2; a value between them, such as
// 5, is refused.
constexpr bool IsPriority(int priority)
{
    return priority == THREAD_PRIORITY_IDLE || priority == THREAD_PRIORITY_TIME_CRITICAL
           || (priority >= THREAD_PRIORITY_LOWEST && priority <= THREAD_PRIORITY_HIGHEST);
}

constexpr DWORD kTlsSlots = 1088;

// Allocating and freeing take the mutex, while TlsGetValue and TlsSetValue read the generations
// without it, hence the atomics.
struct TlsSlots
{
    std::mutex mutex;
    // Zero: free; else the allocation the slot belongs to, so values of a freed slot vanish.
    std::atomic<unsigned long long> generations[kTlsSlots] = {};
    // Starts at 1 because zero marks a free slot. If slot 0 is allocated, freed and allocated
    // again, its generation goes from 1 to 2, and a value some thread stored under 1 no longer
    // matches.
    unsigned long long next = 1;
};

TlsSlots& Slots()
{
    static auto* slots = new TlsSlots;
    return *slots;
}

struct TlsValue
{
    unsigned long long generation = 0;
    void* value = nullptr;
};

thread_local std::vector<TlsValue> t_tlsValues;

} // namespace

// Of the flags only CREATE_SUSPENDED has an effect. The call returns once the new thread has
// reported its id, which takes SyncMutex, so the caller must not hold that mutex.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T dwStackSize,
                    LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                    DWORD dwCreationFlags, LPDWORD lpThreadId)
{
    if (!lpStartAddress) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto state = std::make_shared<ThreadState>();
    state->m_suspendCount = (dwCreationFlags & CREATE_SUSPENDED) ? 1 : 0;
    HANDLE handle = platform::internal::MakeSyncHandle(state);
    if (!handle)
        return nullptr;

    // Detached, because nothing joins the pthread: waiting goes through the ThreadState behind the
    // handle.
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    if (dwStackSize > 0) {
        // The request is raised to the minimum and rounded up to whole pages, as
        // pthread_attr_setstacksize may refuse other sizes. With 4096-byte pages, 100000 becomes
        // 104095 / 4096 = 25 pages, or 102400 bytes. A request of 0 keeps the system's default.
        const long page = sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096;
        const auto minimum = static_cast<SIZE_T>(PTHREAD_STACK_MIN);
        SIZE_T size = dwStackSize < minimum ? minimum : dwStackSize;
        size = (size + static_cast<SIZE_T>(page) - 1) / static_cast<SIZE_T>(page)
               * static_cast<SIZE_T>(page);
        pthread_attr_setstacksize(&attributes, size);
    }
    auto* start = new ThreadStart{state, lpStartAddress, lpParameter};
    pthread_t thread;
    const int error = pthread_create(&thread, &attributes, RunThread, start);
    pthread_attr_destroy(&attributes);
    // RunThread never ran, so the start record is still owned here, and the handle is closed
    // because the caller will not receive it.
    if (error != 0) {
        delete start;
        CloseHandle(handle);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // The id is the thread's own, known once it runs; a suspended thread reports it too.
    std::unique_lock lock(SyncMutex());
    while (!state->m_idKnown)
        ThreadStarted().wait(lock);
    if (lpThreadId)
        *lpThreadId = state->m_id;
    return handle;
}

// Returns the count before the call: 1 means this call let the thread go, 0 that it was not held.
// At 0 the count is left alone, as it is unsigned and would wrap.
DWORD ResumeThread(HANDLE hThread)
{
    const auto state = ThreadOf(hThread);
    if (!state)
        return static_cast<DWORD>(-1);
    std::lock_guard lock(SyncMutex());
    const DWORD previous = state->m_suspendCount;
    if (previous > 0 && --state->m_suspendCount == 0)
        ThreadStarted().notify_all();
    return previous;
}

// Works only while the thread is still held at its start, where a higher count keeps it waiting in
// RunThread. Once the count is zero, the call fails.
DWORD SuspendThread(HANDLE hThread)
{
    const auto state = ThreadOf(hThread);
    if (!state)
        return static_cast<DWORD>(-1);
    std::lock_guard lock(SyncMutex());
    if (state->m_suspendCount == 0) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return static_cast<DWORD>(-1);
    }
    return state->m_suspendCount++;
}

// POSIX cannot end another thread safely: it would die holding its locks, with its memory
// half-updated. Threads are asked to finish (an event, a flag) instead.
BOOL TerminateThread(HANDLE, DWORD)
{
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

void ExitThread(DWORD dwExitCode)
{
    const auto state = Self();
    {
        std::lock_guard lock(SyncMutex());
        state->m_exitRequested = true;
        state->m_requestedCode = dwExitCode;
    }
    // Unwinds the thread's stack, so its destructors run, and the thread's end records the code.
    pthread_exit(nullptr);
}

// A running thread gives STILL_ACTIVE, which is 259, so one that ended with the code 259 looks the
// same; waiting on the handle tells them apart.
BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode)
{
    const auto state = ThreadOf(hThread);
    if (!state)
        return FALSE;
    if (!lpExitCode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(SyncMutex());
    *lpExitCode = state->m_finished ? state->m_exitCode : STILL_ACTIVE;
    return TRUE;
}

HANDLE GetCurrentThread()
{
    return kCurrentThread;
}

DWORD GetCurrentThreadId()
{
    return CurrentThreadId();
}

// Needs no wait for the id: CreateThread returns no handle before it is known, and Self fills it
// at once.
DWORD GetThreadId(HANDLE Thread)
{
    const auto state = ThreadOf(Thread);
    if (!state)
        return 0;
    std::lock_guard lock(SyncMutex());
    return state->m_id;
}

HANDLE GetCurrentProcess()
{
    return kCurrentProcess;
}

DWORD GetCurrentProcessId()
{
    return static_cast<DWORD>(getpid());
}

BOOL SetThreadPriority(HANDLE hThread, int nPriority)
{
    if (!IsPriority(nPriority)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto state = ThreadOf(hThread);
    if (!state)
        return FALSE;
    std::lock_guard lock(SyncMutex());
    state->m_priority = nPriority;
    return TRUE;
}

namespace {

struct BeginThreadStart
{
    void (*pStart)(void*);
    void* pArgument;
};

DWORD WINAPI BeginThreadRun(LPVOID pParameter)
{
    // Copied and freed before the call, since the function may leave through ExitThread and never
    // come back here to free it.
    const BeginThreadStart start = *static_cast<BeginThreadStart*>(pParameter);
    delete static_cast<BeginThreadStart*>(pParameter);
    start.pStart(start.pArgument);
    return 0;
}

} // namespace

uintptr_t _beginthread(void (*start_address)(void*), unsigned stack_size, void* arglist)
{
    if (!start_address) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return static_cast<uintptr_t>(-1);
    }
    auto* pStart = new BeginThreadStart{start_address, arglist};
    HANDLE hThread = CreateThread(nullptr, stack_size, BeginThreadRun, pStart, 0, nullptr);
    // Without a handle BeginThreadRun never ran, so the record has not been freed there.
    if (!hThread) {
        delete pStart;
        return static_cast<uintptr_t>(-1);
    }
    return reinterpret_cast<uintptr_t>(hThread);
}

namespace {
// Kept for GetPriorityClass to read back; it is not passed on to the system.
std::atomic<DWORD> g_priorityClass{NORMAL_PRIORITY_CLASS};
} // namespace

BOOL SetPriorityClass(HANDLE hProcess, DWORD dwPriorityClass)
{
    if (hProcess != GetCurrentProcess()
        || (dwPriorityClass != IDLE_PRIORITY_CLASS && dwPriorityClass != NORMAL_PRIORITY_CLASS
            && dwPriorityClass != HIGH_PRIORITY_CLASS
            && dwPriorityClass != REALTIME_PRIORITY_CLASS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    g_priorityClass = dwPriorityClass;
    return TRUE;
}

DWORD GetPriorityClass(HANDLE hProcess)
{
    return hProcess == GetCurrentProcess() ? g_priorityClass.load() : 0;
}

int GetThreadPriority(HANDLE hThread)
{
    const auto state = ThreadOf(hThread);
    if (!state)
        return THREAD_PRIORITY_ERROR_RETURN;
    std::lock_guard lock(SyncMutex());
    return state->m_priority;
}

BOOL SwitchToThread()
{
    sched_yield();
    return TRUE;
}

DWORD TlsAlloc()
{
    TlsSlots& slots = Slots();
    std::lock_guard lock(slots.mutex);
    for (DWORD i = 0; i < kTlsSlots; ++i) {
        if (slots.generations[i] == 0) {
            slots.generations[i] = slots.next++;
            return i;
        }
    }
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return TLS_OUT_OF_INDEXES;
}

LPVOID TlsGetValue(DWORD dwTlsIndex)
{
    if (dwTlsIndex >= kTlsSlots || Slots().generations[dwTlsIndex] == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A slot this thread has not set gives null with ERROR_SUCCESS, which tells it from a bad
    // index, where the result is null too.
    SetLastError(ERROR_SUCCESS);
    if (dwTlsIndex >= t_tlsValues.size()
        || t_tlsValues[dwTlsIndex].generation != Slots().generations[dwTlsIndex])
        return nullptr;
    return t_tlsValues[dwTlsIndex].value;
}

BOOL TlsSetValue(DWORD dwTlsIndex, LPVOID lpTlsValue)
{
    const unsigned long long generation =
        dwTlsIndex < kTlsSlots ? Slots().generations[dwTlsIndex].load() : 0;
    if (generation == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Grown on demand, so a thread that stores nothing holds no table.
    if (dwTlsIndex >= t_tlsValues.size())
        t_tlsValues.resize(dwTlsIndex + 1);
    t_tlsValues[dwTlsIndex] = {generation, lpTlsValue};
    return TRUE;
}

BOOL TlsFree(DWORD dwTlsIndex)
{
    TlsSlots& slots = Slots();
    std::lock_guard lock(slots.mutex);
    if (dwTlsIndex >= kTlsSlots || slots.generations[dwTlsIndex] == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Clearing the generation retires every thread's value at once, without reaching into their
    // vectors. What the values point to is left to the caller.
    slots.generations[dwTlsIndex] = 0;
    return TRUE;
}
