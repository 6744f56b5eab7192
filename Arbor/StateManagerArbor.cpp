/*
 * Hands a window's input to interaction states. While m_pStaticState is set it is served first,
 * and for most input alone; otherwise the calls walk a copy of m_states, which is ordered by
 * pointer value and not by the order of AddState. Timers take a detour through the window:
 * SetStateTimer records the state under its id, OnStateTimer finds the manager from the window
 * handle, and TimerCallback runs the state once. Changing the static state on a live window drops
 * the pending timers, so a state must capture first and set its timer afterwards.
 */
#include "StateManagerArbor.h"

CStateManagerArbor::CStateManagerArbor(CWnd* pWnd)
    : m_pWnd(pWnd)
{}

CStateManagerArbor::~CStateManagerArbor()
{
    // Timers go before the states, because the timer map points to states that CleanUp deletes.
    if (m_pWnd && m_pWnd->GetSafeHwnd())
        for (const auto& [id, state] : m_stateTimers)
            ::KillTimer(m_pWnd->GetSafeHwnd(), id);
    m_stateTimers.clear();
    CleanUp();
}

void CStateManagerArbor::InitializeCWnd(CWnd* pWnd)
{
    m_pWnd = pWnd;
    // Null unless the window object is itself a CStateManagerArbor; this sets the manager of the
    // state part that this class inherits.
    CStateArbor::SetStateManager(dynamic_cast<CStateManagerArbor*>(pWnd));
}

void CStateManagerArbor::CleanUp()
{
    // The states move to a local set, so the members are already empty while the destructors run.
    // A state added under two names is in the set once and so is deleted once.
    const std::set<CStateArbor*> states = std::move(m_states);
    m_states.clear();
    m_namedStates.clear();
    m_validStates.clear();
    // A static state that was never added is not deleted here, so it stays set.
    if (m_pStaticState && states.count(m_pStaticState))
        m_pStaticState = nullptr;
    for (CStateArbor* state : states)
        delete state;
}

CStateArbor* CStateManagerArbor::LookupState(CString name)
{
    const auto found = m_namedStates.find(name);
    return found == m_namedStates.end() ? nullptr : found->second;
}

void CStateManagerArbor::AddState(CString name, CStateArbor* pState)
{
    // Reusing a name redirects the lookup only: the earlier state stays in m_states, still
    // receives input and is deleted by CleanUp.
    m_namedStates[name] = pState;
    m_states.insert(pState);
}

void CStateManagerArbor::UpdateStates()
{
    m_validStates.clear();
    for (CStateArbor* state : m_states)
        if (state->IsStateValid())
            m_validStates.insert(state);
}

CStateArbor* CStateManagerArbor::GetActiveState()
{
    if (m_pStaticState)
        return m_pStaticState;
    // A non-empty valid set is reused without asking the states again, so a change of validity
    // shows up only after UpdateStates; QueryState refreshes each time it has no static state.
    if (m_validStates.empty())
        UpdateStates();
    return m_validStates.empty() ? nullptr : *m_validStates.begin();
}

CStateArbor* CStateManagerArbor::QueryState()
{
    if (m_pStaticState)
        return m_pStaticState;
    UpdateStates();
    return m_validStates.empty() ? nullptr : *m_validStates.begin();
}

bool CStateManagerArbor::SetStaticState(CStateArbor* pState)
{
    if (m_pWnd && m_pWnd->GetSafeHwnd()) {
        for (const auto& [id, state] : m_stateTimers)
            ::KillTimer(m_pWnd->GetSafeHwnd(), id);
        m_stateTimers.clear();
    }
    m_pStaticState = pState;
    // Capturing counts as handling. MouseMove tests this flag between states, not m_pStaticState,
    // so this is what ends its walk when a state captures.
    if (pState)
        m_bHandled = true;
    return true;
}

void CStateManagerArbor::CreateStates() {}

bool CStateManagerArbor::SetStateTimer(UINT id, CStateArbor* pState, DWORD milliseconds)
{
    if (!m_pWnd || !m_pWnd->GetSafeHwnd())
        return false;
    // The old timer goes before the new one is requested, so a refusal by the system leaves
    // nothing pending under this id.
    KillStateTimer(id);
    if (!::SetTimer(m_pWnd->GetSafeHwnd(), id, milliseconds, OnStateTimer))
        return false;
    m_stateTimers[id] = pState;
    return true;
}

bool CStateManagerArbor::KillStateTimer(UINT id)
{
    if (!m_pWnd || !m_pWnd->GetSafeHwnd()) {
        // System timers end with their window, so without one only the records are left to drop.
        m_stateTimers.clear();
        return false;
    }
    // An id with no record here is not killed, which leaves alone a timer that other code set on
    // the same window.
    if (!m_stateTimers.erase(id))
        return false;
    ::KillTimer(m_pWnd->GetSafeHwnd(), id);
    return true;
}

void CALLBACK CStateManagerArbor::OnStateTimer(HWND hWnd, UINT, UINT_PTR id, DWORD)
{
    // The system passes only the window handle, so the state runs only if the window's permanent
    // CWnd object is also a CStateManagerArbor.
    if (auto* manager = dynamic_cast<CStateManagerArbor*>(CWnd::FromHandlePermanent(hWnd)))
        manager->TimerCallback(static_cast<UINT>(id));
}

void CStateManagerArbor::TimerCallback(UINT nIDEvent)
{
    const auto found = m_stateTimers.find(nIDEvent);
    if (found == m_stateTimers.end())
        return;
    // Copied out because erasing the entry invalidates the iterator.
    CStateArbor* state = found->second;
    // One-shot: gone before the state runs, so it may set the timer again.
    if (m_pWnd && m_pWnd->GetSafeHwnd())
        ::KillTimer(m_pWnd->GetSafeHwnd(), nIDEvent);
    m_stateTimers.erase(found);
    state->TimerCallback(nIDEvent);
}

bool CStateManagerArbor::IsStateValid()
{
    return false;
}

// Presses pass validOnly as true, double clicks and releases pass false. A static state gets the
// call without being asked whether it is valid.
template <typename Call> void CStateManagerArbor::ButtonWalk(bool validOnly, Call call)
{
    if (m_pStaticState) {
        call(m_pStaticState);
        return;
    }
    // A state may add or capture while it runs, so the walk goes over a copy.
    const std::set<CStateArbor*> states = m_states;
    for (CStateArbor* state : states) {
        if (validOnly && !state->IsStateValid())
            continue;
        call(state);
        // With states A, B and C in set order, a capture or SetHandled(true) in B means C is not
        // called.
        if (m_pStaticState || m_bHandled)
            return;
    }
    m_bHandled = false;
}

// Unlike the button walk, a static state that declines does not end the search: the others are
// asked next, valid or not. The pointer is kept in a local so that a state which releases the
// capture while answering is not asked twice.
template <typename Call> int CStateManagerArbor::FirstAnswer(Call call)
{
    CStateArbor* capturing = m_pStaticState;
    if (capturing && call(capturing))
        return 1;
    const std::set<CStateArbor*> states = m_states;
    for (CStateArbor* state : states)
        if (state != capturing && call(state))
            return 1;
    return 0;
}

void CStateManagerArbor::LButtonDown(UINT nFlags, CPoint& point)
{
    ButtonWalk(true, [&](CStateArbor* s) { s->LButtonDown(nFlags, point); });
}

void CStateManagerArbor::LButtonDblClk(UINT nFlags, CPoint& point)
{
    ButtonWalk(false, [&](CStateArbor* s) { s->LButtonDblClk(nFlags, point); });
}

void CStateManagerArbor::LButtonUp(UINT nFlags, CPoint& point)
{
    ButtonWalk(false, [&](CStateArbor* s) { s->LButtonUp(nFlags, point); });
}

void CStateManagerArbor::RButtonDown(UINT nFlags, CPoint& point)
{
    ButtonWalk(true, [&](CStateArbor* s) { s->RButtonDown(nFlags, point); });
}

void CStateManagerArbor::RButtonDblClk(UINT nFlags, CPoint& point)
{
    ButtonWalk(false, [&](CStateArbor* s) { s->RButtonDblClk(nFlags, point); });
}

void CStateManagerArbor::RButtonUp(UINT nFlags, CPoint& point)
{
    ButtonWalk(false, [&](CStateArbor* s) { s->RButtonUp(nFlags, point); });
}

void CStateManagerArbor::MouseMove(UINT nFlags, CPoint& point)
{
    if (m_pStaticState) {
        m_pStaticState->MouseMove(nFlags, point);
        return;
    }
    const std::set<CStateArbor*> states = m_states;
    for (CStateArbor* state : states)
        if (!m_bHandled && state->IsStateValid())
            state->MouseMove(nFlags, point);
    // Cleared so that a move handled now does not silence the next one.
    m_bHandled = false;
}

int CStateManagerArbor::DoSetCursor(UINT nHitTest, UINT message)
{
    // The static state's answer is final here, even when it is 0.
    if (m_pStaticState)
        return m_pStaticState->DoSetCursor(nHitTest, message);
    const std::set<CStateArbor*> states = m_states;
    for (CStateArbor* state : states)
        if (state->IsStateValid() && state->DoSetCursor(nHitTest, message))
            return 1;
    return 0;
}

void CStateManagerArbor::DoSetFocus(CWnd* pWnd)
{
    if (m_pStaticState) {
        m_pStaticState->DoSetFocus(pWnd);
        return;
    }
    // Without a capture, focus changes reach every state, valid or not.
    const std::set<CStateArbor*> states = m_states;
    for (CStateArbor* state : states)
        state->DoSetFocus(pWnd);
}

void CStateManagerArbor::DoKillFocus(CWnd* pWnd)
{
    if (m_pStaticState) {
        m_pStaticState->DoKillFocus(pWnd);
        return;
    }
    const std::set<CStateArbor*> states = m_states;
    for (CStateArbor* state : states)
        state->DoKillFocus(pWnd);
}

void CStateManagerArbor::PaintCallback(CDC* pDC)
{
    if (m_pStaticState) {
        m_pStaticState->PaintCallback(pDC);
        return;
    }
    const std::set<CStateArbor*> states = m_states;
    for (CStateArbor* state : states)
        if (state->IsStateValid())
            state->PaintCallback(pDC);
}

void CStateManagerArbor::DocumentZommed()
{
    // Ignores the capture: every added state hears of the zoom.
    const std::set<CStateArbor*> states = m_states;
    for (CStateArbor* state : states)
        state->DocumentZommed();
}

bool CStateManagerArbor::DoOnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_pStaticState)
        return m_pStaticState->DoOnKeyDown(nChar, nRepCnt, nFlags);
    // Validity is not asked; the first state to return true ends the walk.
    const std::set<CStateArbor*> states = m_states;
    for (CStateArbor* state : states)
        if (state->DoOnKeyDown(nChar, nRepCnt, nFlags))
            return true;
    return false;
}

int CStateManagerArbor::CmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    return FirstAnswer(
        [&](CStateArbor* s) { return s->CmdMsg(nID, nCode, pExtra, pHandlerInfo) != 0; });
}

int CStateManagerArbor::ContextMenu(CWnd* pWnd, CPoint point)
{
    return FirstAnswer([&](CStateArbor* s) { return s->ContextMenu(pWnd, point) != 0; });
}

int CStateManagerArbor::DoPreTranslateMessage(MSG* pMsg)
{
    return FirstAnswer([&](CStateArbor* s) { return s->DoPreTranslateMessage(pMsg) != 0; });
}
