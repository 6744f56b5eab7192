/*
 * Turns keys, commands and menu requests in the outline grid into changes to the map's branches.
 * Insert and Enter are posted to the grid as commands and carried out in ProcessWindowMessage,
 * while Delete, Shift+Enter and the collapse keys act directly. An insertion creates the node,
 * places it among its siblings, saves an undo step, selects the new node and then posts the rename
 * command. The key, command, delete and cell-editing paths do nothing of their own while the state
 * manager has an active state. The document's selection decides which branch is meant, and the
 * grid's selection which cell.
 */
#include "outline/StateOutlineEdit.h"

#include "document/MindMapDoc.h"
#include "outline/GridCellNdBase.h"
#include "outline/GridCellTreeCtrl.h"
#include "outline/OutlineGridCtrl.h"
#include "res/OutlineRes.h"
#include "res/StatesRes.h"
#include "states/StateManager.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/Layout.h>
#include <NdBase/Node.h>

#include <afxwin.h>

#include <iterator>

namespace {

// A find or spelling check asks for the found text to be edited: wParam keeps the editor open,
// lParam holds the first and the end character.
constexpr UINT kStateOutlineEditSelectedText = 0x8000 + 651;

COutlineGridCtrl* StateOutlineEditGrid(HWND hWnd)
{
    return dynamic_cast<COutlineGridCtrl*>(CWnd::FromHandlePermanent(hWnd));
}

} // namespace

CString CStateOutlineEdit::AddIdeaText() const
{
    CMindMapDoc* pDocument = GetMapDocument();
    return pDocument ? pDocument->GetAppString(IDS_STATE_ADD) + " "
                           + pDocument->GetAppString(IDS_STATE_IDEA)
                     : CString();
}

// Posting instead of sending lets the insertion finish, with its undo step and selection, before
// the editor opens on the new branch.
void CStateOutlineEdit::EditNewBranch() const
{
    if (HWND hGrid = GetViewWindow())
        ::PostMessage(hGrid, WM_COMMAND, ID_STATE_EDIT_TEXT, 0);
}

int CStateOutlineEdit::DoOnKeyDown(UINT nChar, UINT, UINT)
{
    // An active state keeps the keyboard to itself; 0 reports the key as not handled, 1 as
    // consumed.
    if (GetStateManager()->GetActiveState())
        return 0;
    const bool bShift = ::GetKeyState(VK_SHIFT) < 0;
    const bool bCtrl = ::GetKeyState(VK_CONTROL) < 0;
    CMindMapDoc* pDocument = GetMapDocument();
    HWND hGrid = GetViewWindow();
    // Ctrl is not tested here, so Ctrl+Shift+Enter inserts a parent branch too.
    if (nChar == VK_RETURN && bShift) {
        InsertPreBranch();
        return 1;
    }
    if (nChar == VK_INSERT && !bShift && !bCtrl) {
        ::PostMessage(hGrid, WM_COMMAND, ID_STATE_SUB_BRANCH, 0);
        return 1;
    }
    if (nChar == VK_RETURN && !bShift && !bCtrl) {
        // The document node has no siblings to add to, so Enter on it is consumed without
        // inserting anything.
        if (pDocument && pDocument->GetAt(1) != pDocument->GetDocumentNode())
            ::PostMessage(hGrid, WM_COMMAND, ID_STATE_BRANCH, 0);
        return 1;
    }
    if (nChar == VK_DELETE && !bShift && !bCtrl) {
        Delete();
        return 1;
    }
    if ((nChar == VK_LEFT || nChar == VK_RIGHT) && bCtrl) {
        COutlineGridCtrl* pGrid = StateOutlineEditGrid(hGrid);
        // Without exactly one selected object and one selected cell the key is still consumed, so
        // it does not go on to move the cell focus.
        if (!pDocument || !pGrid || pDocument->GetCount() != 1 || pGrid->GetSelectedCount() != 1)
            return 1;
        const CCellID cell = pGrid->GetSelectedCells().front();
        auto* pTree = dynamic_cast<CGridCellTreeCtrl*>(pGrid->GetCell(cell.row, cell.col));
        if (!pTree)
            return 1;
        // The object is fetched before the tree changes and selected again afterwards, so the
        // selection stays on the branch that was collapsed or expanded.
        CDisplayableObject* pObject = pDocument->GetAt(1);
        if (nChar == VK_LEFT)
            pTree->Collapse();
        else
            pTree->Expand();
        Select(pObject, true);
        return 1;
    }
    return 0;
}

BOOL CStateOutlineEdit::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                             LRESULT& lResult, DWORD dwMsgMapID)
{
    if (uMsg == kStateOutlineEditSelectedText) {
        COutlineGridCtrl* pGrid = StateOutlineEditGrid(GetViewWindow());
        // The low word is the first character and the high word the end, so 3 and 8 mark the text
        // from 3 to 8. If the grid cannot start the edit, the message goes on to the base class.
        if (pGrid && pGrid->EditSelectedBranch(wParam != 0, LOWORD(lParam), HIWORD(lParam))) {
            lResult = 0;
            return TRUE;
        }
    }
    if (uMsg == WM_COMMAND && !GetStateManager()->GetActiveState()) {
        const UINT nID = LOWORD(wParam);
        bool bHandled = false;
        // An insertion that returns false, for example because no node is selected, leaves the
        // command to the base class.
        if (nID == ID_STATE_SUB_BRANCH)
            bHandled = InsertSubBranch();
        else if (nID == ID_STATE_BRANCH)
            bHandled = InsertBranch();
        else if (nID == ID_STATE_DELETE_BRANCH) {
            Delete();
            bHandled = true;
        }
        if (bHandled) {
            lResult = 0;
            return TRUE;
        }
    }
    return CStateEditNodes::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID);
}

void CStateOutlineEdit::Delete()
{
    if (GetStateManager()->GetActiveState())
        return;
    if (COutlineGridCtrl* pGrid = StateOutlineEditGrid(GetViewWindow())) {
        // With one selected cell, its own value goes first. Only when ClearValue returns false are
        // the selected branches deleted, so Delete on a filled value cell need not cost the
        // branch.
        if (pGrid->GetSelectedCount() == 1) {
            const CCellID cell = pGrid->GetSelectedCells().front();
            CGridCellNdBase* pCell = pGrid->GetNdCell(cell.row, cell.col);
            if (pCell && pCell->ClearValue())
                return;
        }
    }
    DeleteSelection();
}

// Adds a first child to the first selected node. It returns false only when the node, the document
// node or the grid is not available; once past these checks the command counts as handled, even if
// CreateNode yields nothing.
bool CStateOutlineEdit::InsertSubBranch()
{
    CMindMapDoc* pDocument = GetMapDocument();
    auto* pNode = pDocument ? dynamic_cast<CNode*>(pDocument->GetAt(1)) : nullptr;
    auto* pRoot = pDocument ? dynamic_cast<CDocumentNode*>(pDocument->GetDocumentNode()) : nullptr;
    if (!pNode || !pRoot || !StateOutlineEditGrid(GetViewWindow()))
        return false;
    // A collapsed branch would hide the new child, which is about to be renamed in its row.
    if (pNode->IsCollapsed())
        pNode->SetCollapsed(false);
    pDocument->BeginWaitCursor();
    pDocument->ResetClippingRegion();
    if (CBaseNode* pNew = pRoot->CreateNode(pNode)) {
        pNode->InsertFront(pNew);
        // The changed objects are updated before the state is saved, so that the undo step is
        // taken from the finished insertion. Selecting comes after the save.
        pDocument->UpdateDirtyObjects();
        pDocument->SaveState(AddIdeaText());
        pDocument->CSelectSet::Clear(false);
        Select(pNew, true);
        EditNewBranch();
    }
    pDocument->EndWaitCursor();
    return true;
}

// Adds a sibling directly below the first selected node, with the same checks and return value as
// InsertSubBranch.
bool CStateOutlineEdit::InsertBranch()
{
    CMindMapDoc* pDocument = GetMapDocument();
    auto* pNode = pDocument ? dynamic_cast<CNode*>(pDocument->GetAt(1)) : nullptr;
    auto* pRoot = pDocument ? dynamic_cast<CDocumentNode*>(pDocument->GetDocumentNode()) : nullptr;
    if (!pNode || !pRoot || !StateOutlineEditGrid(GetViewWindow()))
        return false;
    auto* pParent = dynamic_cast<CNode*>(pNode->GetParentNode());
    // A main topic, or the branch the outline is rooted at, gets a first child instead.
    if (!pParent || pNode == pDocument->GetDrawNode())
        return InsertSubBranch();
    if (pParent->IsCollapsed())
        pParent->SetCollapsed(false);
    pDocument->BeginWaitCursor();
    pDocument->ResetClippingRegion();
    if (CBaseNode* pNew = pRoot->CreateNode(pParent)) {
        // InsertBack attaches the node as the last child, and the list is then reordered. With
        // siblings A, B, C and B selected, the list becomes A, B, C, N, then A, B, C, and finally
        // A, B, N, C.
        pParent->InsertBack(pNew);
        auto& siblings = pParent->GetSubNodes();
        siblings.remove(pNew);
        for (auto it = siblings.begin(); it != siblings.end(); ++it)
            if (*it == pNode) {
                siblings.insert(std::next(it), pNew);
                break;
            }
        // The reordering edits the child list directly, behind the layout's back, so the layout is
        // told of the change before the objects are updated.
        if (CLayout* pLayout = pParent->GetLayout())
            pLayout->Changed(nullptr);
        pDocument->UpdateDirtyObjects();
        pDocument->SaveState(AddIdeaText());
        pDocument->CSelectSet::Clear(false);
        Select(pNew, true);
        EditNewBranch();
    }
    pDocument->EndWaitCursor();
    return true;
}

void CStateOutlineEdit::InsertPreBranch()
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument || GetStateManager()->GetActiveState())
        return;
    // AddPreBranch's outcome is read from the undo count: if no step was added, no branch is taken
    // to be new and no rename starts.
    const int nSteps = pDocument->GetUndoCount();
    AddPreBranch();
    // The base renames a new branch only in the map view; the outline renames it in its row.
    if (pDocument->GetUndoCount() != nSteps)
        EditNewBranch();
}

void CStateOutlineEdit::EditCell()
{
    COutlineGridCtrl* pGrid = StateOutlineEditGrid(GetViewWindow());
    if (GetStateManager()->GetActiveState() || !pGrid || pGrid->GetSelectedCount() != 1)
        return;
    const CCellRange range = pGrid->GetSelectedCellRange();
    pGrid->OnEditCell(range.GetMinRow(), range.GetMinCol(), CPoint(-1, -1), 1);
}

BOOL CStateOutlineEdit::OnCmdMsg(UINT nID, int nCode, void* pExtra,
                                 AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (nID == ID_OUTLINE_EDIT_CELL) {
        COutlineGridCtrl* pGrid = StateOutlineEditGrid(GetViewWindow());
        // The framework passes this code as an int, while the constant is unsigned; the cast makes
        // the two comparable. For this code pExtra is the CCmdUI to enable or disable.
        if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
            bool bEnable = false;
            if (pGrid && pGrid->GetSelectedCount() == 1) {
                const CCellRange range = pGrid->GetSelectedCellRange();
                bEnable =
                    !(pGrid->GetItemState(range.GetMinRow(), range.GetMinCol()) & GVIS_READONLY);
            }
            static_cast<CCmdUI*>(pExtra)->Enable(bEnable);
            return TRUE;
        }
        if (nCode == CN_COMMAND) {
            // A non-null pHandlerInfo means that the framework only asks whether a handler exists.
            // TRUE answers that without starting an edit.
            if (!pHandlerInfo)
                EditCell();
            return TRUE;
        }
    }
    return CStateEditNodes::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

int CStateOutlineEdit::ContextMenu(CWnd* pWnd, CPoint point)
{
    COutlineGridCtrl* pGrid = StateOutlineEditGrid(GetViewWindow());
    if (!pGrid)
        return 0;
    CCellID cell;
    // The menu key gives the point (-1, -1), so the cell comes from the selection, which must be a
    // single cell.
    if (point == CPoint(-1, -1)) {
        if (pGrid->GetSelectedCount() != 1)
            return 0;
        const CCellRange range = pGrid->GetSelectedCellRange();
        cell = CCellID(range.GetMinRow(), range.GetMinCol());
    } else {
        CPoint client(point);
        pGrid->ScreenToClient(&client);
        cell = pGrid->GetCellFromPt(client);
        // The heading's column list and the map's menu below the rows are the grid's own.
        if (!pGrid->IsValid(cell) || cell.row < pGrid->GetFixedRowCount())
            return 0;
        // A right click replaces the previous cell selection; the clicked cell or its object is
        // selected below.
        pGrid->CGridCtrl::SetSelectedRange(CCellRange());
    }
    auto* pCell = pGrid->IsValid(cell) ? pGrid->GetNdCell(cell.row, cell.col) : nullptr;
    if (!pCell)
        return 0;
    // A cell in the fixed columns selects its object in the document directly. Other cells are
    // selected in the grid first, and SyncSelectionToDocument then carries that over, so the item
    // state has to be set before the call.
    if (cell.col < pGrid->GetFixedColumnCount()) {
        if (CDisplayableObject* pObject = pCell->GetObject())
            if (auto* pDocument = GetDocument()) {
                pDocument->CSelectSet::Clear(false);
                pDocument->ToggleSelect(pObject, true);
            }
    } else {
        pGrid->SetItemState(cell.row, cell.col,
                            pGrid->GetItemState(cell.row, cell.col) | GVIS_SELECTED);
        pGrid->SetFocusCell(cell.row, cell.col);
        pGrid->SyncSelectionToDocument();
        pGrid->RedrawCell(cell.row, cell.col);
    }
    return pCell->ShowContextMenu(pWnd, point) ? 1 : 0;
}
