#pragma once

#include <Pagedefs/PageDef.h>

#include <afxstr.h>

class CHtmlExport;

/// One whole exported page: head, style blocks, a window-filling table of the top bar, the
/// left bar and the content, and optionally the maker's logo. Reused for every page of a run.
class CHtmlPage : public CPageDef
{
public:
    CHtmlPage() = default;
    ~CHtmlPage() override = default;

    /// Removes what the export generated into the bars for the last node.
    virtual void ClearGeneratedItems();
    virtual CString GetHtml(CHtmlExport* pExport);

    /// Map text: written escaped.
    void SetTitle(const CString& title) { m_title = title; }
    void SetSiteMap(bool bSiteMap, int nWidth, int nHeight)
    {
        m_bSiteMap = bSiteMap;
        m_nSiteMapWidth = nWidth;
        m_nSiteMapHeight = nHeight;
    }

private:
    bool m_bSiteMap = false;
    int m_nSiteMapWidth = 0;
    int m_nSiteMapHeight = 0;
    CString m_title;
    CString m_keywords; // written after the template's keywords; the export leaves it empty
};
