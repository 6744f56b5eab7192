/*
 * Chooses the page that edits a side bar's link area and writes that page back. MakeLinksPage
 * looks at the bar's second child and creates one of three pages, filled from that child.
 * WriteLinks looks at the same child again, so the two methods must agree on which page belongs to
 * which kind.
 */
#include "designer/SideBarPropDlg.h"

#include "res/DesignerRes.h"

#include <Pagedefs/BarDef.h>
#include <Pagedefs/LevelListDef.h>
#include <Pagedefs/LinkDef.h>
#include <Pagedefs/PageItemGroupDef.h>
#include <Pagedefs/TreeListDef.h>

CSideBarPropDlg::CSideBarPropDlg(CBarDef* pBar, CWnd* pParent)
    : CBarPropDlg(IDD_SIDE_BAR_PROPERTIES, pBar, pParent)
{}

CPropTabPage* CSideBarPropDlg::MakeLinksPage(UINT& nTabText)
{
    CPageItemDef* pArea = m_pBar->GetChildItem(1);
    auto* pGroup = dynamic_cast<CPageItemGroupDef*>(pArea);
    // The group's child definition has to be a link as well; a group of anything else gets no
    // buttons page.
    if (pGroup && dynamic_cast<CLinkDef*>(pGroup->GetChildItemDefinitionObject())) {
        nTabText = IDS_PROP_TAB_LINKS;
        if (!m_buttonsPage.CreatePage(this))
            return nullptr;
        // The page's controls exist only after CreatePage, so it is filled afterwards.
        m_buttonsPage.Show(*pGroup);
        m_buttonsPage.FixSameWidth();
        return &m_buttonsPage;
    }
    if (auto* pTree = dynamic_cast<CTreeListDef*>(pArea)) {
        nTabText = IDS_PROP_TAB_TREE_LIST;
        if (!m_treePage.CreatePage(this))
            return nullptr;
        m_treePage.Show(*pTree);
        return &m_treePage;
    }
    if (auto* pLevels = dynamic_cast<CLevelListDef*>(pArea)) {
        nTabText = IDS_PROP_TAB_LEVEL_LIST;
        if (!m_levelPage.CreatePage(this))
            return nullptr;
        m_levelPage.Show(*pLevels);
        return &m_levelPage;
    }
    // No page for this kind of area; nTabText is left as the caller set it.
    return nullptr;
}

void CSideBarPropDlg::WriteLinks()
{
    CPageItemDef* pArea = m_pBar->GetChildItem(1);
    if (auto* pGroup = dynamic_cast<CPageItemGroupDef*>(pArea)) {
        // A page without a window was never filled from the area, so there is nothing to write
        // back from it.
        if (m_buttonsPage.GetSafeHwnd())
            m_buttonsPage.Write(*pGroup, true);
    } else if (auto* pTree = dynamic_cast<CTreeListDef*>(pArea)) {
        if (m_treePage.GetSafeHwnd())
            m_treePage.Write(*pTree);
    } else if (auto* pLevels = dynamic_cast<CLevelListDef*>(pArea)) {
        if (m_levelPage.GetSafeHwnd())
            m_levelPage.Write(*pLevels);
    }
}
