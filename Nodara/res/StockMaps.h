#pragma once

// The maps the program ships as templates, built by the program's own document code so that
// they always read back with the classes that wrote them.

#include <afxstr.h>

class CMindMapDoc;

namespace stockmaps {

/// Gives an empty document a mind-map root with one central topic named `topic`, shown in
/// the view kind `nView` (0 map, 1 outline, 2 Gantt). False when a class is missing.
bool BuildMindMap(CMindMapDoc& document, const char* topic, int nView);
/// Writes the document as a template: a bare binary object stream, uncompressed.
bool WriteTemplate(CMindMapDoc& document, const CString& path);

struct StockTemplate
{
    const char* file;  // below the template folder
    const char* topic; // the central topic's text
    int nView;
};
/// Every template written into the template folder: the clean style templates and the empty
/// maps of the new-map page whose styles exist.
extern const StockTemplate kStockTemplates[];
extern const int kStockTemplateCount;

} // namespace stockmaps
