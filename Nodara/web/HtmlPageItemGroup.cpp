/*
 * Writes a template group's generated links or buttons as one run of HTML under a shared style
 * name. The first item decides whether the group counts as buttons or as links, for the drawing
 * offset as well as for the output. GetHtml has to run before GetCss, which returns the style
 * sheet stored by the last run.
 */
#include "web/HtmlPageItemGroup.h"

#include "web/HtmlLink.h"

#include <Pagedefs/ButtonDef.h>

namespace {

/// A button of the web export: a link drawn with a button definition's pictures.
bool PageItemGroupIsButton(CPageItemDef* pItem)
{
    return dynamic_cast<CHtmlLink*>(pItem) && dynamic_cast<CButtonDef*>(pItem);
}

} // namespace

void CHtmlPageItemGroup::ClearGeneratedItems()
{
    for (CPageItemDef* pItem : m_childItemsList) {
        if (!pItem)
            continue;
        pItem->ClearOwner();
        pItem->Delete();
    }
    m_childItemsList.clear();
}

CPoint CHtmlPageItemGroup::GetItemOffset()
{
    if (m_childItemsList.empty())
        return CPoint(0, 0);
    // With gaps of 6 and 4, a button group is offset by (-6, -4) and a link group by (0, -6).
    CPageItemDef* pFirst = m_childItemsList.front();
    if (PageItemGroupIsButton(pFirst))
        return CPoint(-m_iGapX, -m_iGapY);
    if (dynamic_cast<CHtmlLink*>(pFirst))
        return CPoint(0, -m_iGapY - 2);
    return CPoint(0, 0);
}

CString CHtmlPageItemGroup::GetHtml(CHtmlExport* pExport)
{
    // Emptied first, so a group that writes nothing does not hand out the CSS of an earlier page.
    m_styleSheet.Empty();
    if (m_childItemsList.empty() || !dynamic_cast<CHtmlLink*>(m_childItemsList.front()))
        return CString();
    // Program-wide counters: style names stay unique across the pages and runs of a session.
    static int s_nButtonGroups = 0;
    static int s_nLinkGroups = 0;
    const bool bButtons = PageItemGroupIsButton(m_childItemsList.front());
    CString name;
    if (bButtons)
        name.Format("buttongroupstyle_%d", ++s_nButtonGroups);
    else
        name.Format("linkgroupstyle_%d", ++s_nLinkGroups);
    CString html;
    CHtmlLink* pLast = nullptr;
    for (CPageItemDef* pItem : m_childItemsList) {
        auto* pLink = dynamic_cast<CHtmlLink*>(pItem);
        // Items of the other kind are left out, as the shared style fits only the first item's
        // kind.
        if (!pLink || PageItemGroupIsButton(pItem) != bButtons)
            continue;
        pLink->SetMargins(m_iGapX, m_iGapY);
        pLink->SetStyleName(name);
        html += pLink->GetHtml(pExport);
        pLast = pLink;
    }
    // All written items carry the same style name, so one item's CSS serves the whole group.
    if (pLast)
        m_styleSheet += pLast->GetCss();
    html += "<DIV style=\"FONT-SIZE: 1px; CLEAR: left\">&nbsp;</DIV>";
    return html;
}
