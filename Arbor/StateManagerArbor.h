#pragma once

#include "StateArbor.h"

#include <arbor_export.h>

#include <map>
#include <set>

/// Routes a window's input to a set of states: to the capturing (static) state alone while one
/// is set, else to the states in turn. Owns its states and their one-shot timers.
class ARBOR_EXPORT CStateManagerArbor : public virtual CStateArbor
{
public:
    explicit CStateManagerArbor(CWnd* pWnd = nullptr);
    ~CStateManagerArbor() override;

    void InitializeCWnd(CWnd* pWnd);
    CWnd* GetCWnd() const { return m_pWnd; }

    /// Deletes every state held.
    virtual void CleanUp();
    virtual CStateArbor* LookupState(CString name);
    /// Takes ownership; a name already used now names this state.
    virtual void AddState(CString name, CStateArbor* pState);
    /// The static state, else the first valid one after refreshing the valid set; or null.
    virtual CStateArbor* QueryState();
    /// Kills every pending state timer first. Always true.
    virtual bool SetStaticState(CStateArbor* pState);
    virtual CStateArbor* GetStaticState() { return m_pStaticState; }
    virtual void UpdateStates();
    virtual CStateArbor* GetActiveState();
    virtual void CreateStates();

    /// A one-shot timer on the window that calls pState's TimerCallback(id); false without a
    /// window or when the system refuses it. An id already pending is replaced.
    bool SetStateTimer(UINT id, CStateArbor* pState, DWORD milliseconds);
    bool KillStateTimer(UINT id);
    bool IsStateTimerActive(UINT id) const { return m_stateTimers.count(id) != 0; }

    /// A state sets this to stop a walk over the states.
    void SetHandled(bool handled) { m_bHandled = handled; }
    bool IsHandled() const { return m_bHandled; }

    bool IsStateValid() override;
    void DocumentZommed() override;
    void LButtonDown(UINT nFlags, CPoint& point) override;
    void LButtonDblClk(UINT nFlags, CPoint& point) override;
    void LButtonUp(UINT nFlags, CPoint& point) override;
    void RButtonDown(UINT nFlags, CPoint& point) override;
    void RButtonDblClk(UINT nFlags, CPoint& point) override;
    void RButtonUp(UINT nFlags, CPoint& point) override;
    void MouseMove(UINT nFlags, CPoint& point) override;
    int DoSetCursor(UINT nHitTest, UINT message) override;
    void DoSetFocus(CWnd* pWnd) override;
    void DoKillFocus(CWnd* pWnd) override;
    void PaintCallback(CDC* pDC) override;
    void TimerCallback(UINT nIDEvent) override;
    bool DoOnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    int CmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    int ContextMenu(CWnd* pWnd, CPoint point) override;
    int DoPreTranslateMessage(MSG* pMsg) override;

protected:
    std::map<CString, CStateArbor*> m_namedStates;
    std::set<CStateArbor*> m_states; // owned
    std::set<CStateArbor*> m_validStates;
    std::map<UINT, CStateArbor*> m_stateTimers;
    CWnd* m_pWnd = nullptr;
    CStateArbor* m_pStaticState = nullptr;
    bool m_bHandled = false;

private:
    template <typename Call> void ButtonWalk(bool validOnly, Call call);
    template <typename Call> int FirstAnswer(Call call);
    static void CALLBACK OnStateTimer(HWND hWnd, UINT message, UINT_PTR id, DWORD time);
};
