/*
 * Turns three kinds of request into calls of Step: window messages carrying a step count, the two
 * edit commands, and the undo and redo keys. Step does the work for both directions: it clears
 * what refers to objects under the mouse, lets the document undo or redo, then refreshes the view
 * and announces the selection.
 */
#include "states/StateUndoRedo.h"

#include "document/MindMapDoc.h"
#include "res/resource.h"
#include "states/MindMapView.h"
#include "states/StateManager.h"

#include <afxwin.h>

namespace {

constexpr UINT kUndoMapChanged = 0x8000 + 415;

} // namespace

BOOL CStateUndoRedo::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                          LRESULT& lResult, DWORD dwMsgMapID)
{
    // wParam holds the number of steps; the message itself gives the direction.
    if (uMsg == WM_UNDO_STEPS || uMsg == WM_REDO_STEPS) {
        Step(static_cast<int>(wParam), uMsg == WM_REDO_STEPS);
        lResult = 0;
        return TRUE;
    }
    return CState::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID);
}

BOOL CStateUndoRedo::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO*)
{
    if (nID != ID_EDIT_UNDO_STEP && nID != ID_EDIT_REDO_STEP)
        return FALSE;
    CMindMapDoc* pDocument = GetMapDocument();
    // Without a map the command still counts as handled, and nothing happens.
    if (!pDocument)
        return TRUE;
    if (nCode == CN_UPDATE_COMMAND_UI) {
        if (auto* pCmdUI = static_cast<CCmdUI*>(pExtra))
            pCmdUI->Enable(nID == ID_EDIT_UNDO_STEP ? pDocument->GetUndoCount() > 0
                                                    : pDocument->GetRedoCount() > 0);
    } else if (nCode == CN_COMMAND) {
        Step(1, nID == ID_EDIT_REDO_STEP);
    }
    return TRUE;
}

BOOL CStateUndoRedo::PreTranslateMessage(MSG* pMsg)
{
    // The keys are left alone while a state is active, so its gesture is not disturbed by an undo.
    if (!pMsg || pMsg->message != WM_KEYDOWN || GetStateManager()->GetActiveState())
        return FALSE;
    const UINT nKey = static_cast<UINT>(pMsg->wParam);
    if (IsUndoKey(nKey)) {
        Undo(1);
        return TRUE;
    }
    if (IsRedoKey(nKey)) {
        Redo(1);
        return TRUE;
    }
    return FALSE;
}

void CStateUndoRedo::Undo(int nSteps)
{
    Step(nSteps, false);
}

void CStateUndoRedo::Redo(int nSteps)
{
    Step(nSteps, true);
}

void CStateUndoRedo::Step(int nSteps, bool bRedo)
{
    CMindMapDoc* pDocument = GetMapDocument();
    // An empty history ends here, before the wait cursor starts. nSteps itself is passed on to the
    // document as it came.
    if (!pDocument || (bRedo ? pDocument->GetRedoCount() : pDocument->GetUndoCount()) <= 0)
        return;
    pDocument->BeginWaitCursor();
    try {
        pDocument->ResetClippingRegion();
        // The hover object and the view's list of objects under the cursor are emptied first,
        // because the steps may remove the very objects they refer to.
        pDocument->SetHoverObject(nullptr);
        CMindMapView* pView = GetMapView();
        if (pView)
            pView->GetObjectsUnderCursor().ClearAll();
        pDocument->DoUpdateOnce(true);
        if (bRedo)
            pDocument->Redo(nSteps);
        else
            pDocument->Undo(nSteps);
        if (pView) {
            pView->UpdateScrollSizes();
            pView->InvalidateDirtyRegion();
        }
        ::PostMessage(GetViewWindow(), kUndoMapChanged, 0, 0);
        pDocument->NotifyWindows(CSelectSet::SELECTION_CHANGED);
    } catch (...) {
        // Begin and end of the wait cursor must pair, so a failing step ends it too before the
        // exception travels on.
        pDocument->EndWaitCursor();
        throw;
    }
    pDocument->EndWaitCursor();
}
