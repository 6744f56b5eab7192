#pragma once

#include <winext/NewIconButton.h>

#include <afxwin.h>

/// Asks for the word-processor document to import and the folder that receives the import's
/// own folder.
class CWordImportDlg : public CDialog
{
public:
    explicit CWordImportDlg(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CString m_source;
    CString m_destination;

protected:
    afx_msg void OnSourceChanged();
    afx_msg void OnBrowseSource();
    afx_msg void OnBrowseDestination();
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()

private:
    CNewIconButton m_sourceButton;
    CNewIconButton m_destinationButton;
    CNewIconButton m_helpButton;
};
