#include "app/AdvancedPanelHolder.h"

#include "app/MainFrame.h"

BEGIN_MESSAGE_MAP(CAdvancedPanelHolder, CBCGPDockingControlBar)
ON_WM_SIZE()
ON_MESSAGE(WM_NODARA_SHOW_PANEL, OnShowPanel)
END_MESSAGE_MAP()

void CAdvancedPanelHolder::OnSize(UINT nType, int cx, int cy)
{
    CBCGPDockingControlBar::OnSize(nType, cx, cy);
    if (m_pPanel && m_pPanel->GetSafeHwnd()) {
        CRect client;
        GetClientRect(&client);
        m_pPanel->MoveWindow(0, 0, client.Width(), client.Height(), TRUE);
    }
}

LRESULT CAdvancedPanelHolder::OnShowPanel(WPARAM, LPARAM lParam)
{
    if (lParam) {
        if (!IsVisible())
            ShowControlBar(TRUE, FALSE, FALSE);
    } else {
        // A hidden panel in auto-hide mode goes away with its tab, not only back to it.
        CBCGPDockingControlBar::m_bHideInAutoHideMode = TRUE;
        ShowControlBar(FALSE, FALSE, FALSE);
    }
    return 1;
}
