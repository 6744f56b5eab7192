/*
 * Moves topic entry on a time line out of the view and into the outline panel. The add commands
 * run the inherited insertion first and then FinishNodeEntry, which drops a queued Edit Text
 * command, shows the outline and posts a message to its grid. When the document has no time type,
 * CheckTimeScale tells the user and turns to the task information panel; the first mouse move
 * triggers the same check.
 */
#include "timeline/StateEditNodesTimeLine.h"

#include "document/MindMapDoc.h"
#include "outline/OutlineGridCtrl.h"
#include "outline/OutlinePanel.h"
#include "res/StatesRes.h"
#include "states/IMapFrame.h"
#include "states/MindMapView.h"

#include <NdBase/DisplayableObjectList.h>

#include <afxwin.h>

namespace {

// Tells the outline grid to start the entry of the new row.
const UINT kEditNodesTLOutlineEntry = WM_APP + 651;
const UINT kEditNodesTLTimeFocus = 1314;
// The position of the time line's topic popup among the map's menus.
const int kEditNodesTLPopup = 12;

IMapFrame* EditNodesTLMainFrame()
{
    CWinApp* pApp = AfxGetApp();
    return pApp ? IMapFrame::Of(pApp->m_pMainWnd) : nullptr;
}

} // namespace

int CStateEditNodesTimeLine::MouseMove(UINT, CPoint&)
{
    if (!m_bCheckTimeScale)
        return 0;
    CheckTimeScale();
    // From now on MouseMove returns 0 without checking.
    m_bCheckTimeScale = false;
    return 1;
}

int CStateEditNodesTimeLine::LButtonDblClk(UINT, CPoint&)
{
    CMindMapView* pView = GetMapView();
    if (!pView || !pView->GetObjectsUnderCursor().IsEmpty())
        return 0;
    FinishNodeEntry();
    return 1;
}

int CStateEditNodesTimeLine::ContextMenu(CWnd*, CPoint point)
{
    return OpenNodeMenu(point, kEditNodesTLPopup);
}

void CStateEditNodesTimeLine::AddSubBranch()
{
    CStateEditNodes::AddSubBranch();
    FinishNodeEntry();
}

void CStateEditNodesTimeLine::AddBranch()
{
    CStateEditNodes::AddBranch();
    FinishNodeEntry();
}

void CStateEditNodesTimeLine::AddPreBranch()
{
    CStateEditNodes::AddPreBranch();
    FinishNodeEntry();
}

void CStateEditNodesTimeLine::AddNewMap()
{
    CStateEditNodes::AddNewMap();
    FinishNodeEntry();
}

void CStateEditNodesTimeLine::UpdateNewMapCommand(CCmdUI* pCmdUI)
{
    if (pCmdUI)
        pCmdUI->Enable(FALSE);
}

void CStateEditNodesTimeLine::CheckTimeScale()
{
    CMindMapBaseDoc* pDocument = GetDocument();
    if (!pDocument || pDocument->GetTimeType())
        return;
    AfxMessageBox(pDocument->GetAppString(IDS_STATE_NO_TIME_SCALE), MB_OK);
    IMapFrame* pFrame = EditNodesTLMainFrame();
    CWnd* pPanel = pFrame ? pFrame->GetPanelWindow(IMapFrame::kTaskInfo) : nullptr;
    if (!pPanel)
        return;
    pFrame->ShowPanel(pPanel, TRUE);
    // The focus moves only when the panel is really docked and visible.
    if (pFrame->IsDockedPanelVisible(pPanel))
        if (CWnd* pControl = pPanel->GetDlgItem(kEditNodesTLTimeFocus))
            pControl->SetFocus();
}

bool CStateEditNodesTimeLine::DropPendingEditText(HWND hWnd)
{
    if (!hWnd)
        return false;
    MSG msg;
    // Messages ahead of the command are dispatched in order, and those behind it stay queued. The
    // loop ends without a match once nothing is waiting for the window.
    while (::PeekMessage(&msg, hWnd, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_COMMAND && msg.wParam == ID_STATE_EDIT_TEXT)
            return true;
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    return false;
}

void CStateEditNodesTimeLine::FinishNodeEntry()
{
    DropPendingEditText(GetViewWindow());
    if (IMapFrame* pFrame = EditNodesTLMainFrame()) {
        CWnd* pPanel = pFrame->GetPanelWindow(IMapFrame::kTimelineOutline);
        if (pPanel) {
            pFrame->ShowPanel(pPanel, TRUE);
            auto* pOutline = dynamic_cast<COutlinePanel*>(pPanel);
            CWnd* pGrid = pOutline ? pOutline->GetGrid() : nullptr;
            if (pGrid && pGrid->GetSafeHwnd()) {
                pGrid->SetFocus();
                // Posted rather than sent, so the grid starts the entry after the running command
                // has returned to the message loop.
                pGrid->PostMessage(kEditNodesTLOutlineEntry, 0, static_cast<LPARAM>(0xFFFF0000));
            }
        }
    }
    // Comes last so that, without a time scale, the focus ends in the task information panel and
    // not in the grid.
    CMindMapBaseDoc* pDocument = GetDocument();
    if (pDocument && !pDocument->GetTimeType())
        CheckTimeScale();
}
