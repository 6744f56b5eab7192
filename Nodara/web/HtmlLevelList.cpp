/*
 * Writes a level list's links as HTML and gathers one style per level along the way. GetHtml must
 * run before GetCss, which returns the sheet collected by the last run.
 */
#include "web/HtmlLevelList.h"

#include "web/HtmlLink.h"

#include <set>

CString CHtmlLevelList::GetHtml(CHtmlExport* pExport)
{
    m_styleSheet.Empty();
    const auto& items = GetChildItems();
    if (items.empty() || !dynamic_cast<CHtmlLink*>(items.front()))
        return CString();
    // Program-wide, so style names stay unique across the pages and runs of one session.
    static int s_nLists = 0;
    const int n = ++s_nLists;
    const std::vector<int>& levels = GetChildItemLevels();
    std::set<int> styled;
    CString html;
    size_t nIndex = 0;
    for (CLinkDef* pItem : items) {
        const int nLevel = nIndex < levels.size() ? levels[nIndex] : 0;
        ++nIndex;
        auto* pLink = dynamic_cast<CHtmlLink*>(pItem);
        if (!pLink)
            continue;
        CString name;
        // Levels 0 and 1 get styles 1 and 2, and deeper ones share style 3: level 4 in list 7
        // gives level_3_liststyle_7.
        name.Format("level_%d_liststyle_%d", nLevel == 0 ? 1 : nLevel == 1 ? 2 : 3, n);
        pLink->SetLeftMargin(pLink->GetPositionRect().left);
        pLink->SetStyleName(name);
        html += pLink->GetHtml(pExport);
        // The first link of each style supplies the rules for all links sharing it.
        if (styled.insert(nLevel == 0 ? 0 : nLevel == 1 ? 1 : 2).second)
            m_styleSheet += pLink->GetCss();
    }
    return html;
}
