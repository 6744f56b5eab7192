#include "outline/StateOutlineSelection.h"

#include "document/SelectSet.h"
#include "outline/OutlineGridCtrl.h"

BOOL CStateOutlineSelection::ProcessWindowMessage(HWND, UINT uMsg, WPARAM wParam, LPARAM, LRESULT&,
                                                  DWORD)
{
    // The grid's own notice (code 10) comes from a selection the grid already shows.
    if (uMsg != CSelectSet::WM_SELECTION_NOTICE
        || static_cast<int>(wParam) == COutlineGridCtrl::SELECTION_FROM_OUTLINE)
        return FALSE;
    if (auto* pGrid = dynamic_cast<COutlineGridCtrl*>(CWnd::FromHandlePermanent(GetViewWindow())))
        if (pGrid->IsWindowVisible())
            pGrid->SyncSelectionFromDocument();
    return FALSE;
}
