#pragma once

#include <afxdlgs.h>

/// The file-open dialog for pictures. The profile name keeps the folder last browsed, so the
/// next picture is looked for where the last one came from.
class CPictureBrowser : public CFileDialog
{
public:
    /// `lpszFilter` in the file dialog's form ("Pictures|*.png|All|*.*||").
    CPictureBrowser(CWnd* pParent, LPCTSTR lpszFileName, LPCTSTR lpszProfileName,
                    LPCTSTR lpszFilter);

    INT_PTR DoModal() override;

private:
    CString m_profileName;
    CString m_folder;
};
