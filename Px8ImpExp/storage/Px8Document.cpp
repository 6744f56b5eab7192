/*
 * Keeps a presentation's settings and moves them, with its page tree, variables and scripts,
 * between memory and two file forms. In the stream form, Open and NewDocument set up the file
 * system and the storage manager that LoadStream and SaveStream share; until both exist, those two
 * do nothing and return 0. In the record form, SaveHeaderM7 and LoadHeaderM7 go through one header
 * field by field, so their orders must match. Variable lists and scripts live in the object table
 * and are found again by id, while the page manager and word pools are kept by pointer once made.
 */
#include "Px8Document.h"

#include <Pictor/Pictor.h>
#include <Px8ImpExp/Cript.h>
#include <Px8ImpExp/FileWrapper.h>
#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/PageGroup.h>
#include <Px8ImpExp/PageList.h>
#include <Px8ImpExp/PageManager.h>
#include <Px8ImpExp/Px8Download.h>
#include <Px8ImpExp/SOSEntry.h>
#include <Px8ImpExp/SOSFileSystem.h>
#include <Px8ImpExp/SOSRoot.h>
#include <Px8ImpExp/ScriptPravexObject.h>
#include <Px8ImpExp/Scripts.h>
#include <Px8ImpExp/SysVarList.h>
#include <Px8ImpExp/SystemHelpers.h>
#include <Px8ImpExp/VarList.h>
#include <Px8ImpExp/WordSearchPool.h>
#include <Vault/BinStorageManager.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <objbase.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// {01288644-0BF3-4114-BDCD-69C58BE9056F}
constexpr GUID kPx8DocumentPageManagerId = {
    0x01288644, 0x0BF3, 0x4114, {0xBD, 0xCD, 0x69, 0xC5, 0x8B, 0xE9, 0x05, 0x6F}};
// {FB0723F0-1A30-11D2-A229-080009AB3411}
constexpr GUID kPx8DocumentContentsGroupId = {
    0xFB0723F0, 0x1A30, 0x11D2, {0xA2, 0x29, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};

/// A stored guide-line array: only a positive count that the stored bytes cover.
void Px8DocumentLoadGuides(CStorage* pStorage, const char* pszCount, const char* pszData,
                           std::vector<LONG>& guides)
{
    // A missing or zero count returns before the vector is touched, so it keeps what it held.
    LONG nCount = 0;
    if (!pStorage->Load(pszCount, nCount) || nCount == 0)
        return;
    const int nBytes = pStorage->LoadBinarySize(pszData);
    // The sign tests come first because nBytes is then cast to unsigned. With a LONG of 4 bytes, a
    // count of 3 needs 12 bytes: 8 stored bytes are refused, 16 pass and the last 4 are ignored.
    // The product is made in 64 bits, so a huge count cannot wrap to a small size.
    if (nCount < 0 || nBytes < 0
        || static_cast<long long>(nCount) * sizeof(LONG) > static_cast<unsigned>(nBytes))
        return;
    std::vector<BYTE> data(static_cast<size_t>(nBytes));
    if (!pStorage->LoadBinary(pszData, data.data(), nBytes))
        return;
    // Changed only now that the read has succeeded, so a failed one leaves the old guides.
    guides.assign(static_cast<size_t>(nCount), 0);
    std::memcpy(guides.data(), data.data(), guides.size() * sizeof(LONG));
}

/// Where the folder part of a path ends: after its last separator of either kind, or 0.
int Px8DocumentFolderEnd(const CString& path)
{
    const int nBack = path.ReverseFind('\\');
    const int nSlash = path.ReverseFind('/');
    // A missing separator counts as -1, so a bare name gives 0. For "C:\a/b" the positions are 2
    // and 4 and the result is 5, which is also the length of the folder with its separator.
    return (nBack > nSlash ? nBack : nSlash) + 1;
}

/// A named entry inserted at the head of the list.
CSOSEntry* Px8DocumentAddEntry(CSOSList* pList, const char* pszName)
{
    CSOSEntry* pEntry = pList->CreateEntry();
    if (!pEntry)
        return nullptr;
    if (FAILED(pEntry->SetName(reinterpret_cast<const BYTE*>(pszName),
                               static_cast<WORD>(std::strlen(pszName))))) {
        // The entry is in no list yet, so it has to be deleted here.
        delete pEntry;
        return nullptr;
    }
    // With no predecessor the entry goes first, so entries added one after another stand in
    // reverse order of the calls.
    pList->InsertAfter(nullptr, pEntry);
    return pEntry;
}

// Turns a failed or null record into an exception, so that a header stops at its first bad record
// without a test after each one.
void Px8DocumentWriteRecord(CJOutStream* pStream, CJPersist* pObject)
{
    if (!pObject || !pStream->SaveObject(pObject))
        throw CHResultExcept(E_FAIL);
}

void Px8DocumentReadRecord(CJInStream* pStream, CJPersist* pObject)
{
    // Zero counts as a failure here, as do negative results.
    if (!pObject || pStream->LoadObject(pObject) <= 0)
        throw CHResultExcept(E_FAIL);
}

} // namespace

CPx8Document::CPx8Document()
{
    // Load replaces this id when the storage holds one. The record form stores none, so a document
    // read by OpenM7 keeps it.
    CoCreateGuid(&m_documentId);
}

// The order matters: scripts stop first, the page manager goes while the table still exists, and
// the table goes after the storage manager that was built on it.
CPx8Document::~CPx8Document()
{
    // A running script holds objects of the table.
    if (CScripts* pScripts = PeekScripts())
        pScripts->Stop();
    if (CPageManager* pManager = m_pPageManager) {
        // Cleared before the deletion, so nothing that runs during it can reach the dying manager
        // through this member.
        m_pPageManager = nullptr;
        pManager->Delete();
    }
    delete m_pKeywordPool;
    delete m_pSearchPool;
    delete m_pFileSystem;
    m_pFileSystem = nullptr;
    delete m_pStorageManager;
    m_pStorageManager = nullptr;
    if (CPOM* pPOM = GetPOM()) {
        // The document lets go of the table before deleting it, so GetPOM no longer hands it out.
        SetPOM(nullptr, ID_NULL_OBJECT);
        delete pPOM;
    }
    // Gives back the reference kept by GetScriptsPravexObject, whose callers were given none of
    // their own.
    if (m_pPravexObject)
        m_pPravexObject->Release();
}

void CPx8Document::ReplaceStorageManager()
{
    delete m_pStorageManager;
    // Bound to the table the document has at this moment, so the table must be set before a file
    // is opened or created.
    m_pStorageManager = new CBinStorageManager(GetPOM());
}

CFileSystemBase* CPx8Document::GetFileSystem()
{
    // OpenInternal deletes the file system when its read fails, so callers should ask again rather
    // than keep the pointer across an open.
    if (!m_pFileSystem)
        m_pFileSystem = new CSOSFileSystem;
    return m_pFileSystem;
}

// The id is input and output. A null id, or one whose object has left the table, leads to a new
// object whose id is written back. A failed creation writes the null id, so the next call tries
// again.
CPersistentObject* CPx8Document::HeldOrMade(GUID& id, const char* pszType)
{
    CPOM* pPOM = GetPOM();
    if (!pPOM)
        return nullptr;
    CPersistentObject* pObject =
        std::memcmp(&id, &ID_NULL_OBJECT, sizeof(GUID)) ? pPOM->GetObjectA(id) : nullptr;
    if (!pObject) {
        pObject = pPOM->CreateObject(pszType, ID_NULL_OBJECT);
        id = pObject ? pObject->GetObjectId() : ID_NULL_OBJECT;
    }
    return pObject;
}

CVarList* CPx8Document::GetVarList()
{
    // An object of another type under the id makes the cast give null and the id is kept, so
    // callers must test the result.
    return dynamic_cast<CVarList*>(HeldOrMade(m_varListId, "VarList"));
}

CSysVarList* CPx8Document::GetSysVarList()
{
    return dynamic_cast<CSysVarList*>(HeldOrMade(m_sysVarListId, "SysVarList"));
}

CScripts* CPx8Document::GetScripts()
{
    // Asked before HeldOrMade, which stores the new id and would make PeekScripts succeed. Scripts
    // that already existed are not initialised again here; Run does that.
    const bool bNew = PeekScripts() == nullptr;
    auto* pScripts = dynamic_cast<CScripts*>(HeldOrMade(m_scriptsId, "Scripts"));
    if (pScripts && bNew)
        pScripts->Initialize(this, nullptr);
    return pScripts;
}

// For callers that must not create scripts as a side effect, such as the destructor and the saving
// of a header.
CScripts* CPx8Document::PeekScripts()
{
    CPOM* pPOM = GetPOM();
    if (!pPOM || !std::memcmp(&m_scriptsId, &ID_NULL_OBJECT, sizeof(GUID)))
        return nullptr;
    return dynamic_cast<CScripts*>(pPOM->GetObjectA(m_scriptsId));
}

IDispatch* CPx8Document::GetScriptsPravexObject()
{
    if (!m_pPravexObject)
        m_pPravexObject = CScriptPravexObject::Create();
    return m_pPravexObject;
}

HRESULT CPx8Document::InvokeScript(const char* pszName, DISPPARAMS* pParams, VARIANT* pResult)
{
    CScripts* pScripts = PeekScripts();
    return pScripts ? pScripts->InvokeScript(pszName, pParams, pResult) : DISP_E_MEMBERNOTFOUND;
}

void CPx8Document::Run(CPx8View* pView)
{
    // Variables are reset before the scripts start, so the scripts begin with the initial values.
    // The list is made if needed, but a document without scripts stays without them.
    if (CVarList* pVars = GetVarList())
        pVars->Init();
    if (CScripts* pScripts = PeekScripts()) {
        pScripts->Initialize(this, nullptr);
        pScripts->Run(pView);
    }
}

CVariable* CPx8Document::GetVariable(const char* pszName)
{
    // Looks the list up by id instead of calling GetVarList, which would make one.
    CPOM* pPOM = GetPOM();
    if (!pPOM || !std::memcmp(&m_varListId, &ID_NULL_OBJECT, sizeof(GUID)))
        return nullptr;
    auto* pList = dynamic_cast<CVarList*>(pPOM->GetObjectA(m_varListId));
    return pList ? pList->GetVar(pszName) : nullptr;
}

CPageManager& CPx8Document::GetPageManager()
{
    if (!m_pPageManager) {
        if (CPOM* pPOM = GetPOM()) {
            // The member is set before Init and LoadStream run, so a call back into GetPageManager
            // from either gets this manager instead of starting over.
            m_pPageManager =
                pPOM->CreateTypedObject<CPageManager>("PageManager", kPx8DocumentPageManagerId);
            // A damaged file can hold another object under the manager's id.
            if (!m_pPageManager)
                m_pPageManager = pPOM->CreateTypedObject<CPageManager>("PageManager");
        }
        // With no table, or when both creations fail, the manager is made outside the table, so
        // the returned reference has an object behind it.
        if (!m_pPageManager)
            m_pPageManager = new CPageManager;
        m_pPageManager->Init(this);
        // The result is not needed: without a file system, a storage manager or a stored stream,
        // the manager simply stays as Init left it.
        LoadStream("PageManager");
        if (CPageList* pList = m_pPageManager->GetPageList())
            pList->RepairTree();
    }
    return *m_pPageManager;
}

CPageGroup* CPx8Document::GetPageGroup(const char* pszName)
{
    if (!GetPOM())
        return nullptr;
    // The id is the same whatever the name, so this is not one group per name. SaveM7 deletes the
    // group once it is written.
    auto* pGroup =
        GetPOM()->CreateTypedObject<CPageGroup>("PageGroup", kPx8DocumentContentsGroupId);
    if (!pGroup)
        return nullptr;
    if (CPageList* pList = GetPageManager().GetPageList())
        pList->MakeContentsGroup(pGroup);
    pGroup->SetNumbering(&GetPageManager());
    pGroup->SetName(pszName);
    return pGroup;
}

unsigned long CPx8Document::LoadStream(const char* pszName)
{
    // This is the normal way out for a document that has no stream file, for example while OpenM7
    // fills a new one through GetPageManager.
    if (!m_pFileSystem || !m_pStorageManager)
        return 0;
    BYTE* pData = nullptr;
    DWORD nSize = 0;
    if (!m_pFileSystem->ReadStream(pszName, &pData, &nSize))
        return 0;
    // One storage manager serves all streams in turn, so what the last one left is cleared before
    // the next is read.
    m_pStorageManager->CleanUp();
    const bool bLoaded = m_pStorageManager->Load(pData, static_cast<LONG>(nSize), false);
    // ReadStream hands over an array made with new[], which is freed whether or not the load
    // worked.
    delete[] pData;
    return bLoaded ? 1 : 0;
}

int CPx8Document::SaveStream(const char* pszName, CPersistentObject* pObject)
{
    if (!m_pStorageManager || !pObject || !m_pFileSystem)
        return 0;
    m_pStorageManager->CleanUp();
    CStorage* pStorage = m_pStorageManager->CreateStorage(pObject);
    // A failure here leaves the storage in the manager until the CleanUp of the next load or save.
    if (!pStorage || !pObject->Save(pStorage, true))
        return 0;
    void* pData = nullptr;
    LONG nLength = 0;
    if (!m_pStorageManager->Save(pData, nLength))
        return 0;
    const bool bWritten = m_pFileSystem->WriteStream(pszName, static_cast<const BYTE*>(pData),
                                                     static_cast<DWORD>(nLength));
    // This buffer comes from the storage manager and is released with free, unlike the delete[]
    // used for what ReadStream gives.
    std::free(pData);
    m_pStorageManager->CleanUp();
    return bWritten ? 1 : 0;
}

int CPx8Document::OpenInternal()
{
    BYTE* pData = nullptr;
    DWORD nSize = 0;
    // Expects a file system that Open has already opened. Without a "Document" stream the file is
    // no document, so the file system is dropped and the next GetFileSystem starts with an
    // unopened one.
    if (!m_pFileSystem || !m_pFileSystem->ReadStream("Document", &pData, &nSize)) {
        delete m_pFileSystem;
        m_pFileSystem = nullptr;
        return 0;
    }
    // Replaced only after the stream was read, so a failed read leaves the earlier manager in
    // place. The page tree is later read through this new one.
    ReplaceStorageManager();
    const bool bLoaded = m_pStorageManager->Load(pData, static_cast<LONG>(nSize), false);
    delete[] pData;
    return bLoaded ? 1 : 0;
}

int CPx8Document::Open(const char* pszPath, int bReadOnly)
{
    if (!pszPath)
        return 0;
    char full[MAX_PATH] = {};
    char* pszFilePart = nullptr;
    const DWORD nLength = GetFullPathNameA(pszPath, MAX_PATH, full, &pszFilePart);
    // A result of MAX_PATH or more is the size that would have been needed, and the buffer then
    // holds no usable path.
    if (nLength == 0 || nLength >= MAX_PATH)
        return 0;
    if (pszFilePart && pszFilePart > full) {
        // The 1 takes off the separator: in "C:\docs\a.px" the file part starts at 8, so the
        // folder is the first 7 characters, "C:\docs". For "/a.px" the folder comes out empty and
        // "/" is used.
        const CString folder(full, static_cast<int>(pszFilePart - full - 1));
        SetCurrentDirectoryA(folder.IsEmpty() ? "/" : folder.GetString());
    }
    // The current directory has already changed and stays so when this fails; the index paths are
    // set only after success.
    if (!GetFileSystem()->Open(full, bReadOnly != 0))
        return 0;
    SetIdxPathForDoc(full);
    return OpenInternal();
}

int CPx8Document::NewDocument(const char* pszPath, const char* pszFirstPage)
{
    delete m_pFileSystem;
    m_pFileSystem = new CSOSFileSystem;
    if (!pszPath || !m_pFileSystem->Create(pszPath))
        return 0;
    // Needed before the page manager is asked for and before Save, since both work through it.
    ReplaceStorageManager();
    if (pszFirstPage && *pszFirstPage) {
        CPageManager& manager = GetPageManager();
        // Only the page's place in the tree is wanted here, so the returned page is released at
        // once.
        manager.ReleasePage(manager.CreateNewPage(pszFirstPage, nullptr, nullptr));
    }
    // Goes to SaveAs with a null path, so the id made by the constructor is kept.
    return Save();
}

int CPx8Document::SaveAs(const char* pszPath, int bMakeBackup)
{
    if (!m_pFileSystem || !m_pStorageManager)
        return 0;
    // Done before SaveHeader, which writes the id into the "Document" stream.
    if (pszPath)
        CoCreateGuid(&m_documentId);
    if (!SaveHeader())
        return 0;
    // When no manager existed, SaveHeader skipped its stream and this call is what makes it and
    // reads the tree. Commit follows last so that it takes in the header and the pages.
    GetPageManager().SaveAllPages();
    return m_pFileSystem->Commit(pszPath, bMakeBackup != 0) ? 1 : 0;
}

int CPx8Document::SaveHeader()
{
    if (!SaveStream("Document", this))
        return 0;
    // A manager never asked for cannot have changed, so its stored stream is left as it is.
    if (m_pPageManager)
        SaveStream("PageManager", m_pPageManager);
    return 1;
}

// The index files share the document's folder and base name: "C:\docs\a.px" gives "C:\docs\a.KIX"
// and "C:\docs\a.SIX".
void CPx8Document::SetIdxPathForDoc(const char* pszPath)
{
    const CFileWrapper path(pszPath ? pszPath : "");
    CStringEx base = path.GetDrive();
    base += path.GetDir().c_str();
    base += path.GetName().c_str();
    m_keywordIndexPath = base;
    m_keywordIndexPath += ".KIX";
    m_searchIndexPath = base;
    m_searchIndexPath += ".SIX";
}

// The pointers lead into the document's own vectors and hold only until the guides are set or
// loaded again. An empty set gives null and 0.
void CPx8Document::GetGuideLines(const LONG*& pVert, int& nVert, const LONG*& pHorz, int& nHorz)
{
    pVert = m_vertGuides.empty() ? nullptr : m_vertGuides.data();
    nVert = static_cast<int>(m_vertGuides.size());
    pHorz = m_horzGuides.empty() ? nullptr : m_horzGuides.data();
    nHorz = static_cast<int>(m_horzGuides.size());
}

void CPx8Document::SetGuideLines(const LONG* pVert, int nVert, const LONG* pHorz, int nHorz)
{
    // Cleared before copying, so the arguments must not be the pointers that GetGuideLines gave
    // out. A null pointer or a count of 0 or less leaves that set empty.
    m_vertGuides.clear();
    m_horzGuides.clear();
    if (pVert && nVert > 0)
        m_vertGuides.assign(pVert, pVert + nVert);
    if (pHorz && nHorz > 0)
        m_horzGuides.assign(pHorz, pHorz + nHorz);
}

void CPx8Document::SetWindowWidth(SHORT width)
{
    SetDirty();
    // The test is signed, so -5 ends as 10 just as 9 does.
    m_windowWidth = width > 9 ? width : 10;
}

void CPx8Document::SetWindowHeight(SHORT height)
{
    SetDirty();
    m_windowHeight = height > 9 ? height : 10;
}

void CPx8Document::SetWindowType(SHORT type)
{
    SetDirty();
    m_windowType = type;
}

void CPx8Document::SetRestoreCursorAfterPageTurn(int bRestore)
{
    SetDirty();
    m_bRestoreCursor = bRestore;
}

void CPx8Document::SetNoWaitCursorOnPageTurn(int bNoWait)
{
    SetDirty();
    m_bNoWaitCursor = bNoWait;
}

void CPx8Document::SetHTMLDescription(const char* pszText)
{
    SetDirty();
    m_htmlDescription = pszText ? pszText : "";
}

void CPx8Document::SetHTMLKeywords(const char* pszText)
{
    SetDirty();
    m_htmlKeywords = pszText ? pszText : "";
}

// The names are the file format. Load asks for the same ones, so changing a name here alone makes
// its value unreadable.
bool CPx8Document::Save(CStorage* pStorage, bool)
{
    if (!pStorage)
        return false;
    m_build = kBuild;
    pStorage->Save("DocumentId", m_documentId);
    pStorage->Save("WindowType", m_windowType);
    pStorage->Save("WindowWidth", m_windowWidth);
    pStorage->Save("WindowHeight", m_windowHeight);
    pStorage->Save("ColorResolution", m_colorResolution);
    pStorage->Save("Icon", m_icon.c_str());
    pStorage->Save("Title", m_title.c_str());
    pStorage->Save("Password", m_password.c_str());
    // Flags are int members but go out as LONG, the type loadInt reads back.
    pStorage->Save("ShowMadeWith", static_cast<LONG>(m_bShowMadeWith));
    pStorage->Save("Version", m_version);
    pStorage->Save("Build", m_build);
    pStorage->Save("BorderColor", m_borderColor);
    pStorage->Save("CustomWindow", m_customWindow.c_str());
    pStorage->Save("DocType", m_docType.c_str());
    pStorage->Save("OriginalDir", m_originalDir.c_str());
    pStorage->Save("AudioFreq", m_audioFreq);
    pStorage->Save("AudioChannels", m_audioChannels);
    pStorage->Save("AudioBits", m_audioBits);
    pStorage->Save("RestoreCursor", static_cast<LONG>(m_bRestoreCursor));
    pStorage->Save("NoWaitCursor", static_cast<LONG>(m_bNoWaitCursor));
    pStorage->Save("HTMLDescription", m_htmlDescription.c_str());
    pStorage->Save("HTMLKeywords", m_htmlKeywords.c_str());
    pStorage->Save("HTMLhead", m_htmlHead.c_str());
    pStorage->Save("VertGuidelineCount", static_cast<LONG>(m_vertGuides.size()));
    pStorage->Save("HorzGuidelineCount", static_cast<LONG>(m_horzGuides.size()));
    // An empty set stores only its count of 0, at which Px8DocumentLoadGuides stops before it asks
    // for the data.
    if (!m_vertGuides.empty())
        pStorage->SaveBinary("VertGuidelines", m_vertGuides.data(),
                             static_cast<int>(m_vertGuides.size() * sizeof(LONG)));
    if (!m_horzGuides.empty())
        pStorage->SaveBinary("HorzGuidelines", m_horzGuides.data(),
                             static_cast<int>(m_horzGuides.size() * sizeof(LONG)));
    return true;
}

bool CPx8Document::Load(CStorage* pStorage)
{
    if (!pStorage)
        return false;
    // A text missing from the storage leaves the member as it was, so a new document keeps its
    // default.
    auto loadText = [pStorage](const char* pszName, CStringEx& target) {
        CString text;
        if (pStorage->Load(pszName, text))
            target = text.GetString();
    };
    auto loadInt = [pStorage](const char* pszName, int& target) {
        LONG value = 0;
        if (pStorage->Load(pszName, value))
            target = value;
    };
    pStorage->Load("DocumentId", m_documentId);
    pStorage->Load("WindowType", m_windowType);
    pStorage->Load("WindowWidth", m_windowWidth);
    pStorage->Load("WindowHeight", m_windowHeight);
    pStorage->Load("ColorResolution", m_colorResolution);
    loadText("Icon", m_icon);
    loadText("Title", m_title);
    loadText("Password", m_password);
    loadInt("ShowMadeWith", m_bShowMadeWith);
    pStorage->Load("Version", m_version);
    pStorage->Load("Build", m_build);
    pStorage->Load("BorderColor", m_borderColor);
    loadText("CustomWindow", m_customWindow);
    loadText("DocType", m_docType);
    loadText("OriginalDir", m_originalDir);
    pStorage->Load("AudioFreq", m_audioFreq);
    pStorage->Load("AudioChannels", m_audioChannels);
    pStorage->Load("AudioBits", m_audioBits);
    loadInt("RestoreCursor", m_bRestoreCursor);
    loadInt("NoWaitCursor", m_bNoWaitCursor);
    loadText("HTMLDescription", m_htmlDescription);
    loadText("HTMLKeywords", m_htmlKeywords);
    loadText("HTMLhead", m_htmlHead);
    Px8DocumentLoadGuides(pStorage, "VertGuidelineCount", "VertGuidelines", m_vertGuides);
    Px8DocumentLoadGuides(pStorage, "HorzGuidelineCount", "HorzGuidelines", m_horzGuides);
    // Comes after "OriginalDir" has been read, because AdjustPath compares the path with that
    // folder.
    m_customWindow = AdjustPath(m_customWindow.c_str());
    return true;
}

CStringEx CPx8Document::MakeDocRelPath(const char* pszPath)
{
    const char* pszDoc = GetDocPath();
    if (!pszDoc)
        return CStringEx(pszPath);
    const CString doc(pszDoc);
    const int nFolderEnd = Px8DocumentFolderEnd(doc);
    // The GetDocPath of this class gives "", so without an override the result is empty and
    // AdjustPath returns the path it was given.
    if (nFolderEnd == 0)
        return CStringEx();
    const CFileWrapper path(pszPath ? pszPath : "");
    const CStringEx name = path.GetName();
    const CStringEx ext = path.GetExt();
    // A path that lacks a name or an extension, such as a bare folder, comes back whole.
    if (name.IsEmpty() || ext.IsEmpty())
        return CStringEx(pszPath);
    // Subfolders are dropped: with the document at "C:\new\show.px", "D:\old\pics\a.bmp" becomes
    // "C:\new\a.bmp".
    CStringEx result(doc.Left(nFolderEnd).GetString());
    result += name.c_str();
    result += ext.c_str();
    return result;
}

// Tries the places in order: the original folder swapped for the document's, then the document's
// folder itself, then the path unchanged. Web paths are returned at once.
CStringEx CPx8Document::AdjustPath(const char* pszPath)
{
    if (!pszPath)
        return CStringEx();
    if (pravex::IsHttpUrl(pszPath))
        return CStringEx(pszPath);
    const int nOriginal = m_originalDir.GetLength();
    if (nOriginal > 0 && static_cast<int>(std::strlen(pszPath)) >= nOriginal
        && CString(pszPath).Left(nOriginal).CompareNoCase(m_originalDir) == 0) {
        const CString doc(GetDocPath() ? GetDocPath() : "");
        // A document path without a separator names no folder to move to, so no further place is
        // tried.
        if (doc.Find('\\') < 0 && doc.Find('/') < 0)
            return CStringEx(pszPath);
        const int nBack = doc.ReverseFind('\\');
        const int nCut = nBack >= 0 ? nBack : doc.ReverseFind('/');
        CStringEx candidate(doc.Left(nCut).GetString());
        candidate += pszPath + nOriginal;
        // A web candidate is taken without a check, a local one only when the file is there.
        // Otherwise the search goes on beside the document.
        if (pravex::IsHttpUrl(candidate.c_str()) || pravex::FileExists(candidate.c_str()))
            return candidate;
    }
    CStringEx relative = MakeDocRelPath(pszPath);
    if (relative.IsEmpty())
        return CStringEx(pszPath);
    if (pravex::IsHttpUrl(relative.c_str())) {
        const CString text(relative.c_str());
        const int nDot = text.ReverseFind('.');
        const int nBase = text.ReverseFind('/') + 1;
        // A dot before the last slash belongs to a host or folder name, so it gives no extension.
        const CString ext = nDot > nBase ? text.Mid(nDot + 1) : CString();
        static const char* const kPictures[] = {"bmp",  "gif", "pcx",  "png", "jpg",
                                                "jpeg", "tif", "tiff", "tga"};
        bool bPicture = false;
        for (const char* pszExt : kPictures)
            bPicture = bPicture || ext.CompareNoCase(pszExt) == 0;
        // The order of the tests saves a download: ExistUrl fetches the file, and it is asked only
        // for picture types.
        if (!bPicture || ExistUrl(relative.c_str()))
            return relative;
        // Pictures the web copy lacks were published converted, under a name that keeps the
        // old extension.
        const CString stem = text.Mid(nBase, nDot - nBase);
        // For "pic.bmp" this builds "pic_bmp", to which ".jpg" and then ".png" are added.
        const CString alternative = text.Left(nBase) + stem + "_" + ext;
        if (ExistUrl(alternative + ".jpg"))
            return CStringEx((alternative + ".jpg").GetString());
        // The last choice, returned without a test.
        return CStringEx((alternative + ".png").GetString());
    }
    if (pravex::FileExists(relative.c_str()))
        return relative;
    return CStringEx(pszPath);
}

int CPx8Document::IsLocal()
{
    return pravex::IsHttpUrl(GetDocPath()) ? 0 : 1;
}

CStringEx CPx8Document::GetCachedFile(const char* pszPath)
{
    // Without a download service even a web path comes back unchanged, which ExistUrl then counts
    // as existing.
    if (!pszPath || !pravex::IsHttpUrl(pszPath) || !m_pDownload)
        return CStringEx(pszPath);
    CString url(pszPath);
    url.Replace(" ", "%20");
    // GetLocalFile is told no size, so an implementation must keep within MAX_PATH characters. If
    // it writes nothing, the zeroed buffer gives an empty path.
    char local[MAX_PATH] = {};
    m_pDownload->GetLocalFile(url.GetString(), local);
    local[MAX_PATH - 1] = '\0';
    return CStringEx(local);
}

CImageLoader* CPx8Document::OpenImageLoader(const char* pszPath)
{
    CPictor* pPictor = CPictor::GetPictor();
    return pPictor && pszPath ? pPictor->OpenLoaderFromPath(pszPath) : nullptr;
}

// Judges by the extension of the fetched copy: one saved as ".htm" for a ".bmp" address counts as
// missing. The comparison is case-sensitive.
int CPx8Document::ExistUrl(const char* pszUrl)
{
    const CStringEx cached = GetCachedFile(pszUrl);
    const CStringEx cachedExt = CFileWrapper(cached.c_str()).GetExt();
    const CStringEx urlExt = CFileWrapper(pszUrl ? pszUrl : "").GetExt();
    return std::strcmp(cachedExt.c_str(), urlExt.c_str()) == 0 ? 1 : 0;
}

int CPx8Document::PrepareFile(const char* pszPath)
{
    if (pszPath && pravex::IsHttpUrl(pszPath) && m_pDownload)
        m_pDownload->PrepareFile(pszPath);
    // The same answer whether or not there was anything to fetch, so it says nothing about
    // success.
    return 1;
}

int CPx8Document::GotoURL(const char* pszUrl, int flag)
{
    return m_pDownload ? m_pDownload->Navigate(pszUrl, flag) : 0;
}

CWordSearchPool* CPx8Document::GetKeywordPool()
{
    if (!m_pKeywordPool) {
        // Kept even when nothing could be read, so the file is tried once. A later
        // SetIdxPathForDoc does not change a pool already made; GetSearchPool works the same way.
        m_pKeywordPool = new CWordSearchPool;
        m_pKeywordPool->ReadFromFile(GetCachedFile(m_keywordIndexPath.c_str()).c_str());
    }
    return m_pKeywordPool;
}

CWordSearchPool* CPx8Document::GetSearchPool()
{
    if (!m_pSearchPool) {
        m_pSearchPool = new CWordSearchPool;
        m_pSearchPool->ReadFromFile(GetCachedFile(m_searchIndexPath.c_str()).c_str());
    }
    return m_pSearchPool;
}

int CPx8Document::OpenM7(const char* pszPath, int, PX8_LOAD_PROGRESS pfnProgress)
{
    if (!pszPath)
        return 0;
    // A file system of its own: m_pFileSystem is not set, so a document opened this way has no
    // stream file for Save to write to.
    CSOSFileSystem files;
    std::unique_ptr<CSOSRoot> pRoot(files.OpenRoot(pszPath, false, SOS_OPEN_READONLY));
    if (!pRoot)
        return 0;
    try {
        // Both calls fill this document in place, so after a failure it may be partly read and
        // should be discarded.
        if (!LoadHeaderM7(pRoot.get()) || !GetPageManager().LoadPagesM7(pRoot.get(), pfnProgress))
            return 0;
    } catch (...) {
        // A damaged table or record throws from deep inside the page tree's reading.
        return 0;
    }
    pRoot.reset();
    const CString path(pszPath);
    const int folderEnd = Px8DocumentFolderEnd(path);
    // Unlike Open, this changes the current directory only after a successful read. A bare file
    // name leaves it alone.
    if (folderEnd > 0)
        SetCurrentDirectoryA(path.Left(folderEnd));
    return 1;
}

int CPx8Document::SaveM7(const char* pszPath)
{
    if (!pszPath || !*pszPath)
        return 0;
    // Written beside the target first, so a failed save leaves a previous file as it was.
    const std::string target(pszPath);
    const std::string temporary = target + ".new";
    CSOSFileSystem files;
    std::unique_ptr<CSOSRoot> pRoot(files.OpenRoot(temporary.c_str(), true, SOS_OPEN_READWRITE));
    if (!pRoot)
        return 0;
    bool ok = false;
    try {
        // These entries are added by name only, with no content written to them.
        for (const char* pszName : {"ExclWords", "Baggage", "ExtraProgramFiles"})
            if (!Px8DocumentAddEntry(pRoot.get(), pszName))
                throw CHResultExcept(E_OUTOFMEMORY);
        CSOSEntry* pGroups = Px8DocumentAddEntry(pRoot.get(), "PageGroups");
        CSOSEntry* pContents = pGroups ? Px8DocumentAddEntry(pGroups, "Contents") : nullptr;
        // The tests run in order, so pages are written only after a good header, and the contents
        // group below only after both.
        ok = pContents && SaveHeaderM7(pRoot.get(), pszPath)
             && GetPageManager().SavePagesM7(pRoot.get());
        if (ok) {
            CPageGroup* pGroup = GetPageGroup("Contents");
            // The stream ends with this block, before Commit runs.
            std::unique_ptr<CJOutStream> pStream(pContents->GetOutStream());
            ok = pGroup && pStream && pStream->SaveObject(pGroup);
            // The group was made in the table just for this write, so it goes again even when the
            // write failed.
            if (pGroup)
                pGroup->Delete();
        }
        ok = ok && pRoot->Commit(nullptr, false, nullptr);
    } catch (...) {
        ok = false;
    }
    // The root works on the temporary file, so it is let go before that file is renamed or
    // removed.
    pRoot.reset();
    if (ok && std::rename(temporary.c_str(), target.c_str()) == 0)
        return 1;
    // Reached after any failure past the opening, so no partial ".new" file is left behind.
    std::remove(temporary.c_str());
    return 0;
}

int CPx8Document::SaveHeaderM7(CSOSRoot* pRoot, const char* pszPath)
{
    if (!pRoot)
        return 0;
    CSOSEntry* pEntry = Px8DocumentAddEntry(pRoot, "Header");
    std::unique_ptr<CJOutStream> pStream(pEntry ? pEntry->GetOutStream() : nullptr);
    if (!pStream)
        return 0;
    const CString path(pszPath ? pszPath : "");
    const int folderEnd = Px8DocumentFolderEnd(path);
    const CStringEx folder(folderEnd > 0 ? path.Left(folderEnd).GetString() : path.GetString());
    try {
        CJOutStreamWrapper out(pStream.get());
        // The version goes first, so a reader can refuse the file before it interprets anything
        // else.
        out << static_cast<unsigned short>(kRecordFormVersion);
        // The count stays plain; the text goes with its terminating zero.
        std::vector<BYTE> password(m_password.c_str(),
                                   m_password.c_str() + m_password.GetLength() + 1);
        // LoadHeaderM7 resets to the same seed before decoding, and the two must stay paired or
        // the text does not come back. The terminator is coded too: "abc" is stored as a count of
        // 4 and 4 bytes.
        ResetCript(PX8_CRIPT_SEED);
        Cript(password.data(), static_cast<int>(password.size()));
        out << static_cast<unsigned short>(password.size());
        if (!pStream->Write(password.data(), static_cast<DWORD>(password.size())))
            throw CHResultExcept(E_FAIL);
        out << m_windowType << m_windowWidth << m_windowHeight << m_title << m_icon;
        // LoadHeaderM7 reads these two and ignores them, but they hold their place in the record
        // and cannot be left out.
        out << 1u << 1u;
        // The variables and the page manager are written without a flag, so both are made here if
        // they do not exist yet.
        Px8DocumentWriteRecord(pStream.get(), GetVarList());
        Px8DocumentWriteRecord(pStream.get(), &GetPageManager());
        out << static_cast<unsigned int>(m_borderColor) << m_colorResolution;
        // Scripts are optional and are announced by a byte of 1 or 0. Peeking keeps a save from
        // creating them.
        CScripts* pScripts = PeekScripts();
        out << static_cast<unsigned char>(pScripts ? 1 : 0);
        if (pScripts)
            Px8DocumentWriteRecord(pStream.get(), pScripts);
        // Embedded fonts are not kept by a document here.
        out << m_docType << static_cast<unsigned char>(0);
        // The folder of this save is what the reader takes as m_originalDir; the member itself is
        // not changed by saving.
        out << folder << m_customWindow << static_cast<unsigned int>(m_audioFreq) << m_audioChannels
            << m_audioBits;
    } catch (const CHResultExcept&) {
        return 0;
    }
    return 1;
}

int CPx8Document::LoadHeaderM7(CSOSRoot* pRoot)
{
    // The length 6 covers "Header" without its terminating zero, just as the name was set when
    // writing.
    CSOSEntry* pEntry = pRoot ? pRoot->Find(reinterpret_cast<const BYTE*>("Header"), 6) : nullptr;
    std::unique_ptr<CJInStream> pStream(pEntry ? pEntry->GetInStream() : nullptr);
    if (!pStream)
        return 0;
    try {
        CJInStreamWrapper in(pStream.get());
        unsigned short version = 0;
        in >> version;
        if (version != kRecordFormVersion)
            return 0;
        unsigned short count = 0;
        in >> count;
        // One zero byte more than stored, so the text ends even if the file holds no terminator.
        // Adding 1u widens the sum: a count of 65535 gives 65536 bytes instead of wrapping to 0.
        std::vector<BYTE> password(count + 1u, 0);
        if (count && !pStream->Read(password.data(), count))
            return 0;
        ResetCript(PX8_CRIPT_SEED);
        UnCript(password.data(), count);
        m_password = reinterpret_cast<const char*>(password.data()); // up to the first zero
        unsigned int constant = 0;
        unsigned int borderColor = 0;
        unsigned int audioFreq = 0;
        unsigned char bScripts = 0;
        unsigned char bFonts = 0;
        in >> m_windowType >> m_windowWidth >> m_windowHeight >> m_title >> m_icon;
        in >> constant >> constant;
        Px8DocumentReadRecord(pStream.get(), GetVarList());
        Px8DocumentReadRecord(pStream.get(), &GetPageManager());
        in >> borderColor >> m_colorResolution >> bScripts;
        if (bScripts) {
            // The flag says a scripts record follows, so an object must exist to read it into;
            // GetScripts makes and initialises one.
            CScripts* pScripts = GetScripts();
            if (!pScripts)
                return 0;
            Px8DocumentReadRecord(pStream.get(), pScripts);
        }
        in >> m_docType >> bFonts;
        // Refused rather than dropped: saving the document again would lose them.
        if (bFonts)
            return 0;
        in >> m_originalDir >> m_customWindow >> audioFreq >> m_audioChannels >> m_audioBits;
        // Read through locals of the exact type the stream takes, and stored only once the whole
        // header has been read.
        m_borderColor = borderColor;
        m_audioFreq = audioFreq;
    } catch (const CHResultExcept&) {
        // Other exceptions pass through to the caller; OpenM7 catches them.
        return 0;
    }
    // Has to wait for m_originalDir, which stands just before this path in the record.
    m_customWindow = AdjustPath(m_customWindow.c_str());
    // Run after the variables were read from their record, so that they start from the initial
    // values just loaded.
    if (CVarList* pVariables = GetVarList())
        pVariables->Init();
    return 1;
}
