#pragma once

#include <Arbor/ArborCtrl.h>
#include <winext/EOleDropTarget.h>
#include <winext/EOleDropTargetPlug.h>

#include <shelf_export.h>

class CResourceItem;
class CShelfTreeNode;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winaccessible-base"

/// The catalogue's category tree: its top-level categories are the control's children.
/// Files dropped on it are the catalogue window's to take.
class SHELF_EXPORT CShelfTreeCtrl : public CArborCtrl, public EOleDropTargetPlug
{
public:
    /// The selected row's category, or null.
    CShelfTreeNode* GetSelectedNode();
    /// Adds a top-level category of type `nodeType` per subfolder of `folder`.
    void LoadDirectory(CString folder, bool bIncludeSubfolders, CString nodeType);
    /// The first item found below the top-level categories, in their order; null when none.
    CResourceItem* FindResourceByFileName(CString name, bool bRecursive, bool bByFileName);
    /// The selected category's menu, or else the items' standard menu.
    int ContextMenu(CWnd* pWnd, CPoint point) override;

    int GetMinWidth() const { return 20; }
    int GetMinHeight() const { return 20; }

    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                           CPoint point) override;
    void OnDragLeave(CWnd* pWnd) override {}
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                          CPoint point) override;
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect,
                CPoint point) override;

protected:
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    /// The catalogue window's list shows the newly selected category's items.
    afx_msg void OnSelChange();
    DECLARE_MESSAGE_MAP()

private:
    EOleDropTarget m_dropTarget;
};

#pragma GCC diagnostic pop
