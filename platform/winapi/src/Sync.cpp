/*
 * Provides Win32-style events, mutexes, semaphores, critical sections, waits and sleeps on top of
 * C++ and Linux thread primitives. A handle wraps a SyncHandle that shares a SyncState, so several
 * handles and a name in the table can lead to one object. WaitForStates asks IsSignaled and then
 * calls Acquire; the functions that set or release an object change its state and call SyncChanged
 * to wake sleepers. One process-wide mutex guards states, waiter lists and names. It is not
 * recursive, and creating or destroying a MutexState locks it, so neither may happen while it is
 * held. Critical sections stand apart, each with its own recursive_mutex.
 */
#include "internal/NamedObjectFile.h"
#include "internal/SyncState.h"

#include <errhandlingapi.h>
#include <synchapi.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <set>
#include <string>
#include <thread>

namespace platform::internal {

namespace {

struct SyncGlobals
{
    std::mutex mutex;
    // One condition variable serves all objects, so a woken wait does not learn which object
    // changed and has to check its own states again.
    std::condition_variable changed;
    // Weak pointers, so a name does not keep its object alive: once the last handle or wait lets
    // go, lock() gives null and the name counts as free.
    std::map<std::string, std::weak_ptr<SyncState>> names;
};

SyncGlobals& Globals()
{
    static SyncGlobals* globals = new SyncGlobals; // handles may close from static destructors
    return *globals;
}

} // namespace

SyncState::~SyncState() = default;

// The result tells whether the object was abandoned by its last owner, not whether it was taken.
// Kinds that know no abandonment answer false.
bool SyncState::Acquire(DWORD)
{
    return false;
}

SyncHandle::SyncHandle(std::shared_ptr<SyncState> pState)
    : m_pState(std::move(pState))
{}

SyncHandle::~SyncHandle() = default;

DWORD SyncHandle::Wait(DWORD ms)
{
    // The temporary vector lives until the call returns, which matters because the Waiter keeps a
    // pointer to it while the thread sleeps.
    return WaitForStates({m_pState}, false, ms);
}

std::mutex& SyncMutex()
{
    return Globals().mutex;
}

// Call this with SyncMutex held and after the change: m_waiters is edited under that lock, and a
// woken wait judges the state as soon as it gets the lock.
void SyncChanged(const SyncState& state)
{
    // Every wait is listed on each object it waits for; waking the others would only make them
    // look again and sleep (a mutex released once a topic during an import, say).
    if (!state.m_waiters.empty())
        Globals().changed.notify_all();
}

// Each call makes a new SyncHandle around the shared state, so opening one name twice gives two
// handles to the same object.
HANDLE MakeSyncHandle(std::shared_ptr<SyncState> pState)
{
    return MakeHandle(new SyncHandle(std::move(pState)));
}

DWORD CurrentThreadId()
{
    // Asked from the kernel once per thread and then cached. Linux thread ids are positive, which
    // leaves 0 free to mean "no owner" in MutexState.
    thread_local const DWORD id = static_cast<DWORD>(gettid());
    return id;
}

// Takes what it waited for before it returns, all under one hold of the lock, so no other thread
// can slip in between the check and the taking. A wait for any state returns its index added to
// WAIT_OBJECT_0 or WAIT_ABANDONED_0; a wait for all returns the bare code.
DWORD WaitForStates(const std::vector<std::shared_ptr<SyncState>>& states, bool all, DWORD ms)
{
    const DWORD self = CurrentThreadId();
    // Has no meaning for INFINITE; the code below tests for that value before it uses the
    // deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::unique_lock lock(SyncMutex());
    Waiter waiter;
    waiter.all = all;
    waiter.states = &states;
    for (const auto& state : states)
        state->m_waiters.push_back(&waiter);
    // Declared after the lock, so it is destroyed first and edits the lists while the mutex is
    // still held. The Waiter is on this stack frame, and an address left in a list would dangle
    // after any of the returns.
    struct Unregister
    {
        const std::vector<std::shared_ptr<SyncState>>& states;
        Waiter* waiter;
        ~Unregister()
        {
            for (const auto& state : states)
                std::erase(state->m_waiters, waiter);
        }
    } unregister{states, &waiter};

    for (;;) {
        // PulseEvent has already picked this wait and stored the index. The event is unsignaled
        // again by now, so this must come before the IsSignaled checks, and there is nothing left
        // to acquire.
        if (waiter.granted >= 0)
            return WAIT_OBJECT_0 + static_cast<DWORD>(waiter.granted);
        if (all) {
            bool ready = true;
            // No Acquire runs until every state is signaled, so a wait for all never owns some of
            // its objects while it sleeps for the rest.
            for (const auto& state : states)
                ready = ready && state->IsSignaled(self);
            if (ready) {
                bool abandoned = false;
                // Acquire stands to the left of || so that it still runs for the remaining states
                // after one has reported abandonment.
                for (const auto& state : states)
                    abandoned = state->Acquire(self) || abandoned;
                return abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0;
            }
        } else {
            // The lowest ready index wins: with states 1 and 2 both signaled, only state 1 is
            // taken and the result is WAIT_OBJECT_0 + 1.
            for (size_t i = 0; i < states.size(); ++i)
                if (states[i]->IsSignaled(self))
                    return (states[i]->Acquire(self) ? WAIT_ABANDONED_0 : WAIT_OBJECT_0)
                           + static_cast<DWORD>(i);
        }
        // Tested after the look, so a wait of 0 ms can still take a free object. The final look
        // after a timeout also ends here.
        if (ms == 0)
            return WAIT_TIMEOUT;
        bool poll = false;
        for (const auto& state : states)
            poll = poll || state->NeedsPolling();
        if (poll) {
            // Another process's release wakes nobody here: look again shortly.
            const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(10);
            // A wait of 25 ms looks at about 0, 10 and 20 ms. The next step would be 30, past the
            // deadline, so it falls through to the plain wait for the last 5 ms.
            if (ms == INFINITE || next < deadline) {
                Globals().changed.wait_until(lock, next);
                continue;
            }
        }
        if (ms == INFINITE)
            Globals().changed.wait(lock);
        else if (Globals().changed.wait_until(lock, deadline) == std::cv_status::timeout
                 && waiter.granted < 0) {
            // One last look: a change that came with the timeout still counts.
            ms = 0;
        }
    }
}

} // namespace platform::internal

using platform::internal::CurrentThreadId;
using platform::internal::MakeSyncHandle;
using platform::internal::StateOf;
using platform::internal::SyncChanged;
using platform::internal::SyncMutex;
using platform::internal::SyncState;

namespace {

class EventState : public SyncState
{
public:
    EventState(bool manual, bool signaled)
        : m_manual(manual)
        , m_signaled(signaled)
    {}

    bool IsSignaled(DWORD) const override { return m_signaled; }
    bool Acquire(DWORD) override
    {
        // An auto-reset event is cleared by the wait that takes it, so the other woken waits find
        // it unsignaled and sleep on. A manual one stays set until ResetEvent or PulseEvent.
        if (!m_manual)
            m_signaled = false;
        return false;
    }

    const bool m_manual;
    bool m_signaled;
};

class MutexState;

// Mutexes whose owner thread may end while holding them.
std::set<MutexState*>& Mutexes()
{
    // Never freed, so mutexes destroyed and threads ending during static destruction can still
    // reach the set.
    static auto* mutexes = new std::set<MutexState*>;
    return *mutexes;
}

// Marks the mutexes of a thread abandoned when the thread ends.
struct OwnedMutexes
{
    ~OwnedMutexes();
    // Empty, but the call is needed: using t_ownedMutexes makes the thread construct it, and only
    // then does its destructor run when the thread ends.
    void Touch() {}
};

thread_local OwnedMutexes t_ownedMutexes;

// While m_owner is 0, m_count is 0 too. For a mutex with m_pFile, being owned here also means that
// this process holds the file's owner lock.
class MutexState : public SyncState
{
public:
    MutexState()
    {
        std::lock_guard lock(SyncMutex());
        Mutexes().insert(this);
    }
    ~MutexState() override
    {
        std::lock_guard lock(SyncMutex());
        Mutexes().erase(this);
    }

    bool IsSignaled(DWORD threadId) const override
    {
        // The owner passes through its own mutex again, which is what makes it recursive; other
        // threads have to wait.
        if (m_owner != 0)
            return m_owner == threadId;
        // A mutex other processes share is free only while none of them owns it; the lock
        // taken here stays with this process until the mutex is released.
        if (m_pFile && !m_bFileLocked)
            m_bFileLocked = m_pFile->TryLockOwner();
        return !m_pFile || m_bFileLocked;
    }
    bool NeedsPolling() const override { return m_pFile != nullptr; }
    // Drops ownership whatever the count and gives the file lock back to other processes. The
    // caller holds SyncMutex and calls SyncChanged afterwards.
    void Unowned()
    {
        m_owner = 0;
        m_count = 0;
        if (m_pFile && m_bFileLocked) {
            m_pFile->UnlockOwner();
            m_bFileLocked = false;
        }
    }
    // Call only after IsSignaled returned true for the same thread under the same hold of
    // SyncMutex. It is IsSignaled that gets the file lock; this method only records the owner.
    bool Acquire(DWORD threadId) override
    {
        t_ownedMutexes.Touch();
        // Two waits by one thread bring m_count to 2, and it then takes two ReleaseMutex calls to
        // free the mutex.
        if (m_owner == threadId) {
            ++m_count;
            return false;
        }
        m_owner = threadId;
        m_count = 1;
        // Abandonment is reported once, to the next owner, and then forgotten.
        const bool abandoned = m_abandoned;
        m_abandoned = false;
        return abandoned;
    }

    DWORD m_owner = 0;
    unsigned m_count = 0;
    bool m_abandoned = false;
    std::unique_ptr<platform::internal::NamedObjectFile> m_pFile; // named: shared with others
    mutable bool m_bFileLocked = false;
};

// Runs at the end of a thread that acquired at least one mutex and frees those it still owns. The
// mutexes cannot vanish during the loop, since ~MutexState needs the same lock to leave the set.
OwnedMutexes::~OwnedMutexes()
{
    const DWORD self = CurrentThreadId();
    std::lock_guard lock(SyncMutex());
    for (MutexState* mutex : Mutexes()) {
        if (mutex->m_owner == self) {
            mutex->Unowned();
            mutex->m_abandoned = true;
            SyncChanged(*mutex);
        }
    }
}

class SemaphoreState : public SyncState
{
public:
    SemaphoreState(LONG count, LONG maximum)
        : m_count(count)
        , m_maximum(maximum)
    {}

    bool IsSignaled(DWORD) const override { return m_count > 0; }
    bool Acquire(DWORD) override
    {
        // Each successful wait takes one unit, so a count of 2 lets two waits through before the
        // next one sleeps.
        --m_count;
        return false;
    }

    LONG m_count;
    const LONG m_maximum;
};

// Creates a named object or opens the one of that name (ERROR_ALREADY_EXISTS); a name taken
// by another kind fails with ERROR_INVALID_HANDLE.
template <class T, class Make> HANDLE CreateNamed(LPCSTR name, Make make)
{
    std::shared_ptr<SyncState> state;
    bool existed = false;
    if (name && *name) {
        // Declared outside the locked block: should this become the last reference, ~MutexState
        // would lock SyncMutex itself and must find it free.
        std::shared_ptr<SyncState> existing;
        {
            std::lock_guard lock(SyncMutex());
            auto& table = platform::internal::Globals().names;
            auto it = table.find(name);
            if (it != table.end())
                existing = it->second.lock();
        }
        if (existing) {
            if (!std::dynamic_pointer_cast<T>(existing)) {
                SetLastError(ERROR_INVALID_HANDLE);
                return nullptr;
            }
            state = existing;
            existed = true;
        }
    }
    if (!state) {
        // Runs without SyncMutex because the MutexState constructor locks it. When the name was
        // found, make is not called, so the caller's initial values have no effect on an existing
        // object.
        state = make();
        if (name && *name) {
            std::lock_guard lock(SyncMutex());
            auto& table = platform::internal::Globals().names;
            // Expired names are swept out whenever a new one is added, so the table does not grow
            // with objects long gone.
            std::erase_if(table, [](const auto& entry) { return entry.second.expired(); });
            table[name] = state;
        }
    }
    HANDLE handle = MakeSyncHandle(state);
    // Set last, so nothing done while making the handle can overwrite it. Success also clears an
    // older error, which lets callers test for ERROR_ALREADY_EXISTS.
    if (handle)
        SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

// Looks only in this process's table and never creates an object. A missing name and a name of
// another kind give different errors, and OpenMutexA relies on that difference.
template <class T> HANDLE OpenNamed(LPCSTR name)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::shared_ptr<SyncState> existing;
    {
        std::lock_guard lock(SyncMutex());
        auto& table = platform::internal::Globals().names;
        auto it = table.find(name);
        if (it != table.end())
            existing = it->second.lock();
    }
    if (!existing) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    if (!std::dynamic_pointer_cast<T>(existing)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return MakeSyncHandle(existing);
}

// The section's DebugInfo field carries the real lock. It is null after DeleteCriticalSection, and
// callers treat null as "nothing to lock".
std::recursive_mutex* LockOf(LPCRITICAL_SECTION section)
{
    return section ? static_cast<std::recursive_mutex*>(section->DebugInfo) : nullptr;
}

HANDLE OwnerValue(DWORD threadId)
{
    return reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(threadId));
}

} // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    InitializeCriticalSectionAndSpinCount(lpCriticalSection, 0);
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION lpCriticalSection, DWORD dwSpinCount)
{
    if (!lpCriticalSection) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpCriticalSection = {};
    lpCriticalSection->DebugInfo = new std::recursive_mutex;
    // Only a starting value: entering and leaving do not update LockCount, and the spin count is
    // stored without influencing the lock.
    lpCriticalSection->LockCount = -1;
    lpCriticalSection->SpinCount = dwSpinCount;
    return TRUE;
}

void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    std::recursive_mutex* lock = LockOf(lpCriticalSection);
    if (!lock)
        return;
    lock->lock();
    // Owner and count are written only while the lock is held. A nested entry stores the same
    // owner again and raises the count.
    lpCriticalSection->OwningThread = OwnerValue(CurrentThreadId());
    ++lpCriticalSection->RecursionCount;
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    std::recursive_mutex* lock = LockOf(lpCriticalSection);
    if (!lock || !lock->try_lock())
        return FALSE;
    lpCriticalSection->OwningThread = OwnerValue(CurrentThreadId());
    ++lpCriticalSection->RecursionCount;
    return TRUE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    std::recursive_mutex* lock = LockOf(lpCriticalSection);
    // Leaving a section the thread does not hold would unlock someone else's: ignored.
    if (!lock || lpCriticalSection->OwningThread != OwnerValue(CurrentThreadId())
        || lpCriticalSection->RecursionCount <= 0)
        return;
    // Must be done before unlock(), since another thread may enter right after it and write its
    // own owner. After two entries the first leave gives 1 and keeps the owner; the second gives 0
    // and clears it.
    if (--lpCriticalSection->RecursionCount == 0)
        lpCriticalSection->OwningThread = nullptr;
    lock->unlock();
}

void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    if (!lpCriticalSection)
        return;
    delete LockOf(lpCriticalSection);
    // With the pointer cleared, a second delete does nothing and a later TryEnterCriticalSection
    // returns FALSE.
    lpCriticalSection->DebugInfo = nullptr;
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCSTR lpName)
{
    return CreateNamed<EventState>(lpName, [&] {
        return std::make_shared<EventState>(bManualReset != FALSE, bInitialState != FALSE);
    });
}

HANDLE OpenEventA(DWORD, BOOL, LPCSTR lpName)
{
    return OpenNamed<EventState>(lpName);
}

BOOL SetEvent(HANDLE hEvent)
{
    const auto event = StateOf<EventState>(hEvent);
    if (!event)
        return FALSE;
    std::lock_guard lock(SyncMutex());
    // Setting an event that is already set adds nothing: two calls before any wait let only one
    // wait through an auto-reset event.
    event->m_signaled = true;
    SyncChanged(*event);
    return TRUE;
}

BOOL ResetEvent(HANDLE hEvent)
{
    const auto event = StateOf<EventState>(hEvent);
    if (!event)
        return FALSE;
    std::lock_guard lock(SyncMutex());
    // No SyncChanged here, because clearing an event cannot complete a wait.
    event->m_signaled = false;
    return TRUE;
}

BOOL PulseEvent(HANDLE hEvent)
{
    const auto event = StateOf<EventState>(hEvent);
    if (!event)
        return FALSE;
    std::lock_guard lock(SyncMutex());
    // The waits under way get the event directly, since it is reset before they can look.
    for (platform::internal::Waiter* waiter : event->m_waiters) {
        // A wait for all cannot be settled by one event alone, and a wait that was already granted
        // keeps its first index.
        if (waiter->all || waiter->granted >= 0)
            continue;
        const auto& states = *waiter->states;
        for (size_t i = 0; i < states.size(); ++i)
            if (states[i] == event) {
                waiter->granted = static_cast<int>(i);
                break;
            }
        // An auto-reset event releases only the first suitable wait in the list, a manual one all
        // of them.
        if (!event->m_manual)
            break;
    }
    // Cleared even when nobody was waiting, so a pulse is not kept for later waits.
    event->m_signaled = false;
    SyncChanged(*event);
    return TRUE;
}

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCSTR lpName)
{
    bool existedElsewhere = false;
    // Runs only when this process has no live object of that name; otherwise bInitialOwner is
    // ignored and the existing mutex keeps its owner.
    HANDLE handle = CreateNamed<MutexState>(lpName, [&] {
        auto mutex = std::make_shared<MutexState>();
        if (lpName && *lpName) {
            mutex->m_pFile = std::make_unique<platform::internal::NamedObjectFile>("mutex", lpName);
            existedElsewhere = mutex->m_pFile->ExistedElsewhere();
            if (!mutex->m_pFile->Valid())
                mutex->m_pFile.reset(); // no runtime folder: the name holds within the process
        }
        if (bInitialOwner) {
            std::lock_guard lock(SyncMutex());
            // Another process's owner keeps it: the creator only opens it, as on Windows.
            if (mutex->IsSignaled(CurrentThreadId()))
                mutex->Acquire(CurrentThreadId());
        }
        return mutex;
    });
    // CreateNamed knows only this process's names and has just reported success, so a mutex that
    // exists in another process is reported here.
    if (handle && existedElsewhere)
        SetLastError(ERROR_ALREADY_EXISTS);
    return handle;
}

HANDLE OpenMutexA(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCSTR lpName)
{
    HANDLE handle = OpenNamed<MutexState>(lpName);
    // Another process is asked only when the name is unknown here. An empty name or one of another
    // kind fails at once with the error OpenNamed set.
    if (handle || GetLastError() != ERROR_FILE_NOT_FOUND
        || !platform::internal::NamedObjectFile::PresentElsewhere("mutex", lpName))
        return handle;
    handle = CreateMutexA(nullptr, FALSE, lpName);
    (void)dwDesiredAccess;
    (void)bInheritHandle;
    // CreateMutexA reports ERROR_ALREADY_EXISTS for the mutex found elsewhere, which would look
    // odd after a plain open.
    if (handle)
        SetLastError(ERROR_SUCCESS);
    return handle;
}

BOOL ReleaseMutex(HANDLE hMutex)
{
    const auto mutex = StateOf<MutexState>(hMutex);
    if (!mutex)
        return FALSE;
    std::lock_guard lock(SyncMutex());
    if (mutex->m_owner != CurrentThreadId() || mutex->m_count == 0) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    // Waiters are woken only when the last level is released; before that the mutex still belongs
    // to this thread.
    if (--mutex->m_count == 0) {
        mutex->Unowned();
        SyncChanged(*mutex);
    }
    return TRUE;
}

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES, LONG lInitialCount, LONG lMaximumCount,
                        LPCSTR lpName)
{
    // Checked before the name is looked up, so bad counts fail even if the semaphore exists. An
    // initial count of 0 is allowed and makes the first wait sleep.
    if (lMaximumCount <= 0 || lInitialCount < 0 || lInitialCount > lMaximumCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateNamed<SemaphoreState>(
        lpName, [&] { return std::make_shared<SemaphoreState>(lInitialCount, lMaximumCount); });
}

HANDLE OpenSemaphoreA(DWORD, BOOL, LPCSTR lpName)
{
    return OpenNamed<SemaphoreState>(lpName);
}

BOOL ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount, LPLONG lpPreviousCount)
{
    const auto semaphore = StateOf<SemaphoreState>(hSemaphore);
    if (!semaphore)
        return FALSE;
    if (lReleaseCount <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(SyncMutex());
    // Comparing with the room left avoids a sum that could overflow LONG. With a maximum of 5 and
    // a count of 3, releasing 2 gives 5, while releasing 3 fails and changes nothing.
    if (lReleaseCount > semaphore->m_maximum - semaphore->m_count) {
        SetLastError(ERROR_TOO_MANY_POSTS);
        return FALSE;
    }
    if (lpPreviousCount)
        *lpPreviousCount = semaphore->m_count;
    semaphore->m_count += lReleaseCount;
    SyncChanged(*semaphore);
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds)
{
    // The shared pointer keeps the object alive for the whole wait, even if another thread closes
    // the handle meanwhile.
    const std::shared_ptr<platform::KernelObject> object = platform::ShareHandle(hHandle);
    if (!object)
        return WAIT_FAILED;
    return object->Wait(dwMilliseconds);
}

DWORD WaitForSingleObjectEx(HANDLE hHandle, DWORD dwMilliseconds, BOOL)
{
    return WaitForSingleObject(hHandle, dwMilliseconds);
}

DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll,
                             DWORD dwMilliseconds)
{
    if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || !lpHandles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<std::shared_ptr<platform::KernelObject>> objects;
    std::vector<std::shared_ptr<SyncState>> states;
    for (DWORD i = 0; i < nCount; ++i) {
        auto object = platform::ShareHandle(lpHandles[i]);
        if (!object)
            return WAIT_FAILED;
        // Only SyncHandle objects add to states, so equal sizes below mean that a single
        // WaitForStates call can cover them all and sleep until something changes.
        if (auto* handle = dynamic_cast<platform::internal::SyncHandle*>(object.get()))
            states.push_back(handle->m_pState);
        objects.push_back(std::move(object));
    }
    if (states.size() == objects.size())
        return platform::internal::WaitForStates(states, bWaitAll != FALSE, dwMilliseconds);

    // Objects of other kinds (files, processes) only answer Wait: look at everything in turn
    // until the time is up.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(dwMilliseconds);
    for (;;) {
        if (bWaitAll) {
            bool othersReady = true;
            // The other kinds are asked first, and the sync objects are taken only when those are
            // all ready. Otherwise a mutex or event would be used up by a wait that then goes on.
            for (const auto& object : objects)
                if (!dynamic_cast<platform::internal::SyncHandle*>(object.get()))
                    othersReady = othersReady && object->Wait(0) == WAIT_OBJECT_0;
            if (othersReady) {
                const DWORD result = states.empty()
                                         ? WAIT_OBJECT_0
                                         : platform::internal::WaitForStates(states, true, 0);
                if (result != WAIT_TIMEOUT)
                    return result;
            }
        } else {
            for (DWORD i = 0; i < nCount; ++i) {
                auto* handle = dynamic_cast<platform::internal::SyncHandle*>(objects[i].get());
                const DWORD result =
                    handle ? platform::internal::WaitForStates({handle->m_pState}, false, 0)
                           : objects[i]->Wait(0);
                // The single wait returns its code for index 0, so adding i gives the position in
                // the caller's array: an abandoned mutex at index 2 becomes WAIT_ABANDONED_0 + 2.
                if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED_0)
                    return result + i;
                if (result == WAIT_FAILED)
                    return WAIT_FAILED;
            }
        }
        // Checked after a full round, so a timeout of 0 still looks at everything once.
        if (dwMilliseconds != INFINITE && std::chrono::steady_clock::now() >= deadline)
            return WAIT_TIMEOUT;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

DWORD WaitForMultipleObjectsEx(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll,
                               DWORD dwMilliseconds, BOOL)
{
    return WaitForMultipleObjects(nCount, lpHandles, bWaitAll, dwMilliseconds);
}

void Sleep(DWORD dwMilliseconds)
{
    // INFINITE never returns; the loop starts another day's sleep each time one ends.
    if (dwMilliseconds == INFINITE) {
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(24));
    }
    if (dwMilliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}

// The alertable flag is ignored, so the sleep runs its full time and the result is always 0.
DWORD SleepEx(DWORD dwMilliseconds, BOOL)
{
    Sleep(dwMilliseconds);
    return 0;
}
