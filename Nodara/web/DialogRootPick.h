#pragma once

#include <afxcmn.h>
#include <afxwin.h>

class CBaseNode;
class CNode;

/// A child page listing a map's main nodes, from which the person picks the one to export.
class CDialogRootPick : public CDialog
{
public:
    explicit CDialogRootPick(CWnd* pParent = nullptr);

    /// One item per main node of the document node that is a topic, in the map's order.
    void Fill(CBaseNode* pDocumentNode);
    /// The picked main node; null before a choice.
    CNode* GetSelectedRoot() const { return m_pSelectedRoot; }
    CListCtrl& GetList() { return m_list; }

protected:
    BOOL OnInitDialog() override;
    // A child page: Enter and Escape belong to the dialog around it.
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnItemChanged(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    CListCtrl m_list;
    CNode* m_pSelectedRoot = nullptr;
};
