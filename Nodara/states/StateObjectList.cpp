#include "states/StateObjectList.h"

#include "document/SelectSet.h"

BOOL CStateObjectList::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                            LRESULT& lResult, DWORD dwMsgMapID)
{
    if (uMsg == CSelectSet::WM_SELECTION_NOTICE) {
        if (wParam == NOTICE_FROM_PANEL) {
            lResult = 0;
            return TRUE;
        }
        // The frame has no objects panel to list the selection in yet.
        return FALSE;
    }
    return CState::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID);
}
