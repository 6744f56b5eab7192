/*
 * Turns pointer movement into a selection running from the top row to the one under the pointer,
 * and a press into a message posted to the parent.
 */
#include "UndoListCtrl.h"

BEGIN_MESSAGE_MAP(CUndoListCtrl, CListCtrlEx)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

int CUndoListCtrl::GetSelectedCount() const
{
    int count = 0;
    for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0; row = GetNextItem(row, LVNI_SELECTED))
        ++count;
    return count;
}

void CUndoListCtrl::OnMouseMove(UINT, CPoint point)
{
    SetFocus();
    const int row = HitTest(point);
    if (row >= 0) {
        SelectFromTop(row, GetItemCount());
        // Rows count from 0: the pointer on row 3 gives 4.
        m_nCount = row + 1;
    }
    // The status line below follows the pointer.
    if (CWnd* view = GetParent())
        view->RedrawWindow();
}

void CUndoListCtrl::OnLButtonDown(UINT, CPoint)
{
    if (CWnd* view = GetParent())
        view->PostMessage(WM_CHOSEN);
}
