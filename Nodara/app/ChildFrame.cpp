/*
 * Reports creation, moves and activation changes of a child window to the main window. The
 * messages are posted, so the main window handles them after the current window message is done.
 */
#include "app/ChildFrame.h"

#include "app/MainFrame.h"

IMPLEMENT_DYNCREATE(CChildFrame, CBCGPMDIChildWnd)

BEGIN_MESSAGE_MAP(CChildFrame, CBCGPMDIChildWnd)
ON_WM_CREATE()
ON_WM_WINDOWPOSCHANGED()
ON_WM_MDIACTIVATE()
END_MESSAGE_MAP()

namespace {

void PostToMainWindow(UINT message)
{
    CWnd* pMain = AfxGetMainWnd();
    if (pMain && pMain->GetSafeHwnd())
        pMain->PostMessage(message);
}

} // namespace

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CBCGPMDIChildWnd::PreCreateWindow(cs))
        return FALSE;
    // The window is visible and maximised from its creation on.
    cs.style |= WS_VISIBLE | WS_MAXIMIZE;
    return TRUE;
}

int CChildFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CBCGPMDIChildWnd::OnCreate(lpcs) == -1)
        return -1;
    PostToMainWindow(WM_NODARA_CHILD_ACTIVATED);
    return 0;
}

void CChildFrame::OnWindowPosChanged(WINDOWPOS* pPos)
{
    CBCGPMDIChildWnd::OnWindowPosChanged(pPos);
    PostToMainWindow(WM_NODARA_CHILD_MOVED);
}

void CChildFrame::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd)
{
    CBCGPMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
    // Windows sends this to the frame losing activation as well as the one gaining it, and both
    // post.
    PostToMainWindow(WM_NODARA_CHILD_ACTIVATED);
}
