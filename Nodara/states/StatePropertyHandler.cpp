/*
 * Links the property panel with the selection of one map. Focus and selection notices make this
 * view the panel's target, and focus or the refresh timer makes the panel show the selection
 * again. Changes come back as a request pointer, either sent directly to ProcessWindowMessage or
 * posted and picked up in PreTranslateMessage. Both ways end in ApplyPropertyChange.
 */
#include "states/StatePropertyHandler.h"

#include "document/MindMapDoc.h"
#include "res/StatesRes.h"
#include "res/resource.h"
#include "states/IMapFrame.h"
#include "states/MindMapView.h"
#include "states/StateManager.h"

#include <Inspector/PropertyChangeRequest.h>
#include <NdBase/DisplayableObject.h>

#include <afxwin.h>

#include <cstdlib>

namespace {

IMapFrame* PropertyHandlerFrame()
{
    CWinApp* pApp = AfxGetApp();
    return pApp ? IMapFrame::Of(pApp->m_pMainWnd) : nullptr;
}

} // namespace

void CStatePropertyHandler::SetMsgHookManager(CMsgHookManager* pManager)
{
    CState::SetMsgHookManager(pManager);
    if (GetDocument() && GetStateManager())
        MakeTargetOfPanel();
}

void CStatePropertyHandler::MakeTargetOfPanel()
{
    IMapFrame* pFrame = PropertyHandlerFrame();
    if (CMindMapView* pView = GetMapView(); pFrame && pView)
        pFrame->SetPropertyTarget(pView);
}

void CStatePropertyHandler::RefreshPanel()
{
    // The panel may show another map's properties: this map's go with the request.
    if (CMindMapBaseDoc* pDocument = GetDocument())
        pDocument->ShowSelectionProperties(1);
}

int CStatePropertyHandler::DoSetFocus(CWnd*)
{
    MakeTargetOfPanel();
    RefreshPanel();
    return 0;
}

BOOL CStatePropertyHandler::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                                 LRESULT& lResult, DWORD dwMsgMapID)
{
    // The request is read during the call and not freed here. A null pointer gives the same
    // result, 1, as an applied change.
    if (uMsg == WM_PROPERTY_CHANGE) {
        lResult =
            wParam ? ApplyPropertyChange(*reinterpret_cast<CPropertyChangeRequest*>(wParam)) : 1;
        return TRUE;
    }
    // FALSE lets the notice travel on; here it just moves the panel's target and does not refresh
    // the values.
    if (uMsg == CSelectSet::WM_SELECTION_NOTICE) {
        MakeTargetOfPanel();
        return FALSE;
    }
    return CState::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID);
}

void CStatePropertyHandler::OnStateTimer(UINT nID)
{
    if (nID == TIMER_REFRESH_PANEL)
        RefreshPanel();
}

BOOL CStatePropertyHandler::PreTranslateMessage(MSG* pMsg)
{
    // MFC calls this for messages taken from the queue, so it sees the posted form. The window
    // check matters because the same message number means something else when it is posted to the
    // panel.
    if (!pMsg || pMsg->message != WM_PROPERTIES_READY || pMsg->hwnd != GetViewWindow())
        return FALSE;
    // The sender must keep the request alive until the queue reaches this message.
    if (pMsg->wParam)
        ApplyPropertyChange(*reinterpret_cast<CPropertyChangeRequest*>(pMsg->wParam));
    return TRUE;
}

CString CStatePropertyHandler::ChangeName(CMindMapBaseDoc& document, const CString& id)
{
    // An id that does not start with a number gives 0 and serves as its own label: "Width" becomes
    // "Width changed", while "120" looks up string 120 and falls back to "120" if that is empty.
    const unsigned int nLabel =
        static_cast<unsigned int>(std::strtoul(id.GetString(), nullptr, 10));
    CString label = nLabel ? document.GetAppString(nLabel) : CString();
    if (label.IsEmpty())
        label = id;
    return label + document.GetAppString(IDS_STATE_PROPERTY_CHANGED);
}

LRESULT CStatePropertyHandler::ApplyPropertyChange(const CPropertyChangeRequest& request)
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return 1;
    const CString key = request.propertyId.IsEmpty() ? request.name : request.propertyId;
    for (int i = 1; i <= pDocument->GetCount(); ++i)
        if (CDisplayableObject* pObject = pDocument->GetAt(i))
            pObject->UpdateProperty(key, request.value);
    // Objects that took the value without any change leave nothing pending, so no empty undo step
    // is saved.
    if (pDocument->HasPendingChanges()) {
        pDocument->UpdateDirtyObjects();
        pDocument->SaveState(ChangeName(*pDocument, request.name));
        pDocument->NotifyWindows(CSelectSet::SELECTION_CHANGED);
    }
    return 1;
}
