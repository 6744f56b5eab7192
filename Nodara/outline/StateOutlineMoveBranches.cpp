/*
 * Moves branches by dragging rows or with Ctrl+Up and Ctrl+Down. A press records the node,
 * movement beyond a small distance activates the state, further moves choose the target and drop
 * position, and the release carries out the move. Both ways go through MoveNode, which asks
 * IsMoveAllowed first, and an undo step is saved only after a successful move. The pressed node,
 * target and position are shared by the mouse handlers and the cursor, and are reset on
 * deactivation.
 */
#include "outline/StateOutlineMoveBranches.h"

#include "document/MindMapDoc.h"
#include "outline/GridCellNdBase.h"
#include "outline/OutlineGridCtrl.h"
#include "res/StatesRes.h"
#include "states/StateManager.h"

#include <NdBase/BaseNode.h>
#include <NdBase/Layout.h>
#include <Vault/UndoManager.h>

#include <algorithm>
#include <iterator>

namespace {

COutlineGridCtrl* StateOutlineMoveBranchesGrid(HWND hWnd)
{
    return dynamic_cast<COutlineGridCtrl*>(CWnd::FromHandlePermanent(hWnd));
}

// The search starts at the parent, so a node does not count as its own ancestor.
bool StateOutlineMoveBranchesIsAncestor(CBaseNode* pAncestor, CBaseNode* pNode)
{
    for (CBaseNode* p = pNode ? pNode->GetParentNode() : nullptr; p; p = p->GetParentNode())
        if (p == pAncestor)
            return true;
    return false;
}

// The sibling before (bPrevious) or after the node, without wrapping round.
CBaseNode* StateOutlineMoveBranchesSibling(CBaseNode* pNode, bool bPrevious)
{
    CBaseNode* pParent = pNode ? pNode->GetParentNode() : nullptr;
    if (!pParent)
        return nullptr;
    const auto& siblings = pParent->GetSubNodes();
    auto it = std::find(siblings.begin(), siblings.end(), pNode);
    if (it == siblings.end())
        return nullptr;
    if (bPrevious)
        return it == siblings.begin() ? nullptr : *std::prev(it);
    ++it;
    return it == siblings.end() ? nullptr : *it;
}

void StateOutlineMoveBranchesSave(CMindMapDoc* pDocument, UINT nDescription)
{
    if (!pDocument || !pDocument->IsUndoEnabled())
        return;
    pDocument->UpdateDirtyObjects();
    pDocument->SaveState(pDocument->GetAppString(nDescription));
}

} // namespace

bool CStateOutlineMoveBranches::IsMoveAllowed(CBaseNode* pNode, CBaseNode* pTarget, int nPosition)
{
    if (!pNode || !pTarget || pNode == pTarget)
        return false;
    // Dropping onto the present parent would change no parentage, and dropping onto a descendant
    // would make the branch its own ancestor.
    if (nPosition == DROP_ONTO)
        return pTarget != pNode->GetParentNode()
               && !StateOutlineMoveBranchesIsAncestor(pNode, pTarget);
    if (nPosition != DROP_BEFORE && nPosition != DROP_AFTER)
        return false;
    if (!pTarget->GetParentNode())
        return false;
    // The neighbour is the sibling on the other side of the gap where the node would land.
    CBaseNode* pNeighbour = StateOutlineMoveBranchesSibling(pTarget, nPosition == DROP_BEFORE);
    if (!pNeighbour && StateOutlineMoveBranchesIsAncestor(pNode, pTarget))
        return false;
    // The node already lies in that gap. With siblings A, B, C, dropping A before B finds A itself
    // as the neighbour and is refused.
    if (pNeighbour == pNode)
        return false;
    // Target and neighbour share a parent and hence their ancestors, so testing the neighbour also
    // keeps the node out of its own subtree. Without a neighbour, the target was tested above.
    return !pNeighbour || !StateOutlineMoveBranchesIsAncestor(pNode, pNeighbour);
}

bool CStateOutlineMoveBranches::MoveNode(CBaseNode* pNode, CBaseNode* pTarget, int nPosition)
{
    if (!IsMoveAllowed(pNode, pTarget, nPosition))
        return false;
    if (nPosition == DROP_ONTO) {
        pTarget->InsertBack(pNode);
        return true;
    }
    // IsMoveAllowed has already refused a before or after drop on a target without a parent, so
    // pParent is not null.
    CBaseNode* pParent = pTarget->GetParentNode();
    CLayout* pLayout = pParent->GetLayout();
    if (!pLayout)
        return false;
    if (nPosition == DROP_BEFORE)
        pLayout->InsertBefore(pTarget, pNode);
    else
        pLayout->InsertAfter(pTarget, pNode);
    // A layout that orders its branches by where they lie keeps the new order only when the
    // branch also lies where its neighbour did.
    const Gdiplus::Point from = pNode->GetFixedPosition(Gdiplus::Point(0, 0));
    const Gdiplus::Point to = pTarget->GetFixedPosition(Gdiplus::Point(0, 0));
    // With the node at (100, 50) and the target at (300, 20), the offset is (200, -30).
    pNode->Move(Gdiplus::Point(to.X - from.X, to.Y - from.Y), true);
    pLayout->Changed(pNode);
    return true;
}

CBaseNode* CStateOutlineMoveBranches::NodeAt(CPoint point, CRect* pRowRect) const
{
    COutlineGridCtrl* pGrid = StateOutlineMoveBranchesGrid(GetViewWindow());
    if (!pGrid)
        return nullptr;
    const CCellID cell = pGrid->GetCellFromPt(point);
    CGridCellNdBase* pCell = pGrid->IsValid(cell) ? pGrid->GetNdCell(cell.row, cell.col) : nullptr;
    CBaseNode* pNode = pCell ? pCell->GetBaseNode() : nullptr;
    // The rectangle is filled only when a node is found, so callers must check the result before
    // using it.
    if (pNode && pRowRect)
        pGrid->GetCellRect(cell.row, cell.col, pRowRect);
    return pNode;
}

int CStateOutlineMoveBranches::LButtonDown(UINT, CPoint& point)
{
    if (GetStateManager()->GetActiveState())
        return 0;
    // The press only remembers where a drag might begin. It returns 0 because nothing has moved
    // yet, and a plain click can still select.
    m_pTarget = nullptr;
    m_pPressed = NodeAt(point, nullptr);
    m_ptDown = point;
    return 0;
}

int CStateOutlineMoveBranches::MouseMove(UINT nFlags, CPoint& point)
{
    if (!IsActive()) {
        if (!(nFlags & MK_LBUTTON) || !m_pPressed || GetStateManager()->GetActiveState())
            return 0;
        const double dx = point.x - m_ptDown.x;
        const double dy = point.y - m_ptDown.y;
        // A drag starts beyond 3 pixels: an offset of (3, 0) gives 9 and waits, (3, 1) gives 10
        // and starts. The comparison of squares avoids a root.
        if (dx * dx + dy * dy <= 9.0)
            return 0;
        Activate(true);
        return 1;
    }
    // Activation released the mouse capture, so a button release outside the grid may go unseen.
    // The next move without the button then cancels the drag, and nothing is moved.
    if (!(nFlags & MK_LBUTTON)) {
        Activate(false);
        return 1;
    }
    CRect row;
    m_pTarget = NodeAt(point, &row);
    m_nPosition = DROP_NONE;
    if (m_pTarget) {
        // For a row 20 pixels high the quarter is 5: offsets 0 to 4 mean before, 5 to 14 onto, and
        // 15 to 19 after.
        const int quarter = row.Height() / 4;
        if (point.y < row.top + quarter)
            m_nPosition = DROP_BEFORE;
        else if (point.y >= row.bottom - quarter)
            m_nPosition = DROP_AFTER;
        else
            m_nPosition = DROP_ONTO;
    }
    if (CWnd* pGrid = StateOutlineMoveBranchesGrid(GetViewWindow()))
        pGrid->Invalidate(FALSE);
    DoSetCursor(HTCLIENT, WM_MOUSEMOVE);
    return 1;
}

int CStateOutlineMoveBranches::DoSetCursor(UINT, UINT)
{
    if (!IsActive())
        return 0;
    // One picture for every allowed drop: before, onto and after show alike.
    const bool bAllowed = IsMoveAllowed(m_pPressed, m_pTarget, m_nPosition);
    const UINT nCursor = bAllowed ? IDC_STATE_BRANCH_MOVE : IDC_STATE_NO_DROP;
    HCURSOR hCursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(nCursor));
    // If the resource module lacks the cursor, the executable's own resources are tried; if both
    // fail, the current cursor stays.
    if (!hCursor)
        hCursor = ::LoadCursor(::GetModuleHandleA(nullptr), MAKEINTRESOURCE(nCursor));
    if (hCursor)
        ::SetCursor(hCursor);
    return 1;
}

int CStateOutlineMoveBranches::LButtonUp(UINT, CPoint&)
{
    if (!IsActive()) {
        m_pPressed = nullptr;
        return 0;
    }
    // The move must precede Activate(false), which clears the nodes and the position it uses. A
    // refused drop saves no undo step.
    if (MoveNode(m_pPressed, m_pTarget, m_nPosition))
        StateOutlineMoveBranchesSave(GetMapDocument(), IDS_STATE_MOVE);
    Activate(false);
    return 1;
}

void CStateOutlineMoveBranches::Activate(bool bActivate)
{
    // The base class goes first because DoSetCursor does nothing unless the state is active.
    CState::Activate(bActivate);
    if (bActivate) {
        // The grid's own selection by dragging stops here.
        ::ReleaseCapture();
        DoSetCursor(HTCLIENT, WM_MOUSEMOVE);
        return;
    }
    m_pPressed = nullptr;
    m_pTarget = nullptr;
    m_nPosition = DROP_NONE;
    m_ptDown = CPoint();
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
}

bool CStateOutlineMoveBranches::MoveByKey(bool bUp)
{
    CMindMapBaseDoc* pDocument = GetDocument();
    if (!pDocument || pDocument->GetCount() != 1)
        return false;
    auto* pNode = dynamic_cast<CBaseNode*>(pDocument->GetAt(1));
    // The root has no siblings, and in a filtered view the node the view is drawn from must stay
    // in place.
    if (!pNode || !pNode->GetParentNode()
        || (pDocument->IsViewFiltered() && pNode == pDocument->GetDrawNode()))
        return false;
    // For A, B, C with C selected, moving up finds B and drops C before it, giving A, C, B. At
    // either end there is no sibling and the move is refused.
    CBaseNode* pSibling = StateOutlineMoveBranchesSibling(pNode, bUp);
    if (!pSibling || !MoveNode(pNode, pSibling, bUp ? DROP_BEFORE : DROP_AFTER))
        return false;
    StateOutlineMoveBranchesSave(dynamic_cast<CMindMapDoc*>(pDocument),
                                 bUp ? IDS_STATE_MOVE_BRANCH_UP : IDS_STATE_MOVE_BRANCH_DOWN);
    return true;
}

BOOL CStateOutlineMoveBranches::PreTranslateMessage(MSG* pMsg)
{
    if (!pMsg || pMsg->message != WM_KEYDOWN || GetStateManager()->GetActiveState()
        || (pMsg->wParam != VK_UP && pMsg->wParam != VK_DOWN) || ::GetKeyState(VK_CONTROL) >= 0)
        return FALSE;
    // The result is ignored and the key consumed either way, so Ctrl+Up on a first sibling does
    // not reach the grid as an ordinary arrow key.
    MoveByKey(pMsg->wParam == VK_UP);
    return TRUE;
}
