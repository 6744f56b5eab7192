#pragma once

#include <afxdlgs.h>

/// The open or save dialog of the XML exchange, listing the import or export filters.
class CXMLFileBrowser : public CFileDialog
{
public:
    /// `lpszOwnFilter` ("text|pattern|..." pairs) comes before the converters' filters; a
    /// filter of its own reads and writes the file as it is.
    CXMLFileBrowser(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                    CWnd* pParentWnd, LPCTSTR lpszOwnFilter = nullptr);

    /// The chosen filter's style sheet; empty without one.
    CString GetSelectedXsl() const;
    /// The chosen filter's converter command; empty without one.
    CString GetSelectedConverter() const;

private:
    DWORD m_nOwnFilters = 0;
};
