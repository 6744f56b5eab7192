#pragma once

#include "web/StorageProxy.h"

#include <afxcmn.h>
#include <afxwin.h>

class CBaseNode;
class CNode;

/// A child page listing a map's main nodes, from which the person picks the one to export; it
/// can keep the choice as "ExportRoot".
class CDialogRootPick : public CDialog, public CStorageProxy
{
public:
    explicit CDialogRootPick(CWnd* pParent = nullptr);

    /// One item per main node of the document node that is a topic, in the map's order.
    void Fill(CBaseNode* pDocumentNode);
    /// The picked main node; null before a choice.
    CNode* GetSelectedRoot() const { return m_pSelectedRoot; }
    int GetSelectedIndex() const { return m_nSelected; }
    CListCtrl& GetList() { return m_list; }

    /// Writes the picked index as "ExportRoot".
    bool Save(CStorage* pStorage) override;
    /// Selects the stored index; one past the list selects the first item.
    bool Load(CStorage* pStorage) override;

    /// The timer that settles a choice after the list's selection changes.
    static constexpr UINT_PTR SETTLE_TIMER = 5001;

protected:
    BOOL OnInitDialog() override;
    // A child page: Enter and Escape belong to the dialog around it.
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnItemChanged(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    CListCtrl m_list;
    CImageList m_images;
    CString m_title;
    CNode* m_pSelectedRoot = nullptr;
    int m_nSelected = 0;
    bool m_bLoading = false;
};
