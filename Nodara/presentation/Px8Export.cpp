/*
 * Exports a map as a presentation, one page for each included node, and keeps the export settings
 * with the map. Run wraps RunSteps, which opens a copy of the earlier presentation or starts a new
 * one, builds the page tree, prunes pages without a node, fills the pages and finally renames its
 * work file to the save path. m_pageNames ties the passes together: the tree pass fills it by node
 * id, and pruning and filling read it. Notes tags and m_exportedObjects tell which objects on a
 * reused page may be removed.
 */
#include "presentation/Px8Export.h"

#include "app/NdFileHandle.h"
#include "document/MindMapDoc.h"
#include "presentation/Px8Bar.h"
#include "presentation/Px8Button.h"
#include "presentation/Px8DocExportContainer.h"
#include "presentation/Px8LevelList.h"
#include "presentation/Px8Link.h"
#include "presentation/Px8Page.h"
#include "presentation/Px8PageExportContainer.h"
#include "presentation/Px8PageItemGroup.h"
#include "presentation/Px8Text.h"
#include "res/PresentationRes.h"

#include <Facets/TemplateButton.h>
#include <NdBase/BaseNode.h>
#include <NdBase/Node.h>
#include <Pagedefs/PageDefinitionClasses.h>
#include <Pictor/Pictor.h>
#include <Px8ImpExp/LayoutObject.h>
#include <Px8ImpExp/LayoutObjectList.h>
#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/PageManager.h>
#include <Px8ImpExp/Px8Document.h>
#include <Px8ImpExp/Px8Factory.h>
#include <Tools/FileNames.h>
#include <Vault/Storage.h>
#include <Vault/XMLStorageManager.h>

#include <afxdlgs.h>
#include <afxwin.h>
#include <objbase.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// The id the export and the import give the presentation document object.
constexpr GUID kPx8RunDocumentObjectId = {
    0x2A880404, 0x9E60, 0x462E, {0xA9, 0xD1, 0x22, 0x82, 0xC3, 0x58, 0x2E, 0x35}};

CString Px8RunText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

bool Px8RunSameId(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

bool Px8RunIsFolder(const CString& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path.GetString(), error);
}

bool Px8RunIsFile(const CString& path)
{
    std::error_code error;
    return !path.IsEmpty() && std::filesystem::is_regular_file(path.GetString(), error);
}

/// The two paths name the same file, however they are spelled.
bool Px8RunSameFile(const CString& a, const CString& b)
{
    // weakly_canonical also accepts a path whose last parts do not exist yet, as with a work file
    // still to be written. If either path cannot be resolved, the spellings are compared instead.
    std::error_code error;
    const auto canonicalA = std::filesystem::weakly_canonical(a.GetString(), error);
    if (error)
        return a == b;
    const auto canonicalB = std::filesystem::weakly_canonical(b.GetString(), error);
    return error ? a == b : canonicalA == canonicalB;
}

template <class T> void Px8RunLoadKey(CStorage* pStorage, const char* pszName, T& value)
{
    // Loading goes into a copy, so a key that is absent or unreadable leaves the present value,
    // such as a default, as it was.
    T read = value;
    if (pStorage->Load(pszName, read))
        value = read;
}

} // namespace

// Two factories answer to the same stored class names. The template factory gets the plain page
// definition classes, while the model factory makes the exporting ones, so a stored "CBarDef"
// becomes a CPx8Bar there. A new exporting class has to be registered under the name the template
// uses.
CPx8Export::CPx8Export()
    : m_templateTable(&m_templateFactory)
    , m_modelTable(&m_modelFactory)
{
    RegisterPageDefinitionClasses<CNdFileHandle>(m_templateFactory);
    m_modelFactory.RegisterFactoryClass<CPageDefinitionGenerator>("CPageDefinitionGenerator");
    m_modelFactory.RegisterFactoryClass<CPx8Page>("CPageDef");
    m_modelFactory.RegisterFactoryClass<CPx8Bar>("CBarDef");
    m_modelFactory.RegisterFactoryClass<CPx8PageItemGroup>("CPageItemGroupDef");
    m_modelFactory.RegisterFactoryClass<CPx8Button>("CButtonDef");
    m_modelFactory.RegisterFactoryClass<CPx8Text>("CTextDef");
    m_modelFactory.RegisterFactoryClass<CNdFileHandle>("CFileHandle");
    m_modelFactory.RegisterFactoryClass<CPageItemDef>("CPageItemDef");
    m_modelFactory.RegisterFactoryClass<CContentAreaDef>("CContentAreaDef");
    m_modelFactory.RegisterFactoryClass<CPx8Link>("CLinkDef");
    m_modelFactory.RegisterFactoryClass<CTreeListDef>("CTreeListDef");
    m_modelFactory.RegisterFactoryClass<CPx8LevelList>("CLevelListDef");
    CoCreateGuid(&m_backPageKey);
}

// The run's document goes first, because it may still hold the work file open and the file could
// not be deleted then. The template storage goes before the members it was built on, such as
// m_templateTable.
CPx8Export::~CPx8Export()
{
    CleanUp();
    DeleteWorkFile();
    m_pTemplateStorage.reset();
    ForgetTemplate();
}

// ---- settings

void CPx8Export::SetCopyReferencedFiles(bool bCopy)
{
    SetDirty();
    m_bCopyReferencedFiles = bCopy;
}

void CPx8Export::SetSavePath(const CString& path)
{
    SetDirty();
    m_savePath = path;
}

void CPx8Export::SetExportRoot(CBaseNode* pRoot)
{
    SetDirty();
    m_pExportRoot = pRoot;
    // Pointer and id change together: the id is what gets saved, and GetExportRoot uses it to find
    // the node when the pointer is null.
    m_exportRootId = pRoot ? pRoot->GetObjectId() : GUID{};
}

void CPx8Export::SetPageSize(int width, int height)
{
    SetDirty();
    m_pageSize.cx = width;
    m_pageSize.cy = height;
}

CPx8Export* CPx8Export::FindExportModule(CMindMapBaseDoc* pDocument)
{
    if (!pDocument)
        return nullptr;
    if (CExportModule* pHeld = pDocument->GetExportModule("CPx8Export", false))
        return dynamic_cast<CPx8Export*>(pHeld);
    // Making the module changes nothing a person sees: it is recorded with the first setting
    // stored in it, so an export cancelled before that leaves no undo step and no change.
    auto* pMap = dynamic_cast<CMindMapDoc*>(pDocument);
    // Undo is switched back on only if it was on before, so a caller that had already disabled it
    // finds it still disabled.
    const bool bRecording = pMap && pMap->IsUndoEnabled();
    if (bRecording)
        pMap->DisableUndo();
    CExportModule* pMade = pDocument->GetExportModule("CPx8Export", true);
    if (bRecording)
        pMap->EnableUndo(true);
    return dynamic_cast<CPx8Export*>(pMade);
}

// One setter serves all the bool options: pFlag names the member to change, for example
// m_bIncludeSounds.
void CPx8Export::SetInclude(bool CPx8Export::*pFlag, bool bValue)
{
    SetDirty();
    this->*pFlag = bValue;
}

// Takes ownership of pStorage and deletes the storage held before. Null just removes the template.
void CPx8Export::SetTemplateStorage(CXMLStorageManager* pStorage)
{
    m_pTemplateStorage.reset(pStorage);
}

bool CPx8Export::Save(CStorage* pStorage, bool bDeep)
{
    if (!pStorage)
        return false;
    if (m_pTemplateStorage) {
        void* pData = nullptr;
        LONG nLength = 0;
        if (m_pTemplateStorage->Save(pData, nLength) && pData)
            pStorage->SaveBinary("Tdf", pData, static_cast<int>(nLength));
        // The buffer belongs to this method once the storage has filled it, so it is freed whether
        // or not saving worked; freeing null does nothing.
        std::free(pData);
    }
    pStorage->Save("PageSize", m_pageSize);
    pStorage->Save("ExportOId", m_exportRootId);
    pStorage->Save("CopyReferencedFiles", m_bCopyReferencedFiles);
    pStorage->Save("SavePath", m_savePath);
    pStorage->Save("HyperlinkFontSize", static_cast<LONG>(m_nHyperlinkFontSize));
    pStorage->Save("HyperlinkFontFace", m_hyperlinkFontFace);
    pStorage->Save("IncludeTextNotes", m_bIncludeTextNotes);
    pStorage->Save("IncludeBranchPictures", m_bIncludeBranchPictures);
    pStorage->Save("IncludeFloatingPictures", m_bIncludeFloatingPictures);
    pStorage->Save("IncludeBranchRelations", m_bIncludeBranchRelations);
    pStorage->Save("IncludeFloatingComments", m_bIncludeFloatingComments);
    pStorage->Save("IncludeComments", m_bIncludeComments);
    pStorage->Save("IncludeBranchRelationAsHyperlink", m_bIncludeBranchRelationAsHyperlink);
    pStorage->Save("IncludeTextDocumentsAsHyperlink", m_bIncludeTextDocumentsAsHyperlink);
    pStorage->Save("IncludeSoundsAsHyperlink", m_bIncludeSoundsAsHyperlink);
    pStorage->Save("IncludeTextDocuments", m_bIncludeTextDocuments);
    pStorage->Save("IncludeButtons", m_bIncludeButtons);
    pStorage->Save("IncludeHypertext", m_bIncludeHypertext);
    pStorage->Save("IncludeFlashFiles", m_bIncludeFlashFiles);
    pStorage->Save("IncludePictures", m_bIncludePictures);
    pStorage->Save("IncludeVideos", m_bIncludeVideos);
    pStorage->Save("IncludeSounds", m_bIncludeSounds);
    // As the other modules: the owner goes only into a deep save; the map re-attaches it.
    if (bDeep)
        CChild::Save(pStorage, bDeep);
    return true;
}

bool CPx8Export::Load(CStorage* pStorage)
{
    if (!pStorage)
        return false;
    const int nTemplate = pStorage->LoadBinarySize("Tdf");
    if (nTemplate > 0) {
        std::vector<BYTE> block(static_cast<size_t>(nTemplate));
        if (pStorage->LoadBinary("Tdf", block.data(), nTemplate)) {
            // The block is parsed into a new storage that replaces the present one only if parsing
            // succeeds, so damaged data does not cost the template already held.
            auto pTemplate = std::make_unique<CXMLStorageManager>(&m_templateTable);
            if (pTemplate->Load(block.data(), nTemplate, false))
                m_pTemplateStorage = std::move(pTemplate);
        }
    }
    Px8RunLoadKey(pStorage, "PageSize", m_pageSize);
    Px8RunLoadKey(pStorage, "ExportOId", m_exportRootId);
    // The node is looked up when it is first asked for: the map is still being read.
    m_pExportRoot = nullptr;
    Px8RunLoadKey(pStorage, "CopyReferencedFiles", m_bCopyReferencedFiles);
    Px8RunLoadKey(pStorage, "SavePath", m_savePath);
    // Save writes this value as a LONG, so it is read back as a LONG and converted to int
    // afterwards.
    LONG nSize = m_nHyperlinkFontSize;
    if (pStorage->Load("HyperlinkFontSize", nSize))
        m_nHyperlinkFontSize = static_cast<int>(nSize);
    Px8RunLoadKey(pStorage, "HyperlinkFontFace", m_hyperlinkFontFace);
    Px8RunLoadKey(pStorage, "IncludeTextNotes", m_bIncludeTextNotes);
    Px8RunLoadKey(pStorage, "IncludeBranchPictures", m_bIncludeBranchPictures);
    Px8RunLoadKey(pStorage, "IncludeFloatingPictures", m_bIncludeFloatingPictures);
    Px8RunLoadKey(pStorage, "IncludeBranchRelations", m_bIncludeBranchRelations);
    Px8RunLoadKey(pStorage, "IncludeFloatingComments", m_bIncludeFloatingComments);
    Px8RunLoadKey(pStorage, "IncludeComments", m_bIncludeComments);
    Px8RunLoadKey(pStorage, "IncludeBranchRelationAsHyperlink",
                  m_bIncludeBranchRelationAsHyperlink);
    Px8RunLoadKey(pStorage, "IncludeTextDocumentsAsHyperlink", m_bIncludeTextDocumentsAsHyperlink);
    Px8RunLoadKey(pStorage, "IncludeSoundsAsHyperlink", m_bIncludeSoundsAsHyperlink);
    Px8RunLoadKey(pStorage, "IncludeTextDocuments", m_bIncludeTextDocuments);
    Px8RunLoadKey(pStorage, "IncludeButtons", m_bIncludeButtons);
    Px8RunLoadKey(pStorage, "IncludeHypertext", m_bIncludeHypertext);
    Px8RunLoadKey(pStorage, "IncludeFlashFiles", m_bIncludeFlashFiles);
    Px8RunLoadKey(pStorage, "IncludePictures", m_bIncludePictures);
    Px8RunLoadKey(pStorage, "IncludeVideos", m_bIncludeVideos);
    Px8RunLoadKey(pStorage, "IncludeSounds", m_bIncludeSounds);
    return CExportModule::Load(pStorage);
}

// Finds the node by its saved id on first use after a load and keeps the pointer. The result is
// null while there is no object table, no id is set or the id names no node.
CBaseNode* CPx8Export::GetExportRoot()
{
    CPOM* pTable = GetPOM();
    if (!m_pExportRoot && pTable && !Px8RunSameId(m_exportRootId, GUID{}))
        m_pExportRoot = dynamic_cast<CBaseNode*>(pTable->GetObjectA(m_exportRootId));
    return m_pExportRoot;
}

// Finds the presentation to update and leaves its path in m_sourcePath. The result is 0 only when
// the owner is not a map document. Cancelling the dialog still gives 1 and leaves the recorded
// path, which names no file, so RunSteps fails to copy it and starts a new presentation.
int CPx8Export::ChooseSourceDocument(CWnd* pParent)
{
    m_sourcePath.Empty();
    auto* pDocument = dynamic_cast<CMindMapDoc*>(GetOwner());
    if (!pDocument)
        return 0;
    CContainerProvider* pProvider = pDocument;
    if (!pProvider->HasContainer("CPx8DocExportContainer"))
        return 1;
    auto* pRecord =
        dynamic_cast<CPx8DocExportContainer*>(pProvider->GetContainer("CPx8DocExportContainer"));
    if (!pRecord)
        return 1;
    m_sourcePath = pRecord->m_docPath;
    if (!Px8RunIsFile(m_sourcePath)) {
        // The dialog structure keeps only a pointer to the title, so the string has to live until
        // DoModal returns.
        const CString title = Px8RunText(IDS_PX8_OPEN_ORIGINAL);
        CFileDialog dialog(TRUE, nullptr, m_sourcePath, OFN_FILEMUSTEXIST,
                           Px8RunText(IDS_PX8_FILTER), pParent);
        dialog.m_ofn.lpstrTitle = title;
        if (dialog.DoModal() == IDOK)
            m_sourcePath = dialog.GetPathName();
    }
    return 1;
}

// ---- the run

CString CPx8Export::MakeExportFolder(const CString& savePath)
{
    // "C:\out\talk" gives "C:\out\Px8\" and a bare "talk" gives "Px8/", with the separator taken
    // from the path itself. Creating the folder fails if it already exists, so the test is whether
    // it is there, not the call's result. If it is not, the save path's own folder is used.
    const int nSlash = std::max(savePath.ReverseFind('\\'), savePath.ReverseFind('/'));
    CString folder = savePath.Left(nSlash + 1);
    const char separator = nSlash >= 0 ? savePath[nSlash] : '/';
    ::CreateDirectoryA(folder + "Px8", nullptr);
    if (Px8RunIsFolder(folder + "Px8"))
        folder += CString("Px8") + separator;
    return folder;
}

void CPx8Export::DeleteWorkFile()
{
    if (!m_workPath.IsEmpty())
        ::DeleteFileA(m_workPath);
    // With the path cleared, a second call, such as the one from the destructor, deletes nothing.
    m_workPath.Empty();
}

// Returns 0 on success, -2 when the source is not the presentation recorded on the map, and -1 for
// other failures. Exceptions become -1 and do not reach the caller.
int CPx8Export::Run()
{
    int result = -1;
    try {
        result = RunSteps();
    } catch (...) {
        result = -1;
    }
    if (result != 0) {
        try {
            CleanUp();
        } catch (...) {
        }
        // Only the file this run wrote goes; the save path and the source stay as they were.
        DeleteWorkFile();
    }
    return result;
}

int CPx8Export::RunSteps()
{
    if (m_savePath.IsEmpty())
        return -1;
    m_exportFolder = MakeExportFolder(m_savePath);
    PrepareButtonImages();

    if (!CPictor::GetPictor())
        CPictor::Initialize();
    m_pFactory = std::make_unique<CPx8Factory>();
    InitializeFactory(*m_pFactory);
    m_pDocumentTable = new CPOM(m_pFactory.get());
    m_pDocument = new CPx8Document;
    m_pDocument->Initialize(m_pDocumentTable, "Px8Document", kPx8RunDocumentObjectId);

    // The run writes a file of its own beside the save path and puts it in place once saved.
    m_workPath = m_savePath + ".part";
    // The work file must not be the source itself, as it is deleted just below. Saving to "talk"
    // from a source named "talk.part" therefore works in "talk.part2".
    if (Px8RunSameFile(m_workPath, m_sourcePath))
        m_workPath = m_savePath + ".part2";
    ::DeleteFileA(m_workPath);
    bool bNew = true;
    // The source is only copied, and changes go to the copy. If there is no source, or copying or
    // opening fails, bNew stays true and an empty document is made instead.
    if (!m_sourcePath.IsEmpty() && ::CopyFileA(m_sourcePath, m_workPath, FALSE)
        && m_pDocument->Open(m_workPath, 0) == 1) {
        bNew = false;
        m_pDocument->SetIdxPathForDoc(m_savePath);
        auto* pProvider = dynamic_cast<CContainerProvider*>(GetOwner());
        auto* pRecord = pProvider && pProvider->HasContainer("CPx8DocExportContainer")
                            ? dynamic_cast<CPx8DocExportContainer*>(
                                pProvider->GetContainer("CPx8DocExportContainer"))
                            : nullptr;
        // A different id means that the file at this path is another presentation, whose pages do
        // not match the ids kept on the nodes.
        if (pRecord && !Px8RunSameId(pRecord->m_docId, m_pDocument->GetDocumentId()))
            return -2;
    }
    if (bNew) {
        ::DeleteFileA(m_workPath);
        if (m_pDocument->NewDocument(m_workPath, nullptr) != 1)
            return -1;
        m_pDocument->SetIdxPathForDoc(m_savePath);
    }
    // A new document starts with a window of its own, so the size is set once it exists.
    m_pDocument->SetWindowHeight(static_cast<SHORT>(m_pageSize.cy));
    m_pDocument->SetWindowWidth(static_cast<SHORT>(m_pageSize.cx));
    m_pDocument->SetWindowType(2);
    m_pDocument->SetHTMLDescription(m_siteDescription);
    m_pDocument->SetHTMLKeywords(m_siteKeywords);

    // This call also fills m_pExportRoot from its saved id, and the steps below use that member
    // directly.
    if (!dynamic_cast<CNode*>(GetExportRoot()))
        return -1;
    CPageManager& pages = m_pDocument->GetPageManager();

    SetProgressDescription(Px8RunText(IDS_PX8_CREATING_PAGES));
    SetCurrentProgressTic(0);
    const int nNodes = CountIncludedNodes(m_pExportRoot);
    SetMaxProgressTic(nNodes);
    m_pageNames.clear();
    CString previous;
    if (CPage* pRoot = GetOrCreatePage(m_pExportRoot, CString(), CString())) {
        previous = pRoot->GetName();
        m_pageNames[m_pExportRoot->GetObjectId()] = previous;
        pages.ReleasePage(pRoot);
    }
    Tic(1);
    // The root's children get an empty parent name, so their pages stand beside the root's page,
    // after it, and not beneath it. Only deeper nodes get pages below their parent's page.
    for (CBaseNode* pChild : m_pExportRoot->GetSubNodes()) {
        if (pChild && CreatePageTree(pChild, CString(), previous))
            previous = m_pageNames[pChild->GetObjectId()];
        Tic(1);
    }

    // Pruning needs the complete m_pageNames, so it has to wait until the last page of the tree
    // exists.
    PruneStalePages(pages.GetFirstPage(GUID{}));

    SetProgressDescription(Px8RunText(IDS_PX8_LOADING_TEMPLATE));
    SetProgressDescription(Px8RunText(IDS_PX8_EXPORTING_PAGES));
    SetCurrentProgressTic(0);
    SetMaxProgressTic(nNodes);
    ExportNodePage(m_pExportRoot);

    SetProgressDescription(Px8RunText(IDS_PX8_SAVING));
    if (m_pDocument->Save() != 1)
        return -1;
    // The document lets go of its file before the file takes the save path's place.
    m_pDocument->Delete();
    // Both pointers are cleared so that the later CleanUp does not delete the document or its
    // table again.
    m_pDocument = nullptr;
    m_pDocumentTable = nullptr;
    std::error_code error;
    // The rename replaces an existing file at the save path. If it fails, m_workPath is still set
    // and Run deletes the work file.
    std::filesystem::rename(m_workPath.GetString(), m_savePath.GetString(), error);
    if (error)
        return -1;
    m_workPath.Empty();

    CopyFilesToExportFolder();

    SetProgressDescription(Px8RunText(IDS_PX8_FINISHED));
    CleanUp();
    return 0;
}

// May run more than once, since pointers are cleared after use; Run, RunSteps and the destructor
// all call it. The table is deleted directly only when there is no document to take it along, and
// the factory goes after both because the table was built on it. Exceptions stop here, as the
// destructor must not throw.
void CPx8Export::CleanUp()
{
    try {
        m_nFitDepth = 0;
        m_pageNames.clear();
        m_referencedFiles.clear();
        m_exportedObjects.clear();
        if (m_pDocument)
            m_pDocument->Delete();
        else
            delete m_pDocumentTable;
        m_pDocument = nullptr;
        m_pDocumentTable = nullptr;
        m_pFactory.reset();
        ForgetTemplate();
    } catch (...) {
    }
}

// Counts the included nodes below pNode but not pNode itself. An excluded node hides its whole
// branch: a root with two included children, one of which has one included child, gives 3.
int CPx8Export::CountIncludedNodes(CBaseNode* pNode)
{
    int count = 0;
    for (CBaseNode* pChild : pNode->GetSubNodes())
        if (pChild && pChild->IncludeInExport())
            count += 1 + CountIncludedNodes(pChild);
    return count;
}

// Returns the node's page loaded, and the caller must release it. A page recorded on the node is
// reused if the document still contains it: it is moved to its present place in the tree and loses
// the objects an earlier template left on it. Otherwise a new page is created.
CPage* CPx8Export::GetOrCreatePage(CBaseNode* pNode, const CString& parentName,
                                   const CString& afterName)
{
    if (!pNode)
        return nullptr;
    auto* pMapNode = dynamic_cast<CNode*>(pNode);
    const CString nodeName = pMapNode ? pMapNode->GetName() : CString();
    const CString pageName = ReplaceInvalidCharacters(nodeName);
    CPageManager& pages = m_pDocument->GetPageManager();
    CPage* pPage = nullptr;
    if (pNode->HasContainer("CPx8PageExportContainer")) {
        if (auto* pRecord = dynamic_cast<CPx8PageExportContainer*>(
                pNode->GetContainer("CPx8PageExportContainer"))) {
            // An empty name becomes the empty id, which stands for the top level in the same way
            // as in GetFirstPage(GUID{}).
            const GUID parentId = parentName.IsEmpty() ? GUID{} : pages.GetPageIdByName(parentName);
            const GUID afterId = afterName.IsEmpty() ? GUID{} : pages.GetPageIdByName(afterName);
            if (pages.ContainsPage(pRecord->m_page)) {
                pages.SetParent(pRecord->m_page, parentId, afterId);
                pPage = pages.LoadPage(pRecord->m_page);
            }
            if (pPage) {
                pPage->SetDirty();
                RemoveTemplateObjects(pPage->GetObjectList());
            }
        }
    }
    if (!pPage) {
        const char* pszParent = parentName.IsEmpty() ? nullptr : parentName.GetString();
        const char* pszAfter = afterName.IsEmpty() ? nullptr : afterName.GetString();
        pPage = pages.CreateNewPage(pageName, pszParent, pszAfter);
        // If no page can be created under the node's name, a second try uses the general page name
        // from the resources.
        if (!pPage)
            pPage = pages.CreateNewPage(Px8RunText(IDS_PX8_PAGE), pszParent, pszAfter);
        if (!pPage)
            return nullptr;
    }
    // The description keeps the node's name as written, while the page name had its invalid
    // characters replaced.
    pPage->SetDescription(nodeName);
    return pPage;
}

// Creates the pages of a branch from the top down, so that a parent's page exists before its
// children name it. False means that the node is excluded or its page could not be made. The
// caller then keeps its previous name: with A, an excluded B and C, the page of C goes after that
// of A.
bool CPx8Export::CreatePageTree(CBaseNode* pNode, const CString& parentName,
                                const CString& afterName)
{
    if (!dynamic_cast<CNode*>(pNode))
        return true;
    if (!pNode->IncludeInExport())
        return false;
    CPage* pPage = GetOrCreatePage(pNode, parentName, afterName);
    if (!pPage)
        return false;
    // The name is copied while the page is still held, because pPage must not be used after its
    // release.
    const CString name = pPage->GetName();
    m_pageNames[pNode->GetObjectId()] = name;
    m_pDocument->GetPageManager().ReleasePage(pPage);
    CString previous;
    for (CBaseNode* pChild : pNode->GetSubNodes()) {
        if (pChild && pChild->IncludeInExport() && CreatePageTree(pChild, name, previous))
            previous = m_pageNames[pChild->GetObjectId()];
        Tic(1);
    }
    // This entry has a key of its own, generated in the constructor, so it does not take the place
    // of a node's page name.
    m_pageNames[m_backPageKey] = "@PrePage";
    return true;
}

// Walks the siblings in a loop and their children by recursion, and deletes pages whose name is
// not in m_pageNames. This also removes pages that were added to the source presentation by hand.
// Pages still in use were moved to their new parents before, so deleting an old parent does not
// take them along.
void CPx8Export::PruneStalePages(GUID pageId)
{
    CPageManager& pages = m_pDocument->GetPageManager();
    while (!Px8RunSameId(pageId, GUID{}) && pages.ContainsPage(pageId)) {
        const CString name = pages.GetPageName(pageId);
        const GUID firstChild = pages.GetFirstPage(pageId);
        // The next sibling is read before the page can be deleted, since a deleted page could no
        // longer lead to it.
        const GUID next = pages.GetNextPage(pageId);
        if (pages.ContainsPage(firstChild) && !Px8RunSameId(firstChild, GUID{}))
            PruneStalePages(firstChild);
        bool bClaimed = false;
        for (const auto& entry : m_pageNames)
            bClaimed = bClaimed || entry.second == name;
        if (!bClaimed)
            pages.DeletePage(pageId);
        pageId = next;
    }
}

// Fills the page of a node and then those of its children. The object set, last object name and
// origin start afresh for each page, so nothing carries over from the page before. A node without
// a page is skipped, but its children are still visited.
void CPx8Export::ExportNodePage(CBaseNode* pNode)
{
    if (!pNode || !pNode->IncludeInExport())
        return;
    m_exportedObjects.clear();
    CPageManager& pages = m_pDocument->GetPageManager();
    const auto entry = m_pageNames.find(pNode->GetObjectId());
    CPage* pPage =
        entry == m_pageNames.end() ? nullptr : pages.LoadPage(pages.GetPageIdByName(entry->second));
    if (pPage) {
        m_lastObjectName.Empty();
        m_origin = {0, 0};
        CString mark = "template";
        if (pNode->HasContainer("CPx8PageExportContainer")) {
            auto* pRecord = dynamic_cast<CPx8PageExportContainer*>(
                pNode->GetContainer("CPx8PageExportContainer"));
            if (pRecord && pRecord->m_useTemplate != CPx8PageExportContainer::kTemplate)
                mark = "notemplate";
        }
        // The mark is put in front of the notes and replaces the earlier one: the text "Hello" is
        // stored as "#template#Hello". Only a page marked "template" is laid out from the
        // template.
        pPage->SetNotes("#" + mark + "#" + CString(pPage->GetNotesWithoutTags().c_str()));
        if (m_pTemplateGenerator && mark == "template")
            LayoutTemplatePage(pPage, pNode);
        if (auto* pMapNode = dynamic_cast<CNode*>(pNode)) {
            ExportBranchPicture(pPage, pMapNode);
            ExportNodeObjects(pPage, pMapNode);
            ExportFloatingObjects(pPage, pMapNode);
            ExportComments(pPage, pMapNode);
        }
        // This has to follow the export steps, because whatever is not in m_exportedObjects by now
        // counts as left over from an earlier run.
        RemoveStaleObjects(pPage);
        pages.ReleasePage(pPage);
    }
    Tic(1);
    for (CBaseNode* pChild : pNode->GetSubNodes())
        ExportNodePage(pChild);
}

// Deletes an object only if this run did not export it, it is not tagged "template" and its type
// is one of those listed. Objects of other types stay, so additions of those kinds survive an
// update. Unlike RemoveTemplateObjects, it does not look into sub-objects.
void CPx8Export::RemoveStaleObjects(CPage* pPage)
{
    CLayoutObjectList* pList = pPage->GetObjectList();
    if (!pList)
        return;
    static const char* const kExportedTypes[] = {"Picture", "Button", "Text", "Flash",
                                                 "MediaPlayer"};
    CPersistentListElement* pElement = pList->GetHead();
    while (pElement) {
        // The successor is fetched first, because deleting the object also ends its link to the
        // rest of the list.
        CPersistentListElement* pNext = pElement->GetNextElement();
        auto* pObject = dynamic_cast<CLayoutObject*>(pElement);
        if (pObject && !m_exportedObjects.count(pObject->GetObjectId())
            && GetObjectTag(pObject->GetNotes().c_str()) != "template") {
            bool bExported = false;
            for (const char* pszType : kExportedTypes)
                bExported = bExported || pObject->GetType() == pszType;
            if (bExported)
                pList->DeleteElement(pObject);
        }
        pElement = pNext;
    }
}

void CPx8Export::RemoveTemplateObjects(CLayoutObjectList* pList)
{
    if (!pList)
        return;
    CPersistentListElement* pElement = pList->GetHead();
    while (pElement) {
        CPersistentListElement* pNext = pElement->GetNextElement();
        if (auto* pObject = dynamic_cast<CLayoutObject*>(pElement)) {
            // Sub-objects are handled before their parent, so template parts inside an object that
            // stays are removed too, and no list is entered after its owner is gone.
            RemoveTemplateObjects(pObject->GetSubObjectList());
            const CString notes = pObject->GetNotes().c_str();
            if (notes.GetLength() >= 10 && notes.Left(10) == "#template#")
                pList->DeleteElement(pObject);
        }
        pElement = pNext;
    }
}

// Returns the lower-case text between a leading '#' and the next one, so "#Template#logo" gives
// "template". Notes without a leading '#', or without a second one as in "#abc", give an empty
// string, and so does "##".
CString CPx8Export::GetObjectTag(const CString& notes)
{
    if (notes.IsEmpty() || notes[0] != '#')
        return CString();
    const int nEnd = notes.Find('#', 1);
    if (nEnd < 1)
        return CString();
    CString tag = notes.Mid(1, nEnd - 1);
    tag.MakeLower();
    return tag;
}
