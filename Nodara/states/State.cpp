#include "states/State.h"

#include "document/MindMapDoc.h"
#include "states/MindMapView.h"
#include "states/StateManager.h"

#include <afxwin.h>

#include <algorithm>
#include <iterator>

namespace {

/// Commands that would change or replace the document while a gesture runs.
constexpr UINT kBlockedCommands[] = {
    700,   780,   781,   782,   784,   787,   790,   800,   802,   823,   833,   867,   868,
    32773, 32776, 32777, 32786, 32787, 32790, 32792, 32795, 32796, 32798, 32799, 32800, 32802,
    32803, 32805, 32806, 32807, 32810, 32817, 32818, 32820, 32821, 32823, 32824, 32825, 32826,
    32827, 32833, 32834, 32835, 32836, 32837, 32838, 32839, 32840, 32841, 32842, 32845, 32848,
    32849, 32850, 32859, 32861, 32866, 32867, 32868, 32869, 32871, 32875, 32876, 32878, 32892,
    32896, 32897, 32898, 32899, 32900, 32902, 32918, 32934, 32935, 32942, 32949, 32952, 57600,
    57601, 57602, 57603, 57604, 57607, 57609, 57634, 57635, 57637};

static_assert(std::size(kBlockedCommands) == 87);

} // namespace

void CState::SetMsgHookManager(CMsgHookManager* pManager)
{
    CMsgHook::SetMsgHookManager(pManager);
    m_pStateManager = dynamic_cast<CStateManager*>(pManager);
}

int CState::BlockCommand(UINT nID, CCmdUI* pCmdUI, int nAllowedID)
{
    if (nAllowedID != -1 && static_cast<UINT>(nAllowedID) == nID)
        return 0;
    if (std::find(std::begin(kBlockedCommands), std::end(kBlockedCommands), nID)
        == std::end(kBlockedCommands))
        return 0;
    if (pCmdUI)
        pCmdUI->Enable(FALSE);
    return 1;
}

bool CState::IsActive()
{
    return m_pStateManager && m_pStateManager->GetActiveState() == this;
}

void CState::Activate(bool bActivate)
{
    if (!m_pStateManager)
        return;
    if (bActivate)
        m_pStateManager->SetActiveState(this);
    else if (m_pStateManager->GetActiveState() == this)
        m_pStateManager->SetActiveState(nullptr);
}

CMindMapBaseDoc* CState::GetDocument() const
{
    return m_pStateManager ? m_pStateManager->GetDocument() : nullptr;
}

bool CState::IsOtherStateActive() const
{
    return m_pStateManager && m_pStateManager->GetActiveState()
           && m_pStateManager->GetActiveState() != this;
}

CMindMapView* CState::GetMapView() const
{
    return dynamic_cast<CMindMapView*>(m_pStateManager);
}

CMindMapDoc* CState::GetMapDocument() const
{
    return dynamic_cast<CMindMapDoc*>(GetDocument());
}

CState* CState::LookupState(const char* pszClassName) const
{
    return m_pStateManager ? dynamic_cast<CState*>(m_pStateManager->LookupHook(pszClassName))
                           : nullptr;
}

CDisplayableObject* CState::ObjectUnderCursor(std::initializer_list<const char*> names) const
{
    CMindMapView* pView = GetMapView();
    if (!pView)
        return nullptr;
    const auto& list = pView->GetObjectsUnderCursor().GetList();
    for (const char* pszName : names) {
        auto it = list.find(pszName);
        if (it != list.end() && !it->second.empty())
            return it->second.front();
    }
    return nullptr;
}

CDisplayableObject* CState::SelectedAt(int nIndex) const
{
    CMindMapBaseDoc* pDocument = GetDocument();
    return pDocument ? pDocument->GetAt(nIndex) : nullptr;
}

void CState::Select(CDisplayableObject* pObject, bool bNotify) const
{
    CMindMapBaseDoc* pDocument = GetDocument();
    if (pDocument && pObject && !pDocument->IsSelected(pObject))
        pDocument->ToggleSelect(pObject, bNotify);
}

HWND CState::GetViewWindow() const
{
    if (CMindMapView* pView = GetMapView())
        return pView->GetSafeHwnd();
    return m_pStateManager ? m_pStateManager->GetWindow() : nullptr;
}
