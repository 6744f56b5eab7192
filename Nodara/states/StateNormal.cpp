/*
 * Handles hovering, selection by click, the delayed start of text editing, double clicks and the
 * arrow keys. LButtonDown counts the press in m_nClickCount and selects at once where it can,
 * while LButtonUp settles the Ctrl and group cases. A press on the sole selected object starts a
 * timer, and OnStateTimer posts the edit command unless something stopped it. The mouse handlers
 * return 0 throughout; DoOnKeyDown returns 1 once it has moved the selection.
 */
#include "states/StateNormal.h"

#include "document/MindMapDoc.h"
#include "res/StatesRes.h"
#include "states/MindMapView.h"

#include <NdBase/BaseNode.h>
#include <NdBase/CollapsedView.h>
#include <NdBase/Layout.h>
#include <NdBase/Node.h>

namespace {

constexpr UINT kNormalEndEdit = 0x8000 + 408;

} // namespace

int CStateNormal::MouseMove(UINT, CPoint&)
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return 0;
    CDisplayableObject* pObject = ObjectUnderCursor(
        {"CNode", "CFloatingImageView", "CNoteTextView", "CBranchRelationObjectRes"});
    CDisplayableObject* pOld = pDocument->GetHoverObject();
    // Nothing is redrawn while the pointer stays on the same object.
    if (pObject == pOld)
        return 0;
    if (pOld)
        pOld->SetHoovered(false);
    if (pObject)
        pObject->SetHoovered(true);
    pDocument->SetHoverObject(pObject);
    if (CMindMapView* pView = GetMapView())
        pView->InvalidateDirtyRegion();
    return 0;
}

int CStateNormal::LButtonDown(UINT nFlags, CPoint&)
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return 0;
    // PreTranslateMessage left -1 to void this press. The count becomes 0, so the matching release
    // does not find 1 and changes no selection either.
    if (m_nClickCount == -1) {
        m_nClickCount = 0;
        return 0;
    }
    ++m_nClickCount;
    CDisplayableObject* pObject = ObjectUnderCursor(
        {"CNode", "CFloatingImageView", "CNoteTextView", "CBranchRelationObjectRes"});
    const int nCount = pDocument->GetCount();
    // An exact comparison: with Shift held as well, the press is treated as a plain one.
    if (nFlags == (MK_LBUTTON | MK_CONTROL)) {
        if (nCount == 0) {
            pDocument->ToggleSelect(pObject, true);
        } else if (nCount == 1 && pDocument->GetAt(1) == pDocument->GetDocumentNode() && pObject) {
            // A selected document node is replaced by the object, not joined with it.
            pDocument->CSelectSet::Clear(false);
            Select(pObject, true);
        }
        return 0; // finished on release
    }
    if (nCount <= 1) {
        if (pObject && pObject == pDocument->GetAt(1) && !GetStateManager()->GetActiveState()) {
            // Waiting for the double-click time gives a second click the chance to cancel the
            // edit.
            GetStateManager()->StartTimer(CStateManager::ID_EDIT_TEXT, this, GetDoubleClickTime());
            return 0;
        }
    } else if (pObject && pDocument->IsSelected(pObject)) {
        return 0; // the user may be starting to drag the group
    }
    if (!pObject) {
        pDocument->CSelectSet::Clear(true);
    } else {
        pDocument->CSelectSet::Clear(false);
        Select(pObject, true);
    }
    return 0;
}

int CStateNormal::LButtonUp(UINT nFlags, CPoint&)
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return 0;
    // A simple click takes the count from 0 to 1 and back to 0. In a double click the second press
    // goes to LButtonDblClk, which does not count, so the second release finds 0, resets the
    // counter and stops the edit timer started by the first press.
    if (m_nClickCount-- != 1) {
        m_nClickCount = 0;
        GetStateManager()->StopTimer(CStateManager::ID_EDIT_TEXT);
        return 0;
    }
    CDisplayableObject* pObject =
        ObjectUnderCursor({"CNode", "CNoteTextView", "CFloatingImageView"});
    if (!pObject)
        return 0;
    const int nCount = pDocument->GetCount();
    // The left button is already up on release, so its flag is absent here, unlike in LButtonDown.
    if (nFlags == MK_CONTROL) {
        if (nCount == 1) {
            // If the press itself has just selected this object, it stays selected; toggling here
            // would undo that.
            if (pObject != pDocument->GetAt(1))
                Select(pObject, true);
        } else {
            pDocument->ToggleSelect(pObject, true);
        }
    } else if (nCount >= 2 && pDocument->IsSelected(pObject)) {
        // Completes the press that LButtonDown left open: a plain click on a member of a group
        // narrows the selection to that member.
        pDocument->CSelectSet::Clear(false);
        Select(pObject, true);
    }
    return 0;
}

int CStateNormal::LButtonDblClk(UINT, CPoint& point)
{
    CMindMapDoc* pDocument = GetMapDocument();
    auto* pNode = pDocument ? dynamic_cast<CNode*>(pDocument->GetAt(1)) : nullptr;
    if (!pNode)
        return 0;
    // A collapsed node is expanded. One that is not collapsed gets a new sub-branch, unless the
    // click hit its collapse marker, which also sends the expand command.
    bool bExpand = pNode->IsCollapsed();
    if (CCollapsedView* pMarker = pNode->GetColapsedView(); pMarker && !bExpand) {
        const Gdiplus::Point at = pDocument->PaperToVDoc(Gdiplus::Point(point.x, point.y));
        bExpand = pMarker->HitTest(at, false) != nullptr;
    }
    ::PostMessage(GetViewWindow(), WM_COMMAND, bExpand ? ID_STATE_EXPAND : ID_STATE_SUB_BRANCH, 0);
    pDocument->SetModifiedFlag(TRUE);
    return 0;
}

int CStateNormal::RButtonDown(UINT, CPoint&)
{
    GetStateManager()->StopTimer(CStateManager::ID_EDIT_TEXT);
    return 0;
}

void CStateNormal::OnStateTimer(UINT nID)
{
    if (nID != CStateManager::ID_EDIT_TEXT)
        return;
    // A button still held may mean a drag, so the edit is dropped, not postponed.
    if ((GetKeyState(VK_LBUTTON) & 0x8000) || IsOtherStateActive())
        return;
    ::PostMessage(GetViewWindow(), WM_COMMAND, ID_STATE_EDIT_TEXT, 0);
}

// Returns FALSE on every path, so the message still goes on; the only lasting results are the
// refilled hit list and the click counter.
BOOL CStateNormal::PreTranslateMessage(MSG* pMsg)
{
    // A click that ended in-place editing and landed on a selected node must not start
    // editing again.
    if (!pMsg || pMsg->message != kNormalEndEdit || pMsg->wParam != WM_LBUTTONDOWN)
        return FALSE;
    CMindMapView* pView = GetMapView();
    CMindMapDoc* pDocument = GetMapDocument();
    CDisplayableObject* pDrawNode = pDocument ? pDocument->GetDocumentNode() : nullptr;
    if (!pView || !pDrawNode)
        return FALSE;
    // The list is refilled for the point packed in lParam before ObjectUnderCursor is asked, since
    // it may still describe an earlier position.
    pView->GetObjectsUnderCursor().ClearAll();
    const Gdiplus::Point at =
        pDocument->PaperToVDoc(Gdiplus::Point(LOWORD(pMsg->lParam), HIWORD(pMsg->lParam)));
    pDrawNode->HitTestEx(at, pView->GetObjectsUnderCursor(), true);
    CDisplayableObject* pObject = ObjectUnderCursor({"CNode", "CNoteTextView"});
    if (pObject && pDocument->IsSelected(pObject))
        m_nClickCount = -1;
    return FALSE;
}

int CStateNormal::DoOnKeyDown(UINT nChar, UINT, UINT)
{
    if (GetKeyState(VK_CONTROL) & 0x8000)
        return 0;
    if (nChar != VK_UP && nChar != VK_DOWN && nChar != VK_LEFT && nChar != VK_RIGHT)
        return 0;
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return 0;
    // Positions count from 1, so this is the last object of the selection, and the arrows start
    // from there.
    auto* pNode = dynamic_cast<CBaseNode*>(pDocument->GetAt(pDocument->GetCount()));
    CBaseNode* pOwner = pNode ? pNode->GetParentNode() : nullptr;
    CLayout* pLayout = pOwner ? pOwner->GetLayout() : nullptr;
    if (!pLayout)
        return 0;
    CBaseNode* pNext = nullptr;
    switch (nChar) {
    case VK_DOWN:
        pNext = pLayout->GetBottomNode(pNode, true);
        break;
    case VK_UP:
        pNext = pLayout->GetTopNode(pNode, true);
        break;
    case VK_LEFT:
        pNext = pLayout->GetLeftNode(pNode, false);
        break;
    default:
        pNext = pLayout->GetRightNode(pNode, false);
        break;
    }
    if (!pNext)
        return 0;
    // When the view is filtered and the step starts at its top node, the neighbour must pass
    // IsParent for that node, which keeps the selection inside the branch shown.
    if (pDocument->IsViewFiltered() && pNode == pDocument->GetDrawNode()) {
        auto* pDrawNode = dynamic_cast<CBaseNode*>(pDocument->GetDrawNode());
        if (!pNext->IsParent(pDrawNode))
            return 0;
    }
    pDocument->CSelectSet::Clear(false);
    Select(pNext, true);
    if (CMindMapView* pView = GetMapView())
        pView->InvalidateDirtyRegion();
    return 1;
}
