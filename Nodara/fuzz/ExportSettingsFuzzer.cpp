// A map's stored web-export settings and its last template (the "Tdf" block), read as a map is
// read: the XML objects, else the binary stream. The template comes back as page definitions,
// and module and map are stored again.
#include "document/MindMapDoc.h"
#include "web/HtmlExport.h"

#include <Pagedefs/PageDefinitionGenerator.h>
#include <Vault/BinStorageManager.h>
#include <Vault/XMLStorageManager.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    // Inputs above 0x40000 bytes (256 KiB) are not tried, which also keeps the casts of nSize to
    // LONG in range.
    if (nSize > 0x40000)
        return 0;
    auto pDocument = std::make_unique<CMindMapDoc>();
    // The unique_ptr owns the map, so the document must not delete itself as well.
    pDocument->m_bAutoDelete = FALSE;
    {
        CXMLStorageManager xml(pDocument.get());
        xml.DeleteStorageIfNotCreated(true);
        // The binary reader gets the same bytes only after the XML reader has refused them; input
        // that neither accepts ends the run here, so everything below works on a map that loaded.
        if (!xml.Load(pData, static_cast<LONG>(nSize), false)) {
            CBinStorageManager binary(pDocument.get());
            binary.DeleteStorageIfNotCreated(true);
            if (!binary.Load(pData, static_cast<LONG>(nSize), false))
                return 0;
        }
    }
    auto* pExport = dynamic_cast<CHtmlExport*>(pDocument->GetExportModule("CHtmlExport", false));
    if (pExport && pExport->HasTemplateStorage()) {
        CPersistentObjectList roots;
        pExport->GetTemplateStorage()->GetObjectsByType("CPageDefinitionGenerator", roots);
        for (CPersistentObject* pObject : roots)
            if (auto* pRoot = dynamic_cast<CPageDefinitionGenerator*>(pObject)) {
                // Each generator found becomes the module's current one before its bars and
                // content area are asked for, so a block holding several is tried one by one.
                pExport->SetPageDefinitionGenerator(pRoot);
                pRoot->GetTopBar();
                pRoot->GetLeftBar();
                pRoot->GetContentArea();
            }
        // Takes the last generator of the loop off the module again, so the save below runs with
        // none set.
        pExport->SetPageDefinitionGenerator(nullptr);
    }
    if (pExport) {
        CXMLStorageManager settings(&pExport->GetExportTable());
        if (pExport->Save(settings.CreateStorage(pExport), true)) {
            void* pSaved = nullptr;
            LONG nLength = 0;
            if (settings.Save(pSaved, nLength))
                std::free(pSaved);
        }
    }
    // The whole map is stored in binary whichever form it was read from, and also when it has no
    // export module.
    CBinStorageManager out(pDocument.get());
    if (pDocument->Save(out.CreateStorage(pDocument.get()), true)) {
        void* pSaved = nullptr;
        LONG nLength = 0;
        if (out.Save(pSaved, nLength))
            std::free(pSaved);
    }
    return 0;
}
