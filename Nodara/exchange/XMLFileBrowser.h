#pragma once

#include <afxdlgs.h>

/// The open or save dialog of the XML exchange, listing the import or export filters.
class CXMLFileBrowser : public CFileDialog
{
public:
    CXMLFileBrowser(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                    CWnd* pParentWnd);

    /// The chosen filter's style sheet; empty without one.
    CString GetSelectedXsl() const;
    /// The chosen filter's converter command; empty without one.
    CString GetSelectedConverter() const;
};
