/*
 * Turns keys, menu commands and the topic's context menu into changes of the map tree. Keys and
 * commands end in the same edit methods, which take their target from the document's selection,
 * where GetAt(1) is the first selected object. An edit changes the nodes, selects what is to be
 * worked on next and calls SaveState with a label. AddBranch and AddNewMap move the selection and
 * leave the creating to AddSubBranch, with m_pInsertAfterNode carrying the wanted neighbour. Text
 * entry follows through a posted command, so the new node must be selected before that command
 * runs.
 */
#include "states/StateEditNodes.h"

#include "document/MindMapDoc.h"
#include "editing/PictureBrowser.h"
#include "layouts/IconView.h"
#include "res/StatesRes.h"
#include "res/resource.h"
#include "states/MindMapView.h"
#include "states/StateInsertPicture.h"
#include "states/StateManager.h"
#include "states/StateSelectTarget.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/FloatingImageView.h>
#include <NdBase/ImageView.h>
#include <NdBase/Layout.h>
#include <NdBase/Node.h>
#include <NdBase/PropertyIds.h>
#include <NdBase/TextView.h>

#include <BCGPPopupMenu.h>
#include <afxwin.h>

#include <vector>

namespace {

// Lies in the WM_APP range, so it cannot clash with system messages. DeleteSelection posts it to
// the view window once the objects are gone.
constexpr UINT kEditMapChanged = 0x8000 + 415;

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
    // Posted rather than sent, so the editor opens after the current handler has returned. The
    // command carries no node: it edits whatever is selected when it arrives.
    if (GetMapView())
        ::PostMessage(GetViewWindow(), WM_COMMAND, ID_STATE_EDIT_TEXT, 0);
}

// Returns 1 for a key that is used up here and 0 for one that is left to others.
int CStateEditNodes::DoOnKeyDown(UINT nChar, UINT, UINT)
{
    const bool bShift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool bCtrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    // Ctrl is not tested here, so Ctrl+Shift+Enter adds a pre-branch too. The plain Enter case
    // below needs both keys up.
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
    // pExtra is a CCmdUI only under the update code. In the cases below a non-null pCmdUI
    // therefore means "set the item's state" and a null one means "run the command".
    auto* pCmdUI = nCode == CN_UPDATE_COMMAND_UI ? static_cast<CCmdUI*>(pExtra) : nullptr;
    CDisplayableObject* pFirst = pDocument->GetAt(1);
    const bool bNode = dynamic_cast<CNode*>(pFirst) != nullptr;
    // Other notification codes run nothing; the answer only tells whether the ID is in this list.
    if (nCode != CN_COMMAND && nCode != CN_UPDATE_COMMAND_UI)
        return nID == ID_STATE_SUB_BRANCH || nID == ID_NEW_MAP || nID == ID_STATE_BRANCH
               || nID == ID_STATE_PRE_BRANCH || nID == ID_STATE_DELETE_BRANCH_SECTION
               || nID == ID_STATE_NEW_MAP || nID == ID_STATE_BRANCH_PICTURE
               || nID == ID_STATE_DELETE_BRANCH_PICTURE || nID == ID_STATE_DETACH_BRANCH_PICTURE;
    switch (nID) {
    case ID_STATE_BRANCH_PICTURE:
        if (pCmdUI)
            pCmdUI->Enable(bNode);
        else
            InsertBranchPicture();
        return TRUE;
    case ID_STATE_DELETE_BRANCH_PICTURE:
        if (pCmdUI)
            pCmdUI->Enable(TRUE);
        else
            DeleteBranchPicture();
        return TRUE;
    case ID_STATE_DETACH_BRANCH_PICTURE:
        // Offered only where floating pictures can be placed: detaching makes one.
        if (pCmdUI)
            pCmdUI->Enable(LookupState("CStateInsertPicture") != nullptr);
        else
            DetachBranchPicture();
        return TRUE;
    case ID_STATE_DELETE_BRANCH:
        // Wider than the branch commands: a text or a picture selected on its own can be deleted
        // too, since DeleteSelection takes displayable objects of other kinds than nodes.
        if (pCmdUI)
            pCmdUI->Enable(bNode || dynamic_cast<CTextView*>(pFirst)
                           || dynamic_cast<CImageView*>(pFirst));
        else
            DeleteSelection();
        return TRUE;
    case ID_STATE_SUB_BRANCH:
        if (pCmdUI)
            pCmdUI->Enable(bNode);
        else
            AddSubBranch();
        return TRUE;
    case ID_STATE_BRANCH:
        if (pCmdUI)
            pCmdUI->Enable(bNode);
        else
            AddBranch();
        return TRUE;
    case ID_STATE_PRE_BRANCH:
        if (pCmdUI) {
            auto* pNode = dynamic_cast<CNode*>(pFirst);
            // Greys the item for several selected objects, for main topics and for the draw node.
            // Shift+Enter does not pass through this test, so AddPreBranch checks the count and
            // level again and handles the draw node itself.
            pCmdUI->Enable(pDocument->GetCount() == 1 && pNode && pNode->GetLevel() != 1
                           && pNode != pDocument->GetDrawNode());
        } else {
            AddPreBranch();
        }
        return TRUE;
    case ID_STATE_DELETE_BRANCH_SECTION:
        if (pCmdUI)
            pCmdUI->Enable(TRUE);
        else
            DeleteBranchSection();
        return TRUE;
    case ID_STATE_NEW_MAP:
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
        // While a target is already being picked, a second New Map is used up without effect.
        if (dynamic_cast<CStateSelectTarget*>(GetStateManager()->GetActiveState()))
            return TRUE;
        // With the target state present the command takes two steps: ID_NEW_MAP starts the
        // picking, and ID_STATE_NEW_MAP comes back later and reaches AddNewMap. Without that state
        // the topic is added at once.
        if (auto* pTarget = dynamic_cast<CStateSelectTarget*>(LookupState("CStateSelectTarget"))) {
            // The user points at the place of the new map; that state then sends the command.
            pTarget->Activate(true);
            pTarget->SetCommands(ID_STATE_NEW_MAP, 0);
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

// Creates a child of the first selected node, selects it and starts its text entry. If AddBranch
// has set m_pInsertAfterNode, the child is placed right after that node instead of last.
void CStateEditNodes::AddSubBranch()
{
    CMindMapDoc* pDocument = GetMapDocument();
    auto* pParent = pDocument ? dynamic_cast<CBaseNode*>(pDocument->GetAt(1)) : nullptr;
    auto* pRoot = pDocument ? dynamic_cast<CDocumentNode*>(pDocument->GetDocumentNode()) : nullptr;
    if (!pParent || !pRoot) {
        // The neighbour counts for one call only. It is cleared on this early exit as well as at
        // the end, or a later sub-branch could be placed by a node that has since been deleted.
        m_pInsertAfterNode = nullptr;
        return;
    }
    if (pDocument->HasPendingChanges())
        pDocument->NotifyWindows(CSelectSet::SELECTION_CHANGED);
    // A child of a collapsed node would stay hidden, and its text is about to be edited.
    if (pParent->IsCollapsed())
        pParent->SetCollapsed(false);
    pDocument->BeginWaitCursor();
    pDocument->ResetClippingRegion();
    CBaseNode* pNode = pRoot->CreateNode(pParent);
    if (pNode) {
        // The node joins the tree as the last child first; the level test and the layout's
        // InsertAfter below then work on a node that already has its place under the parent.
        pParent->InsertBack(pNode);
        if (GetMapView() && pNode->GetLevel() == 1) {
            // A new main topic goes where the user last clicked.
            const CPoint click = GetStateManager()->GetLastClickPoint();
            // The click is in view coordinates, while the node's position is in document
            // coordinates, so scrolling and zoom have to be taken out first.
            const Gdiplus::Point at = pDocument->PaperToVDoc(Gdiplus::Point(click.x, click.y));
            pNode->SetFixedPosition(at);
        } else if (m_pInsertAfterNode && pParent->GetLayout()) {
            // Without a layout this step is skipped and the node stays the last child.
            pParent->GetLayout()->InsertAfter(m_pInsertAfterNode, pNode);
        }
        // The old selection must go first: the text editor opens only when exactly one object is
        // selected.
        pDocument->CSelectSet::Clear(false);
        Select(pNode, true);
        // Saved before the text entry starts, so adding the node and naming it are separate undo
        // steps.
        pDocument->SaveState(AddIdeaName());
        EditNewNode();
    }
    pDocument->EndWaitCursor();
    m_pInsertAfterNode = nullptr;
}

// Adds a sibling by selecting the parent and calling AddSubBranch with the old selection as
// neighbour. For example, with B selected in A's children B, C, the parent A becomes the
// selection, B the neighbour, and the result is B, new, C.
void CStateEditNodes::AddBranch()
{
    CMindMapDoc* pDocument = GetMapDocument();
    auto* pNode = pDocument ? dynamic_cast<CBaseNode*>(pDocument->GetAt(1)) : nullptr;
    if (!pNode)
        return;
    m_pInsertAfterNode = pNode;
    // The draw node is treated like a main topic: the new node goes below it, not beside it.
    if (pNode->GetLevel() == 1 || pNode == pDocument->GetDrawNode()) {
        m_pInsertAfterNode = nullptr; // a main topic gets a sub-branch
    } else {
        pDocument->CSelectSet::Clear(false);
        // The parent is selected only in passing, as AddSubBranch soon selects the new node.
        // Notices are held back so that windows do not react to this intermediate selection.
        pDocument->HoldBackNotices(true);
        Select(pNode->GetParentNode(), false);
        pDocument->HoldBackNotices(false);
        if (CDisplayableObject* pHover = pDocument->GetHoverObject())
            pHover->SetHoovered(false);
    }
    AddSubBranch();
}

// Puts a new node between the selected node and its parent. For example, with C selected in A's
// children B, C, the children of A become B, new, and C becomes the child of the new node.
void CStateEditNodes::AddPreBranch()
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument || pDocument->GetCount() != 1)
        return;
    auto* pNode = dynamic_cast<CBaseNode*>(pDocument->GetAt(1));
    auto* pRoot = dynamic_cast<CDocumentNode*>(pDocument->GetDocumentNode());
    CBaseNode* pParent = pNode ? pNode->GetParentNode() : nullptr;
    // Only nodes from level 2 down qualify; nothing can be put between a main topic and the
    // document node.
    if (!pNode || !pRoot || !pParent || pNode->GetLevel() <= 1)
        return;
    CBaseNode* pNew = pRoot->CreateNode(pParent);
    if (!pNew)
        return;
    auto& siblings = pParent->GetSubNodes();
    // The new node must not be in the list already when it takes over pNode's slot below, or the
    // parent would hold it twice.
    siblings.remove(pNew);
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
        if (*it != pNode)
            continue;
        pNew->SetParent(pParent);
        *it = pNew; // the new node takes the selected node's place among its siblings
        const Gdiplus::Point from = pNew->GetFixedPosition(Gdiplus::Point(0, 0));
        const Gdiplus::Point to = pNode->GetFixedPosition(Gdiplus::Point(0, 0));
        // MoveRecursive takes an offset, not a target. With the new node at (10, 10) and pNode at
        // (120, 40) the shift is (110, 30), which puts the new node exactly where pNode stands.
        pNew->MoveRecursive(Gdiplus::Point(to.X - from.X, to.Y - from.Y), true);
        pNew->SetParent(pParent);
        // pNode's slot in the old parent's list now belongs to pNew, so the link upwards is cut as
        // well before pNode is inserted as the child of pNew.
        pNode->SetParent(nullptr);
        pNew->InsertBack(pNode);
        if (CLayout* pLayout = pNode->GetLayout())
            pLayout->Changed(nullptr);
        pDocument->CSelectSet::Clear(false);
        Select(pNew, true);
        pDocument->UpdateDirtyObjects();
        break;
    }
    // pNew is now the parent of pNode. If the draw node stayed on pNode, the new node would lie
    // above it, so it moves up by one.
    if (pNode == pDocument->GetDrawNode())
        pDocument->SetDrawNode(pNew);
    pDocument->SaveState(AddIdeaName());
    EditNewNode();
}

// Selecting the document node makes AddSubBranch create a node at level 1, which it places at the
// last click.
void CStateEditNodes::AddNewMap()
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument || !pDocument->GetDocumentNode())
        return;
    pDocument->CSelectSet::Clear(false);
    Select(pDocument->GetDocumentNode(), false);
    AddSubBranch();
}

// Deletes the selected objects and then picks a new selection near them. Objects are tracked by ID
// instead of by pointer, because deleting one may take others in the list with it.
void CStateEditNodes::DeleteSelection()
{
    CMindMapDoc* pDocument = GetMapDocument();
    if (!pDocument || IsOtherStateActive())
        return;
    pDocument->ReduceSelection(true);
    // The count is taken after the reduction and kept, since it decides further down what gets
    // selected.
    const int nCount = pDocument->GetCount();
    if (nCount == 0)
        return;
    pDocument->ResetClippingRegion();
    // The hover object may be among those deleted, so the document lets go of it first.
    pDocument->SetHoverObject(nullptr);
    auto* pFirst = dynamic_cast<CBaseNode*>(pDocument->GetAt(1));
    CBaseNode* pFirstOwner = pFirst ? pFirst->GetParentNode() : nullptr;
    // The owner of the first node is remembered by ID too. If it is deleted in the loop, the later
    // lookup finds nothing and no owner is selected.
    const GUID ownerId = pFirstOwner ? pFirstOwner->GetObjectId() : ID_NULL_OBJECT;
    std::vector<GUID> ids;
    // The IDs have to be copied before the selection is cleared on the next line.
    pDocument->GetSelectedIds(ids);
    pDocument->CSelectSet::Clear(true);
    for (const GUID& id : ids) {
        auto* pObject = dynamic_cast<CDisplayableObject*>(pDocument->GetObjectA(id));
        if (!pObject)
            continue; // gone already with an earlier one
        auto* pNode = dynamic_cast<CBaseNode*>(pObject);
        // The layout is told while the node still exists and still knows its parent.
        if (CBaseNode* pOwner = pNode ? pNode->GetParentNode() : nullptr)
            if (CLayout* pLayout = pOwner->GetLayout())
                pLayout->NodeRemoved(pNode);
        // Moves the draw node to the document node before the deletion, so that a filtered view is
        // not left pointing at a deleted object.
        if (pDocument->IsViewFiltered() && pObject == pDocument->GetDrawNode())
            pDocument->SetDrawNode(pDocument->GetDocumentNode());
        pObject->Delete();
    }
    // The view's record of what lies under the cursor may still name deleted objects.
    if (CMindMapView* pView = GetMapView())
        pView->GetObjectsUnderCursor().ClearAll();
    pDocument->CSelectSet::Clear(false);
    CState* pBrainStorm = LookupState("CStateBrainStormMode");
    auto* pOwner = ownerId == ID_NULL_OBJECT
                       ? nullptr
                       : dynamic_cast<CBaseNode*>(pDocument->GetObjectA(ownerId));
    // After one deletion the owner is selected. After several it is the draw node in a filtered
    // view, otherwise node 1 of the owner, or nothing when the owner is the document node. During
    // brainstorming, or without an owner, nothing is selected.
    if (pOwner && !(pBrainStorm && pBrainStorm->IsActive())) {
        if (nCount == 1)
            Select(pOwner, true);
        else if (pDocument->IsViewFiltered())
            Select(pDocument->GetDrawNode(), true);
        else if (pOwner != pDocument->GetDocumentNode())
            Select(pOwner->GetNode(1), true);
    } else {
        // No Select call follows on this path, so the windows are told here that the selection is
        // now empty.
        pDocument->NotifyWindows(CSelectSet::SELECTION_CHANGED);
    }
    pDocument->UpdateDirtyObjects();
    ::PostMessage(GetViewWindow(), kEditMapChanged, 0, 0);
    pDocument->SaveState(pDocument->GetAppString(IDS_STATE_DELETE));
}

// Removes a single node and hands its children to its owner. Both the node and its owner must be
// CNode objects.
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
    // Children are taken from the back because each one goes directly behind pNode. With children
    // a, b, c the layout's order grows from X, c to X, b, c to X, a, b, c, so deleting X leaves a,
    // b, c as they were.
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
    // The node goes only after the loop above, when its children hang under the owner.
    pNode->Delete();
    pDocument->CSelectSet::Clear(false);
    Select(pOwner, true);
    pDocument->UpdateDirtyObjects();
    pDocument->SaveState(pDocument->GetAppString(IDS_STATE_BRANCH_SECTION_DELETED));
}

namespace {

// Accepts null and passes it on, so callers can test the picture alone: a picture found means
// there is a node as well.
CImageView* ImageOf(CNode* pNode)
{
    return pNode ? dynamic_cast<CImageView*>(pNode->GetObjectA("CImageView")) : nullptr;
}

/// Takes the node's picture out of it; the caller deletes or keeps the view.
void RemovePicture(CNode* pNode, CImageView* pImage)
{
    // Marked while the picture is still inside; the contents are evaluated again once it is out.
    pNode->MakeContainersDirty();
    pNode->RemoveObject(pImage);
    if (CDocumentNode* pRoot = pNode->GetDocumentNode())
        pRoot->EvaluateContainerContent(pNode, -1);
}

} // namespace

// Gives the first selected node a picture from a file, or swaps the one it has. Declining the
// question or cancelling the dialog leaves the picture unchanged.
void CStateEditNodes::InsertBranchPicture()
{
    CMindMapDoc* pDocument = GetMapDocument();
    auto* pNode = pDocument ? dynamic_cast<CNode*>(pDocument->GetAt(1)) : nullptr;
    if (!pNode)
        return;
    pNode->MakeContainersDirty();
    CImageView* pImage = ImageOf(pNode);
    CWnd* pView = CWnd::FromHandle(GetViewWindow());
    CWnd* pFrame = pView ? pView->GetParentFrame() : nullptr;
    if (pImage
        && AfxMessageBox(pDocument->GetAppString(IDS_STATE_REPLACE_PICTURE), MB_YESNO) != IDYES)
        return;
    const CString filter = pDocument->GetAppString(IDS_STATE_PICTURE_FILTER);
    // The dialog belongs to the frame if there is one, otherwise to the view itself.
    CPictureBrowser browser(pFrame ? pFrame : pView, nullptr, "PictureBrowser", filter);
    if (browser.DoModal() != IDOK)
        return;
    const CString path = browser.GetPathName();
    // An existing picture gets the new path directly; without one the path is set on the node.
    if (pImage)
        pImage->UpdateProperty(PROP_PICTURE_PATH, path);
    else
        pNode->UpdateProperty(PROP_PICTURE_PATH, path);
    pDocument->UpdateDirtyObjects();
    pDocument->SaveState(pDocument->GetAppString(IDS_STATE_RESOURCE_ADDED));
    if (CMindMapView* pMapView = GetMapView())
        pMapView->InvalidateDirtyRegion();
}

void CStateEditNodes::DeleteBranchPicture()
{
    CMindMapDoc* pDocument = GetMapDocument();
    auto* pNode = pDocument ? dynamic_cast<CNode*>(pDocument->GetAt(1)) : nullptr;
    CImageView* pImage = ImageOf(pNode);
    if (!pImage)
        return;
    RemovePicture(pNode, pImage);
    // RemovePicture has only taken the view out of the node, so it still has to be deleted here.
    pImage->Delete();
    pDocument->UpdateDirtyObjects();
    if (pDocument->HasPendingChanges())
        pDocument->SaveState(pDocument->GetAppString(IDS_STATE_PICTURE_DELETED));
    if (CMindMapView* pMapView = GetMapView())
        pMapView->InvalidateDirtyRegion();
}

void CStateEditNodes::DetachBranchPicture()
{
    // Detaching makes a floating picture of the branch picture; without the state that places
    // floating pictures there is nothing to make, and the picture stays where it is.
    CMindMapDoc* pDocument = GetMapDocument();
    auto* pNode = pDocument ? dynamic_cast<CNode*>(pDocument->GetAt(1)) : nullptr;
    CImageView* pImage = ImageOf(pNode);
    auto* pInsert = dynamic_cast<CStateInsertPicture*>(LookupState("CStateInsertPicture"));
    if (!pImage || !pInsert)
        return;
    const CString path = pImage->GetPath();
    const CString name = pImage->GetName();
    // The new picture and the removal of the old one are one undo step.
    pDocument->EnableSaveState(false);
    // The floating picture is created first and the branch picture is removed only if that worked,
    // so a failure costs nothing.
    CFloatingImageView* pFloating =
        pInsert->CreateFloatingPicture(path, pNode, CPoint(0, 0), name, true);
    if (pFloating) {
        RemovePicture(pNode, pImage);
        pImage->Delete();
        pDocument->UpdateDirtyObjects();
        if (CMindMapView* pMapView = GetMapView())
            pMapView->InvalidateDirtyRegion();
    }
    // Switched on again whether or not a picture was made, and before SaveState, which is to
    // record both changes together.
    pDocument->EnableSaveState(true);
    if (pFloating)
        pDocument->SaveState(pDocument->GetAppString(IDS_STATE_PICTURE_DETACHED));
}

HMENU CStateEditNodes::BuildNodeMenu(CNode* pNode)
{
    return BuildNodeMenu(pNode, IDR_STATE_POPUP_SUBNODE);
}

HMENU CStateEditNodes::BuildNodeMenu(CNode* pNode, int nPopup)
{
    HMENU hMenus = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_STATE_POPUPS));
    // The second try looks in the program's own module, for when the current resource module does
    // not have the menu.
    if (!hMenus)
        hMenus = ::LoadMenu(::GetModuleHandleA(nullptr), MAKEINTRESOURCE(IDR_STATE_POPUPS));
    if (!hMenus || !pNode)
        return hMenus ? (::DestroyMenu(hMenus), nullptr) : nullptr;
    // Detach the topic's popup so it outlives the menu it came from.
    HMENU hMenu = ::GetSubMenu(hMenus, nPopup);
    ::RemoveMenu(hMenus, nPopup, MF_BYPOSITION);
    // The popups after the one taken have moved up by one.
    const int nIconListPos = IDR_STATE_POPUP_ICON_LIST - (nPopup < IDR_STATE_POPUP_ICON_LIST);
    // The icon list becomes the Icons item's submenu, one item per icon in the topic's order.
    auto* pIcons = dynamic_cast<CIconView*>(pNode->GetObjectA("CIconView"));
    HMENU hIconList = nullptr;
    if (pIcons && pIcons->GetIconCount() > 0) {
        // Taking out a popup shifts those behind it. With the icon list at position 3, taking
        // popup 1 moves it to 2, while taking popup 5 leaves it at 3.
        hIconList = ::GetSubMenu(hMenus, nIconListPos);
        if (hIconList) {
            ::RemoveMenu(hMenus, nIconListPos, MF_BYPOSITION);
            // Keeps the command IDs within the range reserved for icons, both ends included; icons
            // beyond it get no item.
            const int nLast = ID_STATE_LAST_ICON - ID_STATE_FIRST_ICON;
            // The icon state draws each item as its icon.
            for (int i = 0; i < pIcons->GetIconCount() && i <= nLast; ++i)
                ::AppendMenu(hIconList, MF_OWNERDRAW, ID_STATE_FIRST_ICON + i, nullptr);
        }
    }
    ::DestroyMenu(hMenus);
    // Tested only after the loaded menu has been destroyed, so that menu is freed on this path
    // too.
    if (!hMenu)
        return nullptr;
    // Without children there is nothing to hand up, and DeleteBranchSection refuses main topics.
    if (pNode->GetSubNodes().empty() || pNode->GetLevel() <= 1)
        ::DeleteMenu(hMenu, ID_STATE_DELETE_BRANCH_SECTION, MF_BYCOMMAND);
    if (!ImageOf(pNode)) {
        ::DeleteMenu(hMenu, ID_STATE_DELETE_BRANCH_PICTURE, MF_BYCOMMAND);
        ::DeleteMenu(hMenu, ID_STATE_DETACH_BRANCH_PICTURE, MF_BYCOMMAND);
    }
    if (!pNode->GetTextNote())
        ::DeleteMenu(hMenu, ID_STATE_DELETE_COMMENT, MF_BYCOMMAND);
    // The plain item is turned into a submenu under its old text. From then on the icon list
    // belongs to hMenu and is destroyed along with it.
    if (hIconList) {
        char text[128] = {};
        ::GetMenuString(hMenu, ID_STATE_DELETE_ICONS, text, sizeof(text), MF_BYCOMMAND);
        ::ModifyMenu(hMenu, ID_STATE_DELETE_ICONS, MF_BYCOMMAND | MF_POPUP,
                     reinterpret_cast<UINT_PTR>(hIconList), text);
    } else {
        ::DeleteMenu(hMenu, ID_STATE_DELETE_ICONS, MF_BYCOMMAND);
    }
    // A submenu whose every item was left out would open on nothing.
    for (int i = ::GetMenuItemCount(hMenu) - 1; i >= 0; --i) {
        // Counting down keeps the positions still to be visited valid when an item is deleted.
        HMENU hSub = ::GetSubMenu(hMenu, i);
        if (hSub && ::GetMenuItemCount(hSub) == 0)
            ::DeleteMenu(hMenu, i, MF_BYPOSITION);
    }
    return hMenu;
}

int CStateEditNodes::ContextMenu(CWnd*, CPoint point)
{
    CMindMapDoc* pDocument = GetMapDocument();
    CMindMapView* pView = GetMapView();
    if (!pDocument || !pView)
        return 0;
    // A pending edit-text timer must not fire while the menu is open.
    GetStateManager()->StopTimer(CStateManager::ID_EDIT_TEXT);
    return OpenNodeMenu(point, IDR_STATE_POPUP_SUBNODE);
}

int CStateEditNodes::OpenNodeMenu(CPoint point, int nPopup)
{
    CMindMapDoc* pDocument = GetMapDocument();
    CMindMapView* pView = GetMapView();
    if (!pDocument || !pView)
        return 0;
    CNode* pNode = nullptr;
    if (point.x == -1 && point.y == -1) {
        // The menu key: the menu opens at the selected topic.
        for (int i = 1; i <= pDocument->GetCount() && !pNode; ++i)
            pNode = dynamic_cast<CNode*>(pDocument->GetAt(i));
        if (pNode) {
            const Gdiplus::Point at =
                pDocument->VDocToPaper(pNode->GetFixedPosition(Gdiplus::Point(0, 0)));
            // The node's position goes from document to view to screen coordinates, because the
            // popup is placed on the screen, as a mouse point already is.
            point = CPoint(at.X, at.Y);
            pView->ClientToScreen(&point);
        }
    } else {
        pNode = dynamic_cast<CNode*>(ObjectUnderCursor({"CNode"}));
    }
    if (!pNode)
        return 0;
    // The menu's commands act on the selection, not on pNode, so the topic has to be the only
    // selected object.
    pDocument->CSelectSet::Clear(false);
    Select(pNode, true);
    HMENU hMenu = BuildNodeMenu(pNode, nPopup);
    // A topic was found, so the click counts as handled even though no menu opens.
    if (!hMenu)
        return 1;
    // Commands go to the main frame, which routes them to this view; a view without a frame
    // (embedded, or under test) takes them itself.
    CWnd* pOwner = AfxGetMainWnd();
    const BOOL bOwnMessage = pOwner == nullptr;
    // Not deleted here: the popup menu object deletes itself when its window is destroyed.
    auto* pPopup = new CBCGPPopupMenu;
    pPopup->Create(pOwner ? pOwner : pView, point.x, point.y, hMenu, FALSE, bOwnMessage);
    ::DestroyMenu(hMenu);
    return 1;
}
