/*
 * Writes a template text as a DIV with inline styles, after shortening it to the item's width by
 * measuring it with GDI. GetHtml escapes the result of GetFittedText, in that order, so a cut can
 * never split an HTML entity.
 */
#include "web/HtmlText.h"

#include "web/HtmlObjectExport.h"

#include <windows.h>

CString CHtmlText::GetHtml(CHtmlExport*)
{
    const CRect rc = GetPositionRect();
    const int m = m_iHorizontalTextMargin;
    CString html;
    // The margin comes off both sides: left 10, width 100 and margin 5 give left 15 and width 90.
    html.Format("<DIV style=\"left: %dpx;  width: %dpx; top: %dpx; height: %dpx; position: "
                "absolute;",
                rc.left + m, rc.Width() - 2 * m, rc.top, rc.Height());
    CString part;
    part.Format("font-family: %s; font-size: %dpx;", GetFontFace().GetString(), GetFontSize());
    html += part;
    if (m_bItalic)
        html += " font-style: italic; ";
    if (m_bUnderline)
        html += " text-decoration: underline;";
    part.Format(" font-weight: %d;", GetFontWeight());
    html += part;
    html += " COLOR: " + CHtmlObjectExport::ColorToHtml(GetTextColor()) + ";";
    // 0 is left and 2 is right; every other value centres.
    const char* pszAlign = m_textAlignment == 0   ? "left"
                           : m_textAlignment == 2 ? "right"
                                                  : "center";
    html += CString(" TEXT-ALIGN: ") + pszAlign + ";";
    // Centres a single line vertically: height 30 with font size 12 gives 9 pixels.
    part.Format(" PADDING-TOP: %dpx;", (rc.Height() - GetFontSize()) / 2);
    html += part;
    html += " MARGIN: 0px 0px 0px 0px;";
    html += " BORDER-TOP-STYLE: none; BORDER-BOTTOM-STYLE: none; BORDER-LEFT-STYLE: none; "
            "BORDER-RIGHT-STYLE: none;";
    html += "\">\n";
    // Titles are node names: map text, shown as text.
    html += CHtmlObjectExport::EscapeHtml(GetFittedText()) + "\n";
    html += "</DIV>\n";
    return html;
}

void CHtmlText::DeleteItem()
{
    CPersistentObject::Delete();
}

CString CHtmlText::GetFittedText()
{
    CString text = GetText();
    HDC hDC = ::CreateCompatibleDC(nullptr);
    // Without a device context or font nothing can be measured, and the text goes back uncut.
    if (!hDC)
        return text;
    // A negative height asks for the character height, not the cell height, which corresponds to a
    // CSS font size in pixels.
    HFONT hFont = ::CreateFontA(-m_iFontSize, 0, 0, 0, m_iFontWeight, m_bItalic, m_bUnderline,
                                FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                DEFAULT_QUALITY, DEFAULT_PITCH, m_fontFace);
    if (!hFont) {
        ::DeleteDC(hDC);
        return text;
    }
    HGDIOBJ hOld = ::SelectObject(hDC, hFont);
    const int nAvailable = m_iWidth - 2 * m_iHorizontalTextMargin;
    const auto width = [hDC](const CString& s) {
        SIZE size{0, 0};
        ::GetTextExtentPoint32A(hDC, s, s.GetLength(), &size);
        return static_cast<int>(size.cx);
    };
    // With 50 pixels available, characters 10 wide and dots 12 in total, "abcdef" (60) shrinks
    // until "abc..." (42) fits. If even the dots are too wide, the text empties and "..." is still
    // returned.
    if (width(text) > nAvailable) {
        while (!text.IsEmpty() && width(text + "...") > nAvailable) {
            // Whole characters only: a UTF-8 sequence goes with its lead byte.
            int nLength = text.GetLength() - 1;
            // For the bytes 61 C3 A9 the index steps back from A9 to C3, and truncating there
            // leaves 61.
            while (nLength > 0 && (static_cast<unsigned char>(text[nLength]) & 0xC0) == 0x80)
                --nLength;
            text.Truncate(nLength);
            text.TrimRight(' ');
        }
        text += "...";
    }
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hFont);
    ::DeleteDC(hDC);
    return text;
}
