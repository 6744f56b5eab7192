/*
 * Adds a links page to the bar properties dialog, filled from the bar's link group and written
 * back to it.
 */
#include "designer/TopBarPropDlg.h"

#include "res/DesignerRes.h"

#include <Pagedefs/PageItemGroupDef.h>

CTopBarPropDlg::CTopBarPropDlg(CBarDef* pBar, CWnd* pParent)
    : CBarPropDlg(IDD_TOP_BAR_PROPERTIES, pBar, pParent)
{}

CPropTabPage* CTopBarPropDlg::MakeLinksPage(UINT& nTabText)
{
    nTabText = IDS_PROP_TAB_LINKS;
    if (!m_buttonsPage.CreatePage(this))
        return nullptr;
    // A bar without a link group still gets the page, but nothing is loaded into it and WriteLinks
    // stores nothing.
    if (CPageItemGroupDef* pGroup = LinkGroup(m_pBar))
        m_buttonsPage.Show(*pGroup);
    return &m_buttonsPage;
}

void CTopBarPropDlg::WriteLinks()
{
    if (CPageItemGroupDef* pGroup = LinkGroup(m_pBar))
        m_buttonsPage.Write(*pGroup, m_buttonsPage.IsSameWidthTicked());
}
