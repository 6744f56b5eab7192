#pragma once

#include <afxwin.h>

/// Lists after a Word import the embedded objects it could not take; the list shows below a
/// Details button that folds it in and out.
class CWordImportWarningsDlg : public CDialog
{
public:
    explicit CWordImportWarningsDlg(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CString m_details;

    /// Whether the details show.
    bool IsExpanded() const;

protected:
    afx_msg void OnDetails();
    DECLARE_MESSAGE_MAP()

private:
    int m_nFullWidth = 0;
    int m_nFullHeight = 0;
    int m_nCollapsedHeight = 0;
};
