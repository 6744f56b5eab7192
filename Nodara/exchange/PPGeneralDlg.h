#pragma once

#include <afxwin.h>

class CPowerPointExportDlg;

/// The export dialog's "General" page: the map picture, notes, comments, relations, branch
/// pictures and empty branches.
class CPPGeneralDlg : public CDialog
{
public:
    explicit CPPGeneralDlg(CPowerPointExportDlg* pParent);

    BOOL OnInitDialog() override;
    void Apply();

protected:
    afx_msg void OnBranchPictures();
    void OnOK() override {}
    void OnCancel() override {}
    DECLARE_MESSAGE_MAP()

private:
    CPowerPointExportDlg* m_pOwner;
};
