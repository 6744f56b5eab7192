// A floating frame that keeps its bar floating and open unless allowed otherwise.

#include "EMiniDockFrameWnd.h"

#include "MiniDockCloseNotify.h"

IMPLEMENT_DYNCREATE(EMiniDockFrameWnd, CMiniDockFrameWnd)

BEGIN_MESSAGE_MAP(EMiniDockFrameWnd, CMiniDockFrameWnd)
ON_WM_NCLBUTTONDBLCLK()
ON_WM_SYSCOMMAND()
ON_WM_CLOSE()
END_MESSAGE_MAP()

void EMiniDockFrameWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint point)
{
    if (nHitTest == HTCAPTION && m_bNoAutoDock)
        return;
    CMiniDockFrameWnd::OnNcLButtonDblClk(nHitTest, point);
}

void EMiniDockFrameWnd::OnSysCommand(UINT nID, LPARAM lParam)
{
    if ((nID & 0xFFF0) == SC_CLOSE) {
        CWnd* pAsked = GetOwner();
        if (!pAsked)
            pAsked = GetParent();
        if (auto* pNotify = dynamic_cast<CMiniDockCloseNotify*>(pAsked)) {
            if (!pNotify->CanCloseMiniDock())
                return;
        } else if (m_bNoClose) {
            ::MessageBeep(MB_OK);
            return;
        }
    }
    CMiniDockFrameWnd::OnSysCommand(nID, lParam);
}

void EMiniDockFrameWnd::OnClose()
{
    if (GetControlBar())
        OnSysCommand(SC_CLOSE, 0);
    else
        CMiniDockFrameWnd::OnClose();
}
