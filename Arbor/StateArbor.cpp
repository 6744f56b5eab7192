/*
 * Gives a tree interaction state its do-nothing defaults, so a derived state overrides just the
 * input it wants. Whether a state captures is not stored here: SetActive writes the manager's
 * static-state pointer and IsActive compares it with this.
 */
#include "StateArbor.h"

#include "StateManagerArbor.h"

CStateArbor::CStateArbor() = default;

CStateArbor::CStateArbor(CStateManagerArbor* pManager)
    : m_pStateManager(pManager)
{}

CStateArbor::~CStateArbor() = default;

bool CStateArbor::IsActive()
{
    return m_pStateManager && m_pStateManager->GetStaticState() == this;
}

// Does nothing without a manager. Releasing checks the holder first, so a state that has already
// lost the capture cannot clear another state's.
void CStateArbor::SetActive(bool active)
{
    if (!m_pStateManager)
        return;
    if (active)
        m_pStateManager->SetStaticState(this);
    else if (m_pStateManager->GetStaticState() == this)
        m_pStateManager->SetStaticState(nullptr);
}

// A state that keeps this default is skipped wherever the manager asks for valid states, as for
// button presses.
bool CStateArbor::IsStateValid()
{
    return false;
}

void CStateArbor::DocumentZommed() {}
void CStateArbor::LButtonDown(UINT, CPoint&) {}
void CStateArbor::LButtonDblClk(UINT, CPoint&) {}
void CStateArbor::LButtonUp(UINT, CPoint&) {}
void CStateArbor::RButtonDown(UINT, CPoint&) {}
void CStateArbor::RButtonDblClk(UINT, CPoint&) {}
void CStateArbor::RButtonUp(UINT, CPoint&) {}
void CStateArbor::MouseMove(UINT, CPoint&) {}

int CStateArbor::DoSetCursor(UINT, UINT)
{
    return 0;
}

void CStateArbor::DoSetFocus(CWnd*) {}
void CStateArbor::DoKillFocus(CWnd*) {}
void CStateArbor::PaintCallback(CDC*) {}
void CStateArbor::TimerCallback(UINT) {}

bool CStateArbor::DoOnKeyDown(UINT, UINT, UINT)
{
    return false;
}

int CStateArbor::CmdMsg(UINT, int, void*, AFX_CMDHANDLERINFO*)
{
    return 0;
}

int CStateArbor::ContextMenu(CWnd*, CPoint)
{
    return 0;
}

int CStateArbor::DoPreTranslateMessage(MSG*)
{
    return 0;
}
