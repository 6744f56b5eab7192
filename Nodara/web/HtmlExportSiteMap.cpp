#include "res/WebRes.h"
#include "timeline/TimeLineDocumentNode.h"
#include "web/HtmlExport.h"
#include "web/HtmlObjectExport.h"
#include "web/HtmlTimelinePopup.h"
#include "web/HtmlTreeList.h"
#include "web/ImageExport.h"

#include <NdBase/BaseNode.h>
#include <NdBase/BoundsFilter.h>
#include <NdBase/DisplayableObject.h>
#include <NdBase/DrawObjectHolder.h>
#include <NdBase/NdBaseDocument.h>
#include <NdBase/Node.h>
#include <NdBase/TimeInfo.h>
#include <Pagedefs/ContentAreaDef.h>
#include <Pagedefs/PageDefinitionGenerator.h>
#include <Pagedefs/StringTree.h>
#include <Vault/POM.h>

#include <afxwin.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <memory>

// The site map and the time-line index: a picture of the map with an image map over it.

namespace {

// What the pictures leave out: object and comment indicators; whole pictures, the whole map.
constexpr DWORD kSiteMapFilter = DRAW_NO_OBJECT_DOTS | DRAW_NO_TEXT_NOTES | DRAW_WHOLE_MAP
                                 | DRAW_NO_SPELLING_MARKS | DRAW_FULL_QUALITY_PICTURES;
constexpr DWORD kObjectPictureFilter = kSiteMapFilter | BOUNDS_NO_SUBNODES;

// A JPEG holds at most this many pixels on a side: a larger map is drawn smaller to fit.
constexpr int kSiteMapLargestSide = 65500;
// Rows drawn or encoded between two looks at Cancel: the whole picture of a large map takes
// seconds. A wide picture has fewer rows to a band, so that no band holds many more pixels.
constexpr int kSiteMapBandRows = 512;
constexpr int kSiteMapBandPixels = 1 << 21;

/// Picture pixels per map unit for a picture of `bounds`: 1, or less for a map too large.
double SiteMapScale(const Gdiplus::Rect& bounds)
{
    const int nLongest = std::max(bounds.Width, bounds.Height);
    return nLongest > kSiteMapLargestSide ? static_cast<double>(kSiteMapLargestSide) / nLongest
                                          : 1.0;
}

/// The pixels of `nUnits` map units at `scale`.
int SiteMapPixels(int nUnits, double scale)
{
    return std::clamp(static_cast<int>(std::lround(nUnits * scale)), 1, kSiteMapLargestSide);
}

/// The area of `pObject` in picture coordinates: left, top, right, bottom. On a picture drawn
/// smaller the area grows to whole pixels, so that it still covers its object.
CRect SiteMapArea(CDisplayableObject* pObject, CPoint offset, double scale)
{
    const Gdiplus::Rect r = pObject->GetBoundingRect().GetRect();
    const auto at = [scale](int nUnits, bool bUp) {
        const double pixels = nUnits * scale;
        return static_cast<int>(bUp ? std::ceil(pixels) : std::floor(pixels));
    };
    return CRect(at(r.X + offset.x, false), at(r.Y + offset.y, false),
                 at(r.X + r.Width + offset.x, true), at(r.Y + r.Height + offset.y, true));
}

CString SiteMapString(UINT nId)
{
    CString text;
    text.LoadString(nId);
    return text;
}

/// Draws `pObject` with everything it lists onto a picture of `bounds` at `scale`, cleared to
/// `background`, after `underlay` has drawn on it (given the graphics clipped to a band of rows,
/// the band's first row and its number of rows), and saves it as a JPEG. The picture is drawn
/// and saved in bands of rows, `between` called before each: where a cancelled run stops.
template <class Underlay, class Between>
void SiteMapDraw(CDisplayableObject* pObject, const Gdiplus::Rect& bounds, double scale,
                 DWORD nFlags, Gdiplus::Color background, const CString& path, Underlay underlay,
                 Between between)
{
    if (bounds.Width <= 0 || bounds.Height <= 0)
        return;
    const int nWidth = SiteMapPixels(bounds.Width, scale);
    const int nHeight = SiteMapPixels(bounds.Height, scale);
    const int nBandRows = std::clamp(kSiteMapBandPixels / nWidth, 16, kSiteMapBandRows);
    Gdiplus::Bitmap picture(nWidth, nHeight, Gdiplus::PixelFormat32bppARGB);
    if (picture.GetLastStatus() != Gdiplus::Ok)
        return;
    {
        Gdiplus::Graphics graphics(&picture);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        graphics.SetPageUnit(Gdiplus::UnitPixel);
        graphics.SetPageScale(1.0f);
        CDrawObjectHolder holder;
        DrawInfo info;
        info.pGraphics = &graphics;
        info.eSmoothingMode = Gdiplus::SmoothingModeAntiAlias;
        info.nRenderMode = RENDER_SCREEN;
        info.nFlags = nFlags;
        const auto s = static_cast<Gdiplus::REAL>(scale);
        for (int nTop = 0; nTop < nHeight; nTop += nBandRows) {
            between();
            const int nRows = std::min(nBandRows, nHeight - nTop);
            graphics.ResetTransform();
            graphics.SetClip(Gdiplus::Rect(0, nTop, nWidth, nRows));
            // Cleared band by band too: clearing the whole picture at once would touch all of
            // its memory before the first look at Cancel.
            graphics.Clear(background);
            underlay(graphics, nTop, nRows);
            graphics.ScaleTransform(s, s);
            graphics.TranslateTransform(static_cast<Gdiplus::REAL>(-bounds.X),
                                        static_cast<Gdiplus::REAL>(-bounds.Y));
            // Only what reaches the band is listed and drawn.
            holder.SetCullBounds(Gdiplus::RectF(static_cast<Gdiplus::REAL>(bounds.X),
                                                static_cast<Gdiplus::REAL>(bounds.Y + nTop / scale),
                                                static_cast<Gdiplus::REAL>(bounds.Width),
                                                static_cast<Gdiplus::REAL>(nRows / scale)));
            holder.UpdateList(pObject, true);
            holder.Draw(info);
        }
    }
    // A Cancel seen while the picture is saved ends the run as one seen while it is drawn, once
    // the saving has let go of its unfinished file.
    std::exception_ptr pStopped;
    CImageExport::SaveJpegInBands(picture, path, 70, static_cast<UINT>(nBandRows), [&] {
        try {
            between();
            return true;
        } catch (...) {
            pStopped = std::current_exception();
            return false;
        }
    });
    if (pStopped)
        std::rethrow_exception(pStopped);
}

} // namespace

CPoint CHtmlExport::RenderMapImage(CBaseNode* pRoot, const CString& path)
{
    m_pictureScale = 1.0;
    if (!pRoot)
        return CPoint(0, 0);
    Gdiplus::Rect bounds;
    pRoot->GetFilteredBoundingRect(bounds, kSiteMapFilter);
    bounds = Gdiplus::Rect(bounds.X - 50, bounds.Y - 50, bounds.Width + 100, bounds.Height + 100);
    m_pictureScale = SiteMapScale(bounds);
    m_siteMapSize = CSize(SiteMapPixels(bounds.Width, m_pictureScale),
                          SiteMapPixels(bounds.Height, m_pictureScale));

    CContentAreaDef* pArea = m_pPageRoot ? m_pPageRoot->GetContentArea() : nullptr;
    const DWORD color = pArea ? pArea->GetBackgroundColor() : RGB(255, 255, 255);
    const Gdiplus::Color background(255, GetRValue(color), GetGValue(color), GetBValue(color));
    std::unique_ptr<Gdiplus::Bitmap> pTile;
    if (pArea && pArea->HasBackgroundImage()) {
        CString picturePath = pArea->GetBackgroundImage();
        std::error_code ignored;
        if (!std::filesystem::is_regular_file(picturePath.GetString(), ignored))
            picturePath = pArea->GetImageRootFolder() + picturePath;
        pTile = std::make_unique<Gdiplus::Bitmap>(CStringW(picturePath).GetString());
        // A picture that cannot be loaded is left out.
        if (pTile->GetLastStatus() != Gdiplus::Ok || pTile->GetWidth() == 0
            || pTile->GetHeight() == 0)
            pTile.reset();
    }
    const int nPictureWidth = m_siteMapSize.cx;
    const bool bTiled = pArea && pArea->GetBackgroundImagePlacement() == 1;
    const auto underlay = [&](Gdiplus::Graphics& graphics, int nTop, int nRows) {
        if (!pTile)
            return;
        const int w = static_cast<int>(pTile->GetWidth());
        const int h = static_cast<int>(pTile->GetHeight());
        if (!bTiled) {
            if (nTop < h)
                graphics.DrawImage(pTile.get(), 0, 0, w, h);
            return;
        }
        // Only the rows of tiles that reach the band.
        for (int y = nTop / h * h; y < nTop + nRows; y += h)
            for (int x = 0; x < nPictureWidth; x += w)
                graphics.DrawImage(pTile.get(), x, y, w, h);
    };
    SiteMapDraw(pRoot, bounds, m_pictureScale, kSiteMapFilter, background, path, underlay,
                [this] { Tic(0); });
    return CPoint(-bounds.X, -bounds.Y);
}

CPoint CHtmlExport::RenderObjectImage(CDisplayableObject* pObject, const CString& path)
{
    m_pictureScale = 1.0;
    if (!pObject)
        return CPoint(0, 0);
    Gdiplus::Rect bounds;
    pObject->GetFilteredBoundingRect(bounds, kObjectPictureFilter);
    bounds = Gdiplus::Rect(bounds.X - 10, bounds.Y - 10, bounds.Width + 20, bounds.Height + 20);
    m_pictureScale = SiteMapScale(bounds);
    CContentAreaDef* pArea = m_pPageRoot ? m_pPageRoot->GetContentArea() : nullptr;
    const DWORD color = pArea ? pArea->GetBackgroundColor() : RGB(255, 255, 255);
    SiteMapDraw(
        pObject, bounds, m_pictureScale, kObjectPictureFilter,
        Gdiplus::Color(255, GetRValue(color), GetGValue(color), GetBValue(color)), path,
        [](Gdiplus::Graphics&, int, int) {}, [this] { Tic(0); });
    return CPoint(-bounds.X, -bounds.Y);
}

void CHtmlExport::WriteSiteMapImagePage(const CString& path)
{
    const CString picturePath = CImageExport::TempFolder() + "sitemap.jpg";
    const CString url = AddExportFile(kFileFolder, picturePath, false, -1, -1, false, true, false);
    const CPoint offset = RenderMapImage(m_pRootNode, picturePath);
    Tic(0);
    CPOM* pTable = m_pRootNode ? m_pRootNode->GetPOM() : nullptr;
    CString areas;
    size_t nArea = 0;
    for (const auto& [id, name] : m_pageNames) {
        if (++nArea % 256 == 0)
            Tic(0);
        // The site map's own entry, and nodes deleted since, find no node.
        auto* pNode = pTable ? dynamic_cast<CBaseNode*>(pTable->GetObjectA(id)) : nullptr;
        if (!pNode)
            continue;
        const CRect r = SiteMapArea(pNode, offset, m_pictureScale);
        CString area;
        area.Format("<area target=\"_top\" shape = \"rect\" coords = \"%d,%d,%d,%d\" href = "
                    "\"%s\" alt=\"\" >",
                    r.left, r.top, r.right, r.bottom, name.GetString());
        areas += area;
    }
    WritePageFile(path, "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
                        "<HTML>\n<head><title></title>\n"
                        "<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
                        "</head>\n<body style=\"PADDING:0px; MARGIN:0px\">\n"
                        "<img usemap=\"#my_map\" alt=\"\" border=0 src=\""
                            + url + "\">\n<map name=\"my_map\">" + areas
                            + "</map>\n</body>\n</HTML>\n");
}

CString CHtmlExport::BuildTimelinePopup(int nLeft, int nTop, const CString& id, CBaseNode* pNode)
{
    CString html;
    html.Format("<div id=\"%s\" style=\"LEFT: %dpx; TOP: %dpx; DISPLAY: none; BORDER-RIGHT: black "
                "thin solid; PADDING-RIGHT: 0px; BORDER-TOP: black thin solid; PADDING-LEFT: 0px; "
                "PADDING-BOTTOM: 4px; MARGIN-LEFT: 0px; BORDER-LEFT: black thin solid; WIDTH: "
                "%dpx; MARGIN-RIGHT: 0px; PADDING-TOP: 4px; BORDER-BOTTOM: black thin solid; "
                "BACKGROUND-COLOR: white; POSITION: absolute; OVERFLOW: auto; OVERFLOW-X: scroll; "
                "overflow: -moz-scrollbars-horizontal-auto;\">",
                id.GetString(), nLeft, nTop, 300);
    // The node itself is the outline's first line.
    CStringTree tree;
    BuildStringTree(pNode, *tree.AddChild(CString()), -1);
    CHtmlTimelinePopup popup;
    popup.SetName("timeline_popup");
    return html + popup.GetHtml(this, tree) + "</div>";
}

void CHtmlExport::WriteTimelineIndexPage(const CString& path)
{
    CNdBaseDocument* pDocument = m_pRootNode ? m_pRootNode->GetNdBaseDocument() : nullptr;
    CTimeLineDocumentNode* pLine = GetTimeLineDocumentNode(pDocument);
    if (!pLine)
        return;
    Gdiplus::RectF band;
    const int nAnchor = pLine->GetTimeLineRect(band) ? static_cast<int>(band.Y + band.Height) : 0;
    CContentAreaDef* pArea = m_pPageRoot ? m_pPageRoot->GetContentArea() : nullptr;
    const CString backgroundColor =
        CHtmlObjectExport::ColorToHtml(pArea ? pArea->GetBackgroundColor() : RGB(255, 255, 255));

    const CString picturePath = CImageExport::TempFolder() + "timeline.jpg";
    const CString url = AddExportFile(kFileFolder, picturePath, false, -1, -1, false, true, false);
    const CPoint offset = RenderObjectImage(pLine, picturePath);

    CString areas;
    CString popups;
    CString area;
    if (CNode* pTitle = pLine->GetTitleNode()) {
        const CRect r = SiteMapArea(pTitle, offset, m_pictureScale);
        const auto root = m_pageNames.find(m_pRootNode->GetObjectId());
        area.Format("<area target=\"_top\" shape = \"rect\" coords = \"%d,%d,%d,%d\" alt=\"%s\" "
                    "href = \"%s\">",
                    r.left, r.top, r.right, r.bottom,
                    SiteMapString(IDS_WEB_TIMELINE_HOME).GetString(),
                    root != m_pageNames.end() ? root->second.GetString() : "");
        areas += area;
    }
    pLine->PurgeDeletedNodes();
    CString excluded;
    for (const auto& [time, entry] : pLine->GetTimeLineNodes()) {
        CBaseNode* pNode = entry.pNode;
        if (!pNode)
            continue;
        CTimeInfo* pTime = pNode->GetTimeInfo();
        // Map text: an alternative text shows as text.
        const CString alt = pTime ? CHtmlObjectExport::EscapeHtml(pTime->GetToolTip()) : CString();
        CRect r = SiteMapArea(pNode, offset, m_pictureScale);
        const auto page = m_pageNames.find(pNode->GetObjectId());
        if (page == m_pageNames.end()) {
            area.Format("<area shape = \"rect\" coords = \"%d,%d,%d,%d\" alt=\"%s\" >", r.left,
                        r.top, r.right, r.bottom, alt.GetString());
            excluded += area;
            continue;
        }
        if (!pLine->IsShowFlatStructure() && !pNode->GetSubNodes().empty()) {
            const CString id = "popup_" + CHtmlTreeList::NodeId(pNode->GetObjectId());
            popups += BuildTimelinePopup(r.right + 5, r.top + 15, id, pNode);
            area.Format("<area target=\"_top\" href=\"javascript:;\" shape = \"rect\" coords = "
                        "\"%d,%d,%d,%d\" alt=\"%s\" onclick=\"%s\">",
                        r.left, r.top, r.right, r.top + 17, alt.GetString(),
                        ("javascript: currentPopupId='" + id
                         + "'; document.all(currentPopupId).style.display='block'; ")
                            .GetString());
            areas += area;
            r.top += 17;
        }
        area.Format("<area target=\"_top\" shape = \"rect\" coords = \"%d,%d,%d,%d\" alt=\"%s\" "
                    "href = \"%s\">",
                    r.left, r.top, r.right, r.bottom, alt.GetString(), page->second.GetString());
        areas += area;
    }
    areas += excluded;

    CHtmlTimelinePopup styles;
    styles.SetName("timeline_popup");
    CString anchor;
    anchor.Format("<A name=\"timeline_anchor\" style=\"LEFT: 0px; TOP: %dpx; position: "
                  "absolute\"></A>",
                  nAnchor);
    // The names and times the page carries are UTF-8, as on every other page of the site.
    WritePageFile(
        path,
        "<head>\n<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
        "<style type=\"text/css\">\n"
            + styles.GetStyleSheet()
            + "</style>\n<SCRIPT LANGUAGE=JavaScript type=\"text/javascript\"><!--\n"
              "currentPopupId = '';\n--></SCRIPT>\n</head>\n"
              "<body onload=\"javascript: window.location='#timeline_anchor'\" style=\"PADDING: "
              "0px; MARGIN: 10px; background-color:"
            + backgroundColor
            + "\"><table cellpadding=\"0\" cellspacing=\"0\" valign=\"left\" width=\"100%\"><tr>"
              "<td style=\"PADDING-RIGHT: 0px; PADDING-LEFT: 0px; PADDING-BOTTOM: 0px; MARGIN: "
              "0px; PADDING-TOP: 0px\" align=\"left\">\n"
            + anchor + popups
            + "<img onmousedown=\"javascript: if (currentPopupId!='') "
              "document.all(currentPopupId).style.display='none'; \" usemap=\"#my_map\" border=0 "
              "margin=0 src=\""
            + url + "\">\n<map name=\"my_map\">" + areas + "</map>\n</td></tr></table>\n</body>\n");
}
