#pragma once

#include <afxwin.h>

class COutlookExportContainer;

/// Edits a map's synchronisation choices in its container.
class COutlookSyncDlg : public CDialog
{
public:
    COutlookSyncDlg(COutlookExportContainer* pContainer, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

protected:
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    /// 0 or 1 for the first two buttons of a group, else 2.
    int CheckedOf(UINT first, UINT second);

    COutlookExportContainer* m_pContainer; // not owned
};
