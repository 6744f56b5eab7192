/*
 * Holds the framework's per-thread and module state, registers window classes and carries window
 * messages to CWnd objects. To tie a new window to its object, AfxHookWindowCreate stores the CWnd
 * and sets a hook, CbtFilterHook hands it the handle while the window is being created, and
 * AfxUnhookWindowCreate removes the hook and tells whether that happened. Messages enter at
 * AfxWndProc, which finds the CWnd, and go on through AfxCallWndProc, which stops exceptions from
 * leaving the window procedure.
 */
#include "afxthread.h"
#include "afxwinapp.h"
#include "afxwnd.h"
#include "internal/WndAccess.h"

#include <windows.h>

#include <platform/Failure.h>

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace {

// Each thread has its own copy, so the pending window, the hook and the last message need no lock.
thread_local _AFX_THREAD_STATE t_threadState;
thread_local int t_nCreateHooks = 0; // nesting of AfxHookWindowCreate

AFX_MODULE_STATE& ModuleState()
{
    // Built on the first call, so it can be used even while other static objects are still being
    // constructed.
    static AFX_MODULE_STATE state;
    return state;
}

LRESULT CALLBACK CbtFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    // Without a pending CWnd, or for any other hook event, the call is just passed along the
    // chain.
    if (code != HCBT_CREATEWND || !pState->m_pWndInit)
        return CallNextHookEx(pState->m_hHookOldCbtFilter, code, wParam, lParam);

    CWnd* pWndInit = pState->m_pWndInit;
    pState->m_pWndInit = nullptr; // windows created from inside this one's messages are not it
    auto hWnd = reinterpret_cast<HWND>(wParam);
    // The hook runs before CreateWindow returns, so the object is given its handle before
    // WM_CREATE is sent.
    platform::internal::WndAccess::AttachCreated(pWndInit, hWnd);
    return CallNextHookEx(pState->m_hHookOldCbtFilter, code, wParam, lParam);
}

} // namespace

_AFX_THREAD_STATE* AFXAPI AfxGetThreadState()
{
    return &t_threadState;
}

AFX_MODULE_STATE* AFXAPI AfxGetModuleState()
{
    AFX_MODULE_STATE& state = ModuleState();
    // Both handles are refreshed on every call, so a value written straight into these fields
    // lasts only until the next call.
    state.m_hCurrentInstanceHandle = AfxGetInstanceHandle();
    state.m_hCurrentResourceHandle = AfxGetResourceHandle();
    return &state;
}

AFX_MODULE_STATE* AFXAPI AfxGetStaticModuleState()
{
    return AfxGetModuleState();
}

AFX_MODULE_STATE* AFXAPI AfxGetAppModuleState()
{
    return AfxGetModuleState();
}

CWnd* AFXAPI AfxGetMainWnd()
{
    CWinThread* pThread = AfxGetThread();
    return pThread ? pThread->GetMainWnd() : nullptr;
}

void AFXAPI AfxPostQuitMessage(int nExitCode)
{
    ::PostQuitMessage(nExitCode);
}

LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground,
                                   HICON hIcon)
{
    static std::mutex mutex;
    static std::set<std::string>* names = new std::set<std::string>; // lives as long as classes
    const HINSTANCE hInst = AfxGetInstanceHandle();
    char name[128];
    // The name is built from the arguments, so equal arguments lead to the same class. Style 3
    // with no cursor, brush or icon gives "Afx:", the instance, then ":3".
    if (hCursor || hbrBackground || hIcon)
        std::snprintf(name, sizeof name, "Afx:%p:%x:%p:%p:%p", static_cast<void*>(hInst),
                      nClassStyle, static_cast<void*>(hCursor), static_cast<void*>(hbrBackground),
                      static_cast<void*>(hIcon));
    else
        std::snprintf(name, sizeof name, "Afx:%p:%x", static_cast<void*>(hInst), nClassStyle);

    std::lock_guard lock(mutex);
    // Set nodes do not move, so this pointer stays valid as more names are inserted. The lock is
    // held until return, which makes the lookup and the registration one step for callers on other
    // threads.
    const char* stored = names->insert(name).first->c_str();
    WNDCLASS wc{};
    if (::GetClassInfo(hInst, stored, &wc))
        return stored;
    wc.style = nClassStyle;
    // The class starts with the default procedure, so registering it does not by itself route
    // messages to AfxWndProc.
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = hInst;
    wc.hIcon = hIcon;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.lpszClassName = stored;
    return ::RegisterClass(&wc) ? stored : nullptr;
}

BOOL AFXAPI AfxRegisterClass(WNDCLASS* lpWndClass)
{
    if (!lpWndClass || !lpWndClass->lpszClassName)
        return FALSE;
    WNDCLASS existing{};
    // A name that is already registered counts as success, and the existing class keeps its own
    // settings.
    if (::GetClassInfo(lpWndClass->hInstance, lpWndClass->lpszClassName, &existing))
        return TRUE;
    return ::RegisterClass(lpWndClass) != 0;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // Answered before the lookup, so the reply does not depend on a CWnd being attached to the
    // window.
    if (nMsg == WM_QUERYAFXWNDPROC)
        return 1;
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!pWnd || pWnd->m_hWnd != hWnd)
        return ::DefWindowProc(hWnd, nMsg, wParam, lParam);
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

WNDPROC AFXAPI AfxGetAfxWndProc()
{
    return &AfxWndProc;
}

LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    const MSG oldState = pState->m_lastSentMsg; // handlers may send messages of their own
    pState->m_lastSentMsg.hwnd = hWnd;
    pState->m_lastSentMsg.message = nMsg;
    pState->m_lastSentMsg.wParam = wParam;
    pState->m_lastSentMsg.lParam = lParam;

    LRESULT lResult = 0;
    try {
        lResult = platform::internal::WndAccess::WindowProc(pWnd, nMsg, wParam, lParam);
    } catch (CException* e) {
        // An exception must not cross the window procedure: the user hears of it unless it
        // is a CUserException (already told), and the message counts as failed.
        if (!e->IsKindOf(RUNTIME_CLASS(CUserException)))
            e->ReportError();
        // MFC exceptions caught by pointer are freed through Delete, and only after the last use
        // of e.
        e->Delete();
        // For WM_CREATE, -1 makes Windows abandon the creation, whereas 0 would let it continue.
        lResult = nMsg == WM_CREATE ? -1 : 0;
        if (nMsg == WM_PAINT)
            ::ValidateRect(hWnd, nullptr); // else the failed paint comes back for ever
    } catch (...) {
        platform::ReportFailure("a window procedure");
        lResult = nMsg == WM_CREATE ? -1 : 0;
        if (nMsg == WM_PAINT)
            ::ValidateRect(hWnd, nullptr);
    }
    // If a WM_COMMAND handler sends WM_SETTEXT to a window served here, m_lastSentMsg reads
    // WM_COMMAND again once the inner call is done.
    pState->m_lastSentMsg = oldState;
    return lResult;
}

void AFXAPI AfxHookWindowCreate(CWnd* pWnd)
{
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    // Only the outermost call sets the hook, while nested calls just replace the pending window.
    // Each call needs its own AfxUnhookWindowCreate: after two calls, the first unhook takes the
    // count from 2 to 1 and leaves the hook in place.
    if (t_nCreateHooks++ == 0)
        pState->m_hHookOldCbtFilter =
            ::SetWindowsHookEx(WH_CBT, &CbtFilterHook, nullptr, ::GetCurrentThreadId());
    pState->m_pWndInit = pWnd;
}

BOOL AFXAPI AfxUnhookWindowCreate()
{
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    if (t_nCreateHooks > 0 && --t_nCreateHooks == 0 && pState->m_hHookOldCbtFilter) {
        ::UnhookWindowsHookEx(pState->m_hHookOldCbtFilter);
        pState->m_hHookOldCbtFilter = nullptr;
    }
    // A window still pending here was not picked up by the hook, so the answer is FALSE. Clearing
    // it keeps a later, unrelated window from being attached to this object.
    if (pState->m_pWndInit) {
        pState->m_pWndInit = nullptr;
        return FALSE;
    }
    return TRUE;
}
