/*
 * Refreshes the objects panel when the selection in this view's map changes, and when the view
 * gets the focus while the panel shows another map. Both paths find the panel through the current
 * frame and do nothing without a panel or a document.
 */
#include "states/StateObjectList.h"

#include "document/MindMapDoc.h"
#include "document/SelectSet.h"
#include "states/IMapFrame.h"
#include "web/ObjectsPageDlg.h"

#include <NdBase/DisplayableObject.h>

namespace {

CObjectsPageDlg* StateObjectListPanel()
{
    if (!IMapFrame::Current())
        return nullptr;
    return dynamic_cast<CObjectsPageDlg*>(
        IMapFrame::Current()->GetPanelWindow(IMapFrame::kObjectList));
}

} // namespace

BOOL CStateObjectList::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                            LRESULT& lResult, DWORD dwMsgMapID)
{
    if (uMsg == CSelectSet::WM_SELECTION_NOTICE) {
        // Reported as handled at once, since refreshing the panel on its own notice could set off
        // another one.
        if (wParam == NOTICE_FROM_PANEL) {
            lResult = 0;
            return TRUE;
        }
        CMindMapDoc* pDocument = GetMapDocument();
        CObjectsPageDlg* pPanel = StateObjectListPanel();
        if (pDocument && pPanel) {
            pPanel->SetDocument(pDocument);
            // Pictures and floating texts carry no list: the panel empties first.
            CDisplayableObject* pFirst = SelectedAt(1);
            const CString type = pFirst ? pFirst->GetType() : CString();
            if (type == "CFloatingImageView" || type == "CNoteTextView")
                pPanel->UpdateObjectList(nullptr);
            pPanel->UpdateObjectList(pDocument);
        }
        // Left unhandled so that other receivers of the notice still get it.
        return FALSE;
    }
    return CState::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID);
}

int CStateObjectList::DoSetFocus(CWnd*)
{
    CMindMapDoc* pDocument = GetMapDocument();
    CObjectsPageDlg* pPanel = StateObjectListPanel();
    // The comparison spares a refresh when the panel already shows this map.
    if (pDocument && pPanel && pPanel->GetDocument() != pDocument) {
        pPanel->SetDocument(pDocument);
        pPanel->UpdateObjectList(pDocument);
    }
    return 0;
}
