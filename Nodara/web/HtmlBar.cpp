/*
 * Writes a bar as HTML: an outer DIV with the bar's size and background, holding the title and one
 * content item, which is a group, a tree list or a level list. GetHtml finds out which by casting
 * the first two child items, indents the content by padding and a spacer taken from its layout
 * rectangle, and gathers the content's style sheet on the way. The layout therefore has to be done
 * before GetHtml, and GetCss has something to return only after it.
 */
#include "web/HtmlBar.h"

#include "web/HtmlExport.h"
#include "web/HtmlLevelList.h"
#include "web/HtmlObjectExport.h"
#include "web/HtmlPageItemGroup.h"
#include "web/HtmlText.h"
#include "web/HtmlTreeList.h"

void CHtmlBar::ClearGeneratedItems()
{
    // Looks at direct children only and passes over those that are not groups.
    for (CPageItemDef* pItem : m_childItemsList)
        if (auto* pGroup = dynamic_cast<CHtmlPageItemGroup*>(pItem))
            pGroup->ClearGeneratedItems();
}

void CHtmlBar::AutoPositionChildItems()
{
    CBarDef::AutoPositionChildItems();
    if (m_iHeight < m_nMinHeight)
        m_iHeight = m_nMinHeight;
}

CString CHtmlBar::GetHtml(CHtmlExport* pExport)
{
    m_styleSheet.Empty();
    // The title can only be item 0; the content item is item 0 or 1.
    auto* pTitle = dynamic_cast<CHtmlText*>(GetChildItem(0));
    CHtmlPageItemGroup* pGroup = nullptr;
    CHtmlTreeList* pTree = nullptr;
    CHtmlLevelList* pLevels = nullptr;
    if (!pTitle) {
        pGroup = dynamic_cast<CHtmlPageItemGroup*>(GetChildItem(0));
        pTree = dynamic_cast<CHtmlTreeList*>(GetChildItem(0));
        pLevels = dynamic_cast<CHtmlLevelList*>(GetChildItem(0));
        if (!pGroup)
            pGroup = dynamic_cast<CHtmlPageItemGroup*>(GetChildItem(1));
    } else {
        pGroup = dynamic_cast<CHtmlPageItemGroup*>(GetChildItem(1));
    }
    // When items 0 and 1 hold two kinds, a group wins over a tree and a tree over a level list,
    // because the later steps test them in that order.
    if (!pTree)
        pTree = dynamic_cast<CHtmlTreeList*>(GetChildItem(1));
    if (!pLevels)
        pLevels = dynamic_cast<CHtmlLevelList*>(GetChildItem(1));

    const CString color = CHtmlObjectExport::ColorToHtml(GetBackgroundColor());
    CString url;
    if (HasBackgroundImage() && pExport) {
        url =
            pExport->AddExportFile(CHtmlExport::kFileFolder, ResolveImagePath(GetBackgroundImage()),
                                   false, -1, -1, false, false, false);
        url.Replace('\\', '/');
    }
    CString number;
    // A bar without content becomes one empty block with height, background and any explicit
    // width; no style sheet is gathered then.
    if (!pGroup && !pTree && !pLevels) {
        CString html = HasBackgroundImage() ? "<DIV style=\"background-image:url(" + url
                                                  + "); BACKGROUND-COLOR: " + color + ";"
                                            : "<DIV style=\"BACKGROUND-COLOR: " + color + ";";
        number.Format(" HEIGHT: %dpx;", m_iHeight);
        html += number;
        if (m_bExplicitWidth) {
            number.Format(" WIDTH: %dpx;", m_iWidth);
            html += number;
        }
        return html + " CLEAR: both; DISPLAY: block;\"></DIV>";
    }

    CPageItemDef* pContent = pGroup  ? static_cast<CPageItemDef*>(pGroup)
                             : pTree ? static_cast<CPageItemDef*>(pTree)
                                     : pLevels;
    const CRect rc = pContent->GetPositionRect();
    CPoint offset(0, 0);
    // Program-wide, like the lists' own style numbers; each kind counts apart.
    static int s_nTreeLists = 0;
    static int s_nLevelLists = 0;
    if (pGroup)
        offset = pGroup->GetItemOffset();
    else if (pTree)
        ++s_nTreeLists;
    else
        ++s_nLevelLists;
    // A filled group in a bar without explicit width starts from the minimum height rather than
    // the laid-out one: with a minimum of 80 and a height of 300 the DIV gets 80px.
    int h = m_iHeight;
    if (pGroup && !m_bExplicitWidth && pGroup->GetChildItemCount() > 0)
        h = m_nMinHeight;

    const CString picture = HasBackgroundImage() ? " background-image:url(" + url + ");" : "";
    // This ends the style attribute and the tag, so it has to be the last piece added to either
    // DIV.
    const CString background =
        picture + " BACKGROUND-COLOR: " + color + "; BACKGROUND-REPEAT: no-repeat\">";
    CString html;
    number.Format("<DIV style=\"position: relative; HEIGHT: %dpx;", h);
    html += number;
    if (m_bExplicitWidth) {
        number.Format(" WIDTH: %dpx;", m_iWidth);
        html += number;
    }
    html += " CLEAR: both; DISPLAY: block;" + background;
    if (pTitle && pTitle->GetIsVisible())
        html += pTitle->GetHtml(pExport);
    html += "<DIV style=\"" + background;
    // An offset of 5 and a top of 20 give a 25px spacer; zero writes none.
    const int v = offset.y + rc.top;
    if (v > 0) {
        number.Format("<div style=\"HEIGHT: %dpx\"><FONT size=\"1px\"></FONT></div>", v);
        html += number;
    } else if (v < 0) {
        html += "<div style=\" \"><FONT size=\"1px\"></FONT></div>";
    }
    number.Format("<DIV style=\"PADDING-LEFT: %dpx;", rc.left + offset.x);
    html += number;
    if (pGroup) {
        if (!pGroup->GetExtendToRightParentEdge()) {
            number.Format(" WIDTH: %dpx;", rc.Width());
            html += number;
        }
        // The three closing tags belong to the padding, the background and the outer DIV.
        html += "\">" + pGroup->GetHtml(pExport) + "</DIV></DIV></DIV>";
        m_styleSheet += pGroup->GetCss();
        return html;
    }
    if (pTree) {
        number.Format(" WIDTH: %dpx; OVERFLOW: auto; OVERFLOW-X: auto; overflow: "
                      "-moz-scrollbars-horizontal-auto;\">",
                      rc.Width());
        html += number;
        number.Format("treestyle%d", s_nTreeLists);
        // The name goes in before GetHtml so that the markup and the sheet fetched after it can
        // share it.
        pTree->SetStyleName(number);
        html += pTree->GetHtml(pExport);
        m_styleSheet += pTree->GetCss();
        return html + "</DIV></DIV></DIV>";
    }
    number.Format(" WIDTH: %dpx;\">", rc.Width());
    html += number;
    number.Format("treestyle%d", s_nLevelLists);
    pLevels->SetStyleName(number);
    html += pLevels->GetHtml(pExport);
    m_styleSheet += pLevels->GetCss();
    return html + "</DIV></DIV></DIV>";
}
