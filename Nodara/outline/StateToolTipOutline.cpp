/*
 * Serves a whole grid with one tooltip control by swapping its text as the mouse goes from cell to
 * cell. SetMsgHookManager creates the control, MouseMove fills it, and OnNotify blanks it after a
 * document change. They share m_pCell: null means that no cell's text is set, so the next move
 * over a cell sets it afresh.
 */
#include "outline/StateToolTipOutline.h"

#include "document/MindMapBaseDoc.h"

#include <GridCtrl.h>

namespace {

CGridCtrl* StateToolTipOutlineGrid(HWND hWnd)
{
    return dynamic_cast<CGridCtrl*>(CWnd::FromHandlePermanent(hWnd));
}

} // namespace

void CStateToolTipOutline::SetMsgHookManager(CMsgHookManager* pManager)
{
    CStateToolTip::SetMsgHookManager(pManager);
    CToolTipCtrl& tip = GetToolTipCtrl();
    CGridCtrl* pGrid = pManager ? StateToolTipOutlineGrid(GetViewWindow()) : nullptr;
    // An existing control is kept, so a second call with a manager makes no second tip. With a
    // null manager only the base call above has an effect.
    if (tip.GetSafeHwnd() || !pGrid || !pGrid->GetSafeHwnd())
        return;
    tip.Create(pGrid, TTS_ALWAYSTIP);
    tip.AddTool(pGrid, "", nullptr, 0);
    const UINT nWidth =
        AfxGetApp() ? AfxGetApp()->GetProfileInt("options", "TooltipMaxWidth", 400) : 400;
    // Setting a maximum width also lets the control wrap long text over several lines.
    tip.SendMessage(TTM_SETMAXTIPWIDTH, 0, static_cast<LPARAM>(nWidth));
}

int CStateToolTipOutline::MouseMove(UINT nFlags, CPoint& point)
{
    CToolTipCtrl& tip = GetToolTipCtrl();
    CGridCtrl* pGrid = StateToolTipOutlineGrid(GetViewWindow());
    if (!IsTipEnabled() || IsOtherStateActive() || !tip.GetSafeHwnd() || !pGrid)
        return 0;
    const CCellID id = pGrid->GetCellFromPt(point);
    const bool bValid = pGrid->IsValid(id);
    CGridCellBase* pCell = bValid ? pGrid->GetCell(id.row, id.col) : nullptr;
    if (pCell && pCell != m_pCell) {
        m_pCell = pCell;
        tip.Activate(FALSE);
        tip.UpdateTipText(pCell->GetText(), pGrid, 0);
        tip.Activate(TRUE);
        // Deactivating forgot the move that brought the mouse here; without it the tip would
        // wait for another move inside the cell and a mouse resting after one step shows none.
        MSG msg{};
        msg.hwnd = pGrid->GetSafeHwnd();
        msg.message = WM_MOUSEMOVE;
        msg.wParam = nFlags;
        msg.lParam = MAKELPARAM(point.x, point.y);
        tip.RelayEvent(&msg);
    } else if (pCell) {
        // Still on the same cell: the tip stays as it is.
    } else if (bValid && m_pCell) {
        m_pCell = nullptr;
        tip.Activate(FALSE);
        tip.UpdateTipText("", pGrid, 0);
    } else {
        m_pCell = nullptr;
        tip.Activate(FALSE);
    }
    return 0;
}

void CStateToolTipOutline::OnNotify(unsigned int code)
{
    if (code == CMindMapBaseDoc::NOTICE_CLOSING) {
        CStateToolTip::OnNotify(code);
        return;
    }
    if (code != CMindMapBaseDoc::NOTICE_MODIFIED && code != CMindMapBaseDoc::NOTICE_AFTER_UNDO
        && code != CMindMapBaseDoc::NOTICE_AFTER_REDO)
        return;
    CToolTipCtrl& tip = GetToolTipCtrl();
    if (!IsTipEnabled() || !m_pCell || !tip.GetSafeHwnd())
        return;
    // The change may have replaced the cells, so the pointer is dropped. The next move over a cell
    // then differs from null and sets the text again, even if the mouse has not left that cell.
    m_pCell = nullptr;
    tip.Activate(FALSE);
    tip.UpdateTipText("", StateToolTipOutlineGrid(GetViewWindow()), 0);
}
