/*
 * Filters a time line by making one node the document's draw node. The Filter command enters
 * through ProcessWindowMessage, is checked by CanFilter and carried out by SetFilter. What counts
 * as unfiltered depends on the number of main topics: with exactly one, that topic takes the place
 * of the document node, and GetUnfilteredRoot and IsFiltered both follow this rule.
 */
#include "timeline/StateFilterTimeLine.h"

#include "document/MindMapDoc.h"
#include "res/StatesRes.h"
#include "states/MindMapView.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DirtyFlags.h>
#include <NdBase/DocumentNode.h>

#include <afxwin.h>

BOOL CStateFilterTimeLine::ProcessWindowMessage(HWND, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                                LRESULT& lResult, DWORD dwMsgMapID)
{
    if (uMsg != WM_COMMAND || dwMsgMapID != 0 || LOWORD(wParam) != ID_STATE_FILTER)
        return FALSE;
    (void)lParam;
    // A refused command still counts as handled, so it is not routed further.
    if (CanFilter())
        SetFilter(dynamic_cast<CBaseNode*>(SelectedAt(1)));
    lResult = 0;
    return TRUE;
}

bool CStateFilterTimeLine::HasSeveralMainNodes(bool bWithTime)
{
    CMindMapBaseDoc* pDocument = GetDocument();
    auto* pRoot = pDocument ? dynamic_cast<CBaseNode*>(pDocument->GetDocumentNode()) : nullptr;
    if (!pRoot || pRoot->GetSubNodes().size() <= 1)
        return false;
    if (!bWithTime)
        return true;
    int nTimed = 0;
    for (CBaseNode* pMain : pRoot->GetSubNodes())
        if (pMain->GetTimeInfo())
            ++nTimed;
    return nTimed > 1;
}

CBaseNode* CStateFilterTimeLine::GetUnfilteredRoot()
{
    CMindMapBaseDoc* pDocument = GetDocument();
    auto* pRoot = pDocument ? dynamic_cast<CBaseNode*>(pDocument->GetDocumentNode()) : nullptr;
    // A map without main topics falls back to the document node.
    if (!pRoot || HasSeveralMainNodes(false) || pRoot->GetSubNodes().empty())
        return pRoot;
    return pRoot->GetSubNodes().front();
}

bool CStateFilterTimeLine::CanFilter()
{
    CMindMapBaseDoc* pDocument = GetDocument();
    if (!pDocument || pDocument->GetCount() != 1)
        return false;
    CDisplayableObject* pSelected = SelectedAt(1);
    return pSelected && pSelected != pDocument->GetDrawNode()
           && pSelected != pDocument->GetDocumentNode();
}

// With one main topic M, showing M gives false and showing a branch of M gives true. With two main
// topics, showing either of them gives true already.
bool CStateFilterTimeLine::IsFiltered()
{
    CMindMapBaseDoc* pDocument = GetDocument();
    if (!pDocument)
        return false;
    auto* pRoot = dynamic_cast<CBaseNode*>(pDocument->GetDocumentNode());
    if (pDocument->GetDrawNode() == pRoot)
        return false;
    if (HasSeveralMainNodes(false))
        return true;
    if (pRoot && pRoot->GetSubNodes().size() == 1)
        return pDocument->GetDrawNode() != pRoot->GetSubNodes().front();
    return false;
}

bool CStateFilterTimeLine::SetFilter(CBaseNode* pNode)
{
    CMindMapBaseDoc* pDocument = GetDocument();
    if (!pDocument || !pNode || !IsNotDrawNode(pNode))
        return false;
    // The node is made visible and its regions are computed before it becomes the draw node,
    // because the line is rebuilt from the draw node.
    pNode->EnsureVisible();
    pDocument->UpdateDirtyObjects();
    pNode->CalculateGlobalRegionsRecursive();
    pDocument->SetDrawNode(pNode);
    if (CDisplayableObject* pRoot = pDocument->GetDocumentNode())
        pRoot->Update(DIRTY_WHOLE_NODE);
    pDocument->DoUpdateOnce(true);
    pDocument->ResetClippingRegion();
    // The line keeps its zoom, whatever it is: only centred.
    if (CMindMapView* pView = GetMapView())
        pView->ZoomToFit(-1);
    pDocument->SaveState(pDocument->GetAppString(IDS_STATE_FILTER_CHANGED));
    return true;
}
