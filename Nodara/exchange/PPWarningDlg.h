#pragma once

#include <afxwin.h>

/// The warnings of a PowerPoint import, folded away behind "Details >>" until asked for.
class CPPWarningDlg : public CDialog
{
public:
    explicit CPPWarningDlg(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

    CString m_text;

protected:
    afx_msg void OnDetails();
    DECLARE_MESSAGE_MAP()

private:
    int m_nFullHeight = 0;
    int m_nShortHeight = 0;
    bool m_bOpen = false;
};
