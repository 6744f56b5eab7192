#pragma once

#pragma GCC visibility push(default)

// Threads: workers running a function, and user-interface threads running a message loop.

#include "afx.h"
#include "afxwnd.h"

typedef UINT(AFX_CDECL* AFX_THREADPROC)(LPVOID);

class CWinThread : public CCmdTarget
{
    DECLARE_DYNAMIC(CWinThread)

public:
    CWinThread();
    CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
    ~CWinThread() override;

    /// Starts the thread; FALSE (m_hThread null) when it cannot be started.
    BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0,
                      LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);
    operator HANDLE() const { return m_hThread; }

    int GetThreadPriority();
    BOOL SetThreadPriority(int nPriority);
    DWORD SuspendThread();
    DWORD ResumeThread();

    virtual BOOL InitInstance();
    /// The exit code: the WM_QUIT code once the loop has ended.
    virtual int ExitInstance();
    /// The message loop: idle processing while the queue is empty, then PumpMessage, until
    /// WM_QUIT; returns ExitInstance().
    virtual int Run();
    /// Offers pMsg to thread-message handlers, then the windows from its target up to the main
    /// window, then the main window. TRUE when one took it (it is not dispatched).
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    /// Message filter of modal loops (dialog boxes, menus): TRUE when pre-translation took it.
    virtual BOOL ProcessMessageFilter(int code, LPMSG lpMsg);
    /// Idle work, called with 0, 1, 2 … while the queue stays empty; TRUE asks for more calls.
    virtual BOOL OnIdle(LONG lCount);
    /// FALSE for messages that must not restart idle processing (a mouse move to the same
    /// place, WM_PAINT).
    virtual BOOL IsIdleMessage(MSG* pMsg);
    /// Takes one message and dispatches it unless pre-translated; FALSE on WM_QUIT.
    virtual BOOL PumpMessage();
    virtual CWnd* GetMainWnd();
    /// Runs the thread-message map entry for pMsg (a message without a window).
    BOOL DispatchThreadMessageEx(MSG* pMsg);
    /// Deletes this object if m_bAutoDelete is set; called when the thread ends.
    virtual void Delete();

    HANDLE m_hThread; // closed by the destructor
    DWORD m_nThreadID;
    BOOL m_bAutoDelete; // the object deletes itself when its thread ends (the default)
    CWnd* m_pMainWnd;
    CWnd* m_pActiveWnd;
    AFX_THREADPROC m_pfnThreadProc;
    LPVOID m_pThreadParams;
    MSG m_msgCur{};

    DECLARE_MESSAGE_MAP()
};

/// A worker thread running pfnThreadProc(pParam). The returned object deletes itself when the
/// thread ends unless m_bAutoDelete is cleared (start it CREATE_SUSPENDED to do so safely);
/// null on failure.
CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam,
                                  int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                                  DWORD dwCreateFlags = 0,
                                  LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);
/// A user-interface thread: a new pThreadClass object (a CWinThread with DECLARE_DYNCREATE)
/// runs InitInstance, then its message loop, then ExitInstance. Null when the class cannot be
/// created or the thread cannot start.
CWinThread* AFXAPI AfxBeginThread(CRuntimeClass* pThreadClass,
                                  int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                                  DWORD dwCreateFlags = 0,
                                  LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);
/// Ends the calling thread with nExitCode, deleting its CWinThread when bDelete is set.
[[noreturn]] void AFXAPI AfxEndThread(UINT nExitCode, BOOL bDelete = TRUE);
/// The calling thread's CWinThread; the application object for a thread not started through
/// one (null without an application).
CWinThread* AFXAPI AfxGetThread();

#pragma GCC visibility pop
