/*
 * Turns a directory tree into category rows and connects the selected row with the catalogue
 * window's item list. LoadDirectory makes the top-level nodes and lets each one load its own
 * subfolders. A selection change reaches OnSelChange, which gets the node from GetSelectedNode and
 * hands it to the parent window's list control; without a node the list stays as it is.
 */
#include "ShelfTreeCtrl.h"

#include "ShelfCWnd.h"
#include "ShelfTreeNode.h"
#include "internal/ShelfFiles.h"
#include "resource.h"

#include <Vault/POM.h>

#include <algorithm>

#pragma GCC diagnostic ignored "-Winaccessible-base"

namespace {

// Top-level rows take their background by depth, as the categories below them do.
constexpr COLORREF ShelfTreeCtrlPalette[4] = {0xA5A2A5, 0xBDBABD, 0xCCCCCC, 0xDDDDDD};

} // namespace

BEGIN_MESSAGE_MAP(CShelfTreeCtrl, CArborCtrl)
ON_WM_CONTEXTMENU()
ON_CONTROL_REFLECT(LBN_SELCHANGE, OnSelChange)
END_MESSAGE_MAP()

CShelfTreeNode* CShelfTreeCtrl::GetSelectedNode()
{
    if (!GetSafeHwnd())
        return nullptr;
    const int row = GetCurSel();
    if (row == LB_ERR)
        return nullptr;
    void* pData = GetItemDataPtr(row);
    // GetItemDataPtr reports an error as -1, not as null. The pointer then goes back to CArborNode
    // first, because dynamic_cast cannot start from a void pointer.
    if (!pData || pData == reinterpret_cast<void*>(-1))
        return nullptr;
    return dynamic_cast<CShelfTreeNode*>(static_cast<CArborNode*>(pData));
}

void CShelfTreeCtrl::LoadDirectory(CString folder, bool bIncludeSubfolders, CString nodeType)
{
    // No folder is no category: an empty one would walk the whole file system from its root.
    if (folder.IsEmpty())
        return;
    if (folder.Right(1) != "/" && folder.Right(1) != "\\")
        folder += "/";
    CPOM* pPOM = CArborNode::GetPOM();
    if (!bIncludeSubfolders || !pPOM)
        return;
    shelf::internal::ForEachSubfolder(folder, [&](const CString& name) {
        auto* pNode = dynamic_cast<CShelfTreeNode*>(pPOM->CreateObject(nodeType, ID_NULL_OBJECT));
        if (!pNode)
            return;
        pNode->SetNodeName(name);
        AddChild(pNode);
        // The depth is asked after AddChild, when the node has its place in the tree. Depth 5
        // gives 5 % 4 = 1, so 0xBDBABD; max lifts a depth of -1 to 0, since -1 % 4 is -1 and would
        // index before the array.
        pNode->SetBgColor(ShelfTreeCtrlPalette[std::max(0, pNode->GetIndentIndex()) % 4]);
        pNode->SetGapColor(0xC6C3C6);
        // Comes after the default colours, so that settings from the folder's shelf.ini can
        // replace them.
        pNode->SetBaseFolder(folder + name, true);
        pNode->LoadDirectory(folder + name, bIncludeSubfolders, nodeType);
    });
}

CResourceItem* CShelfTreeCtrl::FindResourceByFileName(CString name, bool bRecursive,
                                                      bool bByFileName)
{
    for (CArborNode* pChild : m_children)
        if (auto* pNode = dynamic_cast<CShelfTreeNode*>(pChild))
            if (CResourceItem* pFound =
                    pNode->FindResourceByFileName(name, bRecursive, bByFileName))
                return pFound;
    return nullptr;
}

int CShelfTreeCtrl::ContextMenu(CWnd* pWnd, CPoint point)
{
    if (CArborCtrl::ContextMenu(pWnd, point))
        return 0;
    CMenu menu;
    if (!menu.Attach(LoadMenuA(shelf::internal::OwnModule(), MAKEINTRESOURCE(IDR_SHELF_MENU))))
        return 1;
    if (CMenu* pPopup = menu.GetSubMenu(0))
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, pWnd);
    return 1;
}

void CShelfTreeCtrl::OnSelChange()
{
    auto* pWindow = dynamic_cast<CShelfCWnd*>(GetParent());
    CShelfTreeNode* pNode = GetSelectedNode();
    if (pWindow && pNode)
        pWindow->GetListCtrl().Update(pNode);
}

void CShelfTreeCtrl::OnContextMenu(CWnd* pWnd, CPoint point)
{
    ContextMenu(pWnd, point);
}

DROPEFFECT CShelfTreeCtrl::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_LINK;
}

DROPEFFECT CShelfTreeCtrl::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_LINK;
}

BOOL CShelfTreeCtrl::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint)
{
    // FALSE reports the drop as not taken here, although the drag methods show the link effect.
    return FALSE;
}
