#include "exchange/XMLFileBrowser.h"

#include "exchange/XMLFilterEntry.h"

namespace {

const CXMLFilterEntry* XmlFileBrowserEntry(DWORD nIndex)
{
    const auto& filters = GetXmlFilters();
    if (nIndex == 0 || nIndex > filters.size())
        return nullptr;
    return &filters[nIndex - 1];
}

// The filters are loaded before the dialog takes their text.
CString XmlFileBrowserFilterText(bool bImport)
{
    LoadXmlFilters(bImport);
    return XmlFilterDialogText() + "|";
}

} // namespace

CXMLFileBrowser::CXMLFileBrowser(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName,
                                 DWORD dwFlags, CWnd* pParentWnd)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags,
                  XmlFileBrowserFilterText(bOpenFileDialog != FALSE), pParentWnd)
{
    m_ofn.nFilterIndex = 1;
}

CString CXMLFileBrowser::GetSelectedXsl() const
{
    const CXMLFilterEntry* pEntry = XmlFileBrowserEntry(m_ofn.nFilterIndex);
    return pEntry ? pEntry->xsl : CString();
}

CString CXMLFileBrowser::GetSelectedConverter() const
{
    const CXMLFilterEntry* pEntry = XmlFileBrowserEntry(m_ofn.nFilterIndex);
    return pEntry ? pEntry->converter : CString();
}
