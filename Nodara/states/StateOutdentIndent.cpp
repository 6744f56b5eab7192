/*
 * Moves the selected branches one level up or down the tree in answer to two commands. OnCmdMsg
 * passes the command to a selection method, which copies the selection into a list, moves its
 * nodes one at a time through OutdentNode or IndentNode and then saves one undo state for the
 * whole run. Each move works on the tree as the earlier moves left it, so the order of the moves
 * matters.
 */
#include "states/StateOutdentIndent.h"

#include "document/MindMapDoc.h"
#include "res/StatesRes.h"
#include "states/MindMapView.h"

#include <NdBase/Layout.h>
#include <NdBase/Node.h>

#include <afxwin.h>

#include <algorithm>
#include <vector>

BOOL CStateOutdentIndent::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO*)
{
    if (nID != ID_STATE_INDENT && nID != ID_STATE_OUTDENT)
        return FALSE;
    // Both commands stay enabled whatever is selected. A command that arrives while another state
    // is active does nothing, yet is still reported as handled.
    if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
        if (auto* pCmdUI = static_cast<CCmdUI*>(pExtra))
            pCmdUI->Enable(TRUE);
    } else if (nCode == static_cast<int>(CN_COMMAND) && !IsOtherStateActive()) {
        if (nID == ID_STATE_INDENT)
            IndentSelection();
        else
            OutdentSelection();
    }
    return TRUE;
}

bool CStateOutdentIndent::OutdentNode(CBaseNode* pNode)
{
    CBaseNode* pParent = pNode ? pNode->GetParentNode() : nullptr;
    CBaseNode* pGrandParent = pParent ? pParent->GetParentNode() : nullptr;
    CLayout* pLayout = pParent ? pParent->GetLayout() : nullptr;
    // A child of the root has no grandparent to move to, so it stays where it is.
    if (!pGrandParent || !pLayout)
        return false;
    // The later siblings are gathered before anything moves, since moving them during the walk
    // would change the order being walked. Outdenting B among A, B, C, D lists C and D; A stays
    // with the old parent.
    std::vector<CBaseNode*> following;
    for (CBaseNode* pNext = pLayout->GetNextNode(pNode, false); pNext && pNext != pNode;
         pNext = pLayout->GetNextNode(pNext, false)) {
        // Stops if the layout's walk comes round to a node already listed; the loop condition
        // catches a return to pNode itself.
        if (std::find(following.begin(), following.end(), pNext) != following.end())
            break;
        following.push_back(pNext);
    }
    for (CBaseNode* pNext : following)
        pNode->InsertBack(pNext);
    if (CLayout* pUpper = pGrandParent->GetLayout())
        pUpper->InsertAfter(pParent, pNode);
    else
        pGrandParent->InsertBack(pNode);
    return true;
}

bool CStateOutdentIndent::IndentNode(CBaseNode* pNode)
{
    CBaseNode* pParent = pNode ? pNode->GetParentNode() : nullptr;
    CLayout* pLayout = pParent ? pParent->GetLayout() : nullptr;
    CBaseNode* pPrevious = pLayout ? pLayout->GetPreviousNode(pNode, false) : nullptr;
    if (!pPrevious || pPrevious == pNode)
        return false;
    pPrevious->InsertBack(pNode);
    return true;
}

void CStateOutdentIndent::OutdentSelection()
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return;
    pDocument->ReduceSelection(true);
    std::vector<CBaseNode*> nodes;
    for (int i = 1; i <= pDocument->GetCount(); ++i)
        if (auto* pNode = dynamic_cast<CBaseNode*>(pDocument->GetAt(i)))
            nodes.push_back(pNode);
    bool bChanged = false;
    // The call stands left of the || so that it still runs after an earlier node has moved. With
    // siblings A and B selected in that order, A leaves first and takes B as a child; B then
    // leaves A and lands right after it.
    for (CBaseNode* pNode : nodes)
        bChanged = OutdentNode(pNode) || bChanged;
    if (bChanged && pDocument->HasPendingChanges()) {
        pDocument->UpdateDirtyObjects();
        pDocument->SaveState(pDocument->GetAppString(IDS_STATE_OUTDENT));
        if (CMindMapView* pView = GetMapView())
            pView->InvalidateDirtyRegion();
    }
}

void CStateOutdentIndent::IndentSelection()
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return;
    pDocument->ReduceSelection(true);
    std::vector<CDisplayableObject*> work;
    for (int i = 1; i <= pDocument->GetCount(); ++i)
        work.push_back(pDocument->GetAt(i));
    const auto previousOf = [](CDisplayableObject* pObject) -> CBaseNode* {
        auto* pNode = dynamic_cast<CBaseNode*>(pObject);
        CBaseNode* pParent = pNode ? pNode->GetParentNode() : nullptr;
        CLayout* pLayout = pParent ? pParent->GetLayout() : nullptr;
        return pLayout ? pLayout->GetPreviousNode(pNode, false) : nullptr;
    };
    bool bChanged = false;
    while (!work.empty()) {
        // Of a run of selected siblings the first goes first, so the rest follow it.
        auto it = work.begin();
        // Steps back from sibling to previous sibling while that one is still in the list. The
        // guard limits the steps to the size of the list, so a circular walk cannot hang. With X,
        // A, B and the last two selected, A goes under X first, then B finds X before it and
        // follows; B first would end up inside A.
        for (int nGuard = static_cast<int>(work.size()); nGuard > 0; --nGuard) {
            auto previous = std::find(work.begin(), work.end(), previousOf(*it));
            if (previous == work.end() || previous == it)
                break;
            it = previous;
        }
        // Entries that are not a CNode are taken off the list without being moved.
        if (auto* pNode = dynamic_cast<CNode*>(*it))
            bChanged = IndentNode(pNode) || bChanged;
        work.erase(it);
    }
    if (bChanged && pDocument->HasPendingChanges()) {
        pDocument->UpdateDirtyObjects();
        pDocument->SaveState(pDocument->GetAppString(IDS_STATE_INDENT));
        if (CMindMapView* pView = GetMapView())
            pView->InvalidateDirtyRegion();
    }
}
