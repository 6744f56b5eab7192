/*
 * Checks MFC's lock classes and worker threads with real threads. The lock tests take an object on
 * the test thread and then probe it from a second, short-lived thread, because an owner can
 * re-enter its own mutex or critical section and would learn nothing by asking again. The thread
 * tests hand results back through atomics, exit codes or an event. Threads whose object is
 * inspected afterwards are created suspended, so that automatic deletion can be turned off before
 * they run.
 */
#include <afxmt.h>
#include <afxwin.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Only a guard against a hang: every wait below is expected to end long before.
constexpr DWORD kGuard = 10000;

// The probe leaves the object as it found it: if Lock succeeds, the destructor of the CSingleLock
// releases it before the thread ends. The join comes before the return, so the captured references
// stay valid and locked is written by then. With the default timeout of 0 a held object gives
// FALSE at once.
BOOL LockFromAnotherThread(CSyncObject& object, DWORD timeout = 0)
{
    BOOL locked = FALSE;
    std::thread([&] {
        CSingleLock lock(&object);
        locked = lock.Lock(timeout);
    }).join();
    return locked;
}

TEST(SingleLock, HoldsAMutexForItsScope)
{
    CMutex mutex;
    {
        CSingleLock lock(&mutex, TRUE);
        EXPECT_TRUE(lock.IsLocked());
        EXPECT_FALSE(LockFromAnotherThread(mutex));
        EXPECT_TRUE(lock.Lock()); // already held: no second acquisition to undo
    }
    EXPECT_TRUE(LockFromAnotherThread(mutex));

    CSingleLock lock(&mutex);
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_TRUE(lock.Lock(kGuard));
    EXPECT_TRUE(lock.Unlock());
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_TRUE(LockFromAnotherThread(mutex));
}

TEST(SingleLock, CriticalSection)
{
    CCriticalSection section;
    CSingleLock lock(&section, TRUE);
    EXPECT_TRUE(lock.IsLocked());
    EXPECT_FALSE(LockFromAnotherThread(section, 0));
    lock.Unlock();
    EXPECT_TRUE(LockFromAnotherThread(section, kGuard));
}

TEST(SingleLock, TakesOverAnAbandonedMutex)
{
    CMutex mutex;
    std::thread([&] { EXPECT_TRUE(mutex.Lock(kGuard)); }).join(); // ends without unlocking
    CSingleLock lock(&mutex);
    // The wait reports an abandoned mutex differently from a normally released one, and Lock has
    // to count both as acquired.
    EXPECT_TRUE(lock.Lock(kGuard));
    EXPECT_TRUE(lock.Unlock());
    EXPECT_TRUE(LockFromAnotherThread(mutex));
}

TEST(Event, AutoAndManualReset)
{
    CEvent autoEvent;
    std::atomic<bool> woke{false};
    std::thread waiter([&] {
        CSingleLock lock(&autoEvent);
        woke = lock.Lock(kGuard);
    });
    // It does not matter whether the waiter is already waiting. An auto-reset event stays
    // signalled until one wait takes it.
    EXPECT_TRUE(autoEvent.SetEvent());
    waiter.join();
    EXPECT_TRUE(woke);
    EXPECT_FALSE(CSingleLock(&autoEvent).Lock(0)); // the wake took the signal

    CEvent manual(FALSE, TRUE);
    manual.SetEvent();
    EXPECT_TRUE(CSingleLock(&manual).Lock(0));
    EXPECT_TRUE(CSingleLock(&manual).Lock(0));
    manual.ResetEvent();
    EXPECT_FALSE(CSingleLock(&manual).Lock(0));
    CEvent initiallySet(TRUE, TRUE);
    EXPECT_TRUE(initiallySet.Lock(0));
    // A pulse leaves even a manual-reset event unsignalled, so the Lock that worked before it now
    // fails.
    EXPECT_TRUE(initiallySet.PulseEvent());
    EXPECT_FALSE(initiallySet.Lock(0));
}

TEST(Semaphore, LocksCountDownAndUnlocksCountUp)
{
    CSemaphore semaphore(2, 2);
    // Two locks bring the count from 2 to 0, which is why the probe below fails.
    CSingleLock first(&semaphore, TRUE), second(&semaphore, TRUE);
    EXPECT_TRUE(first.IsLocked());
    EXPECT_TRUE(second.IsLocked());
    EXPECT_FALSE(LockFromAnotherThread(semaphore));
    LONG previous = -1;
    EXPECT_TRUE(second.Unlock(1, &previous));
    EXPECT_EQ(previous, 0);
    // The count is 1 after the unlock above. Adding 2 would make 3 against a maximum of 2, so the
    // call is refused and the count stays as it was.
    EXPECT_FALSE(semaphore.Unlock(2, nullptr)); // past the maximum
}

TEST(MultiLock, AnyAndAll)
{
    CEvent first, second;
    CMutex mutex;
    CSyncObject* objects[] = {&first, &second, &mutex};
    {
        CMultiLock lock(objects, 2);
        second.SetEvent();
        // The result carries the index of the object that ended the wait, here 1 for second.
        EXPECT_EQ(lock.Lock(kGuard, FALSE), WAIT_OBJECT_0 + 1);
        EXPECT_FALSE(lock.IsLocked(0));
        EXPECT_TRUE(lock.IsLocked(1));
        // Waiting for both must time out: first was not set, and the wait above used up the signal
        // of second.
        EXPECT_EQ(lock.Lock(0, TRUE), static_cast<DWORD>(WAIT_TIMEOUT));
    }
    {
        CMultiLock lock(objects, 3);
        first.SetEvent();
        second.SetEvent();
        EXPECT_EQ(lock.Lock(kGuard, TRUE), WAIT_OBJECT_0);
        for (DWORD i = 0; i < 3; ++i)
            EXPECT_TRUE(lock.IsLocked(i));
        EXPECT_FALSE(LockFromAnotherThread(mutex));
    }
    // The lock gave the mutex back when it went.
    EXPECT_TRUE(LockFromAnotherThread(mutex));

    CCriticalSection section;
    CSyncObject* withSection[] = {&first, &section};
    CMultiLock lock(withSection, 2);
    // A critical section has no handle to wait on, so the call fails outright instead of timing
    // out.
    EXPECT_EQ(lock.Lock(0, FALSE), WAIT_FAILED);
}

// The parameter must point to at least two atomics that outlive the thread. The return value
// becomes the thread's exit code.
UINT AFX_CDECL StoreParameter(LPVOID pParam)
{
    auto* values = static_cast<std::atomic<intptr_t>*>(pParam);
    values[0] = reinterpret_cast<intptr_t>(AfxGetThread());
    values[1] = GetThreadPriority(GetCurrentThread());
    return 17;
}

UINT AFX_CDECL EndEarly(LPVOID)
{
    // AfxEndThread does not return, so no return statement follows. FALSE keeps the CWinThread
    // object for the test to delete.
    AfxEndThread(23, FALSE);
}

TEST(WinThread, BeginThreadRunsTheFunction)
{
    std::atomic<intptr_t> values[2] = {0, 0};
    // Suspended, because a running thread could finish and delete its object before m_bAutoDelete
    // is cleared.
    CWinThread* thread =
        AfxBeginThread(StoreParameter, values, THREAD_PRIORITY_BELOW_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    thread->m_bAutoDelete = FALSE;
    EXPECT_NE(thread->m_nThreadID, 0u);
    EXPECT_EQ(thread->GetThreadPriority(), THREAD_PRIORITY_BELOW_NORMAL);
    // ResumeThread returns the previous suspend count, which is 1 for a thread created suspended.
    EXPECT_EQ(thread->ResumeThread(), 1u);
    ASSERT_EQ(WaitForSingleObject(thread->m_hThread, kGuard), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(*thread, &code));
    EXPECT_EQ(code, 17u);
    EXPECT_EQ(values[0], reinterpret_cast<intptr_t>(thread));
    EXPECT_EQ(values[1], THREAD_PRIORITY_BELOW_NORMAL);
    EXPECT_EQ(AfxGetThread(), nullptr);
    delete thread;
}

TEST(WinThread, EndThreadSetsTheExitCode)
{
    CWinThread* thread =
        AfxBeginThread(EndEarly, nullptr, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    thread->m_bAutoDelete = FALSE;
    thread->ResumeThread();
    ASSERT_EQ(WaitForSingleObject(thread->m_hThread, kGuard), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(thread->m_hThread, &code);
    EXPECT_EQ(code, 23u);
    delete thread;
}

// Signals from its destructor, so a test can see the deletion without touching the object. The
// event is held by reference and must outlive the thread object.
class TrackedThread : public CWinThread
{
public:
    TrackedThread(AFX_THREADPROC pfn, CEvent& deleted)
        : CWinThread(pfn, nullptr)
        , m_deleted(deleted)
    {}
    ~TrackedThread() override { m_deleted.SetEvent(); }

private:
    CEvent& m_deleted;
};

TEST(WinThread, AutoDeleteFreesTheObjectWhenTheThreadEnds)
{
    CEvent deleted(FALSE, TRUE);
    auto* thread = new TrackedThread([](LPVOID) -> UINT { return 0; }, deleted);
    // Automatic deletion is left on, so the pointer must not be used once the thread has been
    // started.
    ASSERT_TRUE(thread->CreateThread());
    EXPECT_TRUE(deleted.Lock(kGuard));
}

} // namespace
