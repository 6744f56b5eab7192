/*
 * Exercises Win32-style synchronization and threading calls: critical sections, events, mutexes,
 * semaphores, multi-object waits, threads, thread-local slots and interlocked arithmetic. Tests
 * make their own objects and probe them in two ways. A wait with timeout 0 asks for the state
 * right now, and takes the signal or ownership if it succeeds; a wait with kGuard covers something
 * another thread is about to do. Where a call must come from a different thread, a short
 * std::thread makes it and is joined at once, so plain captured variables can be read without
 * atomics afterwards.
 */
#include <unistd.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace {

// Only a guard against a hang: every wait below is expected to end long before.
constexpr DWORD kGuard = 10000;

// Waits until pred holds, without assuming how fast other threads are.
template <class Pred> bool Eventually(Pred pred)
{
    // Up to 10000 polls with a sleep of at least about 1 ms between them, so a condition that
    // never holds costs ten seconds or more before the caller's assertion fails.
    for (int i = 0; i < 10000 && !pred(); ++i)
        Sleep(1);
    // The predicate runs once more here even after the loop saw it hold, so it must tolerate
    // repeated calls and must not turn false again.
    return pred();
}

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    // The owning thread may enter again; the try succeeds and raises the recursion count from 1 to
    // 2.
    EXPECT_TRUE(TryEnterCriticalSection(&section));
    EXPECT_EQ(section.RecursionCount, 2);

    // Starts as TRUE so that FALSE afterwards proves the attempt was made and refused.
    BOOL otherGotIt = TRUE;
    // The attempt has to come from another thread, since this one would simply enter a third time.
    std::thread([&] { otherGotIt = TryEnterCriticalSection(&section); }).join();
    EXPECT_FALSE(otherGotIt);

    // One leave for each of the two successful enters; after only one, the section would still
    // belong to this thread.
    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);
    std::thread([&] {
        otherGotIt = TryEnterCriticalSection(&section);
        // Only the thread that entered may leave, so the release happens inside the lambda, before
        // that thread ends and before the section is deleted.
        if (otherGotIt)
            LeaveCriticalSection(&section);
    }).join();
    EXPECT_TRUE(otherGotIt);
    DeleteCriticalSection(&section);
}

TEST(Event, AutoResetWakesOneOfTwoWaiters)
{
    // The second argument FALSE makes this an auto-reset event, the third leaves it unset at
    // first.
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    std::atomic<int> woken{0};
    auto waiter = [&] {
        // Only a real wake is counted; a wait that runs into the guard leaves woken unchanged and
        // so shows up in the final count.
        if (WaitForSingleObject(event, kGuard) == WAIT_OBJECT_0)
            ++woken;
    };
    std::thread first(waiter), second(waiter);
    // The order against the waiters does not matter: if neither waits yet, the event stays set
    // until the first one arrives and takes it.
    ASSERT_TRUE(SetEvent(event));
    ASSERT_TRUE(Eventually([&] { return woken == 1; }));
    // The one wake took the signal with it.
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    // The second set must come after the first was consumed. Setting an auto-reset event that is
    // already set adds nothing, so two sets in a row could wake just one thread and leave the
    // other waiting for the guard.
    ASSERT_TRUE(SetEvent(event));
    first.join();
    second.join();
    EXPECT_EQ(woken, 2);
    EXPECT_TRUE(CloseHandle(event));
}

TEST(Event, ManualResetWakesEveryWaiterAndStaysSet)
{
    HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> woken{0};
    auto waiter = [&] {
        if (WaitForSingleObject(event, kGuard) == WAIT_OBJECT_0)
            ++woken;
    };
    std::thread first(waiter), second(waiter);
    // One set is enough for both threads, even for one that begins its wait later, because a
    // manual-reset event stays set until ResetEvent.
    ASSERT_TRUE(SetEvent(event));
    first.join();
    second.join();
    EXPECT_EQ(woken, 2);
    // Neither the two finished waits nor this one clears the event.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    ASSERT_TRUE(ResetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    CloseHandle(event);
}

TEST(Event, InitialStateAndPulseWithoutWaiters)
{
    HANDLE event = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    // With nobody waiting, the pulse releases no one and still leaves the event unset, although it
    // was set before.
    ASSERT_TRUE(PulseEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    CloseHandle(event);
}

TEST(Event, PulseReleasesAThreadAlreadyWaiting)
{
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    HANDLE ready = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    // WAIT_FAILED stands for "the wait has not returned yet"; the polling loop below relies on the
    // wait never giving that value itself.
    std::atomic<DWORD> result{WAIT_FAILED};
    std::thread waiter([&] {
        // A one-element array sends the pulse through the multi-object wait instead of
        // WaitForSingleObject.
        HANDLE both[] = {event};
        // This can only be signalled before the wait begins, so ready tells that the thread is
        // close to waiting, not that it already waits.
        SetEvent(ready);
        result = WaitForMultipleObjects(1, both, FALSE, kGuard);
    });
    ASSERT_EQ(WaitForSingleObject(ready, kGuard), WAIT_OBJECT_0);
    // Pulse until the waiter has really started waiting and so was released.
    ASSERT_TRUE(Eventually([&] {
        // A pulse that finds no waiter is lost, so a single one could fall into the gap between
        // SetEvent(ready) and the wait. Repeating it closes that gap; extra pulses after the
        // release do no harm, as they leave the event unset.
        PulseEvent(event);
        return result != WAIT_FAILED;
    }));
    waiter.join();
    EXPECT_EQ(result, WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    CloseHandle(event);
    CloseHandle(ready);
}

TEST(Mutex, IsRecursiveAndOwnedByOneThread)
{
    // TRUE makes the creating thread the owner at once, so the wait below is its second
    // acquisition and two releases are due.
    HANDLE mutex = CreateMutex(nullptr, TRUE, nullptr);
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);

    DWORD other = WAIT_FAILED;
    std::thread([&] { other = WaitForSingleObject(mutex, 0); }).join();
    EXPECT_EQ(other, static_cast<DWORD>(WAIT_TIMEOUT));
    // Starts as TRUE so the expected refusal is visible. A release from a thread that does not own
    // the mutex must fail and leave the owner's count alone.
    BOOL otherRelease = TRUE;
    std::thread([&] { otherRelease = ReleaseMutex(mutex); }).join();
    EXPECT_FALSE(otherRelease);

    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_TRUE(ReleaseMutex(mutex));
    // The count is back at zero after two releases, so this thread is no longer the owner and a
    // third release is an error.
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));

    std::thread([&] {
        other = WaitForSingleObject(mutex, 0);
        // Released by the thread that took it; ending while still the owner would abandon the
        // mutex.
        ReleaseMutex(mutex);
    }).join();
    EXPECT_EQ(other, WAIT_OBJECT_0);
    CloseHandle(mutex);
}

TEST(Mutex, OwnerThreadEndingAbandonsIt)
{
    HANDLE mutex = CreateMutex(nullptr, FALSE, nullptr);
    // The thread takes the mutex and ends without releasing it. The join makes sure it is gone
    // before the next wait.
    std::thread([&] { EXPECT_EQ(WaitForSingleObject(mutex, kGuard), WAIT_OBJECT_0); }).join();
    // WAIT_ABANDONED still hands over ownership; it only reports that the previous owner ended
    // while holding the mutex. A release is therefore due as after WAIT_OBJECT_0.
    EXPECT_EQ(WaitForSingleObject(mutex, kGuard), static_cast<DWORD>(WAIT_ABANDONED));
    // The new owner holds it normally from then on.
    EXPECT_TRUE(ReleaseMutex(mutex));
    // The abandoned state is reported once: the next acquisition gives the ordinary result.
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(mutex));
    CloseHandle(mutex);
}

TEST(NamedObjects, ShareOneObjectWithinTheProcess)
{
    HANDLE first = CreateEvent(nullptr, TRUE, FALSE, "nodara-test-event");
    ASSERT_NE(first, nullptr);
    // Both outcomes return a valid handle, so the last error is the only sign of whether the
    // object was created or already existed. It has to be read before another call changes it.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    HANDLE second = CreateEvent(nullptr, TRUE, FALSE, "nodara-test-event");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // Set through one handle and seen through the other, which shows that both refer to one
    // object.
    SetEvent(second);
    EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0);

    // Events and mutexes share one set of names, so asking for a mutex under the name of a living
    // event fails instead of creating a second object.
    EXPECT_EQ(CreateMutex(nullptr, FALSE, "nodara-test-event"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(OpenMutex(SYNCHRONIZE, FALSE, "nodara-no-such-mutex"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    HANDLE mutex = CreateMutex(nullptr, TRUE, "nodara-test-mutex");
    HANDLE opened = OpenMutex(SYNCHRONIZE, FALSE, "nodara-test-mutex");
    ASSERT_NE(opened, nullptr);
    // Ownership belongs to the thread, not to the handle: created as owned through one handle, the
    // mutex can be released through the other.
    EXPECT_TRUE(ReleaseMutex(opened));
    for (HANDLE h : {first, second, mutex, opened})
        CloseHandle(h);
    // Once every handle is closed the name is free again.
    HANDLE again = CreateEvent(nullptr, TRUE, FALSE, "nodara-test-event");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    // The old event was left set, so finding this one unset shows it is a new object and not the
    // former one.
    EXPECT_EQ(WaitForSingleObject(again, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    CloseHandle(again);
}

TEST(Semaphore, CountsBetweenZeroAndItsMaximum)
{
    // Starts with a count of 2 out of at most 3, so two waits succeed and the third finds zero.
    HANDLE semaphore = CreateSemaphore(nullptr, 2, 3, nullptr);
    ASSERT_NE(semaphore, nullptr);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    LONG previous = -1;
    // The count goes from 0 to 2, and previous receives the value before the release.
    EXPECT_TRUE(ReleaseSemaphore(semaphore, 2, &previous));
    EXPECT_EQ(previous, 0);
    // 2 + 2 would exceed the maximum of 3. The release is refused as a whole rather than cut down
    // to what fits.
    EXPECT_FALSE(ReleaseSemaphore(semaphore, 2, &previous));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TOO_MANY_POSTS));
    EXPECT_TRUE(ReleaseSemaphore(semaphore, 1, &previous));
    // Still 2 before this release, so the refused one added nothing. The count is now 3, the
    // maximum.
    EXPECT_EQ(previous, 2);
    CloseHandle(semaphore);

    // Pairs of initial count and maximum: a maximum of zero, a negative initial count, and an
    // initial count above the maximum.
    const std::pair<LONG, LONG> invalid[] = {{0, 0}, {-1, 1}, {2, 1}};
    for (const auto& [initial, maximum] : invalid) {
        EXPECT_EQ(CreateSemaphore(nullptr, initial, maximum, nullptr), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
}

TEST(WaitForMultiple, AnyGivesTheLowestSignalledIndex)
{
    HANDLE events[] = {CreateEvent(nullptr, FALSE, FALSE, nullptr),
                       CreateEvent(nullptr, FALSE, FALSE, nullptr)};
    EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    SetEvent(events[1]);
    // The result is WAIT_OBJECT_0 plus the index of the object that ended the wait, here 1. The
    // wait also resets that event.
    EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, kGuard), WAIT_OBJECT_0 + 1);
    SetEvent(events[0]);
    SetEvent(events[1]);
    // With both set, index 0 wins and only that event is consumed; the next wait therefore still
    // finds index 1.
    EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, kGuard), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, kGuard), WAIT_OBJECT_0 + 1);
    for (HANDLE h : events)
        CloseHandle(h);
}

TEST(WaitForMultiple, AllTakesEveryObjectOrNone)
{
    HANDLE events[] = {CreateEvent(nullptr, FALSE, FALSE, nullptr),
                       CreateEvent(nullptr, FALSE, FALSE, nullptr)};
    SetEvent(events[0]);
    // Waiting for all with only the first event set must time out.
    EXPECT_EQ(WaitForMultipleObjects(2, events, TRUE, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    // The timed-out wait left the first event set.
    EXPECT_EQ(WaitForSingleObject(events[0], 0), WAIT_OBJECT_0);

    // Both events are unset at this point, as the wait just above took the first one's signal. The
    // setter sets them one after the other, so the wait below may see a state with only one of
    // them ready and must go on waiting.
    std::thread setter([&] {
        SetEvent(events[0]);
        SetEvent(events[1]);
    });
    EXPECT_EQ(WaitForMultipleObjects(2, events, TRUE, kGuard), WAIT_OBJECT_0);
    setter.join();
    // The successful wait for all reset both auto-reset events, so neither is left for a wait on
    // any.
    EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    for (HANDLE h : events)
        CloseHandle(h);
}

TEST(WaitForMultiple, FilesCountAsSignalled)
{
    const std::string path = ::testing::TempDir() + "nodara-sync-wait.txt";
    HANDLE file = CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE handles[] = {event, file};
    // The event is unset, so the file at index 1 must be what ends the wait.
    EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, kGuard), WAIT_OBJECT_0 + 1);
    // The file alone does not satisfy a wait for all while the event is unset.
    EXPECT_EQ(WaitForMultipleObjects(2, handles, TRUE, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    SetEvent(event);
    EXPECT_EQ(WaitForMultipleObjects(2, handles, TRUE, kGuard), WAIT_OBJECT_0);
    CloseHandle(event);
    CloseHandle(file);
    std::filesystem::remove(path);
}

TEST(WaitForMultiple, BadArgumentsFail)
{
    HANDLE event = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    // Its address is a non-null pointer that no create call returned, which stands in for an
    // invalid handle.
    int notAHandle = 0;
    HANDLE handles[] = {event, &notAHandle};
    // The event at index 0 is set and could end the wait by itself, yet one bad handle in the
    // array makes the whole call fail.
    EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(WaitForMultipleObjects(0, handles, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
    EXPECT_FALSE(SetEvent(nullptr));
    CloseHandle(event);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED); // closed
}

DWORD WINAPI ReturnParameter(LPVOID parameter)
{
    // Goes through an integer of pointer width first, because a pointer may be wider than a DWORD;
    // only the low 32 bits become the exit code.
    return static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(parameter));
}

DWORD WINAPI ExitEarly(LPVOID)
{
    // ExitThread does not come back, so no return statement follows; 42 becomes the exit code.
    ExitThread(42);
}

DWORD WINAPI ReportId(LPVOID parameter)
{
    *static_cast<DWORD*>(parameter) = GetCurrentThreadId();
    // The id was written through the parameter, so the creator's variable must live until the
    // thread has ended.
    return 0;
}

TEST(Thread, ExitCodesFromReturnAndExitThread)
{
    HANDLE thread =
        CreateThread(nullptr, 0, ReturnParameter, reinterpret_cast<LPVOID>(7), 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(thread, kGuard), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 7u);
    CloseHandle(thread);

    // Asks for a 64 KiB stack instead of the default size 0, and leaves through ExitThread.
    thread = CreateThread(nullptr, 64 * 1024, ExitEarly, nullptr, 0, nullptr);
    ASSERT_EQ(WaitForSingleObject(thread, kGuard), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
    CloseHandle(thread);
}

// What a thread left behind when it ended: a thread-local object, which looks at the thread's
// own handle while it is destroyed, and a mutex it still held.
struct ThreadEndProbe
{
    // Picks the way the thread ends, by ExitThread or by returning; both use exit code 3.
    bool bExitThread = false;
    // Filled in by the creator while the thread is still suspended, since the thread's own
    // destructor reads it.
    HANDLE hSelf = nullptr;
    HANDLE hMutex = nullptr;
    // Stays WAIT_FAILED if the thread-local destructor never ran, which differs from the expected
    // WAIT_TIMEOUT.
    DWORD nSeenBySelf = WAIT_FAILED;
};

DWORD WINAPI LeaveThreadLocalsBehind(LPVOID parameter)
{
    struct Local
    {
        ThreadEndProbe* pProbe = nullptr;
        // Runs while the thread is ending. A timeout here means the thread's handle was not yet
        // signalled, so a waiter could not have been let through before this cleanup.
        ~Local() { pProbe->nSeenBySelf = WaitForSingleObject(pProbe->hSelf, 0); }
    };
    thread_local Local local;
    local.pProbe = static_cast<ThreadEndProbe*>(parameter);
    // Taken and deliberately not released, so that the end of the thread has to abandon it.
    WaitForSingleObject(local.pProbe->hMutex, kGuard);
    if (local.pProbe->bExitThread)
        ExitThread(3);
    return 3;
}

TEST(Thread, AWaiterFindsEverythingOfTheThreadEnded)
{
    for (const bool bExitThread : {false, true}) {
        SCOPED_TRACE(bExitThread ? "ExitThread" : "return");
        // Only the first field is given; the others keep their defaults.
        ThreadEndProbe probe{bExitThread};
        probe.hMutex = CreateMutex(nullptr, FALSE, nullptr);
        // Created suspended because hSelf is stored only when CreateThread returns; a thread
        // running at once could read it too early.
        probe.hSelf =
            CreateThread(nullptr, 0, LeaveThreadLocalsBehind, &probe, CREATE_SUSPENDED, nullptr);
        ASSERT_NE(probe.hSelf, nullptr);
        ResumeThread(probe.hSelf);
        ASSERT_EQ(WaitForSingleObject(probe.hSelf, kGuard), WAIT_OBJECT_0);
        // Its thread-local objects were gone before the handle was signalled...
        EXPECT_EQ(probe.nSeenBySelf, static_cast<DWORD>(WAIT_TIMEOUT));
        // ...and with them what the thread still held.
        EXPECT_EQ(WaitForSingleObject(probe.hMutex, 0), static_cast<DWORD>(WAIT_ABANDONED));
        DWORD code = 0;
        EXPECT_TRUE(GetExitCodeThread(probe.hSelf, &code));
        EXPECT_EQ(code, 3u);
        // The wait that reported WAIT_ABANDONED made this thread the owner.
        ReleaseMutex(probe.hMutex);
        CloseHandle(probe.hMutex);
        CloseHandle(probe.hSelf);
    }
}

TEST(Thread, SuspendedStartWaitsForResume)
{
    DWORD reported = 0;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, ReportId, &reported, CREATE_SUSPENDED, &id);
    ASSERT_NE(thread, nullptr);
    // The id is known before the thread has run any code, and later matches what the thread
    // reports about itself.
    EXPECT_NE(id, 0u);
    EXPECT_EQ(GetThreadId(thread), id);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_EQ(WaitForSingleObject(thread, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    // Each call returns the suspend count before it acts. CREATE_SUSPENDED gives 1, this raises it
    // to 2, the first resume returns 2 and the second returns 1, which brings the count to 0 and
    // starts the thread.
    EXPECT_EQ(SuspendThread(thread), 1u);
    EXPECT_EQ(ResumeThread(thread), 2u);
    EXPECT_EQ(ResumeThread(thread), 1u);
    ASSERT_EQ(WaitForSingleObject(thread, kGuard), WAIT_OBJECT_0);
    EXPECT_EQ(reported, id);
    // Nothing is suspended any more once the thread has ended, so the previous count is 0.
    EXPECT_EQ(ResumeThread(thread), 0u);
    CloseHandle(thread);
}

TEST(Thread, RunningThreadsCannotBeStoppedFromOutside)
{
    HANDLE stop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    // The lambda captures nothing, so it converts to a plain thread function; the event comes in
    // as the parameter and the wait's result becomes the exit code.
    HANDLE thread = CreateThread(
        nullptr, 0, [](LPVOID event) -> DWORD { return WaitForSingleObject(event, kGuard); }, stop,
        0, nullptr);
    EXPECT_FALSE(TerminateThread(thread, 1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    // Unlike the thread created with CREATE_SUSPENDED above, one that is already running cannot be
    // suspended; the failure value is -1 as a DWORD.
    EXPECT_EQ(SuspendThread(thread), static_cast<DWORD>(-1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    SetEvent(stop);
    HANDLE handles[] = {thread, stop};
    EXPECT_EQ(WaitForMultipleObjects(2, handles, TRUE, kGuard), WAIT_OBJECT_0);
    // WAIT_OBJECT_0 is 0, so starting at 1 shows that the exit code was really written.
    DWORD code = 1;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, WAIT_OBJECT_0);
    CloseHandle(thread);
    CloseHandle(stop);
}

TEST(Thread, PrioritiesAreRemembered)
{
    // Kept suspended so that it cannot end while its priority is being changed.
    HANDLE thread = CreateThread(nullptr, 0, ReturnParameter, nullptr, CREATE_SUSPENDED, nullptr);
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_NORMAL);
    for (int priority : {THREAD_PRIORITY_IDLE, THREAD_PRIORITY_LOWEST, THREAD_PRIORITY_HIGHEST,
                         THREAD_PRIORITY_TIME_CRITICAL}) {
        EXPECT_TRUE(SetThreadPriority(thread, priority));
        EXPECT_EQ(GetThreadPriority(thread), priority);
    }
    // 7 is not one of the accepted priority values.
    EXPECT_FALSE(SetThreadPriority(thread, 7));
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL));
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_BELOW_NORMAL);
    // Puts the normal priority back, because later tests run on this same thread.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
    ResumeThread(thread);
    WaitForSingleObject(thread, kGuard);
    CloseHandle(thread);
    // A closed handle gives the error value, not the last priority that was set.
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_ERROR_RETURN);
}

TEST(Thread, IdsOfThisProcess)
{
    EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
    DWORD other = 0;
    std::thread([&] { other = GetCurrentThreadId(); }).join();
    EXPECT_NE(other, GetCurrentThreadId());
    EXPECT_EQ(GetThreadId(GetCurrentThread()), GetCurrentThreadId());
}

TEST(ThreadLocalStorage, EachThreadHasItsOwnValue)
{
    const DWORD slot = TlsAlloc();
    ASSERT_NE(slot, TLS_OUT_OF_INDEXES);
    int mine = 1, theirs = 2;
    EXPECT_TRUE(TlsSetValue(slot, &mine));
    // Starts non-null so that the null read in the other thread proves its slot was empty there,
    // although this thread had already set its own.
    LPVOID seen = &mine;
    std::thread([&] {
        seen = TlsGetValue(slot);
        TlsSetValue(slot, &theirs);
    }).join();
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(TlsGetValue(slot), &mine);
    // A null result can also be a stored value, so a successful read clears the last error to tell
    // the two cases apart.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(TlsFree(slot));
    EXPECT_EQ(TlsGetValue(slot), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // A slot handed out again starts empty in every thread.
    const DWORD again = TlsAlloc();
    EXPECT_EQ(TlsGetValue(again), nullptr);
    TlsFree(again);
}

TEST(Interlocked, ReturnValuesFollowWindows)
{
    volatile LONG value = 5;
    // Increment and decrement return the new value; the exchange calls below return the old one.
    EXPECT_EQ(InterlockedIncrement(&value), 6);
    EXPECT_EQ(InterlockedDecrement(&value), 5);
    EXPECT_EQ(InterlockedExchange(&value, 9), 5);
    EXPECT_EQ(InterlockedExchangeAdd(&value, 3), 9);
    EXPECT_EQ(value, 12);
    // The new value comes before the one compared with: 12 is not 7, so 1 is not stored, and the
    // current value is returned either way.
    EXPECT_EQ(InterlockedCompareExchange(&value, 1, 7), 12); // no match: unchanged
    EXPECT_EQ(value, 12);
    EXPECT_EQ(InterlockedCompareExchange(&value, 1, 12), 12);
    EXPECT_EQ(value, 1);

    int a = 0, b = 0;
    PVOID volatile pointer = &a;
    EXPECT_EQ(InterlockedCompareExchangePointer(&pointer, &b, &a), &a);
    EXPECT_EQ(pointer, &b);
    EXPECT_EQ(InterlockedExchangePointer(&pointer, nullptr), &b);
    EXPECT_EQ(pointer, nullptr);
}

TEST(Interlocked, CountsFromManyThreads)
{
    volatile LONG counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Four threads with 10000 steps each must give exactly 40000. A plain increment could
            // lose updates when two threads read the same old value.
            for (int i = 0; i < 10000; ++i)
                InterlockedIncrement(&counter);
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 40000);
}

} // namespace
