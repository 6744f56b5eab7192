/*
 * Wraps the Win32 synchronisation objects in classes and adds two helpers that remember what they
 * have locked. The semaphore, mutex and event constructors create a kernel handle in m_hObject,
 * and the base class waits on it and closes it. The critical section has no such handle, so it
 * brings its own Lock and Unlock. CSingleLock and CMultiLock note each successful wait, and their
 * destructors release what is still noted as held.
 */
#include <afxmt.h>

#include <chrono>
#include <memory>
#include <thread>

IMPLEMENT_DYNAMIC(CSyncObject, CObject)
IMPLEMENT_DYNAMIC(CSemaphore, CSyncObject)
IMPLEMENT_DYNAMIC(CMutex, CSyncObject)
IMPLEMENT_DYNAMIC(CEvent, CSyncObject)
IMPLEMENT_DYNAMIC(CCriticalSection, CSyncObject)

CSyncObject::CSyncObject(LPCTSTR)
    : m_hObject(NULL)
{}

CSyncObject::~CSyncObject()
{
    if (m_hObject)
        CloseHandle(m_hObject);
}

BOOL CSyncObject::Lock(DWORD dwTimeout)
{
    if (!m_hObject)
        return FALSE;
    const DWORD result = WaitForSingleObject(m_hObject, dwTimeout);
    // WAIT_ABANDONED means the thread that owned the mutex ended without releasing it. The wait
    // has still made the caller the owner, so it must count as success or the caller would not
    // release the mutex.
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

BOOL CSyncObject::Unlock(LONG, LPLONG)
{
    return TRUE;
}

CSemaphore::CSemaphore(LONG lInitialCount, LONG lMaxCount, LPCTSTR pstrName,
                       LPSECURITY_ATTRIBUTES lpsaAttributes)
    : CSyncObject(pstrName)
{
    m_hObject = CreateSemaphore(lpsaAttributes, lInitialCount, lMaxCount, pstrName);
}

BOOL CSemaphore::Unlock()
{
    return Unlock(1, NULL);
}

BOOL CSemaphore::Unlock(LONG lCount, LPLONG lprevCount)
{
    return ReleaseSemaphore(m_hObject, lCount, lprevCount);
}

CMutex::CMutex(BOOL bInitiallyOwn, LPCTSTR lpszName, LPSECURITY_ATTRIBUTES lpsaAttribute)
    : CSyncObject(lpszName)
{
    m_hObject = CreateMutex(lpsaAttribute, bInitiallyOwn, lpszName);
}

BOOL CMutex::Unlock()
{
    return ReleaseMutex(m_hObject);
}

CEvent::CEvent(BOOL bInitiallyOwn, BOOL bManualReset, LPCTSTR lpszName,
               LPSECURITY_ATTRIBUTES lpsaAttribute)
    : CSyncObject(lpszName)
{
    // CreateEvent takes the reset mode before the initial state, the reverse of this constructor's
    // order. For an event, bInitiallyOwn means that it starts signalled.
    m_hObject = CreateEvent(lpsaAttribute, bManualReset, bInitiallyOwn, lpszName);
}

BOOL CEvent::SetEvent()
{
    return ::SetEvent(m_hObject);
}

BOOL CEvent::PulseEvent()
{
    return ::PulseEvent(m_hObject);
}

BOOL CEvent::ResetEvent()
{
    return ::ResetEvent(m_hObject);
}

BOOL CEvent::Unlock()
{
    // An event has no owner to give it up, so its state stays as it is. The TRUE lets CSingleLock
    // and CMultiLock clear their held marks.
    return TRUE;
}

CCriticalSection::CCriticalSection()
    : CSyncObject(NULL)
{
    InitializeCriticalSection(&m_sect);
}

CCriticalSection::~CCriticalSection()
{
    DeleteCriticalSection(&m_sect);
}

BOOL CCriticalSection::Lock()
{
    EnterCriticalSection(&m_sect);
    return TRUE;
}

BOOL CCriticalSection::Lock(DWORD dwTimeout)
{
    if (dwTimeout == INFINITE)
        return Lock();
    // A critical section has no timed wait: try until the time is up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(dwTimeout);
    // The attempt comes before the clock is read, so a timeout of 0 still gets one try.
    while (!TryEnterCriticalSection(&m_sect)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return FALSE;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return TRUE;
}

BOOL CCriticalSection::Unlock()
{
    LeaveCriticalSection(&m_sect);
    return TRUE;
}

CSingleLock::CSingleLock(CSyncObject* pObject, BOOL bInitialLock)
    : m_pObject(pObject)
    , m_hObject(pObject ? pObject->m_hObject : NULL)
    , m_bAcquired(FALSE)
{
    if (bInitialLock)
        Lock();
}

CSingleLock::~CSingleLock()
{
    Unlock();
}

BOOL CSingleLock::Lock(DWORD dwTimeOut)
{
    if (!m_pObject)
        return FALSE;
    // A second Lock while the object is held does not wait again, so one Unlock balances any
    // number of Lock calls made through this helper.
    if (!m_bAcquired)
        m_bAcquired = m_pObject->Lock(dwTimeOut);
    return m_bAcquired;
}

BOOL CSingleLock::Unlock()
{
    // A failed release keeps m_bAcquired set and returns FALSE, so the call can be repeated. With
    // nothing held the answer is TRUE.
    if (m_pObject && m_bAcquired)
        m_bAcquired = !m_pObject->Unlock();
    return !m_bAcquired;
}

BOOL CSingleLock::Unlock(LONG lCount, LPLONG lPrevCount)
{
    if (m_pObject && m_bAcquired)
        m_bAcquired = !m_pObject->Unlock(lCount, lPrevCount);
    return !m_bAcquired;
}

CMultiLock::CMultiLock(CSyncObject* ppObjects[], DWORD dwCount, BOOL bInitialLock)
    : m_ppObjectArray(ppObjects)
    , m_pHandleArray(new HANDLE[dwCount ? dwCount : 1])
    , m_bLockedArray(new BOOL[dwCount ? dwCount : 1])
    , m_dwCount(ppObjects ? dwCount : 0)
{
    for (DWORD i = 0; i < m_dwCount; ++i) {
        // A null entry and a critical section both leave NULL here, which makes Lock refuse the
        // whole set.
        m_pHandleArray[i] = ppObjects[i] ? ppObjects[i]->m_hObject : NULL;
        m_bLockedArray[i] = FALSE;
    }
    if (bInitialLock)
        Lock();
}

CMultiLock::~CMultiLock()
{
    // Unlock reads m_bLockedArray, so it has to run before the arrays are deleted.
    Unlock();
    delete[] m_pHandleArray;
    delete[] m_bLockedArray;
}

DWORD CMultiLock::Lock(DWORD dwTimeOut, BOOL bWaitForAll, DWORD)
{
    for (DWORD i = 0; i < m_dwCount; ++i) {
        if (!m_pHandleArray[i]) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
    }
    const DWORD result = WaitForMultipleObjects(m_dwCount, m_pHandleArray, bWaitForAll, dwTimeOut);
    // m_dwCount stands for "nothing acquired". With three objects, WAIT_ABANDONED_0 + 1 gives
    // index 1, while WAIT_TIMEOUT fits neither range and leaves 3.
    DWORD index = m_dwCount;
    if (result < WAIT_OBJECT_0 + m_dwCount)
        index = result - WAIT_OBJECT_0;
    else if (result >= WAIT_ABANDONED_0 && result < WAIT_ABANDONED_0 + m_dwCount)
        index = result - WAIT_ABANDONED_0;
    if (index < m_dwCount) {
        // A successful wait for all has acquired each object, whatever index it reports. Otherwise
        // just the object at index was taken.
        if (bWaitForAll) {
            for (DWORD i = 0; i < m_dwCount; ++i)
                m_bLockedArray[i] = TRUE;
        } else {
            m_bLockedArray[index] = TRUE;
        }
    }
    return result;
}

BOOL CMultiLock::Unlock()
{
    for (DWORD i = 0; i < m_dwCount; ++i)
        if (m_bLockedArray[i])
            m_bLockedArray[i] = !m_ppObjectArray[i]->Unlock();
    return TRUE;
}

BOOL CMultiLock::Unlock(LONG lCount, LPLONG lPrevCount)
{
    BOOL result = TRUE;
    for (DWORD i = 0; i < m_dwCount; ++i) {
        if (m_bLockedArray[i]) {
            m_bLockedArray[i] = !m_ppObjectArray[i]->Unlock(lCount, lPrevCount);
            // One failure makes the result FALSE, but the loop goes on so that the remaining
            // objects are still released.
            result = result && !m_bLockedArray[i];
        }
    }
    return result;
}

BOOL CMultiLock::IsLocked(DWORD dwItem)
{
    return dwItem < m_dwCount && m_bLockedArray[dwItem];
}
