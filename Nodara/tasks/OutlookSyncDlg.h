#pragma once

#include <winext/NewIconButton.h>

#include <afxwin.h>

class COutlookExportContainer;

/// Edits a map's synchronisation choices in its container.
class COutlookSyncDlg : public CDialog
{
public:
    COutlookSyncDlg(COutlookExportContainer* pContainer, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()

private:
    /// 0 or 1 for the first two buttons of a group, else 2.
    int CheckedOf(UINT first, UINT second);

    COutlookExportContainer* m_pContainer; // not owned
    CNewIconButton m_helpButton;
};
