#include "SubclassWnd.h"

IMPLEMENT_DYNAMIC(CSubclassWnd, CObject)

BOOL CSubclassWnd::SetSubclassedWindow(CWnd* pWnd)
{
    if (pWnd) {
        if (m_hWndHooked)
            CSubclassWndMap::Instance().Unlink(this); // one window at a time
        m_pWndHooked = pWnd;
        m_hWndHooked = pWnd->GetSafeHwnd();
        CSubclassWndMap::Instance().Insert(m_hWndHooked, this);
    } else if (m_hWndHooked) {
        CSubclassWndMap::Instance().Unlink(this);
        m_pWndHooked = nullptr;
        m_hWndHooked = nullptr;
        m_pOldWndProc = nullptr;
        m_pNext = nullptr;
    }
    return TRUE;
}

LRESULT CSubclassWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (m_pNext)
        return m_pNext->WindowProc(msg, wParam, lParam);
    if (m_pOldWndProc && m_hWndHooked)
        return CallWindowProcA(m_pOldWndProc, m_hWndHooked, msg, wParam, lParam);
    return 0;
}

LRESULT CSubclassWnd::PassCurrentMessage()
{
    const MSG& current = AfxGetThreadState()->m_lastSentMsg;
    return CSubclassWnd::WindowProc(current.message, current.wParam, current.lParam);
}

CSubclassWndMap::CSubclassWndMap()
    : CMapPtrToPtr(10)
{}

CSubclassWndMap& CSubclassWndMap::Instance()
{
    static CSubclassWndMap s_map;
    return s_map;
}

CSubclassWnd* CSubclassWndMap::FindFirst(HWND hWnd)
{
    void* first = nullptr;
    return Lookup(hWnd, first) ? static_cast<CSubclassWnd*>(first) : nullptr;
}

void CSubclassWndMap::Insert(HWND hWnd, CSubclassWnd* pObject)
{
    CSubclassWnd* next = FindFirst(hWnd);
    pObject->m_pNext = next;
    SetAt(hWnd, pObject);
    if (next) {
        pObject->m_pOldWndProc = next->m_pOldWndProc;
    } else {
        pObject->m_pOldWndProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassWndProc)));
    }
}

void CSubclassWndMap::Unlink(CSubclassWnd* pObject)
{
    if (!pObject || !pObject->m_hWndHooked)
        return;
    const HWND hWnd = pObject->m_hWndHooked;
    CSubclassWnd* first = FindFirst(hWnd);
    if (!first)
        return;
    if (first == pObject) {
        if (pObject->m_pNext) {
            SetAt(hWnd, pObject->m_pNext);
        } else {
            RemoveKey(hWnd);
            SetWindowLongPtrA(hWnd, GWLP_WNDPROC,
                              reinterpret_cast<LONG_PTR>(pObject->m_pOldWndProc));
        }
        return;
    }
    for (CSubclassWnd* previous = first; previous->m_pNext; previous = previous->m_pNext)
        if (previous->m_pNext == pObject) {
            previous->m_pNext = pObject->m_pNext;
            return;
        }
}

void CSubclassWndMap::UnlinkAll(HWND hWnd)
{
    while (CSubclassWnd* first = FindFirst(hWnd)) {
        if (first->m_hWndHooked != hWnd) {
            RemoveKey(hWnd); // never loop on an entry that no longer leads anywhere
            break;
        }
        first->SetSubclassedWindow(nullptr);
    }
}

LRESULT CALLBACK SubclassWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    AFX_THREAD_STATE* state = AfxGetThreadState();
    const MSG saved = state->m_lastSentMsg;
    state->m_lastSentMsg.hwnd = hWnd;
    state->m_lastSentMsg.message = msg;
    state->m_lastSentMsg.wParam = wParam;
    state->m_lastSentMsg.lParam = lParam;

    LRESULT result = 0;
    CSubclassWnd* first = CSubclassWndMap::Instance().FindFirst(hWnd);
    if (!first) {
        result = DefWindowProcA(hWnd, msg, wParam, lParam);
    } else if (msg == WM_NCDESTROY) {
        const WNDPROC replaced = first->m_pOldWndProc;
        CSubclassWndMap::Instance().UnlinkAll(hWnd);
        result = replaced ? CallWindowProcA(replaced, hWnd, msg, wParam, lParam) : 0;
    } else {
        result = first->WindowProc(msg, wParam, lParam);
    }
    state->m_lastSentMsg = saved;
    return result;
}
