/*
 * Holds an open map and carries it from file to windows and back. Opening takes the lock, reads
 * the objects through Serialize, adds missing style roots, relocates file handles and turns undo
 * on last. Saving updates the handles, writes the objects to a binary block and puts that into a
 * container under the map's password. One root node is in use, while spare roots of other styles
 * wait in m_lstDocumentNodes. Switching the view kind replaces the frame window, and a change of
 * selection refills the property sheet.
 */
#include "document/MindMapBaseDoc.h"

#include "app/PropertyPageDlg.h"
#include "document/IDocumentApp.h"
#include "document/IDocumentView.h"
#include "document/MindMapCreator.h"
#include "res/DocumentRes.h"
#include "res/TasksRes.h"
#include "res/resource.h"
#include "tasks/TimeTypeTaskManagement.h"

#include <NdBase/BaseNode.h>
#include <NdBase/ColorList.h>
#include <NdBase/ContainerNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/ExportModule.h>
#include <NdBase/FileHandle.h>
#include <NdBase/FolderHandle.h>
#include <NdBase/TaskRelation.h>
#include <NdBase/TextView.h>
#include <Tools/FileNames.h>
#include <Vault/BinStorageManager.h>
#include <Vault/DataBlock.h>
#include <Vault/FileHandler.h>
#include <Vault/Repository.h>
#include <Vault/XMLStorageManager.h>

#include <BCGCBProInc.h>
#include <shlobj.h>

#include <platform/Failure.h>
#include <platform/TypeName.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <typeinfo>
#include <unordered_set>
#include <vector>

namespace {

const GUID kDocumentId = {
    0x9C78521A, 0x8794, 0x4019, {0xBC, 0x15, 0x60, 0x2A, 0x94, 0xFF, 0x26, 0xA8}};
// Names the section that holds the objects inside the container. Storing and loading share it, so
// a changed name would make existing files report that they hold no valid data.
const char* const kSection = "NodaraData";
/// The map styles, in the order their spare root nodes are completed, with their templates.
const char* const kStyles[][2] = {{"CMMDocumentNode", "Clean Mindmap"},
                                  {"CTDDocumentNode", "Clean Topdown"},
                                  {"CLRDocumentNode", "Clean LeftRight"},
                                  {"CTimeLineDocumentNode", "Clean Timeline"}};

// Keeps the trailing separator: maps\plan.ndt gives maps\, and a bare file name gives an empty
// string. Both kinds of separator are accepted, and the later one counts.
CString FolderOf(const CString& path)
{
    const int nSeparator = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    return nSeparator < 0 ? CString() : path.Left(nSeparator + 1);
}

/// The folder without its trailing separator, for the file handles.
CString DirectoryOf(const CString& path)
{
    CString folder = FolderOf(path);
    if (!folder.IsEmpty())
        folder.Truncate(folder.GetLength() - 1);
    return folder;
}

// Strips each star at the end but none inside: a*b** becomes a*b. A title whose own last character
// is a star loses it as well.
CString StripStar(CString title)
{
    while (!title.IsEmpty() && title[title.GetLength() - 1] == '*')
        title.Truncate(title.GetLength() - 1);
    return title;
}

} // namespace

BEGIN_MESSAGE_MAP(CMindMapBaseDoc, CDocument)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
ON_COMMAND(ID_DOC_EXTRACT_FILES, OnExtractIntegratedFiles)
ON_COMMAND(ID_VIEW_AS_OUTLINE, OnShowAsOutline)
ON_COMMAND(ID_DOC_SHOW_AS_MAP, OnShowAsMap)
ON_COMMAND(ID_VIEW_AS_GANTT, OnShowAsGantt)
END_MESSAGE_MAP()

CMindMapBaseDoc::CMindMapBaseDoc()
{
    SetSelectionOwner(this);
    // Without an engine of its own: every object the map makes comes through
    // CNdBaseDocument::CreateObject, which gives it this document as its engine, so binding it
    // in the creator as well cast and set each object twice.
    m_pCreator = new CMindMapCreator();
    SetCreator(m_pCreator);
    Initialize(this, "CMindMapDoc", ID_NULL_OBJECT);
    // Undo stays off while a map is built or read; OnOpenDocument turns it on at its end, so that
    // loading is no step to undo.
    EnableUndo(false);
    SetQueueSize(20);
    // The handler captures nothing, so it does not depend on this document still being there.
    SetFailureHandler([](const CString& text, const CString& caption) {
        GetDocumentApp().ShowMessage(text, caption, MB_OK);
    });
}

CMindMapBaseDoc::~CMindMapBaseDoc()
{
    HoldBackNotices(true);
    CSelectSet::Clear(false);
    EnableUndo(false);
    if (GetPOM() == this)
        SetPOM(nullptr, ID_NULL_OBJECT);
    // The lists are emptied before CPOM::Clear removes the objects, so they do not keep pointers
    // to objects that have gone.
    m_lstDocumentNodes.clear();
    m_lstExportModules.clear();
    // The objects go while the creator that made them still exists.
    CPOM::Clear();
    SetCreator(nullptr);
    delete m_pCreator;
}

GUID CMindMapBaseDoc::CreateObjectId()
{
    return kDocumentId;
}

CString CMindMapBaseDoc::GetAppString(unsigned int nID)
{
    return LoadDocumentString(nID);
}

int CMindMapBaseDoc::AppMessageBox(LPCTSTR pszText, UINT nType, UINT)
{
    return GetDocumentApp().ShowMessage(pszText, nType);
}

HWND CMindMapBaseDoc::GetMainWindowHandle()
{
    CWnd* pMain = GetDocumentApp().GetMainWnd();
    return pMain ? pMain->GetSafeHwnd() : nullptr;
}

// ---- reading and writing

void CMindMapBaseDoc::Serialize(CArchive& ar)
{
    OnSerialize(ar);
    if (ar.IsStoring()) {
        // Objects go into a storage tree, the tree into a block, the block into a named section
        // and the section into a container. The container is written in one go at the end, so a
        // failure on the way throws before any of it reaches the archive.
        auto pManager = std::make_unique<CBinStorageManager>(this);
        CStorage* pStorage = pManager->CreateStorage(this);
        CDataBlock block;
        if (!pStorage || !Save(pStorage, true) || !pManager->Save(block))
            AfxThrowArchiveException(CArchiveException::none);
        CRepository repository;
        repository.SetPassword(m_strPassword);
        repository.SetCompression(1);
        repository.SaveSection(block, kSection);
        CDataBlock container;
        if (!repository.SaveToDataBlock(container))
            AfxThrowArchiveException(CArchiveException::none);
        ar.Write(container.GetData(), static_cast<UINT>(container.GetSize()));
        return;
    }

    // Loading reports failure in two ways: a text in m_strLoadFailure, which OnOpenDocument shows,
    // or an archive exception, which goes to the framework's open.
    m_strLoadFailure.Empty();
    CFile* pFile = ar.GetFile();
    const ULONGLONG nLength = pFile ? pFile->GetLength() : 0;
    // The readers below take a LONG length, so a file longer than that type can count is refused
    // before the cast could turn negative.
    if (nLength > 0x7FFFFFFF)
        AfxThrowArchiveException(CArchiveException::badSchema);
    std::vector<BYTE> bytes(static_cast<size_t>(nLength));
    const UINT nRead = bytes.empty() ? 0 : ar.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    // The archive may give fewer bytes than the file length; the rest is cut off so that it is not
    // parsed as zeros.
    bytes.resize(nRead);

    // The payload's digests are taken while its objects are parsed (the stored bytes', from
    // `bytes`, which outlives Confirm()); a payload that turns out damaged is refused as it
    // would have been before the parse.
    CRepository repository;
    repository.SetPassword(m_strPassword);
    CRepository::Status status =
        repository.LoadUnconfirmed(bytes.data(), static_cast<LONG>(bytes.size()));
    if (status == CRepository::WRONG_PASSWORD) {
        CString password;
        const CString name = pFile ? pFile->GetFileName() : CString();
        // Cancelling the question leaves neither a failure text nor a root node, so OnOpenDocument
        // returns FALSE without showing a text of its own.
        if (!GetDocumentApp().AskPassword(name, password))
            return;
        m_strPassword = password;
        repository.SetPassword(m_strPassword);
        status = repository.LoadUnconfirmed(bytes.data(), static_cast<LONG>(bytes.size()));
        if (status == CRepository::WRONG_PASSWORD) {
            m_strLoadFailure = GetAppString(IDS_DOC_PASSWORD_WRONG);
            return;
        }
    }
    if (status == CRepository::LOADED) {
        // Parsed where it lies in the repository's content, which outlives the parse.
        const BYTE* pSection = nullptr;
        LONG nSection = 0;
        const bool bSection = repository.FindSection(kSection, pSection, nSection);
        if (bSection) {
            try {
                ParseObjects(pSection, nSection);
            } catch (CException* e) {
                // Confirm decides what the exception means. In a sound container it is a real
                // error and goes on; in a damaged one it is put down to the damage and dropped.
                // Then e->Delete() is needed, because MFC exceptions are thrown as pointers.
                if (repository.Confirm() == CRepository::LOADED)
                    throw;
                e->Delete();
            }
        }
        if (repository.Confirm() == CRepository::LOADED) {
            if (!bSection)
                m_strLoadFailure = GetAppString(IDS_DOC_NO_VALID_DATA);
            return;
        }
        // Nothing of a damaged payload stays: what the parse made goes as on a failed open,
        // and the map it read goes with its root, so the open ends as it always did.
        DeleteContents();
        if (CDisplayableObject* pNode = GetDocumentNode()) {
            // The root is detached from the document before it is deleted, so that GetDocumentNode
            // does not go on returning it.
            CGraphicEngine::SetDocumentNode(nullptr);
            pNode->Delete();
        }
    }
    // Not a container, or a damaged one: the bytes may be a bare object stream.
    ParseObjects(bytes.data(), static_cast<LONG>(bytes.size()));
    // An empty file, or bytes that read as a stream of no objects, would otherwise end the
    // open without a word: the person asked for a map and must hear why none came.
    if (!GetDocumentNode())
        m_strLoadFailure = GetAppString(IDS_DOC_NO_VALID_DATA);
}

// Tries XML first and the binary form second, each with its own manager; the inner scope ends the
// XML manager before the binary one starts on the same document. Data that neither can read
// throws, while a length of 0 returns quietly and leaves the caller to notice that there is no
// root node.
void CMindMapBaseDoc::ParseObjects(const void* pData, LONG nLength)
{
    if (nLength <= 0)
        return;
    {
        CXMLStorageManager xml(this);
        xml.DeleteStorageIfNotCreated(true);
        if (xml.Load(pData, nLength, m_bUntitledCopy))
            return;
    }
    CBinStorageManager binary(this);
    binary.DeleteStorageIfNotCreated(true);
    if (binary.Load(pData, nLength, m_bUntitledCopy))
        return;
    AfxThrowArchiveException(CArchiveException::badSchema);
}

bool CMindMapBaseDoc::Save(CStorage* pStorage, bool bDeep)
{
    pStorage->Save("DocumentSize", m_sizeDocument);
    m_nDocVersion = 2;
    pStorage->Save("NDDocVersion", static_cast<LONG>(m_nDocVersion));
    m_nDocCompatible = 1;
    pStorage->Save("NDDocCompatible", static_cast<LONG>(m_nDocCompatible));
    pStorage->Save("BuildNr", static_cast<LONG>(190));
    pStorage->Save("ZoomFactor", static_cast<LONG>(GetZoomFactor()));
    pStorage->Save("CurrentView", static_cast<LONG>(m_nCurrentView));
    m_lstExportModules.Save(pStorage, "ExportModuleList", bDeep);
    m_lstDocumentNodes.Save(pStorage, "DocumentsList", bDeep);
    pStorage->Save("Nodara", "QX");
    // The method returns the result of this model part; the summary is written even when it
    // failed.
    const bool bModel = CNdBaseDocument::Save(pStorage, bDeep);
    CSummaryInfo::Save(pStorage, bDeep);
    return bModel;
}

bool CMindMapBaseDoc::Load(CStorage* pStorage)
{
    // While a style template is read into this document, the template's own document record is
    // refused, so that its zoom, view and lists do not replace those of the open map.
    if (m_bLoadingStyleTemplate)
        return false;
    // Each single value is asked for with HasProperty first, so a file without it keeps the value
    // the document already has.
    SIZE size{};
    if (pStorage->HasProperty("DocumentSize") && pStorage->Load("DocumentSize", size))
        m_sizeDocument = size;
    if (pStorage->HasProperty("FilesIntegrated"))
        m_bFilesIntegrated = true;
    LONG nValue = 0;
    // A stored zoom below 5 is taken as unusable and becomes 100: 4 gives 100, while 5 stays 5.
    if (pStorage->HasProperty("ZoomFactor") && pStorage->Load("ZoomFactor", nValue))
        SetZoomFactor(nValue < 5 ? 100 : static_cast<int>(nValue));
    // A kind this program does not know opens as the map rather than in no window at all.
    if (pStorage->HasProperty("CurrentView") && pStorage->Load("CurrentView", nValue))
        m_nCurrentView = nValue >= IDocumentView::VIEW_MAP && nValue <= IDocumentView::VIEW_GANTT
                             ? static_cast<IDocumentView::ViewKind>(nValue)
                             : IDocumentView::VIEW_MAP;
    m_lstExportModules.Load(pStorage, "ExportModuleList");
    m_lstDocumentNodes.Load(pStorage, "DocumentsList");
    CString edition;
    if (pStorage->HasProperty("Nodara") && pStorage->Load("Nodara", edition))
        m_strEdition = edition;
    const bool bModel = CNdBaseDocument::Load(pStorage);
    CSummaryInfo::Load(pStorage);
    return bModel;
}

void CMindMapBaseDoc::DeleteAllChildren()
{
    // The loops run over copies because the members are emptied first, so code reached from Delete
    // does not find half-deleted entries in the lists. The owner is cleared before Delete, so what
    // goes is no longer a child of this document by then.
    const CVaultList<CDocumentNode*> spare = m_lstDocumentNodes;
    m_lstDocumentNodes.clear();
    for (CDocumentNode* pNode : spare) {
        if (!pNode)
            continue;
        // A root that also stands in this list is detached first, so the document does not keep
        // pointing to a deleted node.
        if (GetDocumentNode() == pNode)
            CGraphicEngine::SetDocumentNode(nullptr);
        pNode->SetOwner(nullptr);
        pNode->Delete();
    }
    const CVaultList<CExportModule*> modules = m_lstExportModules;
    m_lstExportModules.clear();
    for (CExportModule* pModule : modules) {
        if (!pModule)
            continue;
        pModule->SetOwner(nullptr);
        pModule->Delete();
    }
    CNdBaseDocument::DeleteAllChildren();
}

bool CMindMapBaseDoc::RemoveChild(CChild* pChild)
{
    for (auto it = m_lstDocumentNodes.begin(); it != m_lstDocumentNodes.end(); ++it) {
        if (static_cast<CChild*>(*it) == pChild) {
            // Marked dirty before the list changes, so that an old state recorded for undo still
            // holds the child.
            SetDirty();
            if (GetDocumentNode() == *it)
                CGraphicEngine::SetDocumentNode(nullptr);
            m_lstDocumentNodes.erase(it);
            return true;
        }
    }
    for (auto it = m_lstExportModules.begin(); it != m_lstExportModules.end(); ++it) {
        if (static_cast<CChild*>(*it) == pChild) {
            SetDirty();
            m_lstExportModules.erase(it);
            return true;
        }
    }
    return CNdBaseDocument::RemoveChild(pChild);
}

// ---- new, open, save, close

BOOL CMindMapBaseDoc::OnNewDocument()
{
    try {
        // Compared in lower case; opened as named, since file names here keep their case.
        const CString path = GetDocumentApp().GetNewDocumentTemplate();
        CString lower = path;
        lower.MakeLower();
        CString templates = GetDocumentApp().GetProfileString("Options", "TemplatePath", "");
        templates.MakeLower();
        if (!templates.IsEmpty()) {
            const CString newMaps = templates + "newmaps\\";
            const CString newMapsSlash = templates + "newmaps/";
            m_bStockTemplate = FolderOf(lower) == templates || lower.Find(newMaps) >= 0
                               || lower.Find(newMapsSlash) >= 0;
        }
        if (path.IsEmpty())
            return FALSE;
        m_bRecoveryCopy = lower.Right(4) == ".nds";
        // Both flags must be set before OnOpenDocument: an untitled copy takes no lock on the
        // template file, and its title is then taken from the main node.
        m_bUntitledCopy = true;
        m_bOpenedFromTemplate = true;
        const BOOL bResult = OnOpenDocument(path);
        ResetSummary();
        return bResult;
    } catch (...) {
        platform::ReportFailure("CMindMapBaseDoc::OnNewDocument");
        SetModifiedFlag(FALSE);
        return FALSE;
    }
}

BOOL CMindMapBaseDoc::OnOpenDocument(LPCTSTR lpszPathName)
{
    m_bSkipPathName = false;
    const CString path = lpszPathName ? lpszPathName : "";
    if (!m_bUntitledCopy) {
        // A negative result refuses the open. With 1 the map opens as an untitled copy, and
        // SetPathName is told to ignore one call, since the framework sets the path after a
        // successful open and the copy must not point to the locked file. With 0 the automatic
        // save gets its chance to restore the file before it is read.
        const int nLock = m_lockFile.Lock(path);
        if (nLock < 0)
            return FALSE;
        if (nLock == 1) {
            m_bUntitledCopy = true;
            m_bSkipPathName = true;
        } else {
            m_autoSaveFile.RestoreDocument(path);
        }
    }
    m_strLoadFailure.Empty();
    const BOOL bRead = CDocument::OnOpenDocument(lpszPathName);
    // Shown before bRead is tested, because Serialize can leave a text and still return normally,
    // in which case bRead is TRUE.
    if (!m_strLoadFailure.IsEmpty())
        GetDocumentApp().ShowMessage(m_strLoadFailure, MB_OK);
    if (!bRead) {
        SetModifiedFlag(FALSE);
        return FALSE;
    }
    if (!GetDocumentNode())
        return FALSE;
    ShowVersionNotes(path);
    AfterLoad();
    if (m_bStockTemplate)
        InitStockTemplate();
    if (m_bUntitledCopy)
        PrepareUntitledCopy();
    // Handles are brought in line with the folder the map was opened from. For a map marked as
    // having files inside, the user is asked about extracting them instead.
    if (!m_bFilesIntegrated)
        RelocateFileHandles(DirectoryOf(path));
    else if (CWnd* pMain = AfxGetMainWnd())
        pMain->PostMessage(WM_COMMAND, ID_DOC_EXTRACT_FILES); // once the map shows
    UpdateDirtyObjects();
    NotifyObservers(NOTICE_OPENED);
    // Turned on last, so that what the steps above changed while preparing the map is not
    // recorded.
    EnableUndo(GetDocumentApp().GetProfileInt("Options", "UndoEnabled", 1) != 0);
    return TRUE;
}

void CMindMapBaseDoc::ShowVersionNotes(const CString& path)
{
    if (m_nDocVersion < 2 && m_nDocCompatible == 1) {
        GetDocumentApp().ShowMessage(GetAppString(IDS_DOC_OLDER_VERSION), MB_OK);
    } else if (m_nDocVersion < 2) {
        GetDocumentApp().ShowMessage(GetAppString(IDS_DOC_OLDER_VERSION_COPY), MB_OK);
        if (path.GetLength() > 4) {
            CString copy;
            // The last four characters are taken as the extension: plan.xyz at version 1 is copied
            // to plan_v1.xyz. An existing copy of that name is overwritten.
            copy.Format("%s_v%d%s", path.Left(path.GetLength() - 4).GetString(), m_nDocVersion,
                        path.Right(4).GetString());
            ::CopyFileA(path, copy, FALSE);
        }
    } else if (m_nDocVersion > 2) {
        GetDocumentApp().ShowMessage(GetAppString(IDS_DOC_NEWER_VERSION), MB_OK);
    }
}

void CMindMapBaseDoc::AfterLoad()
{
    EnsureStyleDocumentNodes();
}

void CMindMapBaseDoc::PrepareUntitledCopy()
{
    // Export settings belong to the file they were made for.
    CPersistentObjectList objects;
    GetAllObjects(objects);
    // The list is emptied first, since it still points to the modules deleted below.
    m_lstExportModules.clear();
    for (CPersistentObject* pObject : objects)
        if (dynamic_cast<CExportModule*>(pObject))
            DeleteObject(pObject);
    RefreshTitle();
}

// Finds the root of a style in the list or makes a fresh one, so null means that the class could
// not be created as a document node.
CDocumentNode* CMindMapBaseDoc::GetStyleDocumentNode(const CString& className)
{
    for (CDocumentNode* pNode : m_lstDocumentNodes)
        if (pNode && pNode->GetType() == className)
            return pNode;
    return CreateSpareNode(className);
}

CDocumentNode* CMindMapBaseDoc::CreateDocumentNode(const CString& className)
{
    CDocumentNode* pNode = GetStyleDocumentNode(className);
    if (!pNode)
        return nullptr;
    // The template's own topics are no part of the map being converted.
    const std::vector<CBaseNode*> topics(pNode->GetSubNodes().begin(), pNode->GetSubNodes().end());
    // A copy of the sub nodes is walked, because RemoveNode changes the list being read. A topic
    // is deleted only when it was really taken out.
    for (CBaseNode* pTopic : topics)
        if (pNode->RemoveNode(pTopic))
            pTopic->Delete();
    return pNode;
}

CDocumentNode* CMindMapBaseDoc::CreateSpareNode(const CString& className)
{
    auto* pNode = dynamic_cast<CDocumentNode*>(CreateObject(className, ID_NULL_OBJECT));
    if (!pNode)
        return nullptr;
    pNode->InitColors(CreateTypedObject<CColorList>("CColorList"));
    AddSpareNode(pNode);
    return pNode;
}

void CMindMapBaseDoc::AddSpareNode(CDocumentNode* pNode)
{
    SetDirty();
    pNode->SetOwner(this);
    m_lstDocumentNodes.push_back(pNode);
}

// Tries to give each style in the table a root, apart from the style in use, which has one
// already. A template is tried first, and a plain node is created when none loads.
void CMindMapBaseDoc::EnsureStyleDocumentNodes()
{
    const CString used = GetDocumentNode() ? GetDocumentNode()->GetType() : CString();
    for (const auto& style : kStyles) {
        const CString className = style[0];
        if (className == used)
            continue;
        bool bPresent = false;
        for (CDocumentNode* pNode : m_lstDocumentNodes)
            bPresent = bPresent || (pNode && pNode->GetType() == className);
        if (!bPresent && !LoadStyleTemplateNode(className))
            CreateSpareNode(className);
    }
}

CDocumentNode* CMindMapBaseDoc::LoadStyleTemplateNode(const CString& className)
{
    const CString folder = GetDocumentApp().GetProfileString("Options", "TemplatePath", "");
    if (folder.IsEmpty())
        return nullptr;
    CString file;
    for (const auto& style : kStyles)
        if (className == style[0])
            file = style[1];
    if (file.IsEmpty())
        return nullptr;
    // Makes Load refuse the template's document record. It must be cleared again before returning,
    // or later loads into this document would be refused too.
    m_bLoadingStyleTemplate = true;
    CStorageManager* pManager = nullptr;
    CFileHandler handler;
    (void)handler.LoadFile(folder + file + ".ndt", this, pManager, true, true);
    CDocumentNode* pResult = nullptr;
    if (pManager) {
        CPersistentObjectList objects;
        // The first object of the wanted class that really is a document node is adopted as a
        // spare root. The manager handed back by LoadFile is deleted here.
        pManager->GetObjectsByType(className, objects);
        for (CPersistentObject* pObject : objects) {
            pResult = dynamic_cast<CDocumentNode*>(pObject);
            if (pResult)
                break;
        }
        if (pResult)
            AddSpareNode(pResult);
        delete pManager;
    }
    m_bLoadingStyleTemplate = false;
    return pResult;
}

// Looks for a module of the class before making one, so repeated calls do not add a second. A
// module found without an owner is given this document. Null means none was found and none was
// wanted or could be made.
CExportModule* CMindMapBaseDoc::GetExportModule(const CString& className, bool bCreate)
{
    for (CExportModule* pModule : m_lstExportModules) {
        if (pModule && pModule->GetType() == className) {
            if (!pModule->GetOwner())
                pModule->SetOwner(this);
            return pModule;
        }
    }
    if (!bCreate)
        return nullptr;
    auto* pModule = dynamic_cast<CExportModule*>(CreateObject(className, ID_NULL_OBJECT));
    if (!pModule)
        return nullptr;
    pModule->SetOwner(this);
    SetDirty();
    m_lstExportModules.push_back(pModule);
    return pModule;
}

void CMindMapBaseDoc::RelocateFileHandles(const CString& folder)
{
    // Most maps hold no handle at all: then listing and typing every object of the map, a
    // cache miss each, finds nothing.
    if (!CFileHandle::AnyLiving() && !CFolderHandle::AnyLiving())
        return;
    CPersistentObjectList objects;
    GetAllObjects(objects);
    // A map holds tens of thousands of objects of a few dozen classes, and few of them are
    // handles: which classes are not is learnt once, and their objects are not cast.
    std::unordered_set<const std::type_info*> others;
    for (CPersistentObject* pObject : objects) {
        if (!pObject || others.count(&typeid(*pObject)))
            continue;
        if (auto* pFile = dynamic_cast<CFileHandle*>(pObject))
            pFile->UpdateRelativeFilePath(folder);
        else if (auto* pFolder = dynamic_cast<CFolderHandle*>(pObject))
            pFolder->UpdatePath(folder);
        else
            others.insert(&typeid(*pObject));
    }
}

int CMindMapBaseDoc::ExtractIntegratedFiles(CString folder)
{
    // Adds a separator only when one is missing: C:\out becomes C:\out\, while an empty folder
    // stays empty.
    if (!folder.IsEmpty() && folder.Right(1) != "\\" && folder.Right(1) != "/")
        folder += "\\";
    CPersistentObjectList objects;
    GetAllObjects(objects);
    int nWritten = 0;
    for (CPersistentObject* pObject : objects)
        if (auto* pFile = dynamic_cast<CFileHandle*>(pObject))
            nWritten += pFile->SaveFileStream(folder) ? 1 : 0;
    if (nWritten > 0)
        NotifyObservers(NOTICE_MODIFIED);
    return nWritten;
}

void CMindMapBaseDoc::OnExtractIntegratedFiles()
{
    CPersistentObjectList objects;
    GetAllObjects(objects);
    bool bHasFiles = false;
    for (CPersistentObject* pObject : objects)
        bHasFiles = bHasFiles || dynamic_cast<CFileHandle*>(pObject) != nullptr;
    if (bHasFiles
        && GetDocumentApp().ShowMessage(GetAppString(IDS_DOC_EXTRACT_FILES),
                                        MB_YESNO | MB_ICONEXCLAMATION)
               == IDYES) {
        // Both strings must live until the folder browser returns, because the structure below
        // holds plain pointers into them.
        const CString title = GetAppString(IDS_DOC_SELECT_FOLDER);
        const CString start = DirectoryOf(GetPathName());
        BROWSEINFOA browse{};
        CWnd* pMain = AfxGetMainWnd();
        browse.hwndOwner = pMain ? pMain->GetSafeHwnd() : nullptr;
        browse.lpszTitle = title;
        browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
        browse.lpfn = [](HWND hWnd, UINT uMsg, LPARAM, LPARAM lpData) -> int {
            // The map's own folder is where the browser starts.
            if (uMsg == BFFM_INITIALIZED && lpData)
                ::SendMessageA(hWnd, BFFM_SETSELECTIONA, TRUE, lpData);
            return 0;
        };
        browse.lParam = reinterpret_cast<LPARAM>(start.GetString());
        if (PIDLIST_ABSOLUTE pidl = ::SHBrowseForFolderA(&browse)) {
            char folder[MAX_PATH] = {};
            if (::SHGetPathFromIDListA(pidl, folder))
                ExtractIntegratedFiles(folder);
            ::CoTaskMemFree(pidl);
        }
        UpdateAllViews(nullptr);
    }
    m_bFilesIntegrated = false;
}

// ---- view kinds

void CMindMapBaseDoc::SetCurrentView(IDocumentView::ViewKind nView)
{
    m_nCurrentView = nView;
    POSITION position = GetFirstViewPosition();
    CView* pFirst = position ? GetNextView(position) : nullptr;
    CWinApp* pApp = AfxGetApp();
    POSITION templates = pApp ? pApp->GetFirstDocTemplatePosition() : nullptr;
    CDocTemplate* pTemplate = templates ? pApp->GetNextDocTemplate(templates) : nullptr;
    // A map without a window, being built or read, only keeps the kind.
    if (!pFirst || !pTemplate)
        return;
    auto* pMain = dynamic_cast<CBCGPMDIFrameWnd*>(GetDocumentApp().GetMainWnd());
    CBCGPTabWnd* pTabs = pMain && pMain->AreMDITabs() ? &pMain->GetMDITabs() : nullptr;
    if (pTabs && !pTabs->GetSafeHwnd())
        pTabs = nullptr;
    if (pTabs)
        pTabs->SetRedraw(FALSE);
    CFrameWnd* pOldFrame = pFirst->GetParentFrame();
    // The templates make the frame of the kind the document now holds.
    CFrameWnd* pFrame = pTemplate->CreateNewFrame(this, nullptr);
    if (pFrame) {
        pTemplate->InitialUpdateFrame(pFrame, this, TRUE);
        // Closed after the new frame stands. The other way round the last view could go first, and
        // OnChangedViewList would then close the whole document.
        if (pOldFrame && pOldFrame != pFrame && pOldFrame->GetSafeHwnd())
            pOldFrame->SendMessage(WM_CLOSE);
        pFrame->ActivateFrame();
    }
    if (pTabs) {
        if (pMain)
            pMain->UpdateMDITabs(FALSE);
        pTabs->SetRedraw(TRUE);
        pTabs->RedrawWindow();
    }
}

// Prefers the active view when it shows this document and falls back on the first view, so the
// result is usable while another map is in front.
CView* CMindMapBaseDoc::GetActiveMapView()
{
    if (auto* pMain = dynamic_cast<CFrameWnd*>(GetDocumentApp().GetMainWnd()))
        if (CFrameWnd* pFrame = pMain->GetActiveFrame())
            if (CView* pView = pFrame->GetActiveView(); pView && pView->GetDocument() == this)
                return pView;
    POSITION position = GetFirstViewPosition();
    return position ? GetNextView(position) : nullptr;
}

void CMindMapBaseDoc::SwitchView(IDocumentView::ViewKind nView, const CString& description)
{
    // The flag works once: a caller that clears it gets a switch without an undo step, and it is
    // set again here for the next one. When a step is recorded, SetDirty comes before the switch
    // and SaveState closes the step with its description.
    const bool bRecord = m_bViewSwitchRecordsUndo;
    m_bViewSwitchRecordsUndo = true;
    if (bRecord)
        SetDirty();
    NotifyObservers(NOTICE_BEFORE_VIEW_SWITCH);
    // The step's notice fills the new windows: filled as they are made too, and again by the
    // views' first update, a long map's rows were filled three times.
    m_bMakingSwitchedViews = bRecord;
    SetCurrentView(nView);
    NotifyObservers(NOTICE_AFTER_VIEW_SWITCH);
    m_bMakingSwitchedViews = false;
    if (bRecord)
        SaveState(description);
}

void CMindMapBaseDoc::ShowAsOutline()
{
    CView* pActive = GetActiveMapView();
    if (IDocumentView::IsKind(pActive, IDocumentView::VIEW_OUTLINE)) {
        // No switch takes place, so the flag that SwitchView would have set again is set here.
        m_bViewSwitchRecordsUndo = true;
        return;
    }
    SwitchView(IDocumentView::VIEW_OUTLINE, GetAppString(IDS_DOC_CONVERT_OUTLINE));
}

void CMindMapBaseDoc::ShowAsMap()
{
    CView* pActive = GetActiveMapView();
    if (IDocumentView::IsKind(pActive, IDocumentView::VIEW_MAP)) {
        m_nCurrentView = IDocumentView::VIEW_MAP;
        m_bViewSwitchRecordsUndo = true;
        return;
    }
    const CString style = GetDocumentNode() ? GetDocumentNode()->GetType() : CString();
    CString description = style;
    if (style == "CMMDocumentNode")
        description = GetAppString(IDS_DOC_CONVERT_MINDMAP);
    else if (style == "CTDDocumentNode")
        description = GetAppString(IDS_DOC_CONVERT_TOPDOWN);
    else if (style == "CLRDocumentNode")
        description = GetAppString(IDS_DOC_CONVERT_LEFTRIGHT);
    else if (style == "CTimeLineDocumentNode")
        description = GetAppString(IDS_DOC_CONVERT_TIMELINE);
    SwitchView(IDocumentView::VIEW_MAP, description);
}

bool CMindMapBaseDoc::ConfirmGanttConversion()
{
    return GetDocumentApp().ConfirmGanttConversion();
}

// A map without a project is turned into one first: its time type must be a task list, the user
// must agree and the new time type must be created. Each early exit sets the undo flag again
// itself or leaves that to ShowAsMap, so a suppressed step does not carry over to a later switch.
void CMindMapBaseDoc::ShowAsGantt()
{
    CView* pActive = GetActiveMapView();
    if (IDocumentView::IsKind(pActive, IDocumentView::VIEW_GANTT)
        || IDocumentView::IsKind(pActive, IDocumentView::VIEW_GANTT_OUTLINE)) {
        m_bViewSwitchRecordsUndo = true;
        return;
    }
    if (!GetProject()) {
        // Only a task list becomes a project plan; other time lines stay maps.
        if (!dynamic_cast<CTimeTypeTaskManagement*>(GetTimeType())) {
            ShowAsMap();
            return;
        }
        if (!ConfirmGanttConversion()) {
            m_bViewSwitchRecordsUndo = true;
            return;
        }
        auto* pProject = CreateTypedObject<CTimeType>("CTimeTypeProjectManagement");
        if (!pProject) {
            m_bViewSwitchRecordsUndo = true;
            return;
        }
        SetTimeType(pProject);
        UpdateTaskDependencies();
    }
    SwitchView(IDocumentView::VIEW_GANTT, GetAppString(IDS_DOC_CONVERT_GANTT));
}

void CMindMapBaseDoc::OnShowAsOutline()
{
    ShowAsOutline();
}

void CMindMapBaseDoc::OnShowAsMap()
{
    ShowAsMap();
}

void CMindMapBaseDoc::OnShowAsGantt()
{
    ShowAsGantt();
}

// Codes 20003 to 20007 stand for a plan problem each, such as 20005 for a circular link; any other
// code gets the general text.
CString CMindMapBaseDoc::GetErrorDescription(unsigned long code)
{
    switch (code) {
    case 20003:
        return GetAppString(IDS_DOC_PLAN_SELF_LINK);
    case 20004:
        return GetAppString(IDS_DOC_PLAN_DOUBLE_LINK);
    case 20005:
        return GetAppString(IDS_DOC_PLAN_CIRCULAR_LINK);
    case 20006:
        return GetAppString(IDS_DOC_PLAN_SUMMARY_LINK);
    case 20007:
        return GetAppString(IDS_DOC_PLAN_BEFORE_START);
    default:
        return GetAppString(IDS_DOC_PLAN_UNKNOWN);
    }
}

// Leaves the choice to the application. Any answer other than the two link types deletes the link,
// so the caller must not rely on pLink afterwards.
void CMindMapBaseDoc::ResolveInvalidPredecessorLinkToSummary(CTaskRelation* pLink)
{
    if (!pLink)
        return;
    switch (GetDocumentApp().ResolveLinkToSummary(*pLink)) {
    case IDocumentApp::LINK_TO_FINISH_TO_START:
        pLink->SetLinkType(LT_FINISH_TO_START);
        break;
    case IDocumentApp::LINK_TO_START_TO_START:
        pLink->SetLinkType(LT_START_TO_START);
        break;
    default:
        pLink->Delete();
        break;
    }
}

BOOL CMindMapBaseDoc::OnSaveDocument(LPCTSTR lpszPathName)
{
    const CString path = lpszPathName ? lpszPathName : "";
    NotifyObservers(NOTICE_SAVING);
    // Done before the write, so that the file is stored with paths that fit the folder it is being
    // saved in, which may be a new one.
    RelocateFileHandles(DirectoryOf(path));
    if (m_bUntitledCopy && CSummaryInfo::GetTitle().IsEmpty())
        CSummaryInfo::SetTitle(CDocument::GetTitle());
    if (!CDocument::OnSaveDocument(lpszPathName))
        return FALSE;
    // Changed only after a successful write, so a failed save leaves the map an untitled copy.
    // Lock then lets go of the old lock and takes one for the path just written.
    m_bUntitledCopy = false;
    m_bOpenedFromTemplate = false;
    m_lockFile.Lock(path);
    return TRUE;
}

void CMindMapBaseDoc::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU)
{
    if (m_bSkipPathName) {
        // Ignores one call and clears the flag, so a later Save As sets the path as usual.
        m_bSkipPathName = false;
        return;
    }
    CDocument::SetPathName(lpszPathName, bAddToMRU);
}

bool CMindMapBaseDoc::SaveCommand(bool bSaveAs)
{
    // The star marks unsaved changes; the name the save proposes is the title without it.
    if (GetPathName().IsEmpty() || IsModified())
        CDocument::SetTitle(StripStar(CDocument::GetTitle()));
    const BOOL bSaved = bSaveAs ? DoSave(nullptr, TRUE) : DoFileSave();
    if (bSaved) {
        if (bSaveAs)
            m_lockFile.Lock(GetPathName());
        // The copy stays until the map itself is safely written.
        m_autoSaveFile.Close();
    }
    // Runs after a cancelled save as well and puts back the star taken off above.
    RefreshTitle();
    return bSaved != FALSE;
}

void CMindMapBaseDoc::OnFileSave()
{
    SaveCommand(false);
}

void CMindMapBaseDoc::OnFileSaveAs()
{
    SaveCommand(true);
}

void CMindMapBaseDoc::OnCloseDocument()
{
    if (IsModified()) {
        CString format = GetAppString(IDS_DOC_SAVE_CHANGES);
        CString text;
        text.Format(format, StripStar(CDocument::GetTitle()).GetString());
        text.Remove('*');
        switch (GetDocumentApp().ShowMessage(text, MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDCANCEL:
            return;
        case IDYES:
            // A save that was cancelled or failed keeps the map and its changes open.
            if (!SaveCommand(false))
                return;
            break;
        default:
            break;
        }
    }
    NotifyObservers(NOTICE_CLOSING);
    // The panel must not go on offering this map's properties once it is gone.
    if (CPropertyPageDlg* pPanel = GetDocumentApp().GetPropertiesPanel();
        pPanel && pPanel->GetPropertiesDocument() == m_selectionProperties.GetDocument()) {
        pPanel->SetPropertiesDocument(nullptr);
        pPanel->RebuildTabs();
    }
    m_autoSaveFile.Close();
    // Comes last, because the base class deletes a document that has m_bAutoDelete set; no member
    // may be touched after it.
    CDocument::OnCloseDocument();
}

// Refreshes the title of the active frame, where the base class would number the windows of the
// document.
void CMindMapBaseDoc::UpdateFrameCounts()
{
    CWnd* pMain = GetDocumentApp().GetMainWnd();
    auto* pFrame = dynamic_cast<CFrameWnd*>(pMain);
    if (!pFrame)
        return;
    if (CFrameWnd* pActive = pFrame->GetActiveFrame())
        pActive->OnUpdateFrameTitle(TRUE);
}

// When the last view goes, the document closes through the override that asks about unsaved
// changes; one without m_bAutoDelete stays.
void CMindMapBaseDoc::OnChangedViewList()
{
    if (m_viewList.IsEmpty() && m_bAutoDelete)
        OnCloseDocument();
}

void CMindMapBaseDoc::NotifyWindows(int nCode)
{
    // An empty selection becomes the root, if there is one, so that the properties have something
    // to describe.
    if (GetCount() == 0)
        if (CDisplayableObject* pRoot = GetDocumentNode())
            ToggleSelect(pRoot, false);
    UpdateSelectionProperties(1);
    CSelectSet::NotifyWindows(nCode);
    if (HWND hMain = GetMainWindowHandle())
        ::PostMessage(hMain, WM_SELECTION_NOTICE, static_cast<WPARAM>(nCode), 0);
    // The media catalogue pane filters by the view kind once the frame hosts one.
    (void)GetCatalogueFilter();
}

// The filter for a map depends on the class of its root; another class, or no root at all, counts
// as MindMap. The other view kinds do not look at the root.
CString CMindMapBaseDoc::GetCatalogueFilter()
{
    switch (GetCurrentView()) {
    case IDocumentView::VIEW_MAP: {
        CDisplayableObject* pRoot = GetDocumentNode();
        const CString type = pRoot ? CString(platform::TypeName(typeid(*pRoot))) : CString();
        if (type == "CLRDocumentNode")
            return "LeftRight";
        if (type == "CTDDocumentNode")
            return "TopDown";
        if (type == "CTimeLineDocumentNode")
            return "TimeLine";
        return "MindMap";
    }
    case IDocumentView::VIEW_OUTLINE:
        return "Outline";
    case IDocumentView::VIEW_GANTT:
        return "Gantt";
    default:
        return CString();
    }
}

void CMindMapBaseDoc::UpdateSelectionProperties(int nCode)
{
    // Each descriptor text is that object's own; an object that describes nothing is skipped
    // but still counts in the selection.
    std::vector<CString> texts(static_cast<std::size_t>(GetCount()));
    // Pointers into texts are kept here, so texts has its full size from the start and must not
    // grow afterwards.
    std::vector<const CString*> descriptors(texts.size(), nullptr);
    // GetAt counts from 1 and the vectors from 0, so object 1 goes to index 0.
    for (int i = 1; i <= GetCount(); ++i) {
        CDisplayableObject* pObject = GetAt(i);
        if (pObject && pObject->GetProperties(texts[i - 1]))
            descriptors[i - 1] = &texts[i - 1];
    }
    CSelectionProperties::Sheet sheet = CSelectionProperties::kGeneral;
    CView* pFirst = nullptr;
    for (POSITION position = GetFirstViewPosition(); position && !pFirst;) {
        CView* pView = GetNextView(position);
        if (pView && pView->GetSafeHwnd() && pView->IsWindowEnabled())
            pFirst = pView;
    }
    // The window decides before the map style: Gantt first, then outline, and a time line root
    // counts only when the view is neither.
    if (IDocumentView::IsKind(pFirst, IDocumentView::VIEW_GANTT)
        || IDocumentView::IsKind(pFirst, IDocumentView::VIEW_GANTT_OUTLINE))
        sheet = CSelectionProperties::kGantt;
    else if (IDocumentView::IsKind(pFirst, IDocumentView::VIEW_OUTLINE))
        sheet = CSelectionProperties::kOutline;
    else if (CDisplayableObject* pRoot = GetDocumentNode();
             pRoot && CString(platform::TypeName(typeid(*pRoot))) == "CTimeLineDocumentNode")
        sheet = CSelectionProperties::kTimeLine;
    m_selectionProperties.Merge(descriptors, sheet);
    ShowSelectionProperties(nCode);
}

void CMindMapBaseDoc::ShowSelectionProperties(int nCode)
{
    if (CPropertyPageDlg* pPanel = GetDocumentApp().GetPropertiesPanel()) {
        pPanel->SetPropertiesDocument(m_selectionProperties.GetDocument());
        pPanel->PostMessage(WM_PROPERTIES_READY, static_cast<WPARAM>(nCode), 0);
    }
}

bool CMindMapBaseDoc::GetSelectionProperty(const CString& name, CString* pValue) const
{
    return m_selectionProperties.GetProperty(name, pValue);
}

// ---- title

CString CMindMapBaseDoc::GetFirstMainNodeText()
{
    // A missing step gives an empty text: no root, no sub node, a first node that is no container,
    // or a container without a text view.
    auto* pRoot = dynamic_cast<CBaseNode*>(GetDocumentNode());
    if (!pRoot || pRoot->GetSubNodes().empty())
        return CString();
    auto* pMain = dynamic_cast<CContainerNode*>(pRoot->GetSubNodes().front());
    auto* pText = pMain ? dynamic_cast<CTextView*>(pMain->GetObjectA("CTextView")) : nullptr;
    return pText ? pText->GetText() : CString();
}

void CMindMapBaseDoc::RefreshTitle()
{
    // The star is taken off first and added again only for a modified map, so stars do not pile
    // up. An untitled copy from a template is named after its main node: "Budget" with changes
    // becomes "Budget*". If the cleaned name is empty, the old title stays.
    CString title = StripStar(CDocument::GetTitle());
    if (m_bUntitledCopy && m_bOpenedFromTemplate) {
        CString name = GetFirstMainNodeText().Left(246);
        MakeFileNameValid(name);
        if (!name.IsEmpty())
            title = name;
    }
    if (IsModified())
        title += "*";
    // SetTitle makes the framework refresh the frame titles, which an unchanged title does not
    // need.
    if (title != CDocument::GetTitle())
        CDocument::SetTitle(title);
}
