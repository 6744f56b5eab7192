/*
 * Shows the list of a branch's attached objects beside its outline cell, either after the mouse
 * has rested there or for an object that is already selected. On the hover path a message supplies
 * the branch's GUID and starts a timer, and the tick opens the list only if the cell under the
 * mouse still belongs to that GUID. Both paths record the shown cell before opening the list;
 * HitTest and GetAnchorPoint work from that cell, and deactivation resets it.
 */
#include "outline/StateHoverResources.h"

#include "outline/GridCellResources.h"
#include "outline/OutlineGridCtrl.h"
#include "res/OutlineRes.h"
#include "states/ObjectListPopup.h"
#include "states/StateManager.h"

#include <NdBase/BaseNode.h>
#include <NdBase/ObjectRes.h>
#include <Vault/PersistentObject.h>

#include <GridCtrl.h>

namespace {

CGridCtrl* StateHoverResourcesGrid(HWND hWnd)
{
    return dynamic_cast<CGridCtrl*>(CWnd::FromHandlePermanent(hWnd));
}

} // namespace

CStateHoverResources::CStateHoverResources()
    : m_hoveredId(ID_NULL_OBJECT)
    , m_shownNodeId(ID_NULL_OBJECT)
{}

BOOL CStateHoverResources::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                                LRESULT& lResult, DWORD dwMsgMapID)
{
    if (uMsg != WM_OUTLINE_HOVER_RESOURCES)
        return CStateObjectDot::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult,
                                                     dwMsgMapID);
    lResult = 0;
    if (!IsActive() && IsOtherStateActive())
        return TRUE;
    // The GUID is copied here because it is compared only later, when the timer ticks.
    if (const auto* pId = reinterpret_cast<const GUID*>(wParam))
        m_hoveredId = *pId;
    CStateManager* pManager = GetStateManager();
    // A timer that already runs is left alone, so a second message 300 ms after the first replaces
    // the GUID but does not restart the 500 ms wait.
    if (!IsActive() && pManager && !pManager->IsTimerRunning(TIMER_HOVER))
        pManager->StartTimer(TIMER_HOVER, this, 500);
    return TRUE;
}

CCellID CStateHoverResources::CellUnderMouse() const
{
    HWND hGrid = GetViewWindow();
    CGridCtrl* pGrid = StateHoverResourcesGrid(hGrid);
    if (!pGrid)
        return CCellID(-1, -1);
    CPoint point;
    ::GetCursorPos(&point);
    ::ScreenToClient(hGrid, &point);
    return pGrid->GetCellFromPt(point);
}

void CStateHoverResources::OnStateTimer(UINT nID)
{
    if (nID == TIMER_HOVER) {
        const CCellID cell = CellUnderMouse();
        // While a list is open, a tick over another cell ends here without reaching the base
        // class. Over the shown cell, Show returns at once and the base gets the tick.
        if (IsActive() && cell != m_shownCell)
            return;
        CGridCtrl* pGrid = StateHoverResourcesGrid(GetViewWindow());
        if (pGrid && pGrid->IsValid(cell)
            && dynamic_cast<CGridCellResources*>(pGrid->GetCell(cell.row, cell.col)))
            Show(cell);
    }
    CStateObjectDot::OnStateTimer(nID);
}

void CStateHoverResources::Show(const CCellID& cell)
{
    if (IsActive())
        return;
    CGridCtrl* pGrid = StateHoverResourcesGrid(GetViewWindow());
    auto* pCell =
        pGrid ? dynamic_cast<CGridCellResources*>(pGrid->GetCell(cell.row, cell.col)) : nullptr;
    CBaseNode* pNode = pCell ? pCell->GetBaseNode() : nullptr;
    // The mouse may have reached another branch's cell during the wait. The GUIDs then differ,
    // nothing opens, and a new hover message has to name a branch again.
    if (!pNode || !IsEqualGUID(pNode->GetObjectId(), m_hoveredId)) {
        m_hoveredId = ID_NULL_OBJECT;
        m_shownNodeId = ID_NULL_OBJECT;
        return;
    }
    if (pNode->GetResourceList().empty())
        return;
    m_shownCell = cell;
    m_shownNodeId = pNode->GetObjectId();
    ShowObjectList(pNode, true);
    Activate(true);
}

void CStateHoverResources::Activate(bool bActivate)
{
    CStateObjectDot::Activate(bActivate);
    if (!bActivate) {
        m_hoveredId = ID_NULL_OBJECT;
        m_shownNodeId = ID_NULL_OBJECT;
        m_shownCell = CCellID(-1, -1);
    }
}

int CStateHoverResources::HitTest(CPoint point)
{
    HWND hGrid = GetViewWindow();
    CObjectListPopup* pPopup = GetPopup();
    if (pPopup && pPopup->GetSafeHwnd() && pPopup->IsShown() && hGrid) {
        CRect rect;
        pPopup->GetWindowRect(&rect);
        // The popup's rectangle is in screen coordinates, so the grid point is converted first.
        // The popup is tested before the cell and wins where they overlap.
        CPoint screen = point;
        ::ClientToScreen(hGrid, &screen);
        if (rect.PtInRect(screen))
            return HIT_POPUP;
    }
    CGridCtrl* pGrid = StateHoverResourcesGrid(hGrid);
    // With no cell shown, m_shownCell is (-1, -1), which is also what the grid returns for a point
    // outside its cells; the row test keeps the two from matching.
    if (pGrid && m_shownCell.row >= 0 && pGrid->GetCellFromPt(point) == m_shownCell)
        return HIT_DOT;
    return HIT_NOTHING;
}

CPoint CStateHoverResources::GetAnchorPoint()
{
    CGridCtrl* pGrid = StateHoverResourcesGrid(GetViewWindow());
    CRect rect;
    if (!pGrid || m_shownCell.row < 0
        || !pGrid->GetCellRect(m_shownCell.row, m_shownCell.col, &rect))
        return CPoint(0, 0);
    return CPoint(rect.right, rect.top);
}

bool CStateHoverResources::OpenForSelectedObject()
{
    auto* pObject = dynamic_cast<CObjectRes*>(SelectedAt(1));
    auto* pNode = pObject ? dynamic_cast<CBaseNode*>(pObject->GetOwner()) : nullptr;
    auto* pGrid = dynamic_cast<COutlineGridCtrl*>(CWnd::FromHandlePermanent(GetViewWindow()));
    if (!pNode || !pGrid)
        return false;
    const int row = pGrid->GetRowOfNode(pNode);
    int col = -1;
    // The column is that of the first attached-objects cell in row 1, so the grid needs at least
    // two rows.
    for (int c = 0; pGrid->GetRowCount() > 1 && c < pGrid->GetColumnCount() && col < 0; ++c)
        if (dynamic_cast<CGridCellResources*>(pGrid->GetCell(1, c)))
            col = c;
    if (row < 0 || col < 0)
        return false;
    m_shownCell = CCellID(row, col);
    m_shownNodeId = pNode->GetObjectId();
    ShowObjectList(pNode, false);
    // The object's zero-based place in the node's list becomes the highlight index: the third
    // object gives 2.
    int index = 0;
    for (CObjectRes* pListed : pNode->GetResourceList()) {
        if (pListed == pObject)
            break;
        ++index;
    }
    if (CObjectListPopup* pPopup = GetPopup()) {
        if (pPopup->GetSafeHwnd())
            pPopup->KillTimer(CObjectListPopup::TIMER_HIGHLIGHT);
        pPopup->SetHighlight(index);
    }
    Activate(true);
    return true;
}
