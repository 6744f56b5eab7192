/*
 * Routes one view's messages, commands, drawing and timers to its states. Messages and commands
 * run under the document's mutex and stop at the first taker. SetActiveState switches the active
 * state and drops the timers, which can start only after a message has supplied the window handle.
 * The functions at the end recognise key combinations from a virtual-key code and the state of
 * Ctrl and Shift.
 */
#include "states/StateManager.h"

#include "document/MindMapDoc.h"
#include "states/State.h"

#include <afxwin.h>

#include <vector>

CStateManager::~CStateManager()
{
    m_timers.clear();
}

void CStateManager::AddHook(CMsgHook* pHook)
{
    if (!pHook)
        return;
    // Adding a hook again moves it to the front; without the removal it would be listed, and
    // asked, twice.
    m_hooks.remove(pHook);
    m_hooks.push_front(pHook);
    pHook->SetMsgHookManager(this);
}

bool CStateManager::Lock()
{
    auto* pDocument = dynamic_cast<CMindMapDoc*>(m_pDocument);
    if (!pDocument || !pDocument->GetMutex())
        return false;
    // A Windows mutex may be taken again by the thread that owns it, so a handler that routes a
    // command from within a message does not block itself. Each successful Lock needs its own
    // Unlock.
    return WaitForSingleObject(pDocument->GetMutex(), INFINITE) == WAIT_OBJECT_0;
}

void CStateManager::Unlock()
{
    if (auto* pDocument = dynamic_cast<CMindMapDoc*>(m_pDocument))
        ReleaseMutex(pDocument->GetMutex());
}

BOOL CStateManager::ProcessWindowMessageEx(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                           LRESULT& lResult, DWORD dwMsgMapID)
{
    if (!m_pDocument || !Lock())
        return FALSE;
    // StartTimer and SetActiveState depend on this handle, and it is set nowhere else.
    m_hWnd = hWnd;
    // Running the manager's own handlers first means m_lastClick is up to date when a state sees
    // the click.
    BOOL bHandled = CMsgHook::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID);
    if (!bHandled && m_pActiveState)
        bHandled =
            m_pActiveState->ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID);
    if (!bHandled) {
        // A handler may add or remove states: walk a copy.
        const std::vector<CMsgHook*> hooks(m_hooks.begin(), m_hooks.end());
        for (CMsgHook* pHook : hooks) {
            // The active state has already declined the message above.
            if (pHook == m_pActiveState)
                continue;
            if (pHook->ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID)) {
                bHandled = TRUE;
                break;
            }
        }
    }
    Unlock();
    return bHandled ? TRUE : FALSE;
}

int CStateManager::LButtonDown(UINT, CPoint& point)
{
    m_lastClick = point;
    return 0;
}

int CStateManager::RButtonDown(UINT, CPoint& point)
{
    m_lastClick = point;
    return 0;
}

bool CStateManager::SetActiveState(CState* pState)
{
    // The old state is told only when a different state replaces it. Passing null, or the state
    // that is already active, calls no Activate.
    if (m_pActiveState && pState && pState != m_pActiveState)
        m_pActiveState->Activate(false);
    if (m_hWnd) {
        for (const auto& entry : m_timers)
            KillTimer(m_hWnd, entry.first);
        m_timers.clear();
    }
    m_pActiveState = pState;
    return true;
}

void CStateManager::BroadcastScrolled(int dx, int dy)
{
    for (CMsgHook* pHook : std::vector<CMsgHook*>(m_hooks.begin(), m_hooks.end()))
        if (auto* pState = dynamic_cast<CState*>(pHook))
            pState->OnScrolled(dx, dy);
}

void CStateManager::BroadcastRefresh()
{
    for (CMsgHook* pHook : std::vector<CMsgHook*>(m_hooks.begin(), m_hooks.end()))
        if (auto* pState = dynamic_cast<CState*>(pHook))
            pState->OnRefresh();
}

void CStateManager::DrawStates(CDrawingEngine* pEngine)
{
    if (m_pActiveState) {
        m_pActiveState->Draw(pEngine);
        return;
    }
    // This loop walks the list itself, not a copy, so neither WantsActivation nor Draw may remove
    // hooks.
    for (CMsgHook* pHook : m_hooks)
        if (auto* pState = dynamic_cast<CState*>(pHook); pState && pState->WantsActivation())
            pState->Draw(pEngine);
}

bool CStateManager::StartTimer(UINT nID, CState* pState, UINT nElapse)
{
    if (!m_hWnd)
        return false;
    // The old timer is forgotten before the new one is made, so that if SetTimer fails,
    // IsTimerRunning does not go on reporting the id.
    if (m_timers.erase(nID))
        KillTimer(m_hWnd, nID);
    if (!SetTimer(m_hWnd, nID, nElapse, &CStateManager::TimerProc))
        return false;
    m_timers[nID] = pState;
    return true;
}

bool CStateManager::StopTimer(UINT nID)
{
    if (!m_timers.erase(nID))
        return false;
    if (m_hWnd)
        KillTimer(m_hWnd, nID);
    return true;
}

void CALLBACK CStateManager::TimerProc(HWND hWnd, UINT, UINT_PTR nID, DWORD)
{
    // FromHandlePermanent makes no temporary object for an unknown window. The cast succeeds only
    // if the window's object is itself also a CStateManager; otherwise the tick is ignored.
    if (auto* pManager = dynamic_cast<CStateManager*>(CWnd::FromHandlePermanent(hWnd)))
        pManager->OnTimer(static_cast<UINT>(nID));
}

void CStateManager::OnTimer(UINT nID)
{
    auto it = m_timers.find(nID);
    if (it == m_timers.end())
        return;
    CState* pState = it->second;
    if (m_hWnd)
        KillTimer(m_hWnd, nID);
    // A Windows timer repeats until it is killed, so killing it above makes it one-shot. The entry
    // goes before the state is called, which lets OnStateTimer start the same id again; pState was
    // copied out because erasing invalidates the iterator.
    m_timers.erase(it);
    if (pState)
        pState->OnStateTimer(nID);
}

BOOL CStateManager::RouteCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (!m_pDocument || !Lock())
        return FALSE;
    BOOL bHandled = m_pActiveState && m_pActiveState->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    if (!bHandled) {
        // The copy lets a command handler add or remove states without upsetting the walk.
        for (CMsgHook* pHook : std::vector<CMsgHook*>(m_hooks.begin(), m_hooks.end())) {
            auto* pState = dynamic_cast<CState*>(pHook);
            if (pState && pState != m_pActiveState
                && pState->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) {
                bHandled = TRUE;
                break;
            }
        }
    }
    Unlock();
    return bHandled;
}

BOOL CStateManager::RoutePreTranslateMessage(MSG* pMsg)
{
    if (m_pActiveState && m_pActiveState->PreTranslateMessage(pMsg))
        return TRUE;
    for (CMsgHook* pHook : std::vector<CMsgHook*>(m_hooks.begin(), m_hooks.end())) {
        auto* pState = dynamic_cast<CState*>(pHook);
        if (pState && pState != m_pActiveState && pState->PreTranslateMessage(pMsg))
            return TRUE;
    }
    return FALSE;
}

namespace {

bool Down(int nVirtKey)
{
    // The high bit says the key is down; the low bit is only the toggle state.
    return (GetKeyState(nVirtKey) & 0x8000) != 0;
}

bool Ctrl()
{
    return Down(VK_CONTROL);
}

bool Shift()
{
    return Down(VK_SHIFT);
}

} // namespace

bool IsCopyKey(UINT nChar)
{
    // Ctrl+C or Ctrl+Insert; letter keys have the code of their capital letter.
    return (nChar == 0x43 || nChar == VK_INSERT) && Ctrl() && !Shift();
}

bool IsCutKey(UINT nChar)
{
    // Ctrl+X or Shift+Delete.
    return (nChar == 0x58 && Ctrl() && !Shift()) || (nChar == VK_DELETE && Shift() && !Ctrl());
}

bool IsPasteKey(UINT nChar)
{
    // Ctrl+V or Shift+Insert.
    return (nChar == 0x56 && Ctrl() && !Shift()) || (nChar == VK_INSERT && Shift() && !Ctrl());
}

bool IsUndoKey(UINT nChar)
{
    return nChar == 0x5A && Ctrl() && !Shift();
}

bool IsRedoKey(UINT nChar)
{
    // Ctrl+Y or Ctrl+Shift+Z. IsUndoKey demands that Shift is up, so one press never counts as
    // both.
    return (nChar == 0x59 && Ctrl() && !Shift()) || (nChar == 0x5A && Ctrl() && Shift());
}

bool IsShiftEnterKey(UINT nChar)
{
    // Ctrl is not tested, so Ctrl+Shift+Enter counts too, while IsEnterKey refuses both modifiers.
    return nChar == VK_RETURN && Shift();
}

bool IsEnterKey(UINT nChar)
{
    return nChar == VK_RETURN && !Ctrl() && !Shift();
}

bool IsInsertKey(UINT nChar)
{
    return nChar == VK_INSERT && !Ctrl() && !Shift();
}

bool IsEditKey(UINT nChar)
{
    return nChar == VK_F2 && !Ctrl() && !Shift();
}
