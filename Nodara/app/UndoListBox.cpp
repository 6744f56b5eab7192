/*
 * Turns mouse movement over the drop-down's list into a step count and a click into a command.
 * Hovering keeps the selection running from the first item to the one under the mouse, and the
 * click reads its count from that selection. Work is posted, not called, so the view, the owner
 * and the pop-up act after the handler has returned.
 */
#include "app/UndoListBox.h"

#include "app/MainFrame.h"
#include "app/UndoBar.h"
#include "app/UndoButton.h"
#include "res/resource.h"

IMPLEMENT_DYNCREATE(CUndoListBox, CListBox)

BEGIN_MESSAGE_MAP(CUndoListBox, CListBox)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

int CUndoListBox::ItemAt(CPoint point)
{
    // ItemFromPoint names the nearest item even for a point beyond the items, so both the flag and
    // the count are checked.
    BOOL bOutside = TRUE;
    const UINT index = ItemFromPoint(point, bOutside);
    return bOutside || static_cast<int>(index) >= GetCount() ? -1 : static_cast<int>(index);
}

void CUndoListBox::OnMouseMove(UINT nFlags, CPoint point)
{
    CListBox::OnMouseMove(nFlags, point);
    const int index = ItemAt(point);
    if (index < 0)
        return;
    const int count = GetCount();
    // Over item 2 of five, items 3 and 4 are cleared, 0 to 2 selected, and the bar shows 3.
    if (index + 1 < count)
        SelItemRange(FALSE, index + 1, count - 1);
    SelItemRange(TRUE, 0, index);
    if (m_pBar)
        m_pBar->SetStatusCount(index + 1);
}

void CUndoListBox::OnLButtonUp(UINT nFlags, CPoint point)
{
    const HWND hList = m_hWnd;
    if (ItemAt(point) >= 0 && m_pBar) {
        CUndoButton* pButton = m_pBar->GetOwnerButton();
        // The press toggled the item under the mouse off again, so the count is its position.
        const int steps = GetSelCount() + 1;
        if (pButton)
            pButton->m_nSelNum = steps;
        auto* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
        CFrameWnd* pChild = pFrame ? pFrame->GetActiveFrame() : nullptr;
        // Without an open child window GetActiveFrame returns the main frame itself, and nothing
        // is posted.
        CView* pView = pChild && pChild != pFrame ? pChild->GetActiveView() : nullptr;
        if (pView) {
            const bool bUndo = !pButton || pButton->m_nID == ID_EDIT_UNDO_STEP;
            pView->PostMessage(bUndo ? WM_NODARA_UNDO_STEPS : WM_NODARA_REDO_STEPS,
                               static_cast<WPARAM>(steps));
        }
        if (CWnd* pOwner = m_pBar->GetOwner())
            pOwner->PostMessage(WM_SETFOCUS);
        // The pop-up goes once this message is done, not under it.
        if (CWnd* pMenu = m_pBar->GetParent())
            pMenu->PostMessage(WM_CLOSE);
    }
    if (::IsWindow(hList))
        CListBox::OnLButtonUp(nFlags, point);
}
