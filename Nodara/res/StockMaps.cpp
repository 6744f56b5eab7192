/*
 * Builds the maps shipped as templates and writes them to disk. BuildMindMap fills an empty
 * document and WriteTemplate then saves it, while the table supplies the file, topic and view for
 * each one.
 */
#include "res/StockMaps.h"

#include "document/MindMapDoc.h"
#include "layouts/MMDocumentNode.h"
#include "states/MindMapView.h"

#include <NdBase/ColorList.h>
#include <NdBase/ContainerNode.h>
#include <NdBase/TextView.h>
#include <Vault/BinStorageManager.h>
#include <Vault/FileHandler.h>

#include <memory>

namespace stockmaps {

// The top-down, left/right, time-line and Gantt maps join once their styles exist.
const StockTemplate kStockTemplates[] = {
    {"Clean Mindmap.ndt", "Central Topic", 0},
    {"NewMaps/Empty MindMap.ndt", "Central Topic", 0},
    {"NewMaps/Empty Outline.ndt", "Central Topic", 1},
};
// Computed here because the header declares the array without a size; three entries give 3.
const int kStockTemplateCount = sizeof(kStockTemplates) / sizeof(kStockTemplates[0]);

bool BuildMindMap(CMindMapDoc& document, const char* topic, int nView)
{
    // The template stores the sizes the topic gets here, and a new map shows them as they are.
    CMindMapView::EnsureMeasuringGraphics();
    auto* pRoot = document.CreateTypedObject<CMMDocumentNode>("CMMDocumentNode");
    auto* pColors = document.CreateTypedObject<CColorList>("CColorList");
    if (!pRoot || !pColors)
        return false;
    // The root gets its colours before it becomes the document's node and before the topic is
    // created under it.
    pRoot->InitColors(pColors);
    document.SetDocumentNode(pRoot);
    CBaseNode* pMain = pRoot->CreateNode(pRoot);
    if (!pMain)
        return false;
    pRoot->InsertBack(pMain);
    auto* pContainer = dynamic_cast<CContainerNode*>(pMain);
    auto* pText =
        pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView")) : nullptr;
    // The root is already in the document by now, so a false result from here on leaves a partly
    // built map behind.
    if (!pText)
        return false;
    pText->SetText(topic);
    document.SetCurrentView(nView);
    return true;
}

bool WriteTemplate(CMindMapDoc& document, const CString& path)
{
    // The document is saved into the manager's storage first, and only then does the file handler
    // write that manager to the path. A result other than SAVED counts as failure.
    CBinStorageManager manager(&document);
    CStorage* pStorage = manager.CreateStorage(&document);
    if (!pStorage || !document.Save(pStorage, true))
        return false;
    CFileHandler handler;
    return handler.SaveFile(path, &manager) == CFileHandler::SAVED;
}

} // namespace stockmaps
