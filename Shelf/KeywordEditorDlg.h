#pragma once

#include <winext/NewIconButton.h>

#include <afxwin.h>
#include <shelf_export.h>

class CResourceItem;

/// The item's Properties: its description and keywords, read-only where the item forbids
/// changes.
class SHELF_EXPORT CKeywordEditorDlg : public CDialog
{
public:
    explicit CKeywordEditorDlg(CWnd* pParent = nullptr);

    /// The item edited; set before DoModal.
    void SetResourceItem(CResourceItem* pItem) { m_pResourceItem = pItem; }
    CResourceItem* GetResourceItem() const { return m_pResourceItem; }

    BOOL OnInitDialog() override;

protected:
    void OnOK() override;
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()

private:
    CResourceItem* m_pResourceItem = nullptr;
    CNewIconButton m_helpButton;
};
