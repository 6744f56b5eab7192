#pragma once

// Worker threads. The user-interface side (message loop, main window) comes with the windows.

#include "afx.h"

class CWnd;

typedef UINT(AFX_CDECL* AFX_THREADPROC)(LPVOID);

class CWinThread : public CObject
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
    virtual int ExitInstance();
    virtual int Run();
    /// Deletes this object if m_bAutoDelete is set; called when the thread ends.
    virtual void Delete();

    HANDLE m_hThread; // closed by the destructor
    DWORD m_nThreadID;
    BOOL m_bAutoDelete; // the object deletes itself when its thread ends (the default)
    CWnd* m_pMainWnd;
    CWnd* m_pActiveWnd;
    AFX_THREADPROC m_pfnThreadProc;
    LPVOID m_pThreadParams;
};

/// A worker thread running pfnThreadProc(pParam). The returned object deletes itself when the
/// thread ends unless m_bAutoDelete is cleared (start it CREATE_SUSPENDED to do so safely);
/// null on failure.
CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam,
                                  int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                                  DWORD dwCreateFlags = 0,
                                  LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);
/// The user-interface thread form; it comes with the message loop and is not defined yet.
CWinThread* AFXAPI AfxBeginThread(CRuntimeClass* pThreadClass,
                                  int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                                  DWORD dwCreateFlags = 0,
                                  LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);
/// Ends the calling thread with nExitCode, deleting its CWinThread when bDelete is set.
[[noreturn]] void AFXAPI AfxEndThread(UINT nExitCode, BOOL bDelete = TRUE);
/// The calling thread's CWinThread, or null for a thread not started through one.
CWinThread* AFXAPI AfxGetThread();
