/*
 * Shows one tooltip control over the view and changes its text as the mouse passes from one map
 * object to another. PreTranslateMessage feeds the control the mouse messages it needs for its
 * timing, while MouseMove decides what the tip says and m_pCurrent remembers whose text it holds.
 * The state also observes the document, so that changes to the map withdraw the tip.
 */
#include "states/StateToolTip.h"

#include "document/MindMapDoc.h"
#include "states/MindMapView.h"
#include "states/StateManager.h"

#include <NdBase/DisplayableObject.h>

CStateToolTip::CStateToolTip()
{
    if (CWinApp* pApp = AfxGetApp())
        m_bEnabled = static_cast<int>(pApp->GetProfileInt("options", "ShowTooltip", 1));
}

CStateToolTip::~CStateToolTip()
{
    // The document must not go on notifying an object that is gone.
    if (m_pObserved)
        m_pObserved->RemoveObserver(this);
    if (m_toolTip.GetSafeHwnd())
        m_toolTip.DestroyWindow();
}

void CStateToolTip::SetMsgHookManager(CMsgHookManager* pManager)
{
    // Leaves the old document before taking a new one, so the state observes one document at most.
    // A null manager only detaches.
    if (m_pObserved) {
        m_pObserved->RemoveObserver(this);
        m_pObserved = nullptr;
    }
    CState::SetMsgHookManager(pManager);
    if (!pManager)
        return;
    CMindMapView* pView = GetMapView();
    // The control is made once, when the view has a window, and is kept by later calls.
    if (!m_toolTip.GetSafeHwnd() && pView && pView->GetSafeHwnd()) {
        // Tips show also while another program is in front, as the map is read over it.
        m_toolTip.Create(pView, TTS_ALWAYSTIP);
        m_toolTip.AddTool(pView, "", nullptr, 0);
        const UINT nWidth =
            AfxGetApp() ? AfxGetApp()->GetProfileInt("options", "TooltipMaxWidth", 400) : 400;
        m_toolTip.SendMessage(TTM_SETMAXTIPWIDTH, 0, static_cast<LPARAM>(nWidth));
    }
    m_pObserved = GetDocument();
    if (m_pObserved)
        m_pObserved->AddObserver(this);
}

BOOL CStateToolTip::PreTranslateMessage(MSG* pMsg)
{
    if (!m_bEnabled || !pMsg || !m_toolTip.GetSafeHwnd())
        return FALSE;
    switch (pMsg->message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        m_toolTip.RelayEvent(pMsg);
        break;
    default:
        break;
    }
    // The messages are only relayed; FALSE lets them go on to their window.
    return FALSE;
}

int CStateToolTip::MouseMove(UINT, CPoint&)
{
    if (!m_bEnabled || IsOtherStateActive() || !m_toolTip.GetSafeHwnd())
        return 0;
    CDisplayableObject* pObject =
        ObjectUnderCursor({"CTextView", "CNoteTextView", "CTimeInfo", "CTaskTimeInfo",
                           "CTimeLineBranch", "CInfoView"});
    IToolTip* pTip = pObject;
    // While the mouse stays on one object its tip is left alone; a new text is set only when the
    // object changes.
    if (pTip && pTip != m_pCurrent) {
        m_pCurrent = pTip;
        m_toolTip.UpdateTipText(pTip->GetToolTip(), GetMapView(), 0);
        m_toolTip.Activate(TRUE);
    } else if (!pTip && m_pCurrent) {
        Forget();
    }
    return 0;
}

void CStateToolTip::Forget()
{
    // With null here, the next mouse move fetches the text again, even over the same object.
    m_pCurrent = nullptr;
    m_toolTip.Activate(FALSE);
    m_toolTip.UpdateTipText("", GetMapView(), 0);
}

void CStateToolTip::OnNotify(unsigned int code)
{
    // A panel's grid outlives the maps it shows: a closing map must not be left with us.
    if (code == CMindMapBaseDoc::NOTICE_CLOSING && m_pObserved) {
        m_pObserved->RemoveObserver(this);
        m_pObserved = nullptr;
        return;
    }
    if (code != CMindMapBaseDoc::NOTICE_MODIFIED && code != CMindMapBaseDoc::NOTICE_AFTER_UNDO
        && code != CMindMapBaseDoc::NOTICE_AFTER_REDO)
        return;
    // A change, undo or redo may alter or remove the object behind the tip, so it is dropped, not
    // refreshed.
    if (m_bEnabled && m_pCurrent && m_toolTip.GetSafeHwnd())
        Forget();
}
