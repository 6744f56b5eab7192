// A document frame that keeps its tab in the kit frame.

#include "BCGCBProInc.h"

// Keeps one tab in the kit's MDI frame in step with this document window. Creation asks the frame
// to refresh its tabs; activation and title changes then find the tab by window handle and update
// it, and destruction removes it. Under a frame that is not a kit frame the tab work is skipped
// and the plain MDI behaviour remains.
IMPLEMENT_DYNCREATE(CBCGPMDIChildWnd, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CBCGPMDIChildWnd, CMDIChildWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_MDIACTIVATE()
END_MESSAGE_MAP()

CBCGPMDIFrameWnd* CBCGPMDIChildWnd::GetBCGMDIFrame() const
{
    return dynamic_cast<CBCGPMDIFrameWnd*>(GetMDIFrame());
}

BOOL CBCGPMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    return CMDIChildWnd::PreCreateWindow(cs);
}

int CBCGPMDIChildWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CMDIChildWnd::OnCreate(lpcs) == -1)
        return -1;
    if (CBCGPMDIFrameWnd* pFrame = GetBCGMDIFrame())
        pFrame->UpdateMDITabs(TRUE);
    return 0;
}

void CBCGPMDIChildWnd::OnDestroy()
{
    CBCGPMDIFrameWnd* pFrame = GetBCGMDIFrame();
    // The handle is still attached during WM_DESTROY, so the tab can be found by m_hWnd even after
    // the base handler.
    CMDIChildWnd::OnDestroy();
    if (pFrame && pFrame->m_hWnd) {
        // The tab goes with the window.
        const int iTab = pFrame->GetMDITabs().GetTabFromHwnd(m_hWnd);
        if (iTab >= 0)
            pFrame->GetMDITabs().RemoveTab(iTab);
        pFrame->DelayRecalcLayout();
        pFrame->RecalcLayout();
    }
}

void CBCGPMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd)
{
    CMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
    // The window losing activation gets this message too; only the one gaining it selects its tab.
    if (CBCGPMDIFrameWnd* pFrame = GetBCGMDIFrame(); pFrame && bActivate) {
        const int iTab = pFrame->GetMDITabs().GetTabFromHwnd(m_hWnd);
        if (iTab >= 0)
            pFrame->GetMDITabs().SetActiveTab(iTab);
    }
}

void CBCGPMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CMDIChildWnd::OnUpdateFrameTitle(bAddToTitle);
    if (CBCGPMDIFrameWnd* pFrame = GetBCGMDIFrame()) {
        const int iTab = pFrame->GetMDITabs().GetTabFromHwnd(m_hWnd);
        if (iTab >= 0) {
            CString title;
            GetWindowText(title);
            pFrame->GetMDITabs().SetTabLabel(iTab, title);
        }
    }
}
