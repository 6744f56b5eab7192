/*
 * Keeps one place in the page tree and brings its page into memory only while someone holds it.
 * GetPage reads the page from a document stream named by the page id and counts the holder;
 * ReleasePage counts down and, at zero, writes a changed page through SavePage and unloads it.
 * SavePage clears the save flag only after a successful write, and ReleasePage keeps a page that
 * is still flagged. A node owns one list and the list holds the child nodes, so walks down the
 * tree go through m_pChildren.
 */
#include "PageNode.h"

#include <Px8ImpExp/FileSystemBase.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/LayoutObjectList.h>
#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/PageGroup.h>
#include <Px8ImpExp/PageList.h>
#include <Px8ImpExp/PageManager.h>
#include <Px8ImpExp/Px8Document.h>
#include <Px8ImpExp/SOSEntry.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>
#include <Vault/StorageManager.h>
#include <Vault/TypeCast.h>

#include <platform/Failure.h>

#include <cstring>
#include <memory>

namespace {

CStringEx PageNodeStreamName(const GUID& id)
{
    CStringEx name;
    name.StringFromGUID(id);
    return name;
}

} // namespace

// A new node has its page id from the start, before any page object exists; Load replaces it with
// the stored one.
CPageNode::CPageNode()
    : m_pageId(CPOM::CreateObjectId())
{}

CPageNode::~CPageNode()
{
    // The flag and the pointer are cleared before the page is torn down, so a SavePage or
    // ReleasePage call coming back meanwhile finds nothing to do.
    if (CPage* pPage = m_pPage) {
        m_bNeedToBeSaved = 0;
        m_pPage = nullptr;
        pPage->Init(nullptr);
        pPage->Delete();
    }
}

CPageManager* CPageNode::GetPageManager() const
{
    return dynamic_cast<CPageManager*>(GetNamePool());
}

CPx8Document* CPageNode::GetDocument() const
{
    CPageManager* pManager = GetPageManager();
    return pManager ? pManager->GetDocument() : nullptr;
}

// The owner of a node is its list, and the owner of that list is the parent node; a list whose
// owner is no node gives null.
CPageNode* CPageNode::GetParent() const
{
    auto* pList = dynamic_cast<CPageList*>(CChild::GetOwner());
    return pList ? dynamic_cast<CPageNode*>(pList->CChild::GetOwner()) : nullptr;
}

CPageList* CPageNode::GetChildren(int bCreate)
{
    // Without an object table no list can be made, so even a creating call can return null. The
    // owner set here is what GetParent climbs.
    if (!m_pChildren && bCreate && GetPOM()) {
        m_pChildren = GetPOM()->CreateTypedObject<CPageList>("PageList");
        if (m_pChildren)
            m_pChildren->SetOwner(this);
    }
    return m_pChildren;
}

CPageNode* CPageNode::GetNext() const
{
    return dynamic_cast<CPageNode*>(GetNextElement());
}

CPageNode* CPageNode::GetPrevious() const
{
    return dynamic_cast<CPageNode*>(GetPrevElement());
}

void CPageNode::SaveAll()
{
    SavePage();
    if (m_pChildren)
        m_pChildren->SaveAll();
}

CPageNode* CPageNode::FindPageNode(const GUID& id)
{
    if (std::memcmp(&id, &m_pageId, sizeof(GUID)) == 0)
        return this;
    return m_pChildren ? m_pChildren->FindPageNode(id) : nullptr;
}

CPage* CPageNode::GetPage(int bCreate)
{
    if (!m_pPage && bCreate) {
        CPOM* pPOM = GetPOM();
        if (!pPOM)
            return nullptr;
        try {
            // The page object gets the page id as its object id; SavePage names the stream by that
            // object id, so the two must stay equal.
            auto* pPage = pPOM->CreateTypedObject<CPage>("Page", m_pageId);
            if (!pPage)
                return nullptr;
            m_pPage = pPage;
            pPage->Init(this);
            CPx8Document* pDocument = GetDocument();
            CFileSystemBase* pFiles = pDocument ? pDocument->GetFileSystem() : nullptr;
            BYTE* pData = nullptr;
            DWORD nSize = 0;
            // When no stream can be read, as for a page never written, the new empty page is kept
            // and handed out.
            if (pFiles
                && pFiles->ReadStream(PageNodeStreamName(m_pageId).c_str(), &pData, &nSize)) {
                CStorageManager* pManager = pDocument->GetStorageManager();
                bool bLoaded = false;
                if (pManager) {
                    pManager->CleanUp();
                    bLoaded = pManager->Load(pData, static_cast<LONG>(nSize), false);
                }
                delete[] pData;
                if (bLoaded && pPage->m_pObjectList)
                    pPage->m_pObjectList->RepairLinks();
                if (!bLoaded) {
                    // A damaged stream gives no page rather than a page that lost its content.
                    m_pPage = nullptr;
                    pPage->Init(nullptr);
                    pPage->Delete();
                    return nullptr;
                }
            }
            // Loading sets the revision to 1 and each successful save adds one: a load and two
            // saves give 3, and a reload starts at 1 again.
            m_revision = 1;
        } catch (...) {
            platform::ReportFailure("CPageNode::GetPage: reading the page's stream");
            return nullptr;
        }
    }
    if (!m_pPage)
        return nullptr;
    // Every page handed out counts, loaded just now or before, so each non-null result needs one
    // ReleasePage.
    AddPageRef();
    return m_pPage;
}

void CPageNode::AddPageRef()
{
    ++m_nRefs;
}

void CPageNode::ReleasePage()
{
    if (!m_pPage)
        return;
    // After two GetPage calls the count is 2: the first release leaves 1 and returns, the second
    // reaches 0 and goes on to save and unload.
    if (--m_nRefs != 0)
        return;
    SavePage();
    // The page stays with a count of 0; the next GetPage raises it to 1 without reading the
    // stream, and its release tries the write again.
    if (m_bNeedToBeSaved)
        return; // unloading would lose what could not be written
    CPage* pPage = m_pPage;
    m_pPage = nullptr;
    pPage->Init(nullptr);
    pPage->Delete();
}

void CPageNode::SavePage()
{
    if (!m_bNeedToBeSaved || !m_pPage)
        return;
    try {
        CPx8Document* pDocument = GetDocument();
        // Without a document, or when the write fails, the flag stays set and the revision
        // unchanged, which makes ReleasePage keep the page.
        if (pDocument
            && pDocument->SaveStream(PageNodeStreamName(m_pPage->GetObjectId()).c_str(), m_pPage)) {
            ++m_revision;
            m_bNeedToBeSaved = 0;
        }
    } catch (...) {
        // The page stays marked for saving, so the next save tries again.
        platform::ReportFailure("CPageNode::SavePage: writing the page's stream");
    }
}

int CPageNode::SetDescription(const char* pszDescription)
{
    SetDirty();
    m_description = pszDescription ? pszDescription : "";
    return 1;
}

// Unlike SetDescription and SetInContents, this does not call SetDirty; the new state is written
// with the node's next Save.
int CPageNode::SetExpanded(int bExpanded)
{
    m_bExpanded = bExpanded;
    return 1;
}

void CPageNode::SetInContents(int bInContents)
{
    SetDirty();
    m_bInContents = bInContents;
}

bool CPageNode::HasLoadedPage() const
{
    if (m_pPage)
        return true;
    if (!m_pChildren)
        return false;
    for (CPageNode* p = m_pChildren->GetFirstNode(); p; p = p->GetNext()) {
        if (p->HasLoadedPage())
            return true;
    }
    return false;
}

void CPageNode::ForgetMasterPages()
{
    if (m_pPage)
        m_pPage->ForgetMasterPages();
    if (m_pChildren) {
        for (CPageNode* p = m_pChildren->GetFirstNode(); p; p = p->GetNext())
            p->ForgetMasterPages();
    }
}

int CPageNode::DeleteStream(int bRecursive)
{
    // The release of a loaded page could write the stream again after it was deleted.
    if (m_pPage)
        return 0;
    CPx8Document* pDocument = GetDocument();
    CFileSystemBase* pFiles = pDocument ? pDocument->GetFileSystem() : nullptr;
    if (!pFiles)
        return 0;
    const CStringEx name = PageNodeStreamName(m_pageId);
    // A page never written has no stream to lose.
    if (pFiles->StreamExists(name.c_str()) && !pFiles->DeleteStream(name.c_str()))
        return 0;
    if (bRecursive && m_pChildren) {
        for (CPageNode* p = m_pChildren->GetFirstNode(); p; p = p->GetNext()) {
            if (!p->DeleteStream(1))
                return 0;
        }
    }
    return 1;
}

int CPageNode::SavePageData(CStorageManager* pManager, int bRecursive)
{
    if (!pManager)
        return 0;
    CPage* pPage = GetPage(1);
    if (!pPage)
        return 0;
    CStorage* pStorage = pManager->CreateStorage(pPage);
    if (pStorage)
        pPage->Save(pStorage, true);
    // Released before the storage is checked, so a failed CreateStorage does not leave the page
    // locked.
    ReleasePage();
    if (!pStorage)
        return 0;
    if (bRecursive && m_pChildren) {
        for (CPageNode* p = m_pChildren->GetFirstNode(); p; p = p->GetNext()) {
            if (!p->SavePageData(pManager, 1))
                return 0;
        }
    }
    return 1;
}

CPage* CPageNode::DetachPage()
{
    CPage* pPage = m_pPage;
    if (pPage) {
        m_pPage = nullptr;
        pPage->Init(nullptr);
    }
    return pPage;
}

void CPageNode::AttachPage(CPage* pPage)
{
    if (!pPage)
        return;
    m_pPage = pPage;
    pPage->Init(this);
}

void CPageNode::MakeContentsGroup(CPageGroup* pGroup)
{
    if (!pGroup)
        return;
    // A page left out of the contents does not hide those below it; the children are visited
    // either way.
    if (m_bInContents)
        pGroup->AddToGroup(m_pageId);
    if (m_pChildren)
        m_pChildren->MakeContentsGroup(pGroup);
}

int CPageNode::SavePageM7(CSOSEntry* pEntry)
{
    std::unique_ptr<CJOutStream> pStream(pEntry ? pEntry->GetOutStream() : nullptr);
    if (!pStream)
        return 0;
    CPage* pPage = GetPage(1);
    if (!pPage)
        return 0;
    const int written = pStream->SaveObject(static_cast<CJPersist*>(pPage));
    // A page that was not loaded before is saved if changed and unloaded again.
    ReleasePage();
    if (!written)
        return 0;
    pStream.reset(); // stores the record in the entry

    CSOSEntry* pPrevious = nullptr;
    for (CPageNode* pChild = m_pChildren ? m_pChildren->GetFirstNode() : nullptr; pChild;
         pChild = pChild->GetNext()) {
        CSOSEntry* pChildEntry = pEntry->CreateEntry();
        if (!pChildEntry)
            return 0;
        // The number comes from the last numbering, which must therefore precede this call. Its
        // four raw bytes in memory order form the entry's name, so page 2 is named 02 00 00 00 on
        // Windows.
        const DWORD number = pChild->GetHash();
        if (FAILED(pChildEntry->SetName(reinterpret_cast<const BYTE*>(&number), 4))) {
            // The entry is not linked yet, so it must be deleted here; once inserted, it is left
            // to the parent entry.
            delete pChildEntry;
            return 0;
        }
        pEntry->InsertAfter(pPrevious, pChildEntry);
        pPrevious = pChildEntry;
        if (!pChild->SavePageM7(pChildEntry))
            return 0;
    }
    return 1;
}

void CPageNode::DeleteAllChildren()
{
    if (CPageList* pChildren = m_pChildren) {
        // Cleared first, so that RemoveChild, if the list calls it while being deleted, finds no
        // match.
        m_pChildren = nullptr;
        pChildren->Delete();
    }
}

bool CPageNode::RemoveChild(CChild* pChild)
{
    if (!pChild || pChild != static_cast<CChild*>(m_pChildren))
        return false;
    m_pChildren = nullptr;
    return true;
}

void CPageNode::Destroy()
{
    CNamedObject::Destroy();
    CChild::Destroy();
    COwner::Destroy();
}

bool CPageNode::Save(CStorage* pStorage, bool bDeep)
{
    if (!pStorage)
        return false;
    // An empty list is dropped rather than written; GetChildren makes a new one when needed.
    if (m_pChildren && m_pChildren->IsEmpty())
        DeleteAllChildren();
    if (!CNamedObject::Save(pStorage, bDeep) || !CPersistentListElement::Save(pStorage, bDeep))
        return false;
    pStorage->Save("Description", m_description.c_str());
    pStorage->Save("Expanded", static_cast<LONG>(m_bExpanded));
    pStorage->Save("InContents", static_cast<LONG>(m_bInContents));
    pStorage->Save("PageId", m_pageId);
    pStorage->SaveObjectRef("Children", m_pChildren, bDeep);
    return true;
}

bool CPageNode::Load(CStorage* pStorage)
{
    if (!pStorage)
        return false;
    // The page id may change here, and the node take another place.
    CPageList::NoteTreeReload();
    if (!CNamedObject::Load(pStorage) || !CPersistentListElement::Load(pStorage))
        return false;
    CString description;
    if (pStorage->Load("Description", description))
        m_description = description.GetString();
    LONG value = 0;
    if (pStorage->Load("Expanded", value))
        m_bExpanded = value;
    if (pStorage->Load("InContents", value))
        m_bInContents = value;
    GUID pageId;
    CStorageManager* pManager = pStorage->GetStorageManager();
    // Remapping must come before the page lookup below, which searches by the final id.
    if (pStorage->Load("PageId", pageId))
        m_pageId = pManager ? pManager->GetRemappedId(pageId) : pageId;
    auto* pChildren = vault::FastCast<CPageList>(pStorage->LoadObjectRef("Children"));
    // Only a list that names this node as its owner is taken: a damaged file must not give
    // one list two parents.
    m_pChildren = pChildren && !CChild::IsStoredUnderOtherOwner(pStorage, pChildren, this)
                      ? pChildren
                      : nullptr;
    // The stream may carry the page itself, as SavePageData writes it. Such a page is taken over
    // with a count of 1 and marked for saving, so that one ReleasePage brings the count to 0,
    // writes the page's own stream and unloads it.
    if (!m_pPage && pManager) {
        if (auto* pPage = dynamic_cast<CPage*>(pManager->GetContainedObject(m_pageId))) {
            m_pPage = pPage;
            pPage->Init(this);
            m_nRefs = 1;
            m_bNeedToBeSaved = 1;
        }
    }
    return true;
}
