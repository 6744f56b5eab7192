#pragma once

#include <afxwin.h>

/// Asks for the password of a protected map while it is opened.
class CPasswordDialog : public CDialog
{
public:
    explicit CPasswordDialog(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

    CString m_strPassword;
    /// Shown in the dialog; set before DoModal.
    CString m_strDocumentName;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
