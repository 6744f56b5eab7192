/*
 * Lets a spelling check over the map's objects correct a misspelt name inside the outline grid: it
 * finds the cell that shows the text and runs the correction there.
 */
#include "outline/StateSpellCheckManagerOutline.h"

#include "outline/GridCellBranch.h"
#include "outline/OutlineGridCtrl.h"

#include <NdBase/BaseNode.h>
#include <NdBase/NoteTextView.h>
#include <NdBase/TextView.h>

bool CStateSpellCheckManagerOutline::CheckObject(CDisplayableObject* pObject)
{
    auto* pView = dynamic_cast<CTextView*>(pObject);
    if (!pView || dynamic_cast<CNoteTextView*>(pView))
        return CStateSpellCheckManager::CheckObject(pObject);
    CString text = pView->GetText();
    if (!IsErrorText(text))
        return true;
    auto* pGrid = dynamic_cast<COutlineGridCtrl*>(CWnd::FromHandlePermanent(GetViewWindow()));
    auto* pNode = dynamic_cast<CBaseNode*>(pView->GetOwner());
    const int row = pGrid && pNode ? pGrid->GetRowOfNode(pNode) : -1;
    const int col = row >= 0 ? pGrid->GetBranchColumn(row) : -1;
    CGridCellBranch* pCell = col >= 0 ? pGrid->GetBranchCell(row, col) : nullptr;
    // A missing grid, node, row, column or cell all end up here as a null cell, and the text is
    // passed over.
    if (!pCell)
        return true;
    long position = 0;
    return pCell->CheckTextCtrl(pGrid, &position, true, false) != 2;
}
