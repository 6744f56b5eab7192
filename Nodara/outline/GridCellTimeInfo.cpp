/*
 * Base of the cells whose time is chosen in a separate picker instead of an in-place editor. Edit
 * only runs the derived OpenTimePicker, which places the picker with GetPickerPosition and
 * completes a change with FinishPick.
 */
#include "outline/GridCellTimeInfo.h"

#include <NdBase/BaseNode.h>

#include <GridCtrl.h>

IMPLEMENT_DYNAMIC(CGridCellTimeInfo, CGridCellNdBase)

CGridCellTimeInfo::CGridCellTimeInfo()
{
    m_bSpellingMarks = false;
    m_bGreyReadOnlySelection = true;
}

CTimeInfo* CGridCellTimeInfo::GetNodeTimeInfo() const
{
    CBaseNode* pNode = GetBaseNode();
    return pNode ? pNode->GetTimeInfo() : nullptr;
}

BOOL CGridCellTimeInfo::Edit(int, int, CRect, CPoint, UINT, UINT)
{
    return OpenTimePicker() ? TRUE : FALSE;
}

CPoint CGridCellTimeInfo::GetPickerPosition() const
{
    CGridCtrl* pGrid = GetGrid();
    CRect rect;
    if (!pGrid || !pGrid->GetSafeHwnd() || !pGrid->GetCellRect(m_nRow, m_nColumn, &rect))
        return CPoint(-1, -1);
    pGrid->ClientToScreen(&rect);
    // A cell whose bottom left corner is at (200, 300) on the screen gives (200, 310).
    return CPoint(rect.left, rect.bottom + 10);
}

void CGridCellTimeInfo::FinishPick(UINT nDescription)
{
    SaveUndoStep(nDescription);
    if (CGridCtrl* pGrid = GetGrid(); pGrid && pGrid->GetSafeHwnd())
        pGrid->SetFocus();
}
