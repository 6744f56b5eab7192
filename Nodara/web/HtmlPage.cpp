/*
 * Builds one complete page as a single string, from the doctype to the closing tag, around a table
 * that holds the top bar, the left bar and the content cell. Each part first writes its HTML and
 * then hands over its CSS, which collects in one string while the body grows. The head is written
 * before that CSS is known, so it carries a placeholder that is filled in at the very end. A site
 * map page follows the same path but shows a frame in place of the content area's own HTML.
 */
#include "web/HtmlPage.h"

#include "res/WebRes.h"
#include "web/HtmlBar.h"
#include "web/HtmlContentArea.h"
#include "web/HtmlExport.h"
#include "web/HtmlObjectExport.h"

#include <Pagedefs/PageDefinitionGenerator.h>

#include <algorithm>

namespace {

CString HtmlPageNumber(int n)
{
    CString text;
    text.Format("%d", n);
    return text;
}

/// A background's logo colour: 20 darker on a light background, 20 lighter on a dark one.
COLORREF PageLogoColor(COLORREF background)
{
    // The largest channel alone decides between light and dark, and all three then move the same
    // way. RGB(200, 10, 130) counts as light and becomes RGB(180, 10, 110).
    int channels[3] = {GetRValue(background), GetGValue(background), GetBValue(background)};
    const int nLargest = std::max({channels[0], channels[1], channels[2]});
    for (int& c : channels) {
        // A channel of 20 or less stays as it is on a light background, so none drops below 0. On
        // a dark one no channel exceeds 127, so adding 20 gives at most 147 and cannot overflow.
        if (nLargest >= 128)
            c = c > 20 ? c - 20 : c;
        else
            c = c + 20;
    }
    return RGB(channels[0], channels[1], channels[2]);
}

} // namespace

void CHtmlPage::ClearGeneratedItems()
{
    // A bar that is absent or not of the export's class gives null from the cast and is skipped.
    if (auto* pLeft = dynamic_cast<CHtmlBar*>(GetLeftBar()))
        pLeft->ClearGeneratedItems();
    if (auto* pTop = dynamic_cast<CHtmlBar*>(GetTopBar()))
        pTop->ClearGeneratedItems();
}

CString CHtmlPage::GetHtml(CHtmlExport* pExport)
{
    if (!pExport)
        return CString();
    CString styles;
    auto* pLeft = dynamic_cast<CHtmlBar*>(GetLeftBar());
    auto* pTop = dynamic_cast<CHtmlBar*>(GetTopBar());
    auto* pContent = dynamic_cast<CHtmlContentArea*>(GetContentArea());

    // The page is laid out at about 4:3. The cast drops the fraction, so a width of 800 gives 600,
    // and a top bar 60 high leaves 540 for the left bar.
    int h = static_cast<int>(pExport->m_nPageWidth * 0.7500018750046875);
    if (pTop) {
        pTop->SetExplicitWidth(false);
        h -= pTop->GetPositionRect().Height();
    }
    if (pLeft) {
        pLeft->SetExplicitWidth(true);
        // The minimum height is only ever raised here; a template that asks for a taller bar keeps
        // its value.
        if (pLeft->GetMinHeight() < h)
            pLeft->SetMinHeight(h);
    }
    CPageDefinitionGenerator* pRoot = pExport->GetPageDefinitionGenerator();
    CWinApp* pApp = AfxGetApp();
    // Both the template and the profile setting must allow the logo. The setting counts as on when
    // it is missing, and without an application object the template decides alone.
    const bool bLogo = pRoot && pRoot->GetIncludeTVLogo()
                       && (!pApp || pApp->GetProfileInt("options", "HTMLIncludeTVLogo", 1) != 0);

    // Pages carry the program's 8-bit text, which is UTF-8.
    CString html = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n";
    html += "<HTML>\n";
    html += " <HEAD>\n";
    html += "<TITLE>" + CHtmlObjectExport::EscapeHtml(m_title) + "</TITLE>\n";
    html += "<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n";
    html += "<META name=\"description\" content=\""
            + CHtmlObjectExport::EscapeHtml(GetSiteDescriptionMetaData()) + "\">\n";
    html += "<META name=\"keywords\" content=\""
            + CHtmlObjectExport::EscapeHtml(GetSiteKeywordsMetaData()) + " "
            + CHtmlObjectExport::EscapeHtml(m_keywords) + "\">\n";
    html += "<style type=\"text/css\"><--STYLE_BLOCKS--></style> </HEAD>\n";
    html += " <script src=\"obj_embed_functions.js\"></script>\n";
    html += CString(" <BODY ") + (bLogo ? "onload=\"OnNewSize();\"" : "")
            + "style=\"margin: 0px; HEIGHT: 100%; PADDING: 0px; FONT-FAMILY: Arial; \">\n";
    html += "<table id=\"maintable\" cellpadding=\"0\" cellspacing=\"0\" style=\"WIDTH: 100%; "
            "HEIGHT: 100%;\">";
    if (pTop) {
        html += "<tr>";
        // With a left bar the row below has two cells, so the top bar has to span both.
        html += pLeft ? "<td colspan=\"2\">" : "<td>";
        // The HTML is asked for before the CSS, the order CHtmlPageItemGroup also depends on,
        // since its GetHtml fills the style sheet that GetCss returns.
        html += pTop->GetHtml(pExport) + "</td></tr>";
        styles += pTop->GetCss();
    }
    if (pLeft) {
        const CString width = HtmlPageNumber(pLeft->GetPositionRect().Width());
        html += "<tr style=\"HEIGHT: 100%;\"><td width=\"" + width
                + "\" valign=\"top\" style=\"WIDTH: " + width + "px; BACKGROUND-COLOR: "
                + CHtmlObjectExport::ColorToHtml(pLeft->GetBackgroundColor()) + ";\">"
                + pLeft->GetHtml(pExport) + "</td>";
        styles += pLeft->GetCss();
    } else {
        html += "<tr>";
    }
    // Without a content area the cell is white, and the logo colour below is derived from that
    // white as well.
    const COLORREF background = pContent ? pContent->GetBackgroundColor() : RGB(255, 255, 255);
    CString cell = "<td style=\"WIDTH: 100%; HEIGHT:100%; VERTICAL-ALIGN: top; BACKGROUND-COLOR: "
                   "<--BKG_COLOR-->; background-image:url(<--BKG_IMAGE-->); background-position: "
                   "<--POSITION-->; BACKGROUND-REPEAT: <--TILE-->;\">";
    cell.Replace("<--BKG_COLOR-->", CHtmlObjectExport::ColorToHtml(background));
    if (m_bSiteMap) {
        CString picture;
        // Only a background picture that is switched on and named is shown behind the map.
        if (pContent && pContent->HasBackgroundImage()
            && !pContent->GetBackgroundImage().IsEmpty()) {
            picture =
                pExport->AddExportFile(CHtmlExport::kFileFolder,
                                       pContent->ResolveImagePath(pContent->GetBackgroundImage()),
                                       false, -1, -1, false, false, false);
            // The path goes into a CSS url(), which needs forward slashes.
            picture.Replace('\\', '/');
        }
        cell.Replace("<--BKG_IMAGE-->", picture);
        cell.Replace("<--POSITION-->", "left top");
        // Placement 1 tiles the picture; any other value, or no content area, shows it once at the
        // top left.
        cell.Replace("<--TILE-->", pContent && pContent->GetBackgroundImagePlacement() == 1
                                       ? "repeat"
                                       : "no-repeat");
        html += cell;
        html += "<IFRAME frameborder=\"0\" style=\"border-width:0px; margin:0px; \"  WIDTH=\""
                + HtmlPageNumber(m_nSiteMapWidth) + "\" HEIGHT=\""
                + HtmlPageNumber(m_nSiteMapHeight)
                + "\" SRC=\"_sitemap.htm\" scrolling=\"no\"></IFRAME>\n";
    } else {
        // The content area paints its own background inside the cell.
        cell.Replace("<--BKG_IMAGE-->", "");
        cell.Replace("<--POSITION-->", "");
        cell.Replace("<--TILE-->", "");
        html += cell;
        if (pContent) {
            html += pContent->GetHtml(pExport);
            styles += pContent->GetCss();
        }
    }
    html += "    </td>\n";
    html += "   </tr>\n";
    html += "  </table>\n";
    if (bLogo) {
        CString text;
        CString link;
        text.LoadString(IDS_WEB_LOGO_TEXT);
        link.LoadString(IDS_WEB_LOGO_LINK);
        html += "<div id=\"tvlogo\" style=\"position:absolute;left:0px;top:0px;\">\n<table "
                "width=\"100%\"><tr><td align=\"right\">\n<a class=\"tvlogolink\" href=\""
                + link + "\" target=\"_blank\">" + text + "\n</a>\n</td></tr></table>\n</div>\n";
        html += "<script language=\"JavaScript\" type=\"text/javascript\">\n";
        html += "function OnNewSize(){\n";
        html += "var ptable = document.getElementById(\"maintable\");\n";
        // The logo's top is the table's height less 25, so a table 600 high puts it at 575. This
        // is worked out on loading and again on each resize.
        html += "var nYPos = ptable.offsetHeight-25;\n";
        html += "tvlogo.style.top=nYPos;\n";
        html += "}\n";
        html += "window.onresize = OnNewSize\n";
        html += "</script>\n";
        // On a white background each channel goes from 255 to 235, which gives "#ebebeb".
        const CString color = CHtmlObjectExport::ColorToHtml(PageLogoColor(background));
        styles += "A.tvlogolink {\nFONT-SIZE: 10px;\nFONT-FAMILY: Verdana;\nCOLOR: " + color
                  + ";\nFONT-WEIGHT: 500;\n}\nA.tvlogolink:VISITED {\nCOLOR: " + color + ";\n}\n";
    }
    html += " </BODY>\n";
    html += "</HTML>\n";
    // This must stay after the last addition to the styles, because CSS added later would not
    // reach the page.
    html.Replace("<--STYLE_BLOCKS-->", styles);
    return html;
}
