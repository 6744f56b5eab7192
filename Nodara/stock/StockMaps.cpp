/*
 * Builds template maps, writes them to disk and draws their preview pictures. BuildMindMap fills
 * an empty document, which WriteTemplate can then store and RenderPreview can draw; SavePicture
 * writes such a bitmap with the encoder that matches a MIME type. The table lists file, topic,
 * view, picture and root class of each template. The functions share no state of their own, and
 * each reports failure by its return value.
 */
#include "stock/StockMaps.h"

#include "document/MindMapDoc.h"
#include "states/MindMapView.h"

#include <NdBase/BoundsFilter.h>
#include <NdBase/ColorList.h>
#include <NdBase/ContainerNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/DrawObjectHolder.h>
#include <NdBase/TextView.h>
#include <Vault/BinStorageManager.h>
#include <Vault/FileHandler.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace stockmaps {

// The Gantt map joins once its style exists.
const StockTemplate kStockTemplates[] = {
    {"Clean Mindmap.ndt", "Central Topic", IDocumentView::VIEW_MAP, "Clean Mindmap.jpg", 200, 200},
    {"Clean Topdown.ndt", "Central Topic", IDocumentView::VIEW_MAP, "Clean Topdown.jpg", 200, 200,
     "CTDDocumentNode"},
    {"Clean LeftRight.ndt", "Central Topic", IDocumentView::VIEW_MAP, "Clean LeftRight.jpg", 200,
     200, "CLRDocumentNode"},
    {"NewMaps/Empty MindMap.ndt", "Central Topic", IDocumentView::VIEW_MAP,
     "NewMaps/Empty MindMap.bmp", 100, 100},
    {"NewMaps/Empty TopDown.ndt", "Central Topic", IDocumentView::VIEW_MAP,
     "NewMaps/Empty TopDown.bmp", 100, 100, "CTDDocumentNode"},
    {"NewMaps/Empty LeftRight.ndt", "Central Topic", IDocumentView::VIEW_MAP,
     "NewMaps/Empty LeftRight.bmp", 100, 100, "CLRDocumentNode"},
    {"NewMaps/Empty Outline.ndt", "Central Topic", IDocumentView::VIEW_OUTLINE,
     "NewMaps/Empty Outline.bmp", 100, 100},
    {"Clean Timeline.ndt", "Central Topic", IDocumentView::VIEW_MAP, "Clean Timeline.jpg", 200, 200,
     "CTimeLineDocumentNode"},
    {"NewMaps/Empty Timeline.ndt", "Central Topic", IDocumentView::VIEW_MAP,
     "NewMaps/Empty Timeline.bmp", 100, 100, "CTimeLineDocumentNode"},
    // What the Templates page of File New offers from the installation.
    {"Templates/Mind Maps/Clean Mindmap.ndt", "Central Topic", IDocumentView::VIEW_MAP,
     "Templates/Mind Maps/Clean Mindmap.jpg", 200, 200},
};
const int kStockTemplateCount = sizeof(kStockTemplates) / sizeof(kStockTemplates[0]);

// The root is put into the document before the topic exists, so a false result can leave a
// document with a root but without its topic. The caller should not store such a document.
bool BuildMindMap(CMindMapDoc& document, const char* topic, IDocumentView::ViewKind nView,
                  const char* pszRootClass)
{
    // The template stores the sizes the topic gets here, and a new map shows them as they are.
    CMindMapView::EnsureMeasuringGraphics();
    auto* pRoot = document.CreateTypedObject<CDocumentNode>(pszRootClass);
    auto* pColors = document.CreateTypedObject<CColorList>("CColorList");
    if (!pRoot || !pColors)
        return false;
    pRoot->InitColors(pColors);
    document.SetDocumentNode(pRoot);
    CBaseNode* pMain = pRoot->CreateNode(pRoot);
    if (!pMain)
        return false;
    pRoot->InsertBack(pMain);
    auto* pContainer = dynamic_cast<CContainerNode*>(pMain);
    auto* pText =
        pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView")) : nullptr;
    // A topic that is no container, or has no text object, counts as a failure, since the name
    // could not be set.
    if (!pText)
        return false;
    pText->SetText(topic);
    document.SetCurrentView(nView);
    return true;
}

// The document is first saved into the manager's storage and only then written to the file, so a
// failed save does not reach the path at all.
bool WriteTemplate(CMindMapDoc& document, const CString& path)
{
    CBinStorageManager manager(&document);
    CStorage* pStorage = manager.CreateStorage(&document);
    if (!pStorage || !document.Save(pStorage, true))
        return false;
    CFileHandler handler;
    return handler.SaveFile(path, &manager) == CFileHandler::SAVED;
}

std::unique_ptr<Gdiplus::Bitmap> RenderPreview(CMindMapDoc& document, int nWidth, int nHeight)
{
    CDisplayableObject* pRoot = document.GetDocumentNode();
    if (!pRoot || nWidth <= 0 || nHeight <= 0)
        return nullptr;
    // The bounds below are read from the objects, so pending size changes must be applied first.
    document.UpdateDirtyObjects();
    Gdiplus::Rect bounds;
    pRoot->GetFilteredBoundingRect(bounds, BOUNDS_WHOLE_MAP | BOUNDS_RELATION_HANDLES);
    // Tested before the margin is added, because Inflate would turn an empty rectangle into one of
    // 20 by 20.
    if (bounds.Width <= 0 || bounds.Height <= 0)
        return nullptr;
    // Adds 10 map units on each side; the margin shrinks with the map. A map of 780 by 300 becomes
    // 800 by 320, which in a 200 by 200 picture gives the smallest of 1, 0.25 and 0.625. At 0.25
    // it covers 200 by 80 pixels.
    bounds.Inflate(10, 10);
    auto pPicture =
        std::make_unique<Gdiplus::Bitmap>(nWidth, nHeight, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(pPicture.get());
    graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    // A small map keeps its size; a larger one shrinks to fit.
    const float fScale =
        std::min({1.0f, static_cast<float>(nWidth) / static_cast<float>(bounds.Width),
                  static_cast<float>(nHeight) / static_cast<float>(bounds.Height)});
    // Each call is prepended to the transform, so they act on the map in reverse order: the centre
    // of the bounds moves to the origin, the map is scaled there, and the origin then moves to the
    // middle of the picture.
    graphics.TranslateTransform(static_cast<float>(nWidth) / 2, static_cast<float>(nHeight) / 2);
    graphics.ScaleTransform(fScale, fScale);
    graphics.TranslateTransform(
        -(static_cast<float>(bounds.X) + static_cast<float>(bounds.Width) / 2),
        -(static_cast<float>(bounds.Y) + static_cast<float>(bounds.Height) / 2));
    CDrawObjectHolder holder;
    holder.SetFlags(DRAW_WHOLE_MAP);
    holder.UpdateList(pRoot, true);
    DrawInfo info;
    info.pGraphics = &graphics;
    info.eSmoothingMode = Gdiplus::SmoothingModeAntiAlias;
    info.nRenderMode = RENDER_PRINT;
    info.nFlags = DRAW_WHOLE_MAP;
    holder.Draw(info);
    return pPicture;
}

// Looks for an installed encoder whose MIME type equals the wanted one exactly, case included; an
// unknown type gives false and no file.
bool SavePicture(Gdiplus::Bitmap& picture, const char* pszMimeType, const CString& path)
{
    UINT nCount = 0;
    UINT nBytes = 0;
    if (Gdiplus::DllExports::GdipGetImageEncodersSize(&nCount, &nBytes) != Gdiplus::Ok
        || nBytes == 0)
        return false;
    // Sized in bytes, not in entries, because GDI+ puts the strings the entries point to in the
    // same block. The buffer must therefore live as long as pCodecs is used.
    std::vector<BYTE> buffer(nBytes);
    auto* pCodecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::DllExports::GdipGetImageEncoders(nCount, nBytes, pCodecs) != Gdiplus::Ok)
        return false;
    const std::string wanted(pszMimeType);
    // Widens character by character, which is right for the plain ASCII of MIME types.
    const std::u16string mime(wanted.begin(), wanted.end());
    const CStringW wide(path.GetString());
    for (UINT i = 0; i < nCount; ++i) {
        // The first match decides: if its save fails, no other encoder is tried.
        if (std::u16string(reinterpret_cast<const char16_t*>(pCodecs[i].MimeType)) == mime)
            return picture.Save(wide.GetString(), &pCodecs[i].Clsid) == Gdiplus::Ok;
    }
    return false;
}

} // namespace stockmaps
