#pragma once

// The maps the program ships as templates, built by the program's own document code so that
// they always read back with the classes that wrote them.

#include "document/IDocumentView.h"

#include <afxstr.h>
#include <gdiplus.h>

#include <memory>

class CMindMapDoc;

namespace stockmaps {

/// Gives an empty document a root of the style class `pszRootClass` with one central topic
/// named `topic`, shown in the view kind `nView`. False when a class is missing.
bool BuildMindMap(CMindMapDoc& document, const char* topic, IDocumentView::ViewKind nView,
                  const char* pszRootClass = "CMMDocumentNode");
/// Writes the document as a template: a bare binary object stream, uncompressed.
bool WriteTemplate(CMindMapDoc& document, const CString& path);

/// The map drawn by the drawing engine into a white picture of that size, fitted and centred
/// with a margin, never enlarged beyond its own size; null without a map.
std::unique_ptr<Gdiplus::Bitmap> RenderPreview(CMindMapDoc& document, int nWidth, int nHeight);
/// Saves the picture in the format the MIME type names ("image/bmp", "image/jpeg").
bool SavePicture(Gdiplus::Bitmap& picture, const char* pszMimeType, const CString& path);

struct StockTemplate
{
    const char* file;  // below the template folder
    const char* topic; // the central topic's text
    IDocumentView::ViewKind nView;
    /// The picture shown for it: the new-map page's entry, or the template's hover preview.
    const char* picture;
    int nPictureWidth;
    int nPictureHeight;
    const char* rootClass = "CMMDocumentNode"; // the map's style
};
/// Every template written into the template folder: the clean style templates and the empty
/// maps of the new-map page whose styles exist.
extern const StockTemplate kStockTemplates[];
extern const int kStockTemplateCount;

} // namespace stockmaps
