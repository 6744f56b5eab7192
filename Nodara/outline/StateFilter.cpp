/*
 * Switches the document's draw node between one branch and the document node, which is what
 * filters the map. Commands arrive either as a raw WM_COMMAND or through MFC's command routing,
 * and both paths end in RunCommand. That checks whether the command applies and calls SetFilter,
 * which redraws the map and records the undo step. No filter flag is kept: the map counts as
 * filtered whenever the draw node is not the document node.
 */
#include "outline/StateFilter.h"

#include "document/MindMapDoc.h"
#include "res/StatesRes.h"
#include "res/resource.h"
#include "states/MindMapView.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DirtyFlags.h>

#include <afxwin.h>

BOOL CStateFilter::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                        LRESULT& lResult, DWORD dwMsgMapID)
{
    // A zero lParam marks a menu or accelerator command; a control sends its window handle there,
    // and such messages go to the base class.
    if (uMsg == WM_COMMAND && lParam == 0 && RunCommand(LOWORD(wParam))) {
        lResult = 0;
        return TRUE;
    }
    return CState::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID);
}

// Both ids are claimed for any notification code, so routing stops here even when the command does
// nothing.
BOOL CStateFilter::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO*)
{
    if (nID != ID_STATE_FILTER && nID != ID_STATE_FILTER_OFF)
        return FALSE;
    if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
        auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
        if (!pCmdUI)
            return TRUE;
        const bool bFiltered = IsFiltered();
        // Filter may be checked and enabled at once: with one branch drawn, another selected node
        // can still be filtered to.
        if (nID == ID_STATE_FILTER) {
            pCmdUI->SetCheck(bFiltered ? 1 : 0);
            pCmdUI->Enable(CanFilter());
        } else {
            pCmdUI->SetCheck(bFiltered ? 0 : 1);
            pCmdUI->Enable(bFiltered);
        }
        return TRUE;
    }
    if (nCode == static_cast<int>(CN_COMMAND))
        RunCommand(nID);
    return TRUE;
}

// True means that the id belongs to the filter, not that the map changed.
bool CStateFilter::RunCommand(UINT nID)
{
    if (nID == ID_STATE_FILTER) {
        if (CanFilter())
            SetFilter(dynamic_cast<CBaseNode*>(SelectedAt(1)));
        return true;
    }
    if (nID == ID_STATE_FILTER_OFF) {
        if (IsFiltered())
            SetFilter(GetUnfilteredRoot());
        return true;
    }
    return false;
}

CBaseNode* CStateFilter::GetUnfilteredRoot()
{
    CMindMapBaseDoc* pDocument = GetDocument();
    return pDocument ? dynamic_cast<CBaseNode*>(pDocument->GetDocumentNode()) : nullptr;
}

// Without a document this returns true, so CanFilter and SetFilter test the document themselves.
bool CStateFilter::IsNotDrawNode(CDisplayableObject* pObject)
{
    CMindMapBaseDoc* pDocument = GetDocument();
    return !pDocument || pObject != pDocument->GetDrawNode();
}

bool CStateFilter::CanFilter()
{
    CMindMapBaseDoc* pDocument = GetDocument();
    if (!pDocument || pDocument->GetCount() != 1)
        return false;
    CDisplayableObject* pSelected = SelectedAt(1);
    return dynamic_cast<CBaseNode*>(pSelected) && IsNotDrawNode(pSelected);
}

bool CStateFilter::IsFiltered()
{
    CMindMapBaseDoc* pDocument = GetDocument();
    return pDocument && pDocument->GetDrawNode() != pDocument->GetDocumentNode();
}

// All checks come before the first change, so a refused node leaves the map and the undo history
// untouched.
bool CStateFilter::SetFilter(CBaseNode* pNode)
{
    CMindMapBaseDoc* pDocument = GetDocument();
    if (!pDocument || !pNode || !IsNotDrawNode(pNode))
        return false;
    pNode->EnsureVisible();
    pDocument->UpdateDirtyObjects();
    pNode->CalculateGlobalRegionsRecursive();
    pDocument->SetDrawNode(pNode);
    // The update starts at the document node, not at the new draw node, so branches outside the
    // filter are refreshed too.
    if (CDisplayableObject* pRoot = pDocument->GetDocumentNode())
        pRoot->Update(DIRTY_WHOLE_NODE);
    pDocument->DoUpdateOnce(true);
    pDocument->ResetClippingRegion();
    // A zoom factor of 100 or more passes -1; 80, for example, passes 100. Without a map view the
    // zoom step is skipped.
    if (CMindMapView* pView = GetMapView()) {
        // A map shown larger than life keeps its zoom and is only centred.
        pView->ZoomToFit(pDocument->GetZoomFactor() > 99 ? -1 : 100);
    }
    // Saved last, so that the undo step holds the finished change.
    pDocument->SaveState(pDocument->GetAppString(IDS_STATE_FILTER_CHANGED));
    return true;
}
