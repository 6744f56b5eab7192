#pragma once

#include <errhandlingapi.h>

#include <platform/KernelObject.h>

#include <memory>
#include <mutex>
#include <vector>

namespace platform::internal {

struct Waiter;

/// What a wait looks at in an event, mutex, semaphore or thread. Every member is used with
/// SyncMutex() held, so a wait for several objects sees and takes them in one step.
class SyncState
{
public:
    virtual ~SyncState();

    virtual bool IsSignaled(DWORD threadId) const = 0;
    /// Takes the signal for threadId (resets an auto-reset event, counts a semaphore down,
    /// gives a mutex its owner); true when that was a mutex whose owner ended.
    virtual bool Acquire(DWORD threadId);
    /// True for objects that other processes change too: their waits look again now and then.
    virtual bool NeedsPolling() const { return false; }

    std::vector<Waiter*> m_waiters; // the waits under way on this object
};

/// The kernel object behind an event, mutex, semaphore or thread handle. Several handles may
/// share one state (named objects).
class SyncHandle : public KernelObject
{
public:
    explicit SyncHandle(std::shared_ptr<SyncState> pState);
    ~SyncHandle() override;

    DWORD Wait(DWORD ms) override;

    const std::shared_ptr<SyncState> m_pState;
};

/// A wait under way: a pulse hands it the index of the pulsed object directly.
struct Waiter
{
    const std::vector<std::shared_ptr<SyncState>>* states = nullptr;
    bool all = false;
    int granted = -1; // index into states
};

std::mutex& SyncMutex();
/// Wakes the waits to look at their objects again after state changed; call with SyncMutex()
/// held. A change to an object nobody waits for wakes nobody.
void SyncChanged(const SyncState& state);

/// A new handle to pState; null (ERROR_NOT_ENOUGH_MEMORY) when no handle can be made.
HANDLE MakeSyncHandle(std::shared_ptr<SyncState> pState);

/// The state behind a handle of kind T; null with ERROR_INVALID_HANDLE otherwise.
template <class T> std::shared_ptr<T> StateOf(HANDLE h)
{
    std::shared_ptr<KernelObject> object = ShareHandle(h);
    auto* handle = dynamic_cast<SyncHandle*>(object.get());
    std::shared_ptr<T> state = handle ? std::dynamic_pointer_cast<T>(handle->m_pState) : nullptr;
    if (!state)
        SetLastError(ERROR_INVALID_HANDLE);
    return state;
}

/// Waits for one (all: every one) of the states; returns WAIT_OBJECT_0 + n,
/// WAIT_ABANDONED_0 + n or WAIT_TIMEOUT.
DWORD WaitForStates(const std::vector<std::shared_ptr<SyncState>>& states, bool all, DWORD ms);

/// The calling thread's id as GetCurrentThreadId gives it.
DWORD CurrentThreadId();

} // namespace platform::internal
