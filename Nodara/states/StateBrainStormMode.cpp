/*
 * Runs a mode for typing one idea after another. Activate toggles it: switching on makes sure a
 * node is selected and sends the view a command to edit it or give it a sub-branch, and switching
 * off removes a last idea that still shows its default text. The first selected object serves as
 * the current idea, so a click on a node moves the selection there before it posts the next
 * sub-branch command. F3, Escape, the context menu, ID_BRAINSTORM and a click beside the nodes
 * also start or end the mode.
 */
#include "states/StateBrainStormMode.h"

#include "document/MindMapDoc.h"
#include "res/StatesRes.h"
#include "res/resource.h"
#include "states/MindMapView.h"
#include "states/StateManager.h"

#include <NdBase/Layout.h>
#include <NdBase/Node.h>
#include <NdBase/TextView.h>

namespace {

constexpr UINT kBrainStormEndEdit = 0x8000 + 408;

// Empty both for a null node and for one without a text view.
CString TextOf(CNode* pNode)
{
    auto* pText = pNode ? dynamic_cast<CTextView*>(pNode->GetObjectA("CTextView")) : nullptr;
    return pText ? pText->GetText() : CString();
}

} // namespace

bool CStateBrainStormMode::HasDefaultText(CNode* pNode) const
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument || !pNode)
        return false;
    const UINT nID = pNode->GetLevel() == 1 ? IDS_STATE_SUBJECT : IDS_STATE_IDEA;
    // Untouched is judged by the text alone, compared with the application string for the node's
    // level.
    return TextOf(pNode) == pDocument->GetAppString(nID);
}

// Callers that want to switch off must check IsActive first, as a call on an idle mode would start
// it.
void CStateBrainStormMode::Activate(bool)
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument || !GetStateManager())
        return;
    HWND hView = GetViewWindow();
    if (!IsActive()) {
        CState::Activate(true);
        auto* pRoot = dynamic_cast<CBaseNode*>(pDocument->GetDocumentNode());
        // Without a node as first selected object there is nothing to build on, so the filter's
        // draw node or else the first main topic is taken.
        if (!dynamic_cast<CNode*>(pDocument->GetAt(1))) {
            pDocument->CSelectSet::Clear(false);
            CDisplayableObject* pStart = nullptr;
            if (pDocument->IsViewFiltered())
                pStart = pDocument->GetDrawNode();
            else if (pRoot && !pRoot->GetSubNodes().empty())
                pStart = pRoot->GetSubNodes().front();
            pDocument->HoldBackNotices(true);
            Select(pStart, false);
            pDocument->HoldBackNotices(false);
        }
        // Read again because the selection may just have changed. On an empty map it is null: the
        // mode is on, but no command is sent.
        auto* pNode = dynamic_cast<CNode*>(pDocument->GetAt(1));
        if (pNode && GetMapView() && hView)
            ::SendMessage(hView, WM_COMMAND,
                          HasDefaultText(pNode) ? ID_STATE_EDIT_TEXT : ID_STATE_SUB_BRANCH, 0);
        return;
    }
    // Ends the mode first, because ID_STATE_DELETE_BRANCH is a blocked command and OnCmdMsg would
    // swallow the one sent below.
    CState::Activate(false);
    auto* pNode = dynamic_cast<CNode*>(pDocument->GetAt(1));
    if (pNode && pNode->GetLevel() != 1 && HasDefaultText(pNode) && pNode->GetSubNodes().empty()) {
        // Fetched before the deletion, after which the node can no longer be asked.
        CBaseNode* pOwner = pNode->GetParentNode();
        pDocument->HoldBackNotices(true);
        if (hView)
            ::SendMessage(hView, WM_COMMAND, ID_STATE_DELETE_BRANCH, 0);
        pDocument->CSelectSet::Clear(false);
        pDocument->HoldBackNotices(false);
        Select(pOwner, true);
    }
    if (hView) {
        ::SendMessage(hView, kBrainStormEndEdit, VK_ESCAPE, 0);
        ::SetFocus(hView);
    }
}

int CStateBrainStormMode::LButtonDown(UINT, CPoint& point)
{
    if (!IsActive())
        return 0;
    CMindMapDoc* pDocument = GetMapDocument();
    CMindMapView* pView = GetMapView();
    auto* pClicked = dynamic_cast<CNode*>(ObjectUnderCursor({"CNode"}));
    CRect client;
    if (pView)
        pView->GetClientRect(&client);
    if (!pDocument || !pClicked || (pView && !client.PtInRect(point))) {
        Activate(false);
        if (pView)
            pView->InvalidateDirtyRegion();
        return 0;
    }
    if (auto* pSelected = dynamic_cast<CNode*>(pDocument->GetAt(1));
        pSelected && HasDefaultText(pSelected)) {
        // A click on the untouched idea or its parent would only add a second blank idea, so the
        // existing one is opened instead.
        if (pSelected == pClicked || pSelected->GetParentNode() == pClicked) {
            ::PostMessage(GetViewWindow(), WM_COMMAND, ID_STATE_EDIT_TEXT, 0);
            return 0;
        }
        auto* pOwner = dynamic_cast<CNode*>(pSelected->GetParentNode());
        if (pSelected->GetLevel() != 1 && pOwner && pSelected->GetSubNodes().empty()) {
            // The layout and the selection let go of the node before Delete, while the pointer is
            // still valid.
            if (CLayout* pLayout = pOwner->GetLayout())
                pLayout->NodeRemoved(pSelected);
            pDocument->CSelectSet::Clear(false);
            pSelected->Delete(); // an untouched idea is not kept
        }
    }
    pDocument->CSelectSet::Clear(false);
    // The command is posted, so it runs after this click is handled and finds the clicked node
    // selected.
    Select(pClicked, true);
    ::PostMessage(GetViewWindow(), WM_COMMAND, ID_STATE_SUB_BRANCH, 0);
    return 0;
}

int CStateBrainStormMode::DoOnKeyDown(UINT nChar, UINT, UINT)
{
    if (nChar != VK_F3 && !(nChar == VK_ESCAPE && IsActive()))
        return 0;
    // The test above lets Escape through only in a running mode, so the toggle ends it.
    Activate(nChar == VK_F3 ? !IsActive() : false);
    if (CMindMapView* pView = GetMapView())
        pView->InvalidateDirtyRegion();
    return 1;
}

int CStateBrainStormMode::ContextMenu(CWnd*, CPoint)
{
    if (IsActive())
        Activate(false);
    return 0;
}

BOOL CStateBrainStormMode::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO*)
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (nID == ID_BRAINSTORM) {
        auto* pRoot = pDocument ? dynamic_cast<CBaseNode*>(pDocument->GetDocumentNode()) : nullptr;
        const bool bHasMain = pRoot && !pRoot->GetSubNodes().empty();
        if (nCode == CN_UPDATE_COMMAND_UI) {
            if (auto* pCmdUI = static_cast<CCmdUI*>(pExtra)) {
                pCmdUI->Enable(bHasMain && !IsOtherStateActive());
                pCmdUI->SetCheck(IsActive() ? 1 : 0);
            }
        } else if (nCode == CN_COMMAND) {
            Activate(!IsActive());
        }
        return TRUE;
    }
    if (!IsActive())
        return FALSE;
    auto* pCmdUI = nCode == CN_UPDATE_COMMAND_UI ? static_cast<CCmdUI*>(pExtra) : nullptr;
    // Sub-branches stay allowed because the mode itself works through that command.
    return BlockCommand(nID, pCmdUI, ID_STATE_SUB_BRANCH);
}
