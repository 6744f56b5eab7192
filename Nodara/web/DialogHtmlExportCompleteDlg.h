#pragma once

#include <afxwin.h>

/// Shown when a web export is written: opens the start page in the browser or hands the
/// export folder to the upload program.
class CDialogHtmlExportCompleteDlg : public CDialog
{
public:
    explicit CDialogHtmlExportCompleteDlg(CWnd* pParent = nullptr);

    /// Replaces the caption when the dialog opens.
    void SetTitle(const CString& title) { m_title = title; }

    CString m_exportFolder;
    CString m_startPage;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnOpenInBrowser();
    afx_msg void OnUpload();
    DECLARE_MESSAGE_MAP()

private:
    CString m_title;
};
