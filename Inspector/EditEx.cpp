#include "EditEx.h"

namespace {
constexpr UINT_PTR RecaptureTimer = 1;
}

BEGIN_MESSAGE_MAP(CEditEx, CEdit)
ON_WM_CREATE()
ON_WM_LBUTTONDOWN()
ON_WM_TIMER()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

int CEditEx::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CEdit::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Other windows may take the capture meanwhile; taking it back keeps outside clicks here.
    SetTimer(RecaptureTimer, 100, nullptr);
    return 0;
}

void CEditEx::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == RecaptureTimer) {
        SetCapture();
        return;
    }
    CEdit::OnTimer(nIDEvent);
}

void CEditEx::OnLButtonDown(UINT nFlags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point)) {
        CEdit::OnLButtonDown(nFlags, point);
        return;
    }
    RequestClose();
}

void CEditEx::OnKillFocus(CWnd* pNewWnd)
{
    CEdit::OnKillFocus(pNewWnd);
    RequestClose();
}

void CEditEx::RequestClose()
{
    KillTimer(RecaptureTimer);
    if (GetCapture() == this)
        ReleaseCapture();
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_CLOSEREQUEST);
}
