#pragma once

#include <afxwin.h>
#include <shelf_export.h>

/// Asks what to do when an added file's name is taken in a user category: Replace (IDOK),
/// Cancel (IDCANCEL) or Rename (kRename).
class SHELF_EXPORT CFileExistDlg : public CDialog
{
public:
    static constexpr int kRename = 4;

    CFileExistDlg(const CString& fileName, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

protected:
    afx_msg void OnRename();
    DECLARE_MESSAGE_MAP()

private:
    CString m_sFileName;
};
