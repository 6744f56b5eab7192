#include "states/StateEditNodes.h"

#include "document/MindMapDoc.h"
#include "res/StatesRes.h"
#include "states/MindMapView.h"
#include "states/StateManager.h"
#include "states/StateSelectTarget.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/ImageView.h>
#include <NdBase/Layout.h>
#include <NdBase/Node.h>
#include <NdBase/TextView.h>

#include <afxwin.h>

#include <vector>

namespace {

constexpr UINT kEditTextCommand = 32781;
constexpr UINT kMapChangedMessage = 0x8000 + 415;

} // namespace

CString CStateEditNodes::AddIdeaName() const
{
    CMindMapDoc* pDocument = GetMapDocument();
    return pDocument ? pDocument->GetAppString(IDS_STATE_ADD) + " "
                           + pDocument->GetAppString(IDS_STATE_IDEA)
                     : CString();
}

void CStateEditNodes::EditNewNode()
{
    if (GetMapView())
        ::PostMessage(GetViewWindow(), WM_COMMAND, kEditTextCommand, 0);
}

int CStateEditNodes::DoOnKeyDown(UINT nChar, UINT, UINT)
{
    const bool bShift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool bCtrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    if (nChar == VK_RETURN && bShift) {
        AddPreBranch();
        return 1;
    }
    if (nChar == VK_INSERT && !bShift && !bCtrl) {
        AddSubBranch();
        return 1;
    }
    if (nChar == VK_RETURN && !bShift && !bCtrl) {
        CMindMapDoc* pDocument = GetMapDocument();
        if (pDocument && pDocument->GetAt(1) != pDocument->GetDocumentNode())
            AddBranch();
        return 1; // Enter on the document node is swallowed
    }
    if (nChar == VK_DELETE) {
        DeleteSelection();
        return 1;
    }
    return 0;
}

BOOL CStateEditNodes::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO*)
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return FALSE;
    auto* pCmdUI = nCode == CN_UPDATE_COMMAND_UI ? static_cast<CCmdUI*>(pExtra) : nullptr;
    CDisplayableObject* pFirst = pDocument->GetAt(1);
    const bool bNode = dynamic_cast<CNode*>(pFirst) != nullptr;
    if (nCode != CN_COMMAND && nCode != CN_UPDATE_COMMAND_UI)
        return nID == ID_SUB_BRANCH || nID == ID_NEW_MAP || nID == ID_BRANCH || nID == ID_PRE_BRANCH
               || nID == ID_BRANCH_SECTION || nID == ID_NEW_MAP_HERE;
    switch (nID) {
    case ID_DELETE:
        if (pCmdUI)
            pCmdUI->Enable(bNode || dynamic_cast<CTextView*>(pFirst)
                           || dynamic_cast<CImageView*>(pFirst));
        else
            DeleteSelection();
        return TRUE;
    case ID_SUB_BRANCH:
        if (pCmdUI)
            pCmdUI->Enable(bNode);
        else
            AddSubBranch();
        return TRUE;
    case ID_BRANCH:
        if (pCmdUI)
            pCmdUI->Enable(bNode);
        else
            AddBranch();
        return TRUE;
    case ID_PRE_BRANCH:
        if (pCmdUI) {
            auto* pNode = dynamic_cast<CNode*>(pFirst);
            pCmdUI->Enable(pDocument->GetCount() == 1 && pNode && pNode->GetLevel() != 1
                           && pNode != pDocument->GetDrawNode());
        } else {
            AddPreBranch();
        }
        return TRUE;
    case ID_BRANCH_SECTION:
        if (pCmdUI)
            pCmdUI->Enable(TRUE);
        else
            DeleteBranchSection();
        return TRUE;
    case ID_NEW_MAP_HERE:
        if (pCmdUI)
            UpdateNewMapCommand(pCmdUI);
        else
            AddNewMap();
        return TRUE;
    case ID_NEW_MAP:
        if (pCmdUI) {
            UpdateNewMapCommand(pCmdUI);
            return TRUE;
        }
        if (dynamic_cast<CStateSelectTarget*>(GetStateManager()->GetActiveState()))
            return TRUE;
        if (auto* pTarget = dynamic_cast<CStateSelectTarget*>(LookupState("CStateSelectTarget"))) {
            // The user points at the place of the new map; that state then sends the command.
            pTarget->Activate(true);
            pTarget->SetCommands(ID_NEW_MAP_HERE, 0);
        } else {
            AddNewMap();
        }
        return TRUE;
    default:
        return FALSE;
    }
}

void CStateEditNodes::UpdateNewMapCommand(CCmdUI* pCmdUI)
{
    if (pCmdUI)
        pCmdUI->Enable(TRUE);
}

void CStateEditNodes::AddSubBranch()
{
    CMindMapDoc* pDocument = GetMapDocument();
    auto* pParent = pDocument ? dynamic_cast<CBaseNode*>(pDocument->GetAt(1)) : nullptr;
    auto* pRoot = pDocument ? dynamic_cast<CDocumentNode*>(pDocument->GetDocumentNode()) : nullptr;
    if (!pParent || !pRoot) {
        m_pInsertAfterNode = nullptr;
        return;
    }
    if (pDocument->HasPendingChanges())
        pDocument->NotifyWindows(1);
    if (pParent->IsCollapsed())
        pParent->SetCollapsed(false);
    pDocument->BeginWaitCursor();
    pDocument->ResetClippingRegion();
    CBaseNode* pNode = pRoot->CreateNode(pParent);
    if (pNode) {
        pParent->InsertBack(pNode);
        if (GetMapView() && pNode->GetLevel() == 1) {
            // A new main topic goes where the user last clicked.
            const CPoint click = GetStateManager()->GetLastClickPoint();
            const Gdiplus::Point at = pDocument->PaperToVDoc(Gdiplus::Point(click.x, click.y));
            pNode->SetFixedPosition(at);
        } else if (m_pInsertAfterNode && pParent->GetLayout()) {
            pParent->GetLayout()->InsertAfter(m_pInsertAfterNode, pNode);
        }
        pDocument->CSelectSet::Clear(false);
        Select(pNode, true);
        pDocument->SaveState(AddIdeaName());
        EditNewNode();
    }
    pDocument->EndWaitCursor();
    m_pInsertAfterNode = nullptr;
}

void CStateEditNodes::AddBranch()
{
    CMindMapDoc* pDocument = GetMapDocument();
    auto* pNode = pDocument ? dynamic_cast<CBaseNode*>(pDocument->GetAt(1)) : nullptr;
    if (!pNode)
        return;
    m_pInsertAfterNode = pNode;
    if (pNode->GetLevel() == 1 || pNode == pDocument->GetDrawNode()) {
        m_pInsertAfterNode = nullptr; // a main topic gets a sub-branch
    } else {
        pDocument->CSelectSet::Clear(false);
        pDocument->HoldBackNotices(true);
        Select(pNode->GetParentNode(), false);
        pDocument->HoldBackNotices(false);
        if (CDisplayableObject* pHover = pDocument->GetHoverObject())
            pHover->SetHoovered(false);
    }
    AddSubBranch();
}

void CStateEditNodes::AddPreBranch()
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument || pDocument->GetCount() != 1)
        return;
    auto* pNode = dynamic_cast<CBaseNode*>(pDocument->GetAt(1));
    auto* pRoot = dynamic_cast<CDocumentNode*>(pDocument->GetDocumentNode());
    CBaseNode* pParent = pNode ? pNode->GetParentNode() : nullptr;
    if (!pNode || !pRoot || !pParent || pNode->GetLevel() <= 1)
        return;
    CBaseNode* pNew = pRoot->CreateNode(pParent);
    if (!pNew)
        return;
    auto& siblings = pParent->GetSubNodes();
    siblings.remove(pNew);
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
        if (*it != pNode)
            continue;
        pNew->SetParent(pParent);
        *it = pNew; // the new node takes the selected node's place among its siblings
        const Gdiplus::Point from = pNew->GetFixedPosition(Gdiplus::Point(0, 0));
        const Gdiplus::Point to = pNode->GetFixedPosition(Gdiplus::Point(0, 0));
        pNew->MoveRecursive(Gdiplus::Point(to.X - from.X, to.Y - from.Y), true);
        pNew->SetParent(pParent);
        pNode->SetParent(nullptr);
        pNew->InsertBack(pNode);
        if (CLayout* pLayout = pNode->GetLayout())
            pLayout->Changed(nullptr);
        pDocument->CSelectSet::Clear(false);
        Select(pNew, true);
        pDocument->UpdateDirtyObjects();
        break;
    }
    if (pNode == pDocument->GetDrawNode())
        pDocument->SetDrawNode(pNew);
    pDocument->SaveState(AddIdeaName());
    EditNewNode();
}

void CStateEditNodes::AddNewMap()
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument || !pDocument->GetDocumentNode())
        return;
    pDocument->CSelectSet::Clear(false);
    Select(pDocument->GetDocumentNode(), false);
    AddSubBranch();
}

void CStateEditNodes::DeleteSelection()
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument || IsOtherStateActive())
        return;
    pDocument->ReduceSelection(true);
    const int nCount = pDocument->GetCount();
    if (nCount == 0)
        return;
    pDocument->ResetClippingRegion();
    pDocument->SetHoverObject(nullptr);
    auto* pFirst = dynamic_cast<CBaseNode*>(pDocument->GetAt(1));
    CBaseNode* pFirstOwner = pFirst ? pFirst->GetParentNode() : nullptr;
    const GUID ownerId = pFirstOwner ? pFirstOwner->GetObjectId() : ID_NULL_OBJECT;
    std::vector<GUID> ids;
    pDocument->GetSelectedIds(ids);
    pDocument->CSelectSet::Clear(true);
    for (const GUID& id : ids) {
        auto* pObject = dynamic_cast<CDisplayableObject*>(pDocument->GetObjectA(id));
        if (!pObject)
            continue; // gone already with an earlier one
        auto* pNode = dynamic_cast<CBaseNode*>(pObject);
        if (CBaseNode* pOwner = pNode ? pNode->GetParentNode() : nullptr)
            if (CLayout* pLayout = pOwner->GetLayout())
                pLayout->NodeRemoved(pNode);
        if (pDocument->IsViewFiltered() && pObject == pDocument->GetDrawNode())
            pDocument->SetDrawNode(pDocument->GetDocumentNode());
        pObject->Delete();
    }
    if (CMindMapView* pView = GetMapView())
        pView->GetObjectsUnderCursor().ClearAll();
    pDocument->CSelectSet::Clear(false);
    CState* pBrainStorm = LookupState("CStateBrainStormMode");
    auto* pOwner = ownerId == ID_NULL_OBJECT
                       ? nullptr
                       : dynamic_cast<CBaseNode*>(pDocument->GetObjectA(ownerId));
    if (pOwner && !(pBrainStorm && pBrainStorm->IsActive())) {
        if (nCount == 1)
            Select(pOwner, true);
        else if (pDocument->IsViewFiltered())
            Select(pDocument->GetDrawNode(), true);
        else if (pOwner != pDocument->GetDocumentNode())
            Select(pOwner->GetNode(1), true);
    } else {
        pDocument->NotifyWindows(1);
    }
    pDocument->UpdateDirtyObjects();
    ::PostMessage(GetViewWindow(), kMapChangedMessage, 0, 0);
    pDocument->SaveState(pDocument->GetAppString(IDS_STATE_DELETE));
}

void CStateEditNodes::DeleteBranchSection()
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument)
        return;
    pDocument->ReduceSelection(true);
    if (pDocument->GetCount() != 1)
        return;
    auto* pNode = dynamic_cast<CNode*>(pDocument->GetAt(1));
    auto* pOwner = pNode ? dynamic_cast<CNode*>(pNode->GetParentNode()) : nullptr;
    if (!pNode || !pOwner)
        return; // a main topic is left alone
    pDocument->CSelectSet::Clear(false);
    CLayout* pLayout = pOwner->GetLayout();
    while (!pNode->GetSubNodes().empty()) {
        CBaseNode* pLast = pNode->GetSubNodes().back();
        if (pLayout) {
            pLayout->InsertAfter(pNode, pLast);
        } else {
            pNode->GetSubNodes().pop_back();
            pOwner->InsertBack(pLast);
        }
        if (pLast->GetParentNode() == pNode)
            break; // the layout would not move it: stop rather than loop
    }
    if (CMindMapView* pView = GetMapView())
        pView->GetObjectsUnderCursor().ClearAll();
    pNode->Delete();
    pDocument->CSelectSet::Clear(false);
    Select(pOwner, true);
    pDocument->UpdateDirtyObjects();
    pDocument->SaveState(pDocument->GetAppString(IDS_STATE_BRANCH_SECTION_DELETED));
}
