/*
 * Builds a small laid-out mind map, hooks two states to a state manager working on it, and lets a
 * fuzz target select in it, save it and undo the last step. The constructor has to finish the map
 * before the manager is given the document. Input that must come from disk goes into a folder
 * named after the process id, made by the constructor and removed by the destructor.
 */
#include "FuzzMap.h"

#include "states/StateClipboard.h"
#include "states/StateManager.h"
#include "states/StateObjectResHandler.h"
#include "stock/StockMaps.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DocumentNode.h>
#include <Vault/BinStorageManager.h>
#include <Vault/DataBlock.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

// The font library keeps its configuration for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer calls this function by its name; leaks with that library in their stack are
    // not reported.
    return "leak:libfontconfig.so";
}

CFuzzMap::CFuzzMap()
    : m_pDocument(std::make_unique<CMindMapDoc>())
    , m_pManager(std::make_unique<CStateManager>())
{
    m_pDocument->m_bAutoDelete = FALSE;
    stockmaps::BuildMindMap(*m_pDocument, "Centre", IDocumentView::VIEW_MAP);
    auto* pRoot = dynamic_cast<CDocumentNode*>(m_pDocument->GetDocumentNode());
    if (CBaseNode* pMain = Main())
        if (CBaseNode* pBranch = pRoot->CreateNode(pMain))
            pMain->InsertBack(pBranch);
    m_pDocument->UpdateDirtyObjects();
    m_pDocument->EnableUndo(true);
    m_pManager->SetDocument(m_pDocument.get());
    m_pClipboard = new CStateClipboard;
    m_pManager->AddHook(m_pClipboard);
    m_pAttach = new CStateObjectResHandler;
    m_pManager->AddHook(m_pAttach);
    m_folder =
        (std::filesystem::temp_directory_path() / ("nodara-fuzz-" + std::to_string(::getpid())))
            .string();
    std::filesystem::create_directories(m_folder);
}

CFuzzMap::~CFuzzMap()
{
    // The manager holds a plain pointer to the document, so it goes before the contents are
    // deleted; left to the member destructors, it would go only after them.
    m_pManager.reset();
    m_pDocument->DeleteContents();
    // With an error code the removal reports failure without throwing, which a destructor must not
    // do.
    std::error_code error;
    std::filesystem::remove_all(m_folder, error);
}

CBaseNode* CFuzzMap::Root() const
{
    return dynamic_cast<CBaseNode*>(m_pDocument->GetDocumentNode());
}

CBaseNode* CFuzzMap::Main() const
{
    CBaseNode* pRoot = Root();
    return pRoot && !pRoot->GetSubNodes().empty() ? pRoot->GetSubNodes().front() : nullptr;
}

void CFuzzMap::SelectOnly(CDisplayableObject* pObject)
{
    m_pDocument->CSelectSet::Clear(false);
    if (pObject)
        m_pDocument->ToggleSelect(pObject, false);
}

void CFuzzMap::UseTheMap()
{
    m_pDocument->UpdateDirtyObjects();
    // Pending changes become one undo step. The save that follows therefore stores the changed
    // map, and only then does Undo(1) step back and the layout run again.
    if (m_pDocument->HasPendingChanges())
        m_pDocument->SaveState("Paste");
    CBinStorageManager out(m_pDocument.get());
    CDataBlock block;
    if (CStorage* pStorage = out.CreateStorage(m_pDocument.get()))
        if (m_pDocument->Save(pStorage, true))
            (void)out.Save(block);
    m_pDocument->Undo(1);
    m_pDocument->UpdateDirtyObjects();
}

std::string CFuzzMap::WriteFile(const uint8_t* pData, size_t nSize, const char* pszExtension)
{
    const std::string path = m_folder + "/input" + pszExtension;
    // Each call with the same extension overwrites the previous file: ".rtf" always gives
    // "input.rtf". The path is returned even when the file could not be opened.
    if (FILE* pFile = std::fopen(path.c_str(), "wb")) {
        if (nSize)
            std::fwrite(pData, 1, nSize, pFile);
        std::fclose(pFile);
    }
    return path;
}
