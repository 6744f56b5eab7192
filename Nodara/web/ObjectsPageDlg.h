#pragma once

#include "states/ObjectListCtrl.h"

#include <afxcmn.h>
#include <afxwin.h>

#include <vector>

class CMindMapDoc;
class CObjectRes;
class CSelectSet;

/// The objects panel: the objects attached to the selected branches of the active map, which
/// the user selects, opens, renames, relinks, reorders and deletes from here.
class CObjectsPageDlg : public CWnd
{
public:
    /// A selection notice this panel sends; the objects panel state ignores it.
    static constexpr int kNoticeFromPanel = 888;

    CObjectsPageDlg();
    ~CObjectsPageDlg() override;

    /// Refills the list from the selection; null or an empty one empties it.
    void UpdateObjectList(CSelectSet* pSelection);
    CMindMapDoc* GetDocument() const { return m_pDocument; }
    void SetDocument(CMindMapDoc* pDocument) { m_pDocument = pDocument; }
    CObjectListCtrl& GetList() { return m_list; }

    /// The list's icon for an object of that type.
    static int ImageIndex(const CString& typeName);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnItemSelection(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnItemExecute(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnItemsDelete(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnItemEditLink(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnItemRenamed(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnItemMoved(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CObjectRes* ObjectAt(int nItem) const;
    void ReleaseBranches(CSelectSet* pCurrent);
    void SaveStep(UINT nDescription);

    CObjectListCtrl m_list;
    CImageList m_images;
    CMindMapDoc* m_pDocument = nullptr;
    CSelectSet* m_pSelection = nullptr;
    std::vector<GUID> m_branchIds;
};
