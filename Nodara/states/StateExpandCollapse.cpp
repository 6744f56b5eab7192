/*
 * Flips the collapsed flag of the topics in the document's selection and records an effective
 * change as one named saved state. The routed command and the marker click both end in the same
 * two operations, which take no argument and read the selection, so a caller has to select the
 * wanted topics first. The click does so by putting its own one-topic selection in place and
 * dropping it afterwards.
 */
#include "states/StateExpandCollapse.h"

#include "document/MindMapDoc.h"
#include "res/StatesRes.h"
#include "states/MindMapView.h"
#include "states/StateManager.h"
#include "states/internal/WaitCursorScope.h"

#include <NdBase/CollapsedView.h>
#include <NdBase/Node.h>

#include <afxwin.h>

void CStateExpandCollapse::ExpandSelection()
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument || IsOtherStateActive())
        return;
    CWaitCursorScope wait(pDocument);
    bool bChanged = false;
    // Positions in the selection count from 1, so the last one is GetCount() itself.
    for (int i = 1; i <= pDocument->GetCount(); ++i) {
        auto* pNode = dynamic_cast<CNode*>(pDocument->GetAt(i));
        if (!pNode || !pNode->IsCollapsed())
            continue;
        pDocument->ResetClippingRegion();
        pNode->SetCollapsed(false);
        bChanged = true;
    }
    // One state covers the whole loop: three selected topics, two of them collapsed, save one
    // state; with none collapsed nothing is saved.
    if (bChanged) {
        pDocument->UpdateDirtyObjects();
        pDocument->SaveState(pDocument->GetAppString(IDS_STATE_BRANCH_EXPANDED));
    }
    pDocument->SetHoverObject(nullptr);
}

void CStateExpandCollapse::CollapseSelection()
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument || IsOtherStateActive())
        return;
    CWaitCursorScope wait(pDocument);
    // Comes before the loop, so that the count and positions read there are those of the reduced
    // selection.
    pDocument->ReduceSelection(false);
    bool bChanged = false;
    for (int i = 1; i <= pDocument->GetCount(); ++i) {
        auto* pNode = dynamic_cast<CNode*>(pDocument->GetAt(i));
        if (!pNode || pNode->IsCollapsed() || !pNode->GetColapsedView())
            continue;
        pDocument->ResetClippingRegion();
        pNode->SetCollapsed(true);
        bChanged = true;
    }
    if (bChanged) {
        pDocument->UpdateDirtyObjects();
        pDocument->SaveState(pDocument->GetAppString(IDS_STATE_BRANCH_COLLAPSED));
    }
}

// Stricter than the operations themselves: with two topics selected the commands are disabled,
// although the loops would handle both.
bool CStateExpandCollapse::CanToggle(bool bCollapsed) const
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument || pDocument->GetCount() != 1)
        return false;
    auto* pNode = dynamic_cast<CNode*>(pDocument->GetAt(1));
    return pNode && pNode->IsCollapsed() == bCollapsed && !pNode->GetSubNodes().empty()
           && pNode->GetColapsedView();
}

BOOL CStateExpandCollapse::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO*)
{
    if (nID != ID_STATE_EXPAND && nID != ID_STATE_COLLAPSE)
        return FALSE;
    const bool bExpand = nID == ID_STATE_EXPAND;
    if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
        if (auto* pCmdUI = static_cast<CCmdUI*>(pExtra))
            pCmdUI->Enable(CanToggle(bExpand));
    } else if (nCode == static_cast<int>(CN_COMMAND)) {
        if (bExpand)
            ExpandSelection();
        else
            CollapseSelection();
        if (CMindMapView* pView = GetMapView())
            pView->InvalidateDirtyRegion();
    }
    return TRUE;
}

int CStateExpandCollapse::LButtonDown(UINT, CPoint& point)
{
    CMindMapView* pView = GetMapView();
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pView || !pDocument || IsOtherStateActive())
        return 0;
    auto* pNode = dynamic_cast<CNode*>(ObjectUnderCursor({"CNode"}));
    CCollapsedView* pMarker = pNode ? pNode->GetColapsedView() : nullptr;
    if (!pMarker
        || !pMarker->HitTest(pDocument->PaperToVDoc(Gdiplus::Point(point.x, point.y)), false))
        return 0;
    // Every path from here reaches the matching HoldBackNotices(false); a return added in between
    // would leave the notices held back.
    pDocument->HoldBackNotices(true);
    pDocument->CSelectSet::Clear(false);
    pDocument->ToggleSelect(pNode, false);
    if (pNode->IsCollapsed())
        ExpandSelection();
    else
        CollapseSelection();
    pDocument->HoldBackNotices(false);
    pDocument->CSelectSet::Clear(true);
    pView->InvalidateDirtyRegion();
    return 1;
}
