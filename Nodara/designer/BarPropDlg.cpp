/*
 * Runs a bar's property dialog: OnInitDialog creates and fills the pages in tab order, and OnOK
 * writes them back. A derived dialog supplies the links page and its writing. The title page is
 * optional, so tab numbers shift and PageOfTab evens them out. A page counts as present when it
 * has a window.
 */
#include "designer/BarPropDlg.h"

#include "res/DesignerRes.h"

#include <Pagedefs/BarDef.h>
#include <Pagedefs/PageItemGroupDef.h>
#include <Pagedefs/TextDef.h>

CBarPropDlg::CBarPropDlg(UINT nIDTemplate, CBarDef* pBar, CWnd* pParent)
    : CPropTabDlg(nIDTemplate, pParent)
    , m_pBar(pBar)
{}

CTextDef* CBarPropDlg::VisibleTitle(CBarDef* pBar)
{
    auto* pTitle = pBar ? dynamic_cast<CTextDef*>(pBar->GetChildItem(0)) : nullptr;
    return pTitle && pTitle->GetIsVisible() ? pTitle : nullptr;
}

bool CBarPropDlg::CanHaveLinks(CBarDef* pBar)
{
    return pBar
           && (pBar->GetBarCanHaveRegularLinks() || pBar->GetBarCanHaveHomeLink()
               || pBar->GetBarCanHaveSiteMapLink());
}

CPageItemGroupDef* CBarPropDlg::LinkGroup(CBarDef* pBar)
{
    return pBar ? dynamic_cast<CPageItemGroupDef*>(pBar->GetChildItem(1)) : nullptr;
}

BOOL CBarPropDlg::OnInitDialog()
{
    CPropTabDlg::OnInitDialog();
    if (!m_pBar)
        return TRUE;
    // Kept for OnOK. A hidden title gives null, gets no page and is therefore never written.
    m_pTitle = VisibleTitle(m_pBar);
    if (m_pTitle && m_titlePage.CreatePage(this)) {
        m_titlePage.Show(*m_pTitle);
        AddTab(IDS_PROP_TAB_TITLE);
    }
    if (m_backgroundPage.CreatePage(this)) {
        m_backgroundPage.ShowBar(*m_pBar);
        AddTab(IDS_PROP_TAB_BACKGROUND);
    }
    UINT nLinksTab = 0;
    m_pLinksPage = MakeLinksPage(nLinksTab);
    // A links page may exist without a tab; Pages still lists it if it has a window.
    if (m_pLinksPage && CanHaveLinks(m_pBar))
        AddTab(nLinksTab);
    PlacePages();
    return TRUE;
}

CWnd* CBarPropDlg::PageOfTab(int nTab)
{
    // Without a title page the tabs start at the background.
    switch (m_titlePage.GetSafeHwnd() ? nTab : nTab + 1) {
    // Tab 1 is the background when there is a title page, and the links when there is none.
    case 0:
        return &m_titlePage;
    case 1:
        return &m_backgroundPage;
    case 2:
        return m_pLinksPage;
    default:
        return nullptr;
    }
}

std::vector<CWnd*> CBarPropDlg::Pages()
{
    std::vector<CWnd*> pages;
    for (CWnd* pPage : {static_cast<CWnd*>(&m_titlePage), static_cast<CWnd*>(&m_backgroundPage),
                        static_cast<CWnd*>(m_pLinksPage)})
        if (pPage && pPage->GetSafeHwnd())
            pages.push_back(pPage);
    return pages;
}

void CBarPropDlg::OnOK()
{
    if (m_pBar && m_backgroundPage.GetSafeHwnd()) {
        // Written before the base class ends the dialog. WriteLinks is called even when there is
        // no links page, so overrides must cope with that.
        m_backgroundPage.WriteBar(*m_pBar);
        if (m_pTitle && m_titlePage.GetSafeHwnd())
            m_titlePage.Write(*m_pTitle);
        WriteLinks();
    }
    CPropTabDlg::OnOK();
}
