/*
 * Waits for one click on a topic, selects that topic and then runs a stored command on it.
 * Activate captures the mouse; the click or Escape ends the mode, and ending it also drops a
 * picture still waiting to be inserted.
 */
#include "states/StateSelectTarget.h"

#include "document/MindMapDoc.h"
#include "states/MindMapView.h"
#include "states/StateInsertPicture.h"
#include "states/StateManager.h"

void CStateSelectTarget::Activate(bool bActivate)
{
    // Cleared on activation too, so a command has to be stored after Activate(true).
    m_nFirstCommand = 0;
    m_nSecondCommand = 0;
    CStateTextSelector::Activate(bActivate);
    if (!bActivate)
        ForgetPendingPicture();
    if (HWND hWnd = GetViewWindow()) {
        if (bActivate)
            ::SetCapture(hWnd);
        else if (::GetCapture() == hWnd)
            ::ReleaseCapture();
    }
}

int CStateSelectTarget::LButtonDown(UINT, CPoint&)
{
    if (!IsActive())
        return 0;
    CMindMapDoc* pDocument = GetMapDocument();
    if (CDisplayableObject* pNode = ObjectUnderCursor({"CNode"}); pNode && pDocument) {
        pDocument->CSelectSet::Clear(false);
        Select(pNode, true);
    } else {
        ForgetPendingPicture(); // a dropped picture is connected to a branch or not at all
    }
    // The first command wins over the second. It is sent even when the click missed a topic, and
    // the selection is then unchanged.
    const UINT nCommand = m_nFirstCommand ? m_nFirstCommand : m_nSecondCommand;
    if (nCommand && GetViewWindow())
        ::SendMessage(GetViewWindow(), WM_COMMAND, nCommand, 0);
    // Must follow the command: SendMessage returns after the command has run, while deactivating
    // clears both commands and the pending picture.
    Activate(false);
    if (CMindMapView* pView = GetMapView())
        pView->InvalidateDirtyRegion();
    return 1;
}

void CStateSelectTarget::ForgetPendingPicture()
{
    if (auto* pInsert = dynamic_cast<CStateInsertPicture*>(LookupState("CStateInsertPicture")))
        pInsert->ForgetPending();
}

int CStateSelectTarget::DoSetCursor(UINT, UINT)
{
    if (!IsActive())
        return 0;
    ::SetCursor(::LoadCursor(nullptr, IDC_CROSS));
    return 1;
}

int CStateSelectTarget::DoOnKeyDown(UINT nChar, UINT, UINT)
{
    if (nChar != VK_ESCAPE || !IsActive())
        return 0;
    Activate(false);
    return 1;
}
