/*
 * Hosts three tab pages that edit a single content area between them. OnInitDialog creates the
 * pages and fills them from the area, and OnOK has each one write its part back; with a null area
 * the dialog opens without pages or tabs.
 */
#include "designer/ContentAreaPropDlg.h"

#include "res/DesignerRes.h"

CContentAreaPropDlg::CContentAreaPropDlg(CContentAreaDef* pArea, CWnd* pParent)
    : CPropTabDlg(IDD_CONTENT_AREA_PROPERTIES, pParent)
    , m_pArea(pArea)
{}

BOOL CContentAreaPropDlg::OnInitDialog()
{
    CPropTabDlg::OnInitDialog();
    if (!m_pArea)
        return TRUE;
    if (m_backgroundPage.CreatePage(this))
        m_backgroundPage.ShowContentArea(*m_pArea);
    if (m_linkTypePage.CreatePage(this))
        m_linkTypePage.Show(*m_pArea);
    if (m_linkStylePage.CreatePage(this))
        m_linkStylePage.Show(*m_pArea);
    AddTab(IDS_PROP_TAB_BACKGROUND);
    AddTab(IDS_PROP_TAB_LINK_TYPE);
    AddTab(IDS_PROP_TAB_LINK_STYLE);
    PlacePages();
    return TRUE;
}

CWnd* CContentAreaPropDlg::PageOfTab(int nTab)
{
    // The order must match the AddTab calls in OnInitDialog: tab 1 is the link type page. A page
    // whose window was not created yields null.
    CWnd* const pages[] = {&m_backgroundPage, &m_linkTypePage, &m_linkStylePage};
    return nTab >= 0 && nTab < 3 && pages[nTab]->GetSafeHwnd() ? pages[nTab] : nullptr;
}

std::vector<CWnd*> CContentAreaPropDlg::Pages()
{
    std::vector<CWnd*> pages;
    for (CWnd* pPage : {static_cast<CWnd*>(&m_backgroundPage), static_cast<CWnd*>(&m_linkTypePage),
                        static_cast<CWnd*>(&m_linkStylePage)})
        if (pPage->GetSafeHwnd())
            pages.push_back(pPage);
    return pages;
}

void CContentAreaPropDlg::OnOK()
{
    if (m_pArea) {
        // A page without a window has no controls to read, so writing it is skipped.
        if (m_backgroundPage.GetSafeHwnd())
            m_backgroundPage.WriteContentArea(*m_pArea);
        if (m_linkTypePage.GetSafeHwnd())
            m_linkTypePage.Write(*m_pArea);
        if (m_linkStylePage.GetSafeHwnd())
            m_linkStylePage.Write(*m_pArea);
    }
    CPropTabDlg::OnOK();
}
