#pragma once

#include <winext/NewIconButton.h>

#include <afxwin.h>

/// Sets or changes the password of the open map; the password must be typed twice alike.
class CSetPasswordDlg : public CDialog
{
public:
    explicit CSetPasswordDlg(CWnd* pParent = nullptr);

    /// The current password before DoModal, the new one after IDOK.
    CString m_strPassword;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()

private:
    CNewIconButton m_helpButton;
};
