/*
 * Puts the caller's own filters and those of filters.ini into one dialog and turns the chosen
 * position back into a style sheet or converter. The constructor loads the filter list of its
 * direction while it builds the base class's text. The getters look into that same shared list
 * later, so the other direction must not be loaded in between.
 */
#include "exchange/XMLFileBrowser.h"

#include "exchange/XMLFilterEntry.h"

namespace {

const CXMLFilterEntry* XmlFileBrowserEntry(DWORD nIndex)
{
    const auto& filters = GetXmlFilters();
    // With two own filters, position 3 gives index 1, the first entry; position 1 gives 1 - 2,
    // which wraps to a huge unsigned value and ends here too.
    if (nIndex == 0 || nIndex > filters.size())
        return nullptr;
    return &filters[nIndex - 1];
}

// The filters are loaded before the dialog takes their text.
CString XmlFileBrowserFilterText(bool bImport, LPCTSTR lpszOwnFilter)
{
    LoadXmlFilters(bImport);
    CString own = lpszOwnFilter ? lpszOwnFilter : "";
    own.TrimRight('|');
    if (!own.IsEmpty())
        own += "|";
    return own + XmlFilterDialogText() + "|";
}

DWORD XmlFileBrowserFilterCount(LPCTSTR lpszOwnFilter)
{
    CString own = lpszOwnFilter ? lpszOwnFilter : "";
    own.TrimRight('|');
    // Two pairs "a|b|c|d" hold three bars, so (3 + 1) / 2 = 2.
    return own.IsEmpty() ? 0 : static_cast<DWORD>(own.Remove('|') + 1) / 2;
}

} // namespace

CXMLFileBrowser::CXMLFileBrowser(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName,
                                 DWORD dwFlags, CWnd* pParentWnd, LPCTSTR lpszOwnFilter)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags,
                  XmlFileBrowserFilterText(bOpenFileDialog != FALSE, lpszOwnFilter), pParentWnd)
    , m_nOwnFilters(XmlFileBrowserFilterCount(lpszOwnFilter))
{
    m_ofn.nFilterIndex = 1;
}

CString CXMLFileBrowser::GetSelectedXsl() const
{
    const CXMLFilterEntry* pEntry = XmlFileBrowserEntry(m_ofn.nFilterIndex - m_nOwnFilters);
    return pEntry ? pEntry->xsl : CString();
}

CString CXMLFileBrowser::GetSelectedConverter() const
{
    const CXMLFilterEntry* pEntry = XmlFileBrowserEntry(m_ofn.nFilterIndex - m_nOwnFilters);
    return pEntry ? pEntry->converter : CString();
}
