/*
 * Renders a template link as an anchor, either with a class and a matching style sheet or with all
 * styles inline when no class is set. Callers set the margins and the class name first, then take
 * GetHtml, which also rebuilds the style sheet, and then GetCss. Both forms share the same
 * arithmetic for centring the text vertically in the link's rectangle.
 */
#include "web/HtmlLink.h"

#include "web/HtmlExport.h"
#include "web/HtmlObjectExport.h"

namespace {

const char* HtmlLinkAlignment(int nAlignment)
{
    return nAlignment == 0 ? "left" : nAlignment == 2 ? "right" : "center";
}

} // namespace

// Dropping the cached sheet makes the next GetCss build one for the new class.
void CHtmlLink::SetStyleName(const CString& name)
{
    m_className = name;
    m_styleSheet.Empty();
}

CString CHtmlLink::GetCss()
{
    if (m_styleSheet.IsEmpty())
        MakeStyleSheet(m_className);
    return m_styleSheet;
}

// The margin setters leave a cached style sheet as it is. A new margin reaches GetCss only after
// GetHtml, MakeStyleSheet or SetStyleName.
void CHtmlLink::SetMargins(int nRight, int nTop)
{
    m_nRightMargin = nRight;
    m_nExtraTopMargin = nTop;
}

void CHtmlLink::SetLeftMargin(int nLeft)
{
    m_nLeftMargin = nLeft;
}

void CHtmlLink::SetInline(int bInline)
{
    m_bInline = bInline;
}

// The text is meant to stand inside an open style element: it closes that element for the script
// and leaves a new one open at its end, which the page has to close. The rules come in the order
// visited, hover, active because they weigh the same in CSS and the later one wins.
void CHtmlLink::MakeStyleSheet(const CString& className)
{
    const CRect r = GetPositionRect();
    const int nSize = GetFontSize();
    const CString color = CHtmlObjectExport::ColorToHtml(GetTextColor());
    CString css;
    CString part;
    css += "\nA." + className + " {\n";
    part.Format("  FONT-SIZE: %dpx;\n", nSize);
    css += part;
    css += "  FONT-FAMILY: " + GetFontFace() + ";\n";
    if (!m_bInline) {
        css += "  FLOAT: left;\n";
        // Old Internet Explorer versions double the side margin of a floated block, and DISPLAY:
        // inline avoids that. Other browsers treat a float as a block either way.
        css += m_nLeftMargin > 0 ? "  DISPLAY: inline;\n" : "  DISPLAY: block;\n";
    } else {
        css += "  DISPLAY: inline;\n";
    }
    css += CString("  TEXT-ALIGN: ") + HtmlLinkAlignment(m_textAlignment) + ";\n";
    part.Format("  MARGIN-TOP: %dpx;\n  MARGIN-BOTTOM: 0px;\n  MARGIN-RIGHT: %dpx;\n"
                "  MARGIN-LEFT: %dpx;\n",
                (r.Height() - nSize) / 2 + m_nExtraTopMargin, m_nRightMargin, m_nLeftMargin);
    css += part;
    css += "  PADDING-LEFT: 1px;\n  PADDING-RIGHT: 0px;\n  BORDER-RIGHT-STYLE: none;\n"
           "  BORDER-LEFT-STYLE: none;\n  BORDER-TOP-STYLE: none;\n  BORDER-BOTTOM-STYLE: none;\n";
    css += "  COLOR: " + color + ";\n";
    part.Format("  FONT-WEIGHT: %d;\n", GetFontWeight());
    css += part;
    if (m_bItalic)
        css += "  FONT-STYLE: italic;\n";
    css += m_bUnderline ? "  TEXT-DECORATION: underline;\n" : "  TEXT-DECORATION: none;\n";
    css += "}\n";
    css += "\nA." + className + ":VISITED {\n  COLOR: " + color + ";\n}\n";
    // The page's style element is closed for a script that gives the hover rule to every
    // browser but the oldest, and opened again.
    css += "</style>\n";
    css += "<SCRIPT LANGUAGE=JavaScript type=\"text/javascript\">";
    css += "<!--\n";
    // Takes the number between MSIE and the next semicolon. Other browsers may yield nonsense
    // here, but the test on appName lets them through before the number matters.
    css += "var startOfVersionNumber = navigator.appVersion.indexOf('MSIE', 0) + 4;";
    css += "var endOfVersionNumber = navigator.appVersion.indexOf(';', startOfVersionNumber) - 1;";
    css += "var versionNumber = "
           "parseInt(navigator.appVersion.substring(startOfVersionNumber,endOfVersionNumber));";
    css += "if (navigator.appName != 'Microsoft Internet Explorer' || versionNumber > 5) {\n";
    css += "document.writeln('<style type=\\\"text/css\\\">');\n";
    css += "document.writeln('A." + className + ":HOVER {" + "');\n";
    css += "document.writeln('  COLOR: " + CHtmlObjectExport::ColorToHtml(GetHoveredTextColor())
           + ";');\n";
    css += "document.writeln('}')\n";
    css += "document.writeln('<'); // break up style end tag to avoid incorrect validation error\n";
    css += "document.writeln('/style>');\n";
    css += "}\n";
    css += "--></SCRIPT>\n";
    css += "<style type=\"text/css\">\n";
    css += "\nA." + className + ":ACTIVE {\n  COLOR: "
           + CHtmlObjectExport::ColorToHtml(GetPressedTextColor()) + ";\n}\n";
    m_styleSheet = css;
}

CString CHtmlLink::GetHtml(CHtmlExport* pExport)
{
    MakeStyleSheet(m_className);
    const CRect r = GetPositionRect();
    const int h = r.Height();
    const int nSize = GetFontSize();

    const CString href = pExport ? pExport->GetPageHref(GetLinkId()) : CString();
    const CString text = GetText();
    const CString fitted = GetFittedText();
    // The tooltip carries the full text only when the label had to be shortened.
    const CString title = fitted != text ? CHtmlObjectExport::EscapeHtml(text) : CString();
    // Link labels are node names: map text, shown as text.
    const CString label = CHtmlObjectExport::EscapeHtml(fitted);

    CString spacer;
    if (m_iHorizontalTextMargin > 0)
        spacer.Format("<SPAN style=\"WIDTH: %dpx; FLOAT: left; FONT-SIZE: 1px;\">&nbsp;</SPAN>",
                      m_iHorizontalTextMargin);
    const CString tail =
        " href=\"" + href + "\" title=\"" + title + "\">" + spacer + label + spacer + "</A>";
    CString html;
    if (!m_className.IsEmpty()) {
        html.Format("<A CLASS=\"%s\" style=\"WIDTH: %dpx; HEIGHT: %dpx;\"", m_className.GetString(),
                    r.Width(), h - (h - nSize) / 2);
        return html + tail;
    }
    html.Format("<A style=\"WIDTH: %dpx; HEIGHT: %dpx; FONT-SIZE: %dpx; FONT-FAMILY: %s; FLOAT: "
                "left; DISPLAY: block; MARGIN-TOP: %dpx; TEXT-ALIGN: %s;",
                r.Width() + 1, h - (h - nSize) / 2, nSize, GetFontFace().GetString(),
                (h - nSize) / 2, HtmlLinkAlignment(m_textAlignment));
    // Overrides the DISPLAY: block written earlier in the same attribute.
    if (m_nLeftMargin > 0)
        html += " DISPLAY: inline;";
    CString part;
    part.Format(" MARGIN-LEFT: %dpx; MARGIN-RIGHT: %dpx; PADDING-LEFT: 0px; PADDING-RIGHT: 0px;",
                m_nLeftMargin, m_nRightMargin);
    html += part;
    html += " COLOR: " + CHtmlObjectExport::ColorToHtml(GetTextColor()) + ";";
    if (m_bItalic)
        html += " FONT-STYLE: italic;";
    html += m_bUnderline ? " TEXT-DECORATION: underline;" : " TEXT-DECORATION: none;";
    part.Format(" font-weight: %d;\"", GetFontWeight());
    html += part;
    return html + tail;
}
