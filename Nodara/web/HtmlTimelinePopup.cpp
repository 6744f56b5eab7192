/*
 * Writes a collapsible outline of a string tree as nested HTML, with a style sheet to match.
 * GetHtml makes the pictures and the script first, then GetNodesHtml recurses through the tree,
 * writing a line per node and a hidden block for its children. Class names end in m_name, which
 * ties the lines to their rules in the sheet. The nesting depth is a variable shared by all
 * popups, so two outlines must not be written at the same time.
 */
#include "web/HtmlTimelinePopup.h"

#include "web/HtmlExport.h"
#include "web/HtmlObjectExport.h"

#include <NdBase/BaseNode.h>
#include <NdBase/TimeInfo.h>
#include <Pagedefs/StringTree.h>
#include <Vault/POM.h>

namespace {

// The popups' line writer has its own depth, apart from the tree lists'.
int s_nPopupDepth = 0;

/// The tip of a node's line: its time, or nothing for a node without one.
CString PopupTimeTip(CHtmlExport& htmlExport, const GUID& id)
{
    // A missing root, table or node, or an object that is not a node, ends in the same empty tip.
    CBaseNode* pRoot = htmlExport.GetRootNode();
    CPOM* pTable = pRoot ? pRoot->GetPOM() : nullptr;
    auto* pNode = pTable ? dynamic_cast<CBaseNode*>(pTable->GetObjectA(id)) : nullptr;
    CTimeInfo* pTime = pNode ? pNode->GetTimeInfo() : nullptr;
    return pTime ? CHtmlObjectExport::EscapeHtml(pTime->GetToolTip()) : CString();
}

} // namespace

CString CHtmlTimelinePopup::GetStyleSheet()
{
    // Rebuilt on each call, so a changed name reaches the sheet.
    MakeStyleSheet(m_name);
    return m_styleSheet;
}

void CHtmlTimelinePopup::MakeStyleSheet(const CString& s)
{
    const CString black = CHtmlObjectExport::ColorToHtml(0);
    CString css = "\nDIV.folderline_" + s + " {\n" + CHtmlTreeList::BoxLines("MARGIN-LEFT: 10px;\n")
                  + "HEIGHT: 16px;\nCLEAR none;\nDISPLAY: BLOCK;\nPOSITION: relative;\n}\n";
    css += "\nA.foldertext_" + s + " {\n" + CHtmlTreeList::BoxLines()
           + "FONT-SIZE: 12px;\nFONT-WEIGHT: 500;\nFONT-FAMILY: Arial;\n"
             "TEXT-DECORATION: none;\nCOLOR: "
           + black + ";\nPOSITION: absolute;\nLEFT: 40px;\nTOP: 2px;\nWHITE-SPACE: nowrap;\n}\n";
    css += "\nA.foldertext_" + s + ":VISITED {\nCOLOR: " + black + ";\n}\n";
    css +=
        "\nA.foldertext_" + s + ":HOVER {\nCOLOR: " + black + ";\nTEXT-DECORATION: underline;\n}\n";
    css += "\nA.foldertext_" + s + ":ACTIVE {\nCOLOR: " + black + ";\n}\n";
    // GetNodesHtml gives each button its own inline LEFT, which overrides this one; at depth 1
    // both are -4px.
    css += "\nIMG.expandbutton_" + s + " {\n" + CHtmlTreeList::BoxLines()
           + "POSITION: absolute;\nLEFT: -4px;\nTOP: 4px;\n}\n";
    m_styleSheet = css;
}

CString CHtmlTimelinePopup::GetHtml(CHtmlExport* pExport, const CStringTree& tree)
{
    // Without an export the result is empty, and the sheet and pictures stay as they were.
    if (!pExport)
        return CString();
    MakeStyleSheet(m_name);
    // The outline never shows its icon, so no setting names where it comes from; where the
    // file is missing the picture stays transparent.
    m_pictures =
        CHtmlTreeList::CreateImages(*pExport, false, 0, "/usr/share/nodara/html/page_blue.ico");
    // The script reads the inline display style, so it relies on GetNodesHtml writing "DISPLAY:
    // none" on each block. The first click then finds 'none', shows the block and switches the
    // button from the expand to the collapse picture.
    CString html = "<script type=\"text/javascript\" language=\"JavaScript\"><!--\n"
                   "function ExpandCollapseBlock(buttonId, blockId) {\n"
                   "  if (document.all(blockId).style.display == 'none') {\n"
                   "    document.all(buttonId).src='"
                   + m_pictures.collapse
                   + "';\n"
                     "    document.all(blockId).style.display='block'\n;"
                     "  }\n"
                     "  else  {\n"
                     "    document.all(buttonId).src='"
                   + m_pictures.expand
                   + "';\n"
                     "    document.all(blockId).style.display='none'\n;"
                     "  }\n;"
                     "}\n;"
                     "//--></script>\n";
    return html + GetNodesHtml(tree, *pExport, CString());
}

CString CHtmlTimelinePopup::GetNodesHtml(const CStringTree& node, CHtmlExport& htmlExport,
                                         const CString& prefix)
{
    // The top level gets depth 1. The increment pairs with the decrement before the single return;
    // an added early return would indent all later lines too far.
    const int d = ++s_nPopupDepth;
    const CString& s = m_name;
    CString html;
    for (const CStringTree& k : node.m_children) {
        // The same id goes into the button's and the block's names, which is how a click finds
        // both.
        const CString id = CHtmlTreeList::NodeId(k.m_objectId);
        html += "<DIV CLASS=\"folderline_" + s + "\">" + prefix;
        const bool bChildren = k.GetChildCount() > 0;
        CString part;
        if (bChildren) {
            // The button sits 16 pixels left of its text: at depth 1 they are at -4 and 12, at
            // depth 2 at 8 and 24.
            part.Format("<IMG id=\"button%s\" CLASS=\"expandbutton_%s\" alt=\"\" src=\"%s\" "
                        "style=\"LEFT:%dpx\"onClick=\" ExpandCollapseBlock('button%s', "
                        "'block%s') \">",
                        id.GetString(), s.GetString(), m_pictures.expand.GetString(), 12 * d - 16,
                        id.GetString(), id.GetString());
            html += part;
        }
        // The inline style overrides the sheet's 40px LEFT, and at the top level also its font
        // weight of 500.
        part.Format("<A href=\"%s\" CLASS=\"foldertext_%s\" title=\"%s\" style=\"LEFT:%dpx; %s\" >",
                    htmlExport.GetPageHref(k.m_objectId).GetString(), s.GetString(),
                    PopupTimeTip(htmlExport, k.m_objectId).GetString(), 12 * d,
                    d == 1 ? " FONT-WEIGHT: 700; " : "");
        html += part + CHtmlTreeList::LineText(k) + "&nbsp;</A></DIV>\n";
        // The block follows the line's DIV instead of sitting inside it, so hiding the children
        // leaves their parent's line visible. At first only the top level shows.
        if (bChildren)
            html += "<DIV id=\"block" + id + "\" style=\"DISPLAY: none;\">"
                    + GetNodesHtml(k, htmlExport, prefix) + "</DIV>\n";
    }
    --s_nPopupDepth;
    return html;
}
