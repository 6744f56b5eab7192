#pragma once

#include <afxdlgs.h>

/// The file-open dialog for videos. The history name keeps the folder last browsed.
class CVideoBrowser : public CFileDialog
{
public:
    /// `lpszFilter` in the file dialog's form ("Videos|*.avi|All|*.*||").
    CVideoBrowser(CWnd* pParent, LPCTSTR lpszFileName, LPCTSTR lpszHistoryName, LPCTSTR lpszFilter);

    INT_PTR DoModal() override;

private:
    CString m_historyName;
};
