/*
 * Lets a later start of the program find the one already running and pass its command line on. The
 * first instance stores its main window's handle in named shared memory through PublishMainWindow;
 * a later one reads it in HandOverToFirstInstance, brings that window forward and sends the text
 * with WM_COPYDATA. LockInstance makes starts take turns, and both functions release it when they
 * finish. ReadCopyDataText and SplitHandOverText take such a message apart again.
 */
#include "app/InstanceChecker.h"

#include "app/MainFrame.h"

#include <memoryapi.h>

// The instance mutex is shared by every process that uses the same name, which is what makes
// starts wait for each other.
CInstanceChecker::CInstanceChecker(LPCTSTR name)
    : m_lockMutex(FALSE, nullptr)
    , m_instanceMutex(FALSE, name)
    , m_strName(name)
{}

CInstanceChecker::~CInstanceChecker()
{
    UnlockInstance();
}

// Blocks until another start has released the mutex. A second call while the lock is held does
// nothing.
void CInstanceChecker::LockInstance()
{
    if (m_pInstanceLock)
        return;
    m_pInstanceLock = new CSingleLock(&m_instanceMutex, TRUE);
}

void CInstanceChecker::UnlockInstance()
{
    if (!m_pInstanceLock)
        return;
    m_pInstanceLock->Unlock();
    delete m_pInstanceLock;
    m_pInstanceLock = nullptr;
}

CString CInstanceChecker::GetSharedMemoryName()
{
    return "CInstanceChecker_MMF_" + m_strName;
}

HWND CInstanceChecker::GetPublishedWindow()
{
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->m_pMainWnd ? pApp->m_pMainWnd->GetSafeHwnd() : nullptr;
}

// A published handle may outlive its window, so a dead one is replaced by a search for the frame's
// window class. The result can still be null.
HWND CInstanceChecker::LocatePublishedWindow(HWND hPublished)
{
    if (IsWindow(hPublished))
        return hPublished;
    return FindWindow(NODARA_MAIN_FRAME_CLASS, nullptr);
}

BOOL CInstanceChecker::IsOtherInstanceRunning()
{
    // The existence of the mapping is the whole answer. The handle must be closed again, or this
    // process would itself keep the name alive.
    const HANDLE hMapping = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, GetSharedMemoryName());
    if (!hMapping)
        return FALSE;
    CloseHandle(hMapping);
    return TRUE;
}

BOOL CInstanceChecker::PublishMainWindow()
{
    // Every way out releases the lock: a start waiting behind it must not wait forever.
    BOOL published = FALSE;
    if (!m_hMapping && !IsOtherInstanceRunning()) {
        // The handle stays open in m_hMapping on purpose: Windows drops the name with its last
        // handle or view, and later starts would then find no instance.
        m_hMapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                       sizeof(DWORD), GetSharedMemoryName());
        if (m_hMapping) {
            if (auto* pView = static_cast<DWORD*>(
                    MapViewOfFile(m_hMapping, FILE_MAP_WRITE, 0, 0, sizeof(DWORD)))) {
                // A DWORD is enough even in a 64-bit process, because window handles have only 32
                // significant bits.
                CSingleLock lock(&m_lockMutex, TRUE);
                *pView = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(GetPublishedWindow()));
                UnmapViewOfFile(pView);
                published = TRUE;
            }
        }
    }
    UnlockInstance();
    return published;
}

HWND CInstanceChecker::HandOverToFirstInstance(LPCTSTR commandLine, DWORD data)
{
    const HANDLE hMapping = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, GetSharedMemoryName());
    if (!hMapping)
        return nullptr;
    HWND hWnd = nullptr;
    if (auto* pView =
            static_cast<DWORD*>(MapViewOfFile(hMapping, FILE_MAP_READ, 0, 0, sizeof(DWORD)))) {
        {
            CSingleLock lock(&m_lockMutex, TRUE);
            hWnd = reinterpret_cast<HWND>(static_cast<UINT_PTR>(*pView));
        }
        UnmapViewOfFile(pView);
    }
    if (hWnd)
        hWnd = LocatePublishedWindow(hWnd);
    if (hWnd) {
        // If the frame has a dialog open, that popup is brought to the front rather than the frame
        // behind it.
        HWND hPopup = GetLastActivePopup(hWnd);
        if (IsIconic(hWnd))
            ShowWindow(hWnd, SW_RESTORE);
        SetForegroundWindow(hPopup ? hPopup : hWnd);
        if (commandLine) {
            CString text(commandLine);
            COPYDATASTRUCT cds;
            cds.dwData = data;
            // The count includes the terminating null.
            cds.cbData = static_cast<DWORD>(text.GetLength() + 1);
            // SendMessage returns only after the receiver has handled the message, so this buffer
            // must stay valid until then.
            cds.lpData = text.GetBuffer();
            CWinApp* pApp = AfxGetApp();
            const HWND hFrom = pApp && pApp->m_pMainWnd ? pApp->m_pMainWnd->GetSafeHwnd() : nullptr;
            // A file the window did not take counts as no window reached, so the caller can
            // open it itself rather than drop it.
            const LRESULT taken = SendMessage(hWnd, WM_COPYDATA, reinterpret_cast<WPARAM>(hFrom),
                                              reinterpret_cast<LPARAM>(&cds));
            // With an empty text there is nothing to lose, so a refusal still counts as having
            // reached the window.
            if (!taken && !text.IsEmpty())
                hWnd = nullptr;
            text.ReleaseBuffer();
        }
    }
    CloseHandle(hMapping);
    UnlockInstance();
    return hWnd;
}

CString ReadCopyDataText(const COPYDATASTRUCT* pData)
{
    if (!pData || !pData->lpData || pData->cbData == 0)
        return CString();
    const char* text = static_cast<const char*>(pData->lpData);
    // The count limits the scan, so a block without a terminating null is not read past its end.
    DWORD length = 0;
    while (length < pData->cbData && text[length] != '\0')
        ++length;
    return CString(text, static_cast<int>(length));
}

void SplitHandOverText(const CString& text, CString& path, CString& objectId)
{
    // Splits at the first tab: "a.ndp", a tab and "42" give the path "a.ndp" and the id "42".
    // Further tabs stay in the id.
    const int tab = text.Find('\t');
    path = tab < 0 ? text : text.Left(tab);
    objectId = tab < 0 ? CString() : text.Mid(tab + 1);
}
