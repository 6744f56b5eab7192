#pragma once

#include <winext/NewIconButton.h>

#include <afxwin.h>

/// Asks for the presentation to import, the folder the map and its files go to, and whether
/// bullets become branches.
class CPowerPointImportDlg : public CDialog
{
public:
    explicit CPowerPointImportDlg(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_sourceFile;
    CString m_destinationFolder;
    bool m_bBulletsAsBranches = false;

protected:
    afx_msg void OnSourceChanged();
    afx_msg void OnBrowseSource();
    afx_msg void OnBrowseDestination();
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()

private:
    CNewIconButton m_helpButton;
};
