/*
 * Opens a node's text note in a popup when the mouse rests on its comment cell, building on the
 * note handling of CStateTextNote. A hover message stores the node's id and starts a timer;
 * OnStateTimer then opens the note for the cell under the mouse or closes it when the mouse has
 * moved to another cell. Clicks come in the same message with lParam 1 and lead to editing. The
 * shown cell ties the parts together: it decides when to close, what HitTest reports and where the
 * popup is anchored.
 */
#include "outline/StateHoverComment.h"

#include "document/MindMapBaseDoc.h"
#include "document/SelectSet.h"
#include "outline/GridCellComment.h"
#include "outline/OutlineGridCtrl.h"
#include "res/OutlineRes.h"
#include "states/StateManager.h"

#include <NdBase/BaseNode.h>
#include <NdBase/Node.h>
#include <NdBase/TextNote.h>
#include <Vault/PersistentObject.h>

#include <GridCtrl.h>

CStateHoverComment::CStateHoverComment()
    : m_hoveredId(ID_NULL_OBJECT)
    , m_shownNodeId(ID_NULL_OBJECT)
{}

// While another state is active the message is swallowed. A null wParam leaves the last hovered id
// in place.
BOOL CStateHoverComment::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                              LRESULT& lResult, DWORD dwMsgMapID)
{
    if (uMsg != WM_OUTLINE_HOVER_COMMENT)
        return CStateTextNote::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult,
                                                    dwMsgMapID);
    lResult = 0;
    if (!IsActive() && IsOtherStateActive())
        return TRUE;
    if (const auto* pId = reinterpret_cast<const GUID*>(wParam))
        m_hoveredId = *pId;
    if (IsActive()) {
        // A click on the cell whose comment is open starts editing it.
        if (lParam == 1 && IsEqualGUID(m_hoveredId, m_shownNodeId) && !GetPopup().IsEditing())
            GetPopup().BeginEdit(true, false);
        return TRUE;
    }
    CStateManager* pManager = GetStateManager();
    if (!pManager)
        return TRUE;
    // A click during the wait does not open the note at once; it sets a flag that Show passes on,
    // so the note opens ready for editing when the timer fires.
    if (!pManager->IsTimerRunning(TIMER_HOVER))
        pManager->StartTimer(TIMER_HOVER, this, kHoverDelay);
    else if (lParam == 1)
        m_bOpenForEditing = true;
    return TRUE;
}

CCellID CStateHoverComment::CellUnderMouse() const
{
    HWND hGrid = GetViewWindow();
    auto* pGrid = dynamic_cast<CGridCtrl*>(CWnd::FromHandlePermanent(hGrid));
    if (!pGrid)
        return CCellID(-1, -1);
    CPoint point;
    ::GetCursorPos(&point);
    ::ScreenToClient(hGrid, &point);
    return pGrid->GetCellFromPt(point);
}

// The base class gets every timer id afterwards, the hover timer included.
void CStateHoverComment::OnStateTimer(UINT nID)
{
    if (nID == TIMER_HOVER) {
        const CCellID cell = CellUnderMouse();
        auto* pGrid = dynamic_cast<CGridCtrl*>(CWnd::FromHandlePermanent(GetViewWindow()));
        CGridCellBase* pCell =
            pGrid && pGrid->IsValid(cell) ? pGrid->GetCell(cell.row, cell.col) : nullptr;
        // Leaving the shown cell closes the note even if the mouse is now on another comment cell.
        // Activate(false) clears the hovered id, so that cell needs its own hover message first.
        if (IsActive() && cell != m_shownCell) {
            GetPopup().Hide();
            Activate(false);
        } else if (dynamic_cast<CGridCellComment*>(pCell)) {
            Show(cell);
        } else {
            GetPopup().Hide();
        }
    }
    CStateTextNote::OnStateTimer(nID);
}

// Does nothing while a note is open, so repeated timer calls on the same cell are harmless. A node
// without a text note opens nothing and leaves the state inactive.
void CStateHoverComment::Show(const CCellID& cell)
{
    if (IsActive())
        return;
    auto* pGrid = dynamic_cast<CGridCtrl*>(CWnd::FromHandlePermanent(GetViewWindow()));
    auto* pCell =
        pGrid ? dynamic_cast<CGridCellComment*>(pGrid->GetCell(cell.row, cell.col)) : nullptr;
    CNode* pNode = pCell ? pCell->GetNode() : nullptr;
    // The cell's node must be the one named in the last hover message, or a note could open for a
    // cell the mouse has only just reached.
    if (!pNode || !IsEqualGUID(pNode->GetObjectId(), m_hoveredId)) {
        m_hoveredId = ID_NULL_OBJECT;
        m_shownNodeId = ID_NULL_OBJECT;
        GetPopup().Hide();
        return;
    }
    if (!pNode->GetTextNote())
        return;
    // HitTest and GetAnchorPoint read the shown cell, so it is set before the popup opens.
    m_shownCell = cell;
    m_shownNodeId = pNode->GetObjectId();
    if (CMindMapBaseDoc* pDocument = GetDocument()) {
        // The old selection is cleared first, so the commented node ends up as the only one
        // selected.
        pDocument->CSelectSet::Clear(false);
        Select(pNode, true);
    }
    ShowNotePopup(pNode, m_bOpenForEditing, true);
    Activate(true);
}

// Resets the hover data here, so any route that deactivates the state clears it. Activating leaves
// the values set by Show alone.
void CStateHoverComment::Activate(bool bActivate)
{
    CStateTextNote::Activate(bActivate);
    if (!bActivate) {
        m_hoveredId = ID_NULL_OBJECT;
        m_shownNodeId = ID_NULL_OBJECT;
        m_shownCell = CCellID(-1, -1);
        m_bOpenForEditing = false;
    }
}

// The popup is tested before the cell because it may lie over the grid. Its rectangle is in screen
// coordinates, so the client point is converted for that test only.
int CStateHoverComment::HitTest(CPoint point)
{
    CTextNotePopup& popup = GetPopup();
    HWND hGrid = GetViewWindow();
    if (popup.GetSafeHwnd() && popup.IsVisible() && hGrid) {
        CRect rect;
        popup.GetWindowRect(&rect);
        CPoint screen = point;
        ::ClientToScreen(hGrid, &screen);
        if (rect.PtInRect(screen))
            return kHitPopup;
    }
    auto* pGrid = dynamic_cast<CGridCtrl*>(CWnd::FromHandlePermanent(hGrid));
    // The row test matters when no cell is shown: a point outside the cells could otherwise equal
    // the empty cell (-1, -1) and count as a hit.
    if (pGrid && m_shownCell.row >= 0 && pGrid->GetCellFromPt(point) == m_shownCell)
        return kHitMark;
    return kHitNothing;
}

// Gives the top-right corner of the shown cell in the grid's client coordinates; the node argument
// is not used.
Gdiplus::Point CStateHoverComment::GetAnchorPoint(CNode*)
{
    HWND hGrid = GetViewWindow();
    auto* pGrid = dynamic_cast<COutlineGridCtrl*>(CWnd::FromHandlePermanent(hGrid));
    if (!pGrid)
        return Gdiplus::Point(0, 0);
    CCellID cell = m_shownCell;
    // With no cell shown, as when the note is not opened by hovering, the first selected node's
    // row and the first comment column in it are used.
    if (cell.row < 0) {
        auto* pNode = dynamic_cast<CBaseNode*>(SelectedAt(1));
        cell.row = pNode ? pGrid->GetRowOfNode(pNode) : -1;
        cell.col = -1;
        for (int col = 0; cell.row >= 0 && col < pGrid->GetColumnCount(); ++col)
            if (dynamic_cast<CGridCellComment*>(pGrid->GetCell(cell.row, col))) {
                cell.col = col;
                break;
            }
    }
    CRect rect;
    // If the row or column is not found, or the cell has no rectangle, the popup is anchored at
    // the top-right corner of the grid.
    if (cell.row < 0 || cell.col < 0 || !pGrid->GetCellRect(cell.row, cell.col, &rect))
        pGrid->GetClientRect(&rect);
    return Gdiplus::Point(rect.right, rect.top);
}
