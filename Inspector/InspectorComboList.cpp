/*
 * Watches the mouse and keyboard for the drop-down and turns what it sees into one of two messages
 * posted to the parent, which then closes the popup.
 */
#include "InspectorComboList.h"

BEGIN_MESSAGE_MAP(CInspectorComboList, CListCtrl)
ON_WM_SHOWWINDOW()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_CHAR()
ON_NOTIFY_REFLECT_EX(NM_CLICK, OnClick)
END_MESSAGE_MAP()

void CInspectorComboList::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CListCtrl::OnShowWindow(bShow, nStatus);
    if (bShow)
        SetCapture();
    else if (GetCapture() == this)
        ReleaseCapture();
}

void CInspectorComboList::OnMouseMove(UINT nFlags, CPoint point)
{
    CListCtrl::OnMouseMove(nFlags, point);
    // The list's own click handling can drop the capture, so a move takes it back.
    if (GetCapture() != this)
        SetCapture();
}

void CInspectorComboList::OnLButtonDown(UINT nFlags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    // Captured presses arrive in client coordinates; one on the header above has a negative y.
    if (!client.PtInRect(point)) {
        Notify(WM_CLICKEDOUTSIDE);
        return;
    }
    CListCtrl::OnLButtonDown(nFlags, point);
}

void CInspectorComboList::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == ' ') {
        Notify(WM_CHOICETAKEN);
        return;
    }
    CListCtrl::OnChar(nChar, nRepCnt, nFlags);
}

BOOL CInspectorComboList::OnClick(NMHDR*, LRESULT* pResult)
{
    Notify(WM_CHOICETAKEN);
    *pResult = 0;
    return FALSE;
}

void CInspectorComboList::Notify(UINT message)
{
    // Posted, so this handler finishes before the popup closes.
    if (CWnd* parent = GetParent())
        parent->PostMessage(message);
    if (GetCapture() == this)
        ReleaseCapture();
}
