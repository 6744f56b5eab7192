/*
 * Shows a node's priority as decimal text and edits it in a number field. Edit creates the field,
 * EndEdit asks it to close, and OnEndEdit parses the cell's text back into the node.
 */
#include "outline/GridCellPriorityPM.h"

#include "outline/InPlaceEditNumber.h"
#include "res/OutlineRes.h"

#include <NdBase/Node.h>

#include <GridCtrl.h>

#include <cstdlib>

IMPLEMENT_DYNCREATE(CGridCellPriorityPM, CGridCellNdBase)

namespace {

constexpr int kGridCellPriorityPMMaximum = 1000;

} // namespace

void CGridCellPriorityPM::SetObject(CDisplayableObject* pObject)
{
    CGridCellNdBase::SetObject(pObject);
    CString text;
    if (CNode* pNode = GetNode())
        text.Format("%d", pNode->GetPriority());
    CGridCell::SetText(text);
}

BOOL CGridCellPriorityPM::Edit(int nRow, int nCol, CRect rect, CPoint, UINT nID, UINT nChar)
{
    // Set before the editor is built, so each failure path has to take it back; otherwise the cell
    // would stay marked as editing without a window.
    m_bEditing = TRUE;
    CGridCtrl* pGrid = GetGrid();
    if (!GetNode() || !pGrid) {
        m_bEditing = FALSE;
        return FALSE;
    }
    auto* pEdit = new CInPlaceEditNumber(pGrid, rect, nID, nRow, nCol, GetText(), nChar, 0,
                                         kGridCellPriorityPMMaximum);
    // An editor without a window is deleted here, before m_pEditWnd could point to it.
    if (!pEdit->GetSafeHwnd()) {
        delete pEdit;
        m_bEditing = FALSE;
        return FALSE;
    }
    m_pEditWnd = pEdit;
    return TRUE;
}

void CGridCellPriorityPM::EndEdit()
{
    if (auto* pEdit = dynamic_cast<CInPlaceEdit*>(m_pEditWnd))
        pEdit->EndEdit();
}

void CGridCellPriorityPM::OnEndEdit()
{
    CNode* pNode = GetNode();
    // The grid has handed over the editor's text, or the old one after Escape or a refusal.
    if (m_pEditWnd && pNode)
        pNode->SetPriority(std::atoi(GetText()));
    // Called even when no priority was written, because it also ends the edit.
    FinishValueEdit(IDS_OUTLINE_PRIORITY_CHANGED);
}
