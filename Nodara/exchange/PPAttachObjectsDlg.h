#pragma once

#include <afxwin.h>

class CPowerPointExportDlg;

/// The export dialog's "Attached Objects" page: which attached objects go on the slides, and
/// pictures and videos inserted or as hyperlinks.
class CPPAttachObjectsDlg : public CDialog
{
public:
    explicit CPPAttachObjectsDlg(CPowerPointExportDlg* pParent);

    BOOL OnInitDialog() override;
    void Apply();

protected:
    afx_msg void OnPictures();
    afx_msg void OnVideos();
    void OnOK() override {}
    void OnCancel() override {}
    DECLARE_MESSAGE_MAP()

private:
    CPowerPointExportDlg* m_pOwner;
};
