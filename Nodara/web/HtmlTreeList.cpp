/*
 * Writes a node tree as a foldable HTML outline, with the style sheet and pictures it needs.
 * GetHtml drives the work: it clears the state of the last run, builds sheet and pictures, then
 * emits a script with the toggle function, the nested rows from GetNodesHtml, and a second script
 * that opens blocks. GetNodesHtml collects block ids, the current node's id and its ancestor path
 * while it recurses, and the second script is built from them. The style name has to be set before
 * GetHtml, and GetCss gives the matching sheet only afterwards.
 */
#include "web/HtmlTreeList.h"

#include "res/WebRes.h"
#include "web/HtmlExport.h"
#include "web/HtmlExportPageContainer.h"
#include "web/HtmlObjectExport.h"
#include "web/ImageExport.h"

#include <Palettizer/8BitIndexed.h>
#include <Tools/FileNames.h>

#include <afxwin.h>
#include <objbase.h>

#include <algorithm>
#include <memory>

namespace {

// The line writer's state belongs to the program: one outline is written at a time.
int s_nTreeListDepth = 0;
bool s_bTreeListFound = false;

/// Saves `picture` as an 8-bit GIF, its transparent pixels kept transparent.
bool TreeListSaveGif(const CString& path, Gdiplus::Bitmap& picture)
{
    Gdiplus::Bitmap* pIndexed = nullptr;
    C8BitIndexed converter;
    if (!converter.ConvertBitmap(&picture, &pIndexed) || !pIndexed)
        return false;
    const std::unique_ptr<Gdiplus::Bitmap> indexed(pIndexed);
    return CImageExport::SaveImage(*indexed, path, u"image/gif", 100, true);
}

/// Draws one picture into the work folder when the export does not hold it yet, and
/// registers it under a random name in the file folder.
template <class Draw>
CString TreeListPicture(CHtmlExport& htmlExport, const CString& file, int nWidth, int nHeight,
                        Draw draw)
{
    // The file name is the key: a name the export already holds is registered again without
    // drawing, so whatever changes the picture, such as the line colour, has to be part of the
    // name.
    if (!htmlExport.IsExportFile(file)) {
        Gdiplus::Bitmap picture(nWidth, nHeight, Gdiplus::PixelFormat32bppARGB);
        {
            // The inner scope ends the Graphics before the bitmap is converted and saved, so the
            // drawing is finished and the bitmap no longer in use.
            Gdiplus::Graphics graphics(&picture);
            graphics.Clear(Gdiplus::Color(0x00FFFFFF));
            draw(graphics);
        }
        TreeListSaveGif(file, picture);
    }
    CString url =
        htmlExport.AddExportFile(CHtmlExport::kFileFolder, file, false, -1, -1, true, false, false);
    url.Replace('\\', '/');
    return url;
}

void TreeListResourcePicture(Gdiplus::Graphics& graphics, UINT nId)
{
    HBITMAP hBitmap = ::LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(nId));
    if (!hBitmap)
        return;
    const std::unique_ptr<Gdiplus::Bitmap> picture(Gdiplus::Bitmap::FromHBITMAP(hBitmap, nullptr));
    if (picture && picture->GetLastStatus() == Gdiplus::Ok)
        graphics.DrawImage(picture.get(), 0, 0);
    ::DeleteObject(hBitmap);
}

} // namespace

CString CHtmlTreeList::NodeId(const GUID& id)
{
    WCHAR text[40] = {};
    ::StringFromGUID2(id, text, 40);
    CString digits = ReplaceInvalidCharacters(CString(text));
    // No underscore may stay in the id, since the cookie uses "_" to part the id from its open or
    // closed digit.
    digits.Remove('_');
    return digits;
}

CString CHtmlTreeList::BoxLines(const char* pszMarginLeft, const char* pszPaddingLeft)
{
    return CString("MARGIN-BOTTOM: 0px;\nMARGIN-TOP: 0px;\n") + pszMarginLeft
           + "MARGIN-RIGHT: 0px;\nPADDING-TOP: 0px;\nPADDING-RIGHT: 0px;\n" + pszPaddingLeft
           + "PADDING-BOTTOM: 0px;\nBORDER-TOP-STYLE: none;\nBORDER-RIGHT-STYLE: none;\n"
             "BORDER-LEFT-STYLE: none;\nBORDER-BOTTOM-STYLE: none;\n";
}

CString CHtmlTreeList::LineText(const CString& name)
{
    // Node names are map text: shown as text, never read as markup.
    CString text = CHtmlObjectExport::EscapeHtml(name);
    // Blanks are replaced after escaping; the other way round, the ampersand of the inserted
    // entities would itself be escaped and show up in the name.
    text.Replace(" ", "&nbsp;");
    return text;
}

HtmlOutlinePictures CHtmlTreeList::CreateImages(CHtmlExport& htmlExport, bool bLines,
                                                DWORD lineColor, const CString& iconFile)
{
    const CString folder = CHtmlExport::GetWorkFolder();
    CString suffix;
    // A COLORREF keeps red in the low byte, so pure red gives "_FF" and the file "vline_FF.gif",
    // pure blue "_FF0000".
    if (bLines)
        suffix.Format("_%X", static_cast<unsigned>(lineColor));
    const auto line = [&](float x0, float y0, float x1, float y1) {
        return [=](Gdiplus::Graphics& graphics) {
            // With lines off the pictures are still made, only transparent, so the rows keep the
            // same images and layout.
            if (!bLines)
                return;
            Gdiplus::Pen pen(Gdiplus::Color(255, GetRValue(lineColor), GetGValue(lineColor),
                                            GetBValue(lineColor)),
                             1.0f);
            pen.SetDashStyle(Gdiplus::DashStyleDot);
            graphics.DrawLine(&pen, x0, y0, x1, y1);
        };
    };
    HtmlOutlinePictures pictures;
    // The pieces are 16 pixels high like an outline row. The start piece begins at height 8 and
    // the end piece stops at 7, so both meet the horizontal branch drawn at 8.
    pictures.line =
        TreeListPicture(htmlExport, folder + "vline" + suffix + ".gif", 1, 16, line(0, 0, 0, 15));
    pictures.startLine = TreeListPicture(htmlExport, folder + "vlinestart" + suffix + ".gif", 1, 16,
                                         line(0, 8, 0, 15));
    pictures.endLine =
        TreeListPicture(htmlExport, folder + "vlineend" + suffix + ".gif", 1, 16, line(0, 0, 0, 7));
    pictures.branch =
        TreeListPicture(htmlExport, folder + "hline" + suffix + ".gif", 10, 16, line(0, 8, 9, 8));

    // ReverseFind gives -1 for an absent separator, so a bare file name starts at 0. Four
    // characters are cut for a dot and a three-letter extension: "icons\star.ico" becomes
    // "star.gif".
    const int nSlash = std::max(iconFile.ReverseFind('\\'), iconFile.ReverseFind('/'));
    CString iconName = iconFile.Mid(nSlash + 1);
    iconName = iconName.Left(std::max(0, iconName.GetLength() - 4)) + ".gif";
    pictures.icon =
        TreeListPicture(htmlExport, folder + iconName, 16, 16, [&](Gdiplus::Graphics& graphics) {
            // An icon that cannot be read leaves the picture transparent.
            Gdiplus::Bitmap icon(CStringW(iconFile).GetString());
            if (!iconFile.IsEmpty() && icon.GetLastStatus() == Gdiplus::Ok)
                graphics.DrawImage(&icon, 0, 0, 16, 16);
        });
    pictures.expand = TreeListPicture(htmlExport, folder + "expandbutton.gif", 9, 9,
                                      [](Gdiplus::Graphics& graphics) {
                                          TreeListResourcePicture(graphics, IDB_WEB_EXPAND_BUTTON);
                                      });
    pictures.collapse = TreeListPicture(
        htmlExport, folder + "collapsebutton.gif", 9, 9, [](Gdiplus::Graphics& graphics) {
            TreeListResourcePicture(graphics, IDB_WEB_COLLAPSE_BUTTON);
        });
    return pictures;
}

// The class names must match those GetNodesHtml writes, with the style name at the end. A row is
// positioned relatively to be the origin of its absolutely placed pictures and link; as these add
// no height, the row needs its fixed 16 pixels. The inline LEFT of each element overrides the
// sheet.
void CHtmlTreeList::MakeStyleSheet(const CString& s)
{
    CString number;
    CString css = "\nDIV.folderline_" + s + " {\n" + BoxLines("MARGIN-LEFT: 10px;\n")
                  + "HEIGHT: 16px;\nCLEAR none;\nDISPLAY: BLOCK;\nPOSITION: relative;\n}\n";
    css += "\nA.foldertext_" + s + " {\n" + BoxLines("MARGIN-LEFT: 0px;\n", "PADDING-LEFT: 1px;\n");
    number.Format("FONT-SIZE: %dpx;\nFONT-WEIGHT: %d;\n", GetFontSize(), GetFontWeight());
    css += number + "FONT-FAMILY: " + GetFontFace() + ";\n";
    if (m_bItalic)
        css += "FONT-STYLE: italic;\n";
    css += m_bUnderline ? "TEXT-DECORATION: underline;\n" : "TEXT-DECORATION: none;\n";
    css += "COLOR: " + CHtmlObjectExport::ColorToHtml(GetTextColor()) + ";\n";
    css += "POSITION: absolute;\nLEFT: 40px;\nTOP: 2px;\nWHITE-SPACE: nowrap;\n}\n";
    // The link states have equal weight in CSS, so the later rule wins: with VISITED, HOVER,
    // ACTIVE in this order the pressed colour shows while the pointer is over the link.
    css += "\nA.foldertext_" + s
           + ":VISITED {\nCOLOR: " + CHtmlObjectExport::ColorToHtml(GetTextColor()) + ";\n}\n";
    css += "\nA.foldertext_" + s
           + ":HOVER {\nCOLOR: " + CHtmlObjectExport::ColorToHtml(GetHoveredTextColor()) + ";\n}\n";
    css += "\nA.foldertext_" + s + ":ACTIVE {\nCOLOR: "
           + CHtmlObjectExport::ColorToHtml(GetPressedTextColor()) + ";\n}\n";
    for (const char* pszPicture : {"IMG.vline_", "IMG.hline_", "IMG.folder_"})
        css += "\n" + CString(pszPicture) + s + " {\n" + BoxLines() + "POSITION: absolute;\n}\n";
    css += "\nIMG.expandbutton_" + s + " {\n" + BoxLines()
           + "POSITION: absolute;\nLEFT: -4px;\nTOP: 4px;\n}\n";
    m_styleSheet = css;
}

CString CHtmlTreeList::GetHtml(CHtmlExport* pExport)
{
    if (!pExport)
        return CString();
    m_cookieName = pExport->GetCookieName();
    CHtmlExportPageContainer* pContainer = pExport->GetPageContainer();
    m_currentNodeId = pContainer ? pContainer->GetNodeId() : GUID{};
    // Ids left from an earlier call would be emitted again, and a second toggle would close the
    // block the first one opened.
    m_blockIds.clear();
    m_openPathIds.clear();
    m_currentId.Empty();
    MakeStyleSheet(m_styleName);
    m_pictures =
        CreateImages(*pExport, m_bUseLines != 0, m_lineColor, ResolveImagePath(GetIconFile()));

    const CString& C = m_cookieName;
    const CString& X = m_pictures.collapse;
    const CString& E = m_pictures.expand;
    // The cookie holds "button<id>_1" for an open block and "_0" for a closed one.
    const auto remember = [&](const char* pszState, const char* pszLast) {
        return CString("    if (treecookie) {\n"
                       "      var pos = treecookie.indexOf(buttonId + '_');\n"
                       "      if (pos != -1 ) {\n"
                       "        pos += buttonId.length + 1;\n"
                       "        treecookie = treecookie.substring(0, pos) + '")
               + pszState
               + "' + treecookie.substring(pos+1,treecookie.length);\n"
                 "        Set_Cookie(\""
               + C
               + "\", treecookie, expires);\n"
                 "      }\n"
                 "      else  {\n"
                 "        treecookie += buttonId + \"_"
               + pszState
               + "\";\n"
                 "        Set_Cookie(\""
               + C
               + "\", treecookie, expires);\n"
                 "      }\n"
                 "    }\n"
                 "    else {\n"
                 "      var newEntry = buttonId + \"_"
               + pszState
               + "\";\n"
                 "      Set_Cookie(\""
               + C + "\", newEntry, expires);\n" + pszLast;
    };
    // ExpandCollapseBlock looks at the block's present display style, so it is a toggle and takes
    // no wanted state. It also rewrites the cookie, with a life of 56 days in milliseconds.
    CString html =
        "<script type=\"text/javascript\" language=\"JavaScript\"><!--\n"
        "function Get_Cookie(name) {\n"
        "  var start = document.cookie.indexOf(name+\"=\");\n"
        "  var len = start+name.length+1;\n"
        "  if ((!start) && (name != document.cookie.substring(0,name.length))) return null;\n"
        "  if (start == -1) return null;\n"
        "  var end = document.cookie.indexOf(\";\",len);\n"
        "  if (end == -1) end = document.cookie.length;\n"
        "  return unescape(document.cookie.substring(len,end));\n"
        "}\n"
        "function Set_Cookie(name,value,expires,path,domain,secure) {\n"
        "  document.cookie = name + \"=\" +escape(value) + \n"
        "  ( (expires) ? \";expires=\" + expires.toGMTString() : \"\") + \n"
        "  ( (path) ? \";path=\" + path : \"\") + \n"
        "  ( (domain) ? \";domain=\" + domain : \"\") + \n"
        "  ( (secure) ? \";secure\" : \"\");\n"
        "}\n"
        "function ExpandCollapseBlock(buttonId, blockId) {\n"
        "  var today = new Date();\n"
        "  var expires = new Date(today.getTime() + (56 * 86400000));\n"
        "  var treecookie = Get_Cookie(\""
        + C
        + "\");\n"
          "  if (document.all(blockId).style.display == 'none') {\n"
          "    document.all(buttonId).src='"
        + X
        + "';\n"
          "    document.all(blockId).style.display='block'\n;"
        + remember("1", "    }\n")
        + "  }\n"
          "  else  {\n"
          "    document.all(buttonId).src='"
        + E
        + "';\n"
          "    document.all(blockId).style.display='none'\n;"
        + remember("0", "    }\n;") + "  }\n;}\n;//--></script>\n";

    // This call fills m_blockIds, m_openPathIds and m_currentId for the loop below. The rows must
    // also stand in the page before the second script, which looks the blocks up by id as it runs.
    html += GetNodesHtml(m_stringTree, *pExport, CString()) + "<BR>";

    html += "<script type=\"text/javascript\" language=\"JavaScript\"><!--\n"
            "var treecookie = Get_Cookie(\""
            + C + "\");\n";
    for (const CString& b : m_blockIds) {
        const CString call = "ExpandCollapseBlock(\"button" + b + "\",\"block" + b + "\");\n";
        // Blocks start hidden, so one toggle opens them. The current node's own block and those of
        // its ancestors open whatever the cookie says.
        if (b == m_currentId
            || std::find(m_openPathIds.begin(), m_openPathIds.end(), b) != m_openPathIds.end()) {
            html += "  " + call;
            continue;
        }
        CString position;
        // With a 32-digit id this is 6 + 32 + 1 = 39, the distance from the start of "button" to
        // the state digit.
        position.Format("    pos += %d;\n", CString("button" + b).GetLength() + 1);
        html += "if (treecookie) {\n  var pos = treecookie.indexOf(\"button" + b
                + "_\");\n  if (pos != -1) {\n" + position
                + "    if (treecookie.charAt(pos) == '1') {\n      " + call + "    };\n  };\n};\n";
    }
    return html + "//--></script>\n";
}

CString CHtmlTreeList::GetNodesHtml(const CStringTree& node, CHtmlExport& htmlExport,
                                    const CString& prefix)
{
    if (s_nTreeListDepth == 0)
        s_bTreeListFound = false;
    // The outermost call gets level 1. The depth is taken back at the end; a return in between
    // would indent the next outline and skip the reset above.
    const int d = ++s_nTreeListDepth;
    const CString& s = m_styleName;
    const auto picture = [&](const char* pszClass, const CString& src, int nLeft) {
        CString html;
        html.Format("<IMG CLASS=\"%s%s\" alt=\"\" src=\"%s\" style=\"LEFT:%dpx\" >", pszClass,
                    s.GetString(), src.GetString(), nLeft);
        return html;
    };
    CString html;
    const int n = node.GetChildCount();
    for (int i = 0; i < n; ++i) {
        const CStringTree& k = node.m_children[i];
        const CString id = NodeId(k.m_objectId);
        if (!s_bTreeListFound && IsEqualGUID(k.m_objectId, m_currentNodeId)) {
            s_bTreeListFound = true;
            m_currentId = id;
        }
        const CString u = htmlExport.GetPageHref(k.m_objectId);
        const bool bLast = i == n - 1;
        html += "<DIV CLASS=\"folderline_" + s + "\">" + prefix;
        // A lone top-level node gets no vertical line. Otherwise the last child gets the upper
        // half, the first at level 1 the lower half, the others the full height: three top nodes
        // show start, full, end. Deeper down a first child needs the full line to reach its parent
        // above.
        if (n == 1 && d == 1) {
        } else if (n == 1 || (n > 1 && bLast)) {
            html += picture("vline_", m_pictures.endLine, 19 * d - 19);
        } else if (i == 0 && d == 1) {
            html += picture("vline_", m_pictures.startLine, 19 * d - 19);
        } else {
            html += picture("vline_", m_pictures.line, 19 * d - 19);
        }
        // Each level shifts by 19 pixels: at level 1 the vertical line is at 0, branch 2, icon 10,
        // button -4 and text 36; at level 2 they are at 19, 21, 29, 15 and 55.
        html += picture("hline_", m_pictures.branch, 19 * d - 17);
        html += picture("folder_", m_pictures.icon, 19 * d - 9);
        const bool bChildren = k.GetChildCount() > 0;
        CString part;
        if (bChildren) {
            part.Format("<IMG id=\"button%s\" CLASS=\"expandbutton_%s\" alt=\"\" src=\"%s\" "
                        "style=\"LEFT:%dpx\"onClick=\" ExpandCollapseBlock('button%s', "
                        "'block%s') \">",
                        id.GetString(), s.GetString(), m_pictures.expand.GetString(), 19 * d - 23,
                        id.GetString(), id.GetString());
            html += part;
            m_blockIds.push_back(id);
        }
        part.Format("<A href=\"%s\" CLASS=\"foldertext_%s\" style=\"LEFT:%dpx\" >", u.GetString(),
                    s.GetString(), 19 * d + 17);
        html += part + LineText(k) + "</A></DIV>\n";
        if (bChildren) {
            // A node joins the path before its children are searched and leaves it only if the
            // current node was not among its descendants, so the list ends as the current node's
            // ancestors. The current node itself is not added; m_currentId covers it.
            if (!s_bTreeListFound)
                m_openPathIds.push_back(id);
            // Below a last child the line of this level has ended, so nothing is added; otherwise
            // the descendant rows repeat it to reach the next sibling.
            const CString childPrefix =
                bLast ? prefix : prefix + picture("vline_", m_pictures.line, 19 * d - 19);
            html += "<DIV id=\"block" + id + "\" style=\"DISPLAY: none;\">"
                    + GetNodesHtml(k, htmlExport, childPrefix) + "</DIV>\n";
            if (!s_bTreeListFound)
                m_openPathIds.pop_back();
        }
    }
    --s_nTreeListDepth;
    return html;
}
