/*
 * Draws a button's three state pictures and writes the link that swaps them under the mouse.
 * GetHtml builds the style sheet, fits the text once, has each state rendered, and then assembles
 * an A tag around an IMG whose mouse handlers change its src. A rendered picture gets a file name
 * hashed from its look, so a second button with the same look finds the file and is not drawn.
 * Style name and margins must be set before GetHtml, which reads them while writing.
 */
#include "web/HtmlButton.h"

#include "web/HtmlExport.h"
#include "web/HtmlObjectExport.h"

#include <Tools/FileNames.h>
#include <Tools/FileString.h>

#include <cstdint>
#include <filesystem>

void CHtmlButton::SetMargins(int nRight, int nTop)
{
    m_nRightMargin = nRight;
    m_nTopMargin = nTop;
}

void CHtmlButton::MakeStyleSheet(const CString& styleName)
{
    CString margin;
    // CSS takes top before right, the reverse of SetMargins: SetMargins(8, 3) gives MARGIN: 3px
    // 8px 0px 0px.
    margin.Format(" MARGIN: %dpx %dpx 0px 0px;\n", m_nTopMargin, m_nRightMargin);
    m_styleSheet = "\nIMG." + styleName + " {\n" + margin
                   + " PADDING-RIGHT: 0px;\n PADDING-LEFT: 0px;\n PADDING-BOTTOM: 0px;\n"
                     " PADDING-TOP: 0px;\n BORDER-TOP-STYLE: none;\n BORDER-RIGHT-STYLE: none;\n"
                     " BORDER-LEFT-STYLE: none;\n BORDER-BOTTOM-STYLE: none;\n}\n";
}

CString CHtmlButton::RenderStateImage(int nState, CHtmlExport& htmlExport)
{
    bool bDrawn = false;
    return RenderStateImage(nState, htmlExport, GetFittedText(), bDrawn);
}

CString CHtmlButton::RenderStateImage(int nState, CHtmlExport& htmlExport, const CString& fitted,
                                      bool& bDrawn)
{
    const CString source = ResolveImagePath(nState == 0   ? GetDefaultImagePath()
                                            : nState == 1 ? GetHoveredImagePath()
                                                          : GetPressedImagePath());
    const CRect rc = GetGlobalPositionRect();
    const int W = rc.Width();
    const int H = rc.Height();
    if (source.IsEmpty() || W <= 0 || H <= 0)
        return CString();

    const DWORD color = nState == 0   ? GetTextColor()
                        : nState == 1 ? GetHoveredTextColor()
                                      : GetPressedTextColor();
    // Every page draws its bars' buttons again: a picture named after everything it shows is
    // drawn once per export and shared by all pages that show the same button.
    CString look;
    // The state is part of the look, so three states sharing one source picture still get three
    // files. The free text goes last, where a '|' in it cannot shift another field.
    look.Format("%s|%d|%d|%d|%lu|%s|%d|%d|%d|%d|%d|%d|", source.GetString(), nState, W, H,
                static_cast<unsigned long>(color), m_fontFace.GetString(), m_iFontSize,
                m_iFontWeight, static_cast<int>(m_bItalic), static_cast<int>(m_bUnderline),
                static_cast<int>(m_textAlignment), m_iHorizontalTextMargin);
    look += fitted;
    // A 64-bit FNV-1a hash; the cast to unsigned char keeps characters above 127 from being
    // sign-extended and flipping the upper bits.
    std::uint64_t hash = 14695981039346656037ull;
    for (int i = 0; i < look.GetLength(); ++i) {
        hash ^= static_cast<unsigned char>(look[i]);
        hash *= 1099511628211ull;
    }
    CString suffix;
    suffix.Format("_%016llX", static_cast<unsigned long long>(hash));
    const CString folder = CHtmlExport::GetWorkFolder();
    const CString file = folder + CFileString::GetFileName(source) + suffix + ".png";
    // A look drawn before in this run is shared without reading its source picture again.
    if (htmlExport.IsExportFile(file) && std::filesystem::exists(file.GetString()))
        return htmlExport.AddExportFile(CHtmlExport::kFileFolder, file, false, -1, -1, true, false,
                                        false);
    Gdiplus::Bitmap picture(CStringW(source).GetString());
    if (picture.GetLastStatus() != Gdiplus::Ok || picture.GetWidth() == 0
        || picture.GetHeight() == 0)
        return CString();
    Gdiplus::Bitmap target(W, H, Gdiplus::PixelFormat32bppARGB);
    {
        // The block ends the Graphics before the bitmap is saved, so that nothing still draws on
        // the target by then.
        Gdiplus::Graphics graphics(&target);
        graphics.Clear(Gdiplus::Color(0x00FFFFFF));
        const int nSourceWidth = static_cast<int>(picture.GetWidth());
        const int nSourceHeight = static_cast<int>(picture.GetHeight());
        // Three slices: the caps keep their width, the middle stretches.
        const int q = static_cast<int>(nSourceWidth * 0.25);
        // A source 120 wide and a button 200 wide give q = 30: the caps land at 0 and 170, and the
        // middle 60 source pixels stretch to 140. The height is fitted to H in all three slices.
        graphics.DrawImage(&picture, Gdiplus::Rect(0, 0, q, H), 0, 0, q, nSourceHeight,
                           Gdiplus::UnitPixel);
        graphics.DrawImage(&picture, Gdiplus::Rect(q, 0, W - 2 * q, H), q, 0, nSourceWidth - 2 * q,
                           nSourceHeight, Gdiplus::UnitPixel);
        graphics.DrawImage(&picture, Gdiplus::Rect(W - q, 0, q, H), nSourceWidth - q, 0, q,
                           nSourceHeight, Gdiplus::UnitPixel);

        // A COLORREF keeps red in its lowest byte while a GDI+ colour keeps blue there, hence the
        // split into parts; 255 makes the text opaque.
        const Gdiplus::SolidBrush brush(
            Gdiplus::Color(255, GetRValue(color), GetGValue(color), GetBValue(color)));
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
        int nStyle = Gdiplus::FontStyleRegular;
        // GDI+ knows bold only as a flag, so the weight is cut at 700: 600 is drawn regular.
        if (m_iFontWeight >= 700)
            nStyle |= Gdiplus::FontStyleBold;
        if (m_bItalic)
            nStyle |= Gdiplus::FontStyleItalic;
        if (m_bUnderline)
            nStyle |= Gdiplus::FontStyleUnderline;
        const Gdiplus::Font font(CStringW(m_fontFace).GetString(),
                                 static_cast<Gdiplus::REAL>(m_iFontSize), nStyle,
                                 Gdiplus::UnitPixel);
        Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap
                                     | Gdiplus::StringFormatFlagsNoClip
                                     | Gdiplus::StringFormatFlagsNoFitBlackBox);
        // x is the point the alignment refers to: with W = 200 and a margin of 12 it is 12 for
        // left, 100 for centre and 188 for right. Alignments other than 0 and 2 are centred.
        int x = W / 2;
        format.SetAlignment(Gdiplus::StringAlignmentCenter);
        if (m_textAlignment == 0) {
            x = m_iHorizontalTextMargin;
            format.SetAlignment(Gdiplus::StringAlignmentNear);
        } else if (m_textAlignment == 2) {
            x = W - m_iHorizontalTextMargin;
            format.SetAlignment(Gdiplus::StringAlignmentFar);
        }
        const CStringW text(fitted);
        // The font size is in pixels, so it can stand for the line height here: H = 40 and size 14
        // put the text at y = 13.
        graphics.DrawString(text.GetString(), text.GetLength(), &font,
                            Gdiplus::PointF(static_cast<Gdiplus::REAL>(x),
                                            static_cast<Gdiplus::REAL>((H - m_iFontSize) / 2)),
                            &format, &brush);
    }
    std::error_code ignored;
    std::filesystem::create_directories(folder.GetString(), ignored);
    CHtmlExport::SavePngFile(file, target);
    bDrawn = true;
    return htmlExport.AddExportFile(CHtmlExport::kFileFolder, file, false, -1, -1, true, false,
                                    false);
}

CString CHtmlButton::GetHtml(CHtmlExport* pExport)
{
    // Done before the export test, so GetCss has a sheet even when there is no export.
    MakeStyleSheet(m_styleName);
    if (!pExport)
        return CString();
    const CRect rc = GetGlobalPositionRect();
    // Measuring the text makes a font: once for the three pictures and the tip.
    const CString fitted = GetFittedText();
    // Set by any of the three renderings and not cleared between them, so one flag tells whether
    // at least one was drawn.
    bool bDrawn = false;
    const auto rendered = [&](int nState) {
        CString path = RenderStateImage(nState, *pExport, fitted, bDrawn);
        // URLs take forward slashes, and in the mouse handlers a backslash would start a
        // JavaScript escape.
        path.Replace('\\', '/');
        return path;
    };
    const CString N = rendered(0);
    const CString O = rendered(1);
    const CString P = rendered(2);
    // A page whose buttons are all drawn anew (the first page of a large map, its site map)
    // takes long: Cancel is seen after each button drawn.
    if (bDrawn)
        pExport->Tic(0);

    const CString u = pExport->GetPageHref(GetLinkId());
    const CString text = GetText();
    // The tip is a node name: map text, shown as text.
    const CString a = fitted != text ? CHtmlObjectExport::EscapeHtml(text) : CString();
    CString width;
    width.Format("%d", rc.Width());

    CString html = "<a href=\"" + u + "\" style=\" FLOAT: LEFT; \">";
    // A style name refers to the class from MakeStyleSheet; without one the same margins and
    // borders go inline.
    if (!m_styleName.IsEmpty()) {
        html += "<IMG CLASS=\"" + m_styleName + "\"";
    } else {
        CString style;
        style.Format("<IMG style=\"PADDING-RIGHT: 0px; PADDING-LEFT: 0px; PADDING-BOTTOM: 0px; "
                     "MARGIN: %dpx %dpx 0px 0px; BORDER-TOP-STYLE: none; PADDING-TOP: 0px; "
                     "BORDER-RIGHT-STYLE: none; BORDER-LEFT-STYLE: none; BORDER-BOTTOM-STYLE: "
                     "none\"",
                     m_nTopMargin, m_nRightMargin);
        html += style;
    }
    html += " alt=\"" + a + "\" src=\"" + N + "\" width=\"" + width + "\" align=\"middle\"";
    const CString close = "'\" ";
    if (!pExport->IsPreview()) {
        // The address stands inside single quotes in the script, so an apostrophe needs a
        // backslash: it's.htm becomes it\'s.htm there.
        CString quoted = u;
        quoted.Replace("'", "\\'");
        html += " onclick=\"javascript:window.location.href='" + quoted + close;
    }
    html += " onmouseover=\"this.src='" + O + close;
    html += " onmouseout=\"this.src='" + N + close;
    html += " onmousedown=\"this.src='" + P + close;
    // Releasing the button leaves the mouse over the picture, so the hovered state returns, not
    // the normal one.
    html += " onmouseup=\"this.src='" + O + close;
    html += "></a>";
    return html;
}
