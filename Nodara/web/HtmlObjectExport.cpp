/*
 * Turns the objects attached to map nodes into HTML fragments for the exported pages: anchors,
 * pictures, Flash, video and template buttons. A link first goes through GetLinkDescriptor, and
 * the anchor, picture and button methods then decide by its kind whether href is an address, a
 * file or a preview script. Files are registered with AddExportFile, and the name it returns goes
 * into the markup. Most fragments start as a template with marked places that Replace fills in.
 * The button counter is the only state kept between calls.
 */
#include "web/HtmlObjectExport.h"

#include "res/WebRes.h"
#include "web/FileKinds.h"
#include "web/HtmlExport.h"
#include "web/ImageExport.h"

#include <Facets/TemplateButton.h>
#include <NdBase/BaseNode.h>
#include <NdBase/BranchRelationObjectRes.h>
#include <NdBase/ButtonObjectRes.h>
#include <NdBase/FileLink.h>
#include <NdBase/FlashObjectRes.h>
#include <NdBase/ImageObjectRes.h>
#include <NdBase/ImageView.h>
#include <NdBase/InternalTextObjectRes.h>
#include <NdBase/MailLink.h>
#include <NdBase/NoteTextView.h>
#include <NdBase/ObjectLink.h>
#include <NdBase/RelationLink.h>
#include <NdBase/RelationLinkExternal.h>
#include <NdBase/SoundObjectRes.h>
#include <NdBase/TextDocObjectRes.h>
#include <NdBase/TextNote.h>
#include <NdBase/TextObjectRes.h>
#include <NdBase/UrlLink.h>
#include <NdBase/VideoObjectRes.h>
#include <Tools/AutoRichEditCtrl.h>
#include <Tools/FileString.h>

#include <dshow.h>
#include <objbase.h>
#include <wininet.h>
#include <zlib.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

/// The page name of a relation's target node, in the form a link carries.
CString HtmlObjectPageLink(CHtmlExport& htmlExport, CBaseNode* pNode)
{
    // A node without an entry in the page names gives an empty name, so the link has no page to
    // lead to.
    if (!pNode)
        return CString();
    const auto found = htmlExport.GetPageNames().find(pNode->GetObjectId());
    CString name = found == htmlExport.GetPageNames().end() ? CString() : found->second;
    char buffer[256] = {};
    DWORD nLength = sizeof buffer;
    // Escapes characters such as spaces for use in an address. If the result does not fit the 256
    // byte buffer the call fails and the name is used unchanged. On success nLength counts the
    // characters without the terminating null.
    if (::InternetCanonicalizeUrlA(name, buffer, &nLength, ICU_BROWSER_MODE | ICU_NO_META))
        name = CString(buffer, static_cast<int>(nLength));
    return name;
}

/// Reads the SWF RECT at the start of `data`: its width and height in twips.
bool HtmlObjectSwfRect(const BYTE* pData, size_t nSize, CSize& size)
{
    if (nSize < 1)
        return false;
    // The top five bits of the first byte give the width of each of the four fields that follow, 0
    // to 31 bits.
    const int nBits = pData[0] >> 3;
    // Rounds the bits needed up to whole bytes before anything is read. With 15 bit fields that is
    // 5 + 60 = 65 bits, so 9 bytes must be there.
    if ((5 + 4 * static_cast<size_t>(nBits) + 7) / 8 > nSize)
        return false;
    size_t nPosition = 5;
    // In 64 bits: fields of 31 bits and their differences overflow an int on the way.
    const auto field = [&]() {
        int64_t value = 0;
        // Bits are taken from the highest of each byte downwards, and nPosition carries on from
        // one field to the next.
        for (int i = 0; i < nBits; ++i, ++nPosition) {
            const int bit = (pData[nPosition / 8] >> (7 - nPosition % 8)) & 1;
            value = (value << 1) | bit;
        }
        // Two's complement of nBits bits.
        if (nBits > 0 && (value & (int64_t{1} << (nBits - 1))))
            value -= int64_t{1} << nBits;
        return value;
    };
    // Each call moves the read position, so the four reads must stay separate statements in this
    // order. As function arguments their order would be unspecified.
    const int64_t xMin = field();
    const int64_t xMax = field();
    const int64_t yMin = field();
    const int64_t yMax = field();
    // The casts lose nothing: 31 bit signed fields differ by at most 2^31 - 1, which still fits an
    // int.
    size = CSize(static_cast<int>(xMax - xMin), static_cast<int>(yMax - yMin));
    return true;
}

} // namespace

// Works in one pass, so the ampersands it writes are not escaped again, but text that is already
// escaped would be. Apostrophes stay as they are, so the result belongs in element text or in
// attributes quoted with double quotes.
CString CHtmlObjectExport::EscapeHtml(const CString& text)
{
    CString escaped;
    for (int i = 0; i < text.GetLength(); ++i) {
        switch (text[i]) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += text[i];
        }
    }
    return escaped;
}

// Tells an address from a file path. The part before the first colon must start with a letter and
// continue with letters, digits, plus, minus or dot.
bool CHtmlObjectExport::HasUrlScheme(const CString& target)
{
    const int nColon = target.Find(':');
    // A colon at index 1 is a drive letter, so C:\map.txt is a path while http: has its colon at
    // 4. No colon gives -1 and an empty target ends here too, before target[0] is read.
    if (nColon < 2 || !std::isalpha(static_cast<unsigned char>(target[0])))
        return false;
    for (int i = 1; i < nColon; ++i) {
        const auto c = static_cast<unsigned char>(target[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

// Fills href with what the page will use and target with the source. For a file the two differ:
// target keeps the original path, href takes the exported name. A null link keeps an empty kind,
// which the other methods read as no link.
CHtmlLinkDescriptor CHtmlObjectExport::GetLinkDescriptor(CHtmlExport& htmlExport,
                                                         CObjectLink* pLink, const CString& text)
{
    CHtmlLinkDescriptor link;
    link.text = text;
    if (!pLink)
        return link;
    // In a preview every link becomes a message box. Its href is then script rather than an
    // address, and PREVIEW tells the callers to put it into onclick.
    if (htmlExport.IsPreview()) {
        CString message;
        message.LoadString(IDS_WEB_PREVIEW_LINK);
        // A real line break would end the script's string literal early, so it becomes a backslash
        // and the letter n.
        message.Replace("\n", "\\n");
        link.kind = "PREVIEW";
        link.href = "alert('" + message + "')";
        return link;
    }
    link.kind = pLink->GetType();
    if (auto* pMail = dynamic_cast<CMailLink*>(pLink)) {
        link.href = link.target = "mailto:" + pMail->GetLinkTarget();
    } else if (auto* pFile = dynamic_cast<CFileLink*>(pLink)) {
        const CString target = pFile->GetLinkTarget();
        // A target that yields no file name exports nothing and points to the current page.
        if (!CFileString::GetHoleFileName(target).IsEmpty()) {
            link.bNewWindow = true;
            link.href = IsPictureFile(target)
                            ? htmlExport.AddExportFile(CHtmlExport::kPictureFolder, target, false,
                                                       -1, -1, false, true, false)
                            : htmlExport.AddExportFile(CHtmlExport::kExportRoot, target, false, -1,
                                                       -1, false, true, false);
            link.target = target;
        } else {
            link.href = link.target = "#";
        }
    } else if (auto* pUrl = dynamic_cast<CUrlLink*>(pLink)) {
        link.href = link.target = pUrl->GetLinkTarget();
        link.bNewWindow = pUrl->OpenInNewWindow();
    } else if (auto* pExternal = dynamic_cast<CRelationLinkExternal*>(pLink)) {
        link.href = link.target = pExternal->GetPath();
        link.bNewWindow = true;
    } else if (auto* pRelation = dynamic_cast<CRelationLink*>(pLink)) {
        // Only href is set here. The empty target keeps GetImageHtml from registering a file for a
        // link to another page of the site.
        link.href = HtmlObjectPageLink(htmlExport, pRelation->GetLinkTarget());
    }
    return link;
}

// Builds the anchor from a template. The label is escaped before the places are filled, so text in
// it that looks like a marked place no longer matches one. Without a kind, or in a preview, the
// address stays # and the frame _self.
CString CHtmlObjectExport::GetAnchorHtml(const CHtmlLinkDescriptor& link, CHtmlExport& htmlExport)
{
    CString html = "<a <--STYLE--> target=\"<--TARGETFRAME-->\" <--PREVIEW--> "
                   "href=\"<--TARGET-->\">"
                   + EscapeHtml(link.text) + "</a>";
    CString target = "#";
    CString frame = "_self";
    CString preview;
    if (link.kind == "PREVIEW") {
        preview = "onclick=\"" + link.href + "\"";
    } else if (!link.kind.IsEmpty()) {
        // Addresses with a scheme and mail links are written as they are: only files are
        // copied into the site.
        if (link.kind == "CRelationLink" || link.kind == "CMailLink" || HasUrlScheme(link.href))
            target = link.href;
        else
            target = htmlExport.AddExportFile(CHtmlExport::kExportRoot, link.target, false, -1, -1,
                                              false, true, false);
        if (!target.IsEmpty() && link.bNewWindow)
            frame = "_new";
    }
    html.Replace("<--STYLE-->",
                 link.className.IsEmpty() ? CString() : "CLASS=\"" + link.className + "\"");
    html.Replace("<--TARGETFRAME-->", frame);
    html.Replace("<--TARGET-->", EscapeHtml(target));
    html.Replace("<--PREVIEW-->", preview);
    return html;
}

CString CHtmlObjectExport::GetImageHtml(const CString& path, const CString& alternative,
                                        const CHtmlLinkDescriptor& link, CHtmlExport& htmlExport,
                                        int nMaxWidth)
{
    if (path.IsEmpty())
        return CString();
    UINT nWidth = 0;
    UINT nHeight = 0;
    {
        Gdiplus::Image picture(CStringW(path).GetString());
        if (picture.GetLastStatus() == Gdiplus::Ok) {
            nWidth = picture.GetWidth();
            nHeight = picture.GetHeight();
        }
    }
    // The unsigned comparison makes a negative nMaxWidth a huge limit, so it means no limit. A
    // picture that could not be read has width 0, which is never above the limit, so the division
    // by nWidth is not reached.
    if (static_cast<UINT>(nMaxWidth) < nWidth) {
        // The height is computed before nWidth is overwritten: 800 by 600 with a limit of 400
        // gives 400 * 0.75 = 300.
        nHeight = static_cast<UINT>(static_cast<float>(nMaxWidth)
                                    * (static_cast<float>(nHeight) / static_cast<float>(nWidth)));
        nWidth = static_cast<UINT>(nMaxWidth);
    }
    const CString source =
        htmlExport.AddExportFile(CHtmlExport::kPictureFolder, path, true, static_cast<int>(nWidth),
                                 static_cast<int>(nHeight), false, true, true);
    CString html;
    html.Format("<img style=\"<--HAND-->\" onclick=\"<--TARGET-->\" border=\"0\" alt=\"<--ALT-->\" "
                "src=\"%s\" width=\"%u\" height=\"%u\">",
                source.GetString(), nWidth, nHeight);
    CString script;
    CString hand;
    if (link.kind == "PREVIEW") {
        script = link.href;
        hand = " cursor: hand; ";
    } else if (!link.kind.IsEmpty()) {
        if (!link.target.IsEmpty() && link.kind != "CMailLink" && !HasUrlScheme(link.target))
            htmlExport.AddExportFile(CHtmlExport::kPictureFolder, link.target, false, -1, -1, false,
                                     false, false);
        script =
            link.bNewWindow ? "window.open('" + link.href + "')" : "location='" + link.href + "'";
        // Without an address the script is dropped, so the picture gets neither a click action nor
        // the hand cursor.
        if (link.href.IsEmpty())
            script.Empty();
        if (!script.IsEmpty())
            hand = " cursor: hand; ";
    }
    html.Replace("<--ALT-->", EscapeHtml(alternative));
    // The script stands in a double-quoted attribute. The browser turns the entities back into
    // characters before it runs the script.
    html.Replace("<--TARGET-->", EscapeHtml(script));
    html.Replace("<--HAND-->", hand);
    return html;
}

// Returns the movie's size in twips, read from the first 200 bytes. A missing file, one of 11
// bytes or fewer, or an unknown signature gives the fallback size.
CSize CHtmlObjectExport::GetFlashSize(const CString& path)
{
    const CSize unknown(100, 100);
    std::ifstream in(path.GetString(), std::ios::binary);
    std::vector<BYTE> head(200);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    const auto nRead = static_cast<size_t>(in.gcount());
    if (nRead <= 11)
        return unknown;
    CSize size;
    // The uncompressed form: the rectangle follows 8 bytes of signature, version and file length.
    if (head[0] == 'F' && head[1] == 'W' && head[2] == 'S')
        return HtmlObjectSwfRect(head.data() + 8, nRead - 8, size) ? size : unknown;
    if (head[0] == 'C' && head[1] == 'W' && head[2] == 'S') {
        std::vector<BYTE> inflated(5000);
        uLongf nInflated = static_cast<uLongf>(inflated.size());
        const int result = ::uncompress(inflated.data(), &nInflated, head.data() + 8,
                                        static_cast<uLong>(nRead - 8));
        // The header is all that is wanted of a movie cut short after 200 bytes.
        if (result != Z_OK && result != Z_BUF_ERROR)
            return unknown;
        return HtmlObjectSwfRect(inflated.data(), nInflated, size) ? size : unknown;
    }
    return unknown;
}

CString CHtmlObjectExport::GetFlashHtml(const CString& path, CHtmlExport& htmlExport, int nMaxWidth)
{
    CString html = "<SCRIPT LANGUAGE=JavaScript type=\"text/javascript\"><!--\n"
                   "EmbedFlashObject(\"<--FILE-->\", <--WIDTH-->, <--HEIGHT-->);\n"
                   "--></SCRIPT>\n";
    const CSize twips = GetFlashSize(path);
    // A pixel is 20 twips, so 11000 by 8000 becomes 550 by 400.
    int nWidth = twips.cx / 20;
    int nHeight = twips.cy / 20;
    if (nMaxWidth < nWidth && nWidth != 0) {
        // Multiplying before dividing keeps the integer ratio from falling to 0: 400 * 275 / 550 =
        // 200.
        nHeight = nHeight * nMaxWidth / nWidth;
        nWidth = nMaxWidth;
    }
    const auto number = [](int n) {
        CString text;
        if (n >= 0)
            text.Format("\"%d\"", n);
        return text;
    };
    html.Replace("<--WIDTH-->", number(nWidth));
    html.Replace("<--HEIGHT-->", number(nHeight));
    html.Replace("<--FILE-->", htmlExport.AddExportFile(CHtmlExport::kExportRoot, path, false, -1,
                                                        -1, false, true, false));
    return html;
}

// Draws the button's states with the link text, saves them as pictures and writes a table whose
// mouse handlers swap the image. The handlers address the image by its id as a script variable, so
// the id must be unique within a page.
CString CHtmlObjectExport::GetButtonHtml(const CString& templatePath,
                                         const CHtmlLinkDescriptor& link, CHtmlExport& htmlExport,
                                         int nMaxWidth)
{
    // Never reset: every button of a program run has its own id and picture files.
    static int s_nButtons = 0;
    CTemplateButton button;
    button.LoadButton(templatePath);
    // The number is used up even if the button turns out to have no picture, so numbers may have
    // gaps.
    const int nButton = ++s_nButtons;
    CString id;
    id.Format("ownBtn%d", nButton);
    // The bitmaps are owned here and freed on every return. Only the normal picture is required;
    // the others may be null and then lose their handlers.
    const std::unique_ptr<Gdiplus::Bitmap> normal(button.GetImageNormal(link.text, true));
    if (!normal)
        return "Button not found";
    const std::unique_ptr<Gdiplus::Bitmap> hover(button.GetImageHover(link.text, true));
    const std::unique_ptr<Gdiplus::Bitmap> pressed(button.GetImageActivate(link.text, true));

    CString html = "<TABLE style=\"cursor: hand;\" cellspacing=0 cellpadding=0 "
                   "onclick=\"<--TARGET-->\" border=0 WIDTH=\"<--WIDTH-->\" "
                   "HEIGHT=\"<--HEIGHT-->\" ><TR><td <--MOUSEOVER--> <--MOUSEOUT--> "
                   "<--MOUSEDOWN--> <--MOUSEUP-->>\n<img id="
                   + id
                   + " src=\"<--IMGNORMAL-->\" width=\"<--WIDTH-->\" height=\"<--HEIGHT-->\">\n"
                     "</td></tr></table>\n";
    int nWidth = static_cast<int>(normal->GetWidth());
    int nHeight = static_cast<int>(normal->GetHeight());
    if (nWidth > 0 && nMaxWidth < nWidth) {
        // Dividing as double keeps the fraction: 300 by 40 with a limit of 150 gives 0.5 * 40 =
        // 20. The tests before it rule out a zero width.
        nHeight = static_cast<int>(static_cast<double>(nMaxWidth) / nWidth * nHeight);
        nWidth = nMaxWidth;
    }
    CString number;
    number.Format("%d", nWidth);
    // Replace fills every occurrence, so the table and the image inside it get the same size.
    html.Replace("<--WIDTH-->", number);
    number.Format("%d", nHeight);
    html.Replace("<--HEIGHT-->", number);

    CString script = link.href;
    // A preview link keeps its script unchanged; for other kinds the script is built from the
    // address below.
    if (link.kind != "PREVIEW") {
        CString target = link.href;
        if (!link.kind.IsEmpty() && link.kind != "CRelationLink" && link.kind != "CMailLink"
            && !HasUrlScheme(link.href))
            target = htmlExport.AddExportFile(CHtmlExport::kExportRoot, link.target, false, -1, -1,
                                              false, true, false);
        script.Empty();
        // An apostrophe in the address would end the script's string early.
        target.Replace("'", "\\'");
        if (!target.IsEmpty())
            script =
                link.bNewWindow ? "window.open('" + target + "')" : "location='" + target + "'";
    }
    html.Replace("<--TARGET-->", EscapeHtml(script));

    // The state pictures go to the temporary folder first; the export copies them.
    const auto savedState = [&](Gdiplus::Bitmap* pPicture, const char* pszState) {
        if (!pPicture)
            return CString();
        CString path;
        path.Format("%sbtn%d_%s.png", CImageExport::TempFolder().GetString(), nButton, pszState);
        std::error_code ignored;
        std::filesystem::create_directories(CImageExport::TempFolder().GetString(), ignored);
        if (!button.SaveBitmapAsPng(path, pPicture))
            return CString();
        CString exported = htmlExport.AddExportFile(CHtmlExport::kFileFolder, path, false, -1, -1,
                                                    false, false, false);
        // The name goes into script strings, where a backslash would start an escape sequence.
        exported.Replace('\\', '/');
        return exported;
    };
    const CString normalPath = savedState(normal.get(), "n");
    const CString hoverPath = savedState(hover.get(), "h");
    const CString pressedPath = savedState(pressed.get(), "a");
    html.Replace("<--IMGNORMAL-->", normalPath);
    html.Replace("<--MOUSEOUT-->", "onmouseout=\"" + id + ".src='" + normalPath + "'\"");
    html.Replace("<--MOUSEOVER-->", hoverPath.IsEmpty()
                                        ? CString()
                                        : "onmouseover=\"" + id + ".src='" + hoverPath + "'\"");
    html.Replace("<--MOUSEDOWN-->", pressedPath.IsEmpty()
                                        ? CString()
                                        : "onmousedown=\"" + id + ".src='" + pressedPath + "'\"");
    html.Replace("<--MOUSEUP-->", pressedPath.IsEmpty()
                                      ? CString()
                                      : "onmouseup=\"" + id + ".src='" + hoverPath + "'\"");
    return html;
}

// Lets DirectShow build a playback graph for the file and asks it for the picture size, without
// ever running it. COM must be initialised on the calling thread. A failure at any step, or a file
// without video, leaves the size at -1 by -1.
CSize CHtmlObjectExport::GetVideoSize(const CString& path)
{
    CSize size(-1, -1);
    IGraphBuilder* pGraph = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IGraphBuilder, reinterpret_cast<void**>(&pGraph)))
        || !pGraph)
        return size;
    IBaseFilter* pRenderer = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_DSoundRender, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IBaseFilter, reinterpret_cast<void**>(&pRenderer)))
        || !pRenderer) {
        pGraph->Release();
        return size;
    }
    // RenderFile tries filters already in the graph first, so sound connects to this renderer.
    pGraph->AddFilter(pRenderer, u"Audio Renderer");
    if (SUCCEEDED(pGraph->RenderFile(CStringW(path).GetString(), nullptr))) {
        IBasicVideo* pVideo = nullptr;
        if (SUCCEEDED(pGraph->QueryInterface(IID_IBasicVideo, reinterpret_cast<void**>(&pVideo)))
            && pVideo) {
            long nWidth = 0;
            long nHeight = 0;
            if (SUCCEEDED(pVideo->GetVideoSize(&nWidth, &nHeight)))
                size = CSize(static_cast<int>(nWidth), static_cast<int>(nHeight));
            pVideo->Release();
        }
    }
    // Each interface obtained is released once on every path, including the early returns above.
    pRenderer->Release();
    pGraph->Release();
    return size;
}

CString CHtmlObjectExport::GetVideoHtml(CDisplayableObject* pObject, CHtmlExport& htmlExport,
                                        int nMaxWidth)
{
    auto* pVideo = dynamic_cast<CVideoObjectRes*>(pObject);
    if (!pVideo)
        return CString();
    CString html = "<SCRIPT LANGUAGE=JavaScript type=\"text/javascript\"><!--\n"
                   "EmbedVideoObject(\"<--FILE-->\", <--WIDTH-->, <--HEIGHT-->);\n"
                   "--></SCRIPT>\n";
    const CString path = pVideo->GetPath();
    const CSize size = GetVideoSize(path);
    int nWidth = size.cx;
    int nHeight = size.cy;
    if (nMaxWidth < nWidth) {
        // The division is done in float because an integer ratio below 1 would be 0: 640 by 480
        // with a limit of 320 gives 240.
        nHeight = static_cast<int>(static_cast<float>(nMaxWidth) / static_cast<float>(nWidth)
                                   * static_cast<float>(nHeight));
        nWidth = nMaxWidth;
    }
    // Added after scaling, since the controls do not shrink with the picture: 240 becomes 285.
    nHeight += 45; // the player's controls
    CString number;
    number.Format("%d", nWidth);
    html.Replace("<--WIDTH-->", number);
    number.Format("%d", nHeight);
    html.Replace("<--HEIGHT-->", number);
    html.Replace("<--FILE-->", htmlExport.AddExportFile(CHtmlExport::kExportRoot, path, false, -1,
                                                        -1, false, false, false));
    return html;
}

// Lets a rich edit control, created without being shown, parse the RTF and return its text. If the
// control cannot be created the result is empty.
CString CHtmlObjectExport::GetRtfPlainText(const CString& rtf)
{
    CAutoRichEditCtrl control;
    if (!control.Create(WS_CHILD | ES_MULTILINE, CRect(0, 0, 500, 500),
                        CWnd::FromHandle(::GetDesktopWindow()), 0))
        return CString();
    control.SetRTF(rtf);
    control.SetSel(0, -1);
    CString text;
    control.GetWindowText(text);
    control.DestroyWindow();
    return text;
}

// Returns the name to show for an object and puts a longer text into tip: the plain text of a
// note, or the path of a file. The classes are tried in turn. Buttons, text objects and branch
// relations leave the tip empty, and an unlisted class gives an empty name as well.
CString CHtmlObjectExport::GetObjectName(CDisplayableObject* pObject, CHtmlExport&, CString& tip)
{
    tip.Empty();
    if (!pObject)
        return CString();
    if (auto* pText = dynamic_cast<CInternalTextObjectRes*>(pObject)) {
        tip = GetRtfPlainText(pText->GetInternalTextRTF());
        return pText->GetText();
    }
    if (auto* pFlash = dynamic_cast<CFlashObjectRes*>(pObject)) {
        tip = pFlash->GetPath();
        return CFileString::GetHoleFileName(tip);
    }
    if (dynamic_cast<CImageObjectRes*>(pObject) || dynamic_cast<CTextDocObjectRes*>(pObject)
        || dynamic_cast<CSoundObjectRes*>(pObject) || dynamic_cast<CVideoObjectRes*>(pObject)) {
        // The cast is used without a check, so a class added to this condition must derive from
        // CObjectRes.
        tip = dynamic_cast<CObjectRes*>(pObject)->GetPath();
        return pObject->GetEvaluatedName();
    }
    if (dynamic_cast<CButtonObjectRes*>(pObject) || dynamic_cast<CTextObjectRes*>(pObject)
        || dynamic_cast<CBranchRelationObjectRes*>(pObject))
        return pObject->GetEvaluatedName();
    if (auto* pImage = dynamic_cast<CImageView*>(pObject)) {
        tip = pImage->GetPath();
        return pObject->GetEvaluatedName();
    }
    if (auto* pNote = dynamic_cast<CTextNote*>(pObject)) {
        tip = pNote->GetText();
        return pObject->GetEvaluatedName();
    }
    if (auto* pNote = dynamic_cast<CNoteTextView*>(pObject)) {
        tip = pNote->GetText();
        return pObject->GetEvaluatedName();
    }
    return CString();
}

// Takes the style apart by subtraction: 4 is underline, 2 italic, 1 bold. Style 5 is underlined,
// leaves 1 and so is bold but not italic. This works for values from 0 to 7. Each property is
// written even when off, so the rule overrides inherited styles.
CString CHtmlObjectExport::GetTextStyleCss(DWORD nStyle, Gdiplus::ARGB color)
{
    // ARGB holds red above blue and COLORREF the reverse, so the channels are moved one by one.
    // The alpha value is dropped.
    const COLORREF rgb = RGB((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
    CString css = "color: " + ColorToHtml(rgb) + ";\n";
    if (nStyle >= 4) {
        css += "text-decoration: underline;\n";
        nStyle -= 4;
    } else {
        css += "text-decoration: none;\n";
    }
    if (nStyle >= 2) {
        css += "font-style: italic;\n";
        nStyle -= 2;
    } else {
        css += "font-style: normal;\n";
    }
    css += nStyle == 1 ? "font-weight: bold;\n" : "font-weight: normal;\n";
    return css;
}

CString CHtmlObjectExport::ColorToHtml(COLORREF color)
{
    CString html;
    // A COLORREF printed as one number would swap red and blue, so each channel is written
    // separately: RGB(255, 128, 0) gives #ff8000.
    html.Format("#%02x%02x%02x", GetRValue(color), GetGValue(color), GetBValue(color));
    return html;
}
