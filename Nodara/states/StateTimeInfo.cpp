/*
 * Connects the map to the frame's task-information panel, which it looks up anew for each use and
 * reaches by posted messages only. The menu commands and F12 both go through PanelForSelection and
 * post a start or an end message; the key also shows the panel first. Selection notices take their
 * own path to the panel and are forwarded only while it is visible.
 */
#include "states/StateTimeInfo.h"

#include "document/MindMapDoc.h"
#include "document/SelectSet.h"
#include "res/StatesRes.h"
#include "res/resource.h"
#include "states/IMapFrame.h"
#include "states/StateManager.h"

#include <NdBase/Node.h>

#include <afxwin.h>

CWnd* CStateTimeInfo::PanelForSelection() const
{
    CMindMapBaseDoc* pDocument = GetDocument();
    bool bNode = false;
    // Positions count from 1. The loop ends at the first CNode, and a null document leaves bNode
    // false.
    for (int i = 1; pDocument && i <= pDocument->GetCount() && !bNode; ++i)
        bNode = dynamic_cast<CNode*>(pDocument->GetAt(i)) != nullptr;
    CWinApp* pApp = AfxGetApp();
    auto* pFrame = pApp ? IMapFrame::Of(pApp->m_pMainWnd) : nullptr;
    return bNode && pFrame ? pFrame->GetPanelWindow(IMapFrame::kTaskInfo) : nullptr;
}

BOOL CStateTimeInfo::OnCmdMsg(UINT nID, int nCode, void*, AFX_CMDHANDLERINFO*)
{
    if (nID != ID_STATE_TIME_INFO && nID != ID_STATE_TIME_INFO_END)
        return FALSE;
    // The update query is claimed without looking at the selection; a missing node or panel counts
    // only when the command runs.
    if (nCode == CN_UPDATE_COMMAND_UI)
        return TRUE;
    CWnd* pPanel = PanelForSelection();
    if (!pPanel)
        return FALSE;
    pPanel->PostMessage(nID == ID_STATE_TIME_INFO ? WM_TIME_INFO_START : WM_TIME_INFO_END);
    return TRUE;
}

BOOL CStateTimeInfo::PreTranslateMessage(MSG* pMsg)
{
    if (!pMsg || pMsg->message != WM_KEYDOWN || pMsg->wParam != VK_F12
        || GetStateManager()->GetActiveState())
        return FALSE;
    CWnd* pPanel = PanelForSelection();
    if (!pPanel)
        return FALSE;
    CWinApp* pApp = AfxGetApp();
    if (auto* pFrame = pApp ? IMapFrame::Of(pApp->m_pMainWnd) : nullptr)
        pFrame->ShowPanel(pPanel, TRUE);
    // The high bit is set while Ctrl is down, so Ctrl+F12 posts the end message and plain F12 the
    // start message.
    const bool bEnd = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    pPanel->PostMessage(bEnd ? WM_TIME_INFO_END : WM_TIME_INFO_START);
    return TRUE;
}

BOOL CStateTimeInfo::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                          LRESULT& lResult, DWORD dwMsgMapID)
{
    if (uMsg == CSelectSet::WM_SELECTION_NOTICE) {
        CWinApp* pApp = AfxGetApp();
        auto* pFrame = pApp ? IMapFrame::Of(pApp->m_pMainWnd) : nullptr;
        CWnd* pPanel = pFrame ? pFrame->GetPanelWindow(IMapFrame::kTaskInfo) : nullptr;
        if (pPanel && pPanel->IsWindowVisible())
            pPanel->PostMessage(CSelectSet::WM_SELECTION_NOTICE, wParam);
        // FALSE marks the notice as not handled, although it was forwarded.
        return FALSE;
    }
    return CState::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID);
}
