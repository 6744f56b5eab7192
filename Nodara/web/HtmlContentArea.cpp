/*
 * Writes a page's content area as nested HTML tables: an outer one with the background, in it a
 * locator line or a spacer, then an inner table with the export's cells. The page container
 * supplies the rows, the column widths and the HTML of each cell; without one the inner table
 * holds just its column row. The link definition object is prepared first, because its class name
 * goes to the container and it also writes the locator's links. The rows take one of two forms:
 * five columns with spans, or a single common column.
 */
#include "web/HtmlContentArea.h"

#include "document/HtmlExportRow.h"
#include "web/HtmlExport.h"
#include "web/HtmlExportPageContainer.h"
#include "web/HtmlLink.h"
#include "web/HtmlObjectExport.h"

#include <atlimage.h>

namespace {

CString ContentAreaNumber(int n)
{
    CString text;
    text.Format("%d", n);
    return text;
}

/// The container's rows; none without a container.
CVaultList<CHtmlExportRow*>& ContentAreaRows(CHtmlExportPageContainer* pContainer)
{
    // Static because a reference is returned; GetHtml only walks it, so it stays empty.
    static CVaultList<CHtmlExportRow*> s_none;
    return pContainer ? pContainer->GetRows() : s_none;
}

} // namespace

CString CHtmlContentArea::GetHtml(CHtmlExport* pExport)
{
    m_styleSheet.Empty();
    if (!pExport)
        return CString();
    // Truncated to whole pixels: a page width of 800 gives 600. Used only when there is no
    // background picture.
    const int nDefaultHeight = static_cast<int>(pExport->m_nPageWidth * 0.7500018750046875);
    CString linkClass;
    auto* pLink = dynamic_cast<CHtmlLink*>(GetLinkDefinitionObject());
    if (pLink) {
        // Program-wide: each page's class is new, so cached style sheets never mix.
        static int s_nLinks = 0;
        linkClass.Format("content_area_link_%d", ++s_nLinks);
        // The sheet is fetched once name, inline flag and rectangle are set. These changes stay in
        // the link definition after the page is written.
        pLink->SetStyleName(linkClass);
        pLink->SetInline(1);
        CRect rect = pLink->GetPositionRect();
        rect.left = 0;
        rect.right = 1;
        pLink->SetPositionRect(rect);
        m_styleSheet += pLink->GetCss();
    }
    CHtmlExportPageContainer* pContainer = pExport->GetPageContainer();
    // Set even when empty, so a container does not keep the class of an earlier page.
    if (pContainer)
        pContainer->SetLinkClassName(linkClass);
    const DWORD background = GetBackgroundColor();
    pExport->SetFlatteningColor(
        Gdiplus::Color(255, GetRValue(background), GetGValue(background), GetBValue(background))
            .GetValue());

    CString style;
    if (HasBackgroundImage()) {
        const CString path = ResolveImagePath(GetBackgroundImage());
        int nHeight = 0;
        CImage picture;
        if (SUCCEEDED(picture.Load(path)))
            nHeight = picture.GetHeight();
        CString url = pExport->AddExportFile(CHtmlExport::kFileFolder, path, true, -1, -1, false,
                                             false, false);
        url.Replace('\\', '/');
        style = " style=\"background-position: <--POSITION-->; BACKGROUND-IMAGE: url(" + url
                + "); BACKGROUND-REPEAT: <--TILE-->; WIDTH: 100%; HEIGHT: <--HEIGHT-->px; "
                  "VERTICAL-ALIGN: top;\" ";
        // Placement 1 tiles from the left top over a height of 1200; 0 centres a single picture
        // and other values put it at the left, both at the picture's own height.
        const int nPlacement = GetBackgroundImagePlacement();
        style.Replace("<--TILE-->", nPlacement == 1 ? "repeat" : "no-repeat");
        style.Replace("<--POSITION-->", nPlacement == 0 ? "center top" : "left top");
        style.Replace("<--HEIGHT-->",
                      nPlacement == 1 ? CString("1200") : ContentAreaNumber(nHeight));
    } else {
        style = " style=\"WIDTH: 100%; HEIGHT: " + ContentAreaNumber(nDefaultHeight)
                + "px; VERTICAL-ALIGN: top;\"";
    }
    CString html = "     <table " + style + " border=\"0\" cellpadding=\"0\" cellspacing=\"0\">\n";

    std::vector<WHERE_AM_I_LOCATOR_LINK>* pLocator = GetWhereAmILocatorLinks();
    // With the locator on, its rows are written only if both the links and the link definition
    // exist.
    if (GetShowWhereAmILocator()) {
        if (pLocator && pLink) {
            html += "<tr style=\"HEIGHT: " + ContentAreaNumber(GetWhereAmILocatorOffsetY())
                    + "\"><td></td></tr>";
            html += "<tr><td height=\""
                    + ContentAreaNumber(GetContentTopMargin() + pLink->GetFontSize());
            html += GetCenterAlignWhereAmILocator()
                        ? "\" valign=\"top\" align=\"center\" colspan=\"5\">"
                        : "\" valign=\"top\" align=\"left\">";
            html += "<SPAN style=\"WIDTH: " + ContentAreaNumber(GetWhereAmILocatorOffsetX())
                    + "\"></SPAN>";
            html += "<SPAN style=\"FONT-SIZE: " + ContentAreaNumber(pLink->GetFontSize())
                    + "px; FONT-FAMILY: " + pLink->GetFontFace()
                    + "; FONT-WEIGHT: " + ContentAreaNumber(pLink->GetFontWeight());
            if (pLink->GetFontItalic())
                html += "; FONT-STYLE: italic";
            html += "; COLOR: " + CHtmlObjectExport::ColorToHtml(pLink->GetTextColor()) + ";\">";
            // A closing blank becomes a non-breaking space, which browsers do not collapse.
            CString separator = GetWhereAmILocatorSeperatorText();
            if (!separator.IsEmpty() && separator[separator.GetLength() - 1] == ' ')
                separator = separator.Left(separator.GetLength() - 1) + "&nbsp;";
            for (size_t i = 0; i < pLocator->size(); ++i) {
                CRect rect = pLink->GetPositionRect();
                rect.left = 0;
                rect.right = 1;
                pLink->SetPositionRect(rect);
                // One link object writes each entry in turn: text and target are replaced before
                // its GetHtml, and the last entry stays in it.
                pLink->SetText((*pLocator)[i].text, 1);
                pLink->SetLinkId((*pLocator)[i].objectId);
                html += pLink->GetHtml(pExport);
                if (i + 1 < pLocator->size())
                    html += separator;
            }
            html += "&nbsp;</SPAN></td></tr>";
        }
    } else {
        // The spacer takes the locator's place, so the content starts at a similar height: offset
        // 10, margin 20 and font size 12 give 46.
        int nSpacer = GetWhereAmILocatorOffsetY() + GetContentTopMargin();
        if (pLink)
            nSpacer += pLink->GetFontSize() + 4;
        html += "<tr style=\"HEIGHT: " + ContentAreaNumber(nSpacer) + "\"><td></td></tr>";
    }
    html += "      <tr>\n";
    html += "       <td valign=\"top\">";

    const int g = pContainer ? pContainer->GetCellGap() : 10;
    // A common column of 0 or more selects the one-column form; without a container it is -1, and
    // five equal columns of 20% are written.
    const int k = pContainer ? pContainer->GetCommonColumn() : -1;
    html += "     <table width=\"100%\" border=\"0\" cellpadding=\"0\" cellspacing=\""
            + ContentAreaNumber(g) + "\" style=\"VERTICAL-ALIGN: top\">\n";
    html += "     <tr>\n";
    // The row height marker is filled last, since a row is known to be empty only after its cells
    // have been passed; the height of 40 then keeps it from collapsing.
    const auto rowText = [](CString text, bool bEmpty) {
        text.Replace("<--ROWHEIGHT-->", bEmpty ? " height=\"40\" " : "");
        return text;
    };
    if (k < 0) {
        // With a gap of 10, T is 690, and a column 138 wide becomes 20%. Fractions are cut, so the
        // five may add up to less than 100.
        const int T = 6 * (125 - g);
        for (int c = 0; c < 5; ++c) {
            const int nPercent =
                pContainer ? static_cast<int>(static_cast<float>(pContainer->GetColumnWidth(T, c))
                                              * 100.0f / static_cast<float>(T))
                           : 20;
            html += "      <td style=\" WIDTH: " + ContentAreaNumber(nPercent) + "%\"></td>\n";
        }
        html += "     </tr>\n";
        int r = 0;
        // The body uses pContainer untested, because without a container there are no rows to loop
        // over.
        for (CHtmlExportRow* pRow : ContentAreaRows(pContainer)) {
            html += "  <tr>\n";
            CString text;
            bool bEmpty = true;
            for (int c = 0; c < 5;) {
                if (pContainer->FindObjectAt(c, r))
                    bEmpty = false;
                // The RECT is used for spans here, right for columns and bottom for rows. A cell
                // with either at 0 writes no TD, as HTML needs for places that another cell's span
                // covers.
                const RECT& cell = pRow->m_cells[c];
                const int s = cell.right;
                const int t = cell.bottom;
                if (s > 0 && t > 0) {
                    CString td =
                        "  <td <--ROWHEIGHT--><-CS-><-RS-><-AH-><-AV->>"
                        + pContainer->GetCellHtml(pExport, c, r, pContainer->GetCellWidth(c, r, T))
                        + "  </td>";
                    td.Replace("<-CS->",
                               s > 1 ? " colspan=\"" + ContentAreaNumber(s) + "\"" : CString());
                    td.Replace("<-RS->",
                               t > 1 ? " rowspan=\"" + ContentAreaNumber(t) + "\"" : CString());
                    td.Replace("<-AH->", pRow->GetHorzAlignAttribute(c));
                    td.Replace("<-AV->", pRow->GetVertAlignAttribute(c));
                    text += td + "\n";
                    // Skips the columns this cell covers: a span of 3 at column 1 continues at
                    // column 4.
                    c += s;
                } else {
                    ++c;
                }
            }
            html += rowText(text, bEmpty) + " </tr>\n";
            ++r;
        }
    } else {
        // Only column k is written in this form, one cell per row; with a gap of 10 it is 730
        // wide.
        const int w = 2 * (375 - g);
        html += "      <td width=\"" + ContentAreaNumber(w) + "\"></td>\n";
        html += "     </tr>\n";
        int r = 0;
        for (CHtmlExportRow* pRow : ContentAreaRows(pContainer)) {
            html += "  <tr>\n";
            const bool bEmpty = pContainer->FindObjectAt(k, r) == nullptr;
            CString td = "  <td <--ROWHEIGHT--> colspan=\"1\" rowspan=\"1\" <-AH-><-AV->>"
                         + pContainer->GetCellHtml(pExport, k, r, w) + "  </td>";
            td.Replace("<-AH->", pRow->GetHorzAlignAttribute(k));
            td.Replace("<-AV->", pRow->GetVertAlignAttribute(k));
            html += rowText(td + "\n", bEmpty) + "</tr>\n";
            ++r;
        }
    }
    html += "</table>\n</td>\n</tr>\n</table>\n";
    return html;
}
