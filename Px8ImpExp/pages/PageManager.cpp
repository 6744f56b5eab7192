/*
 * Keeps the tree of pages and lets callers find, name, create, move and delete pages by id or
 * name. Lookups by id start in FindPageNode, which answers from an index and rebuilds it when it
 * no longer fits the tree. For the M7 form, SaveM7 numbers the tree and SavePagesM7 then names the
 * page entries by those numbers. Reading goes the same way: LoadM7 fills the number tables, then
 * LoadPagesM7 joins them with the names and descriptions, makes the pages through CreateNewPage
 * and marks those in the contents.
 */
#include "PageManager.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/PageGroup.h>
#include <Px8ImpExp/PageList.h>
#include <Px8ImpExp/PageNode.h>
#include <Px8ImpExp/SOSEntry.h>
#include <Px8ImpExp/SOSRoot.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>
#include <Vault/TypeCast.h>

#include <windows.h>

#include <cstring>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

namespace {

bool PageManagerIsNullId(const GUID& id)
{
    return std::memcmp(&id, &ID_NULL_OBJECT, sizeof(GUID)) == 0;
}

GUID PageManagerIdOf(const CPageNode* pNode)
{
    return pNode ? pNode->GetPageId() : ID_NULL_OBJECT;
}

/// An entry named by its bytes, inserted after pAfter (at the head without it).
CSOSEntry* PageManagerInsertEntry(CSOSList* pList, CSOSEntry* pAfter, const void* pName,
                                  WORD length)
{
    CSOSEntry* pEntry = pList->CreateEntry();
    if (!pEntry)
        return nullptr;
    if (FAILED(pEntry->SetName(static_cast<const BYTE*>(pName), length))) {
        // The list does not hold the entry before InsertAfter, so a refused name means it has to
        // be deleted here.
        delete pEntry;
        return nullptr;
    }
    pList->InsertAfter(pAfter, pEntry);
    return pEntry;
}

// Takes a page, then its children, then its next sibling, the order in which NumberPages hands out
// numbers. Row i of both tables thus belongs to row i of m_hashes, and LoadPage relies on it: a
// change to one walk has to be made in the other.
void PageManagerCollect(CPageList* pList, CStringTable& names, CStringTable& descriptions)
{
    for (CPageNode* pNode = pList ? pList->GetFirstNode() : nullptr; pNode;
         pNode = pNode->GetNext()) {
        names.InsertAt(names.GetSize(), pNode->GetName());
        descriptions.InsertAt(descriptions.GetSize(), pNode->GetDescription().c_str());
        PageManagerCollect(pNode->GetChildren(0), names, descriptions);
    }
}

/// The table as the whole record of the root entry of that name.
bool PageManagerWriteTable(CSOSRoot* pRoot, const char* pszName, CStringTable& table)
{
    // The entry name is the bytes without the terminating zero; PageManagerReadTable looks it up
    // with the same length.
    CSOSEntry* pEntry =
        PageManagerInsertEntry(pRoot, nullptr, pszName, static_cast<WORD>(std::strlen(pszName)));
    if (!pEntry)
        return false;
    std::unique_ptr<CJOutStream> pStream(pEntry->GetOutStream());
    return pStream && pStream->SaveObject(&table);
}

bool PageManagerReadTable(CSOSRoot* pRoot, const char* pszName, CStringTable& table)
{
    CSOSEntry* pEntry = pRoot->Find(reinterpret_cast<const BYTE*>(pszName),
                                    static_cast<WORD>(std::strlen(pszName)));
    std::unique_ptr<CJInStream> pStream(pEntry ? pEntry->GetInStream() : nullptr);
    return pStream && pStream->LoadObject(&table) == 1;
}

/// Empties the tables of a read however it ends.
class CPageManagerReadTables
{
public:
    CPageManagerReadTables(CHashArray& hashes, CHashArray& parents, CStringTable& names,
                           CStringTable& descriptions)
        : m_hashes(hashes)
        , m_parents(parents)
        , m_names(names)
        , m_descriptions(descriptions)
    {}
    // Runs on early returns and on exceptions too, so the rows of one file are gone before another
    // is read.
    ~CPageManagerReadTables()
    {
        m_hashes.Destroy();
        m_parents.Destroy();
        m_names.pravex::CStringArray::Destroy();
        m_descriptions.pravex::CStringArray::Destroy();
    }

private:
    CHashArray& m_hashes;
    CHashArray& m_parents;
    CStringTable& m_names;
    CStringTable& m_descriptions;
};

} // namespace

void CPageManager::Init(CPx8Document* pDocument)
{
    m_pDocument = pDocument;
}

CPageList* CPageManager::GetPageList()
{
    // The list is made on first use. Without a POM there is none, and callers have to expect null.
    if (!m_pPageList && GetPOM())
        m_pPageList = GetPOM()->CreateTypedObject<CPageList>("PageList");
    // Destroy needs this id to ask whether the list is still alive before it touches the pointer.
    if (m_pPageList)
        m_pageListId = m_pPageList->GetObjectId();
    return m_pPageList;
}

CPageNode* CPageManager::FindPageNode(const GUID& id)
{
    if (PageManagerIsNullId(id))
        return nullptr;
    CPageList* pList = GetPageList();
    if (!pList)
        return nullptr;
    // Every page operation looks its page up: a walk of the tree each time made reading or
    // writing a presentation grow with the square of its pages.
    if (m_pIndexedList != pList || m_nIndexedReloads != CPageList::GetTreeReloads())
        IndexPages(pList);
    // When two nodes share an id the index holds only the first it met, so the tree itself is
    // walked.
    if (m_bSharedPageIds)
        return pList->FindPageNode(id);
    // An id missing from the index is taken as missing from the tree, without a walk. Code that
    // puts a page into the tree therefore has to enter it or drop the index.
    if (m_pageIndex.find(id) == m_pageIndex.end())
        return nullptr;
    if (CPageNode* pNode = FindIndexedPageNode(id, pList))
        return pNode;
    // The entry is stale: its node was deleted or taken out of the tree.
    IndexPages(pList);
    return m_bSharedPageIds ? pList->FindPageNode(id) : FindIndexedPageNode(id, pList);
}

CPageNode* CPageManager::FindIndexedPageNode(const GUID& id, CPageList* pList)
{
    const auto it = m_pageIndex.find(id);
    CPOM* pPOM = GetPOM();
    if (it == m_pageIndex.end() || !pPOM)
        return nullptr;
    // Asked of the table, which answers only for a live object.
    auto* pNode = dynamic_cast<CPageNode*>(pPOM->GetObjectA(it->second));
    // The entry leads to an object by its object id; the comparison makes sure that this node
    // still has the page id asked for.
    if (!pNode || !vault::GuidEqual()(pNode->GetPageId(), id))
        return nullptr;
    // It stands in the tree when each list up to the top holds it and is its parent's
    // children; the bound keeps a damaged chain from looping.
    CPageNode* pStep = pNode;
    // For a page B below A, the first step finds B in the children of A and goes on to A; the
    // second finds A in pList and returns B.
    for (std::size_t depth = 0; depth <= m_pageIndex.size(); ++depth) {
        auto* pStanding = dynamic_cast<CPageList*>(pStep->GetStandingList());
        if (!pStanding)
            return nullptr;
        if (pStanding == pList)
            return pNode;
        auto* pParent = dynamic_cast<CPageNode*>(pStanding->CChild::GetOwner());
        if (!pParent || pParent->GetChildren(0) != pStanding)
            return nullptr;
        pStep = pParent;
    }
    return nullptr;
}

void CPageManager::IndexPages(CPageList* pList)
{
    m_pageIndex.clear();
    m_bSharedPageIds = false;
    m_pIndexedList = pList;
    // The counter is shared by all trees, so loading another one also makes this index out of
    // date. That costs one more walk at the next lookup.
    m_nIndexedReloads = CPageList::GetTreeReloads();
    // A list is entered once, so one that hangs below itself cannot keep the walk going for ever.
    std::unordered_set<const CPageList*> seen;
    // Depth first in list order, as CPageList::FindPageNode walks.
    std::vector<CPageNode*> stack;
    const auto push = [&](CPageList* pChildren) {
        if (!pChildren || !seen.insert(pChildren).second)
            return;
        std::vector<CPageNode*> nodes;
        for (CPersistentListElement* p = pChildren->GetHead(); p; p = p->GetNextElement())
            if (auto* pNode = dynamic_cast<CPageNode*>(p))
                nodes.push_back(pNode);
        // The nodes go on in reverse so that the first comes off first. With A, its child B, and C
        // after A, the stack holds C and A; A comes off, B goes on, and the order is A, B, C.
        stack.insert(stack.end(), nodes.rbegin(), nodes.rend());
    };
    push(pList);
    while (!stack.empty()) {
        CPageNode* pNode = stack.back();
        stack.pop_back();
        IndexPage(pNode);
        push(pNode->GetChildren(0));
    }
}

void CPageManager::IndexPage(CPageNode* pNode)
{
    // emplace keeps the first entry when the id is already there, and its false result is what
    // reveals a shared id.
    if (!m_pageIndex.emplace(pNode->GetPageId(), pNode->GetObjectId()).second)
        m_bSharedPageIds = true;
}

DWORD CPageManager::GetPageHash(const GUID& id)
{
    CPageNode* pNode = FindPageNode(id);
    return pNode ? pNode->GetHash() : 0;
}

CPageNode* CPageManager::FindNodeByName(const char* pszName)
{
    return dynamic_cast<CPageNode*>(GetObjectByName(pszName));
}

GUID CPageManager::GetPageIdByName(const char* pszName)
{
    return PageManagerIdOf(FindNodeByName(pszName));
}

CStringEx CPageManager::GetPageName(const GUID& id)
{
    CPageNode* pNode = FindPageNode(id);
    return pNode ? CStringEx(pNode->GetName()) : CStringEx();
}

CStringEx CPageManager::GetPageDescription(const GUID& id)
{
    CPageNode* pNode = FindPageNode(id);
    return pNode ? pNode->GetDescription() : CStringEx();
}

int CPageManager::SetPageDescription(const GUID& id, const char* pszDescription)
{
    CPageNode* pNode = FindPageNode(id);
    return pNode ? pNode->SetDescription(pszDescription) : 0;
}

int CPageManager::SetPageName(const GUID& id, const char* pszName)
{
    CPageNode* pNode = FindPageNode(id);
    if (!pNode || !pszName)
        return 0;
    // The page's own name, even in other letter case, skips the test below, which could otherwise
    // find this very page and refuse a change from "Intro" to "INTRO".
    if (lstrcmpiA(pNode->GetName(), pszName) == 0)
        return pNode->SetName(pszName, 0);
    if (!PageManagerIsNullId(GetObjectIdByName(pszName)))
        return 0;
    return pNode->SetName(pszName, 0);
}

int CPageManager::GetPageCount()
{
    return GetObjectCount();
}

GUID CPageManager::GetFirstPage(const GUID& id)
{
    // An id that names a page asks for its first child; one that names none, such as the null id,
    // asks for the first page of the top level.
    if (CPageNode* pNode = FindPageNode(id)) {
        CPageList* pChildren = pNode->GetChildren(0);
        return pChildren ? PageManagerIdOf(pChildren->GetFirstNode()) : ID_NULL_OBJECT;
    }
    CPageList* pList = GetPageList();
    return pList ? PageManagerIdOf(pList->GetFirstNode()) : ID_NULL_OBJECT;
}

GUID CPageManager::GetLastPage(const GUID& id)
{
    if (CPageNode* pNode = FindPageNode(id)) {
        CPageList* pChildren = pNode->GetChildren(0);
        return pChildren ? PageManagerIdOf(pChildren->GetLastNode()) : ID_NULL_OBJECT;
    }
    CPageList* pList = GetPageList();
    return pList ? PageManagerIdOf(pList->GetLastNode()) : ID_NULL_OBJECT;
}

GUID CPageManager::GetNextPage(const GUID& id)
{
    // Stays among siblings, and the last one gives the null id. As an unknown id gives the first
    // top-level page, a loop over that level can start from the null id and end when it comes
    // back.
    if (CPageNode* pNode = FindPageNode(id))
        return PageManagerIdOf(pNode->GetNext());
    return GetFirstPage(id);
}

GUID CPageManager::GetPreviousPage(const GUID& id)
{
    if (CPageNode* pNode = FindPageNode(id))
        return PageManagerIdOf(pNode->GetPrevious());
    return GetFirstPage(id);
}

GUID CPageManager::GetParentPage(const GUID& id)
{
    CPageNode* pNode = FindPageNode(id);
    return pNode ? PageManagerIdOf(pNode->GetParent()) : ID_NULL_OBJECT;
}

int CPageManager::GetChildren(const GUID& id)
{
    // Reads the member rather than calling GetPageList, so that counting does not create a list.
    if (PageManagerIsNullId(id))
        return m_pPageList ? m_pPageList->GetCount() : 0;
    CPageNode* pNode = FindPageNode(id);
    CPageList* pChildren = pNode ? pNode->GetChildren(0) : nullptr;
    return pChildren ? pChildren->GetCount() : 0;
}

CPage* CPageManager::LoadPage(const GUID& id)
{
    CPageNode* pNode = FindPageNode(id);
    return pNode ? pNode->GetPage(1) : nullptr;
}

void CPageManager::ReleasePage(CPage* pPage)
{
    if (pPage && pPage->GetPageNode())
        pPage->GetPageNode()->ReleasePage();
}

void CPageManager::SaveAllPages()
{
    if (CPageList* pList = GetPageList())
        pList->SaveAll();
}

CPage* CPageManager::CreateNewPage(const char* pszName, const char* pszParent,
                                   const char* pszAnchor)
{
    // The page goes to the top level when no page bears the parent's name.
    CPageNode* pParent = FindNodeByName(pszParent);
    CPageList* pTarget = pParent ? pParent->GetChildren(1) : GetPageList();
    if (!pTarget || !GetPOM())
        return nullptr;
    CPageNode* pAnchor = FindNodeByName(pszAnchor);
    // An anchor from another level marks no place in this list and counts as none.
    if (pAnchor && !pTarget->IsInList(pAnchor))
        pAnchor = nullptr;
    auto* pNode = GetPOM()->CreateTypedObject<CPageNode>("PageNode");
    if (!pNode)
        return nullptr;
    // The node gets its name pool before its name. If either step fails it is deleted while it is
    // in no list yet.
    if (!pNode->SetNamePool(this) || !pNode->SetName(pszName, 1)) {
        pNode->Delete();
        return nullptr;
    }
    pTarget->Insert(pAnchor, pNode);
    // FindPageNode would take an unlisted id as absent, so the new page is entered at once.
    // Without an index, the next lookup builds one that includes it.
    if (m_pIndexedList)
        IndexPage(pNode);
    pNode->SetNeedToBeSaved(1);
    pNode->SetDescription(pszName);
    // The page comes from GetPage(1) as in LoadPage, and the reader below gives it back with
    // ReleasePage.
    return pNode->GetPage(1);
}

int CPageManager::DeletePage(const GUID& id)
{
    CPageNode* pNode = FindPageNode(id);
    // Checked for the whole subtree first, so no stream goes while a node stays.
    if (!pNode || pNode->HasLoadedPage() || !pNode->DeleteStream(1))
        return 0;
    // The index entry stays behind; the next lookup of this id finds it stale and rebuilds the
    // index.
    auto* pList = dynamic_cast<CPageList*>(pNode->CChild::GetOwner());
    if (pList && pList->IsInList(pNode))
        pList->DeleteElement(pNode);
    else
        pNode->Delete();
    return 1;
}

int CPageManager::SetParent(const GUID& id, const GUID& parentId, const GUID& anchorId)
{
    CPageNode* pNode = FindPageNode(id);
    if (!pNode && GetPOM()) {
        if (auto* pPage = dynamic_cast<CPage*>(GetPOM()->GetObjectA(id)))
            pNode = pPage->GetPageNode();
        // A node from outside the tree comes in with its subtree, unknown to the index.
        m_pIndexedList = nullptr;
    }
    if (!pNode)
        return 0;
    // A null or unknown parent id leaves pParent null, which means the top level.
    CPageNode* pParent = FindPageNode(parentId);
    // Under itself the subtree would leave the tree and take its own list as its owner.
    if (pParent && pNode->FindPageNode(pParent->GetPageId()))
        return 0;
    CPageList* pCurrent = dynamic_cast<CPageList*>(pNode->CChild::GetOwner());
    if (!pCurrent && pNode->GetParent())
        pCurrent = pNode->GetParent()->GetChildren(0);
    // UnLink only takes the node out of its list; the object has to live on for the insert below.
    if (pCurrent && pCurrent->IsInList(pNode))
        pCurrent->UnLink(pNode);
    CPageList* pTarget = pParent ? pParent->GetChildren(1) : GetPageList();
    if (!pTarget)
        return 0;
    // Tested after the unlinking, so a page given as its own anchor is no longer in the list and
    // counts as no anchor.
    CPageNode* pAnchor = FindPageNode(anchorId);
    if (pAnchor && !pTarget->IsInList(pAnchor))
        pAnchor = nullptr;
    pTarget->Insert(pAnchor, pNode);
    return 1;
}

void CPageManager::Destroy()
{
    // The list may have gone before the manager when the whole table is cleared.
    if (m_pPageList && GetPOM() && GetPOM()->GetObjectA(m_pageListId) == m_pPageList) {
        // Done for the top-level nodes while the whole list still exists, before the deletion
        // starts.
        for (CPageNode* p = m_pPageList->GetFirstNode(); p; p = p->GetNext())
            p->ForgetMasterPages();
        // The member is cleared first so that it does not point at a list in the middle of its
        // deletion.
        CPageList* pList = m_pPageList;
        m_pPageList = nullptr;
        pList->Delete();
    }
    // Cleared outside the branch as well, since a list that went with the table leaves a pointer
    // that must not be used.
    m_pPageList = nullptr;
    m_pIndexedList = nullptr;
    m_pageIndex.clear();
    CNamePool::Destroy();
}

bool CPageManager::Save(CStorage* pStorage, bool bDeep)
{
    if (!pStorage)
        return false;
    pStorage->SaveObjectRef("PageList", GetPageList(), bDeep);
    return true;
}

bool CPageManager::Load(CStorage* pStorage)
{
    if (!pStorage)
        return false;
    m_pPageList = vault::FastCast<CPageList>(pStorage->LoadObjectRef("PageList"));
    // The index belongs to the list held before; dropping it makes the next lookup walk the new
    // one.
    m_pIndexedList = nullptr;
    m_pageListId = m_pPageList ? m_pPageList->GetObjectId() : ID_NULL_OBJECT;
    return true;
}

GUID CPageManager::GetClassID()
{
    return {0x24DD3CC0, 0xD645, 0x11CF, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
}

// Gives a page its number before its children get theirs. With A, its child B, and C after A, the
// numbers are 1, 2, 3 and the parents 0, 1, 0, and next ends one past the last, at 4.
void CPageManager::NumberPages(CPageList* pList, DWORD parent, DWORD& next)
{
    for (CPageNode* pNode = pList ? pList->GetFirstNode() : nullptr; pNode;
         pNode = pNode->GetNext()) {
        const DWORD number = next++;
        pNode->SetHash(number);
        m_hashes.InsertAt(m_hashes.GetSize(), number);
        m_parentHashes.InsertAt(m_parentHashes.GetSize(), parent);
        NumberPages(pNode->GetChildren(0), number, next);
    }
}

int CPageManager::SaveM7(CJOutStream* pStream)
{
    // NumberPages appends, so rows left from an earlier save or read would otherwise stand before
    // the new ones.
    m_hashes.Destroy();
    m_parentHashes.Destroy();
    // Numbers start at 1 because 0 means no page: it is the parent of the top level and what
    // GetPageHash gives for an unknown id.
    DWORD next = 1;
    NumberPages(GetPageList(), 0, next);
    try {
        CJOutStreamWrapper out(pStream);
        out << static_cast<unsigned int>(next);
        m_hashes.SaveToStream(out);
        m_parentHashes.SaveToStream(out);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CPageManager::LoadM7(CJInStream* pStream, WORD version)
{
    try {
        CJInStreamWrapper in(pStream);
        // Read to bring the stream to the tables; the value itself is not used.
        unsigned int countPlusOne = 0;
        in >> countPlusOne;
        m_hashes.LoadFromStream(in, version);
        m_parentHashes.LoadFromStream(in, version);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CPageManager::SavePagesM7(CSOSRoot* pRoot)
{
    if (!pRoot)
        return 0;
    int result = 1;
    CSOSEntry* pPages = PageManagerInsertEntry(pRoot, nullptr, "Pages", 5);
    if (!pPages)
        return 0;
    CSOSEntry* pPrevious = nullptr;
    CPageList* pList = GetPageList();
    // Only the top level is walked here. SavePageM7 receives the page's entry, and LoadPage looks
    // for child pages below that entry.
    for (CPageNode* pNode = pList ? pList->GetFirstNode() : nullptr; pNode;
         pNode = pNode->GetNext()) {
        // The number is the one SaveM7 set, so SaveM7 has to run first. Its four bytes in memory
        // order are the entry's name, which LoadPage reads back into a DWORD.
        const DWORD number = pNode->GetHash();
        CSOSEntry* pEntry = PageManagerInsertEntry(pPages, pPrevious, &number, 4);
        // A page that cannot be written fails the save rather than leaving the file without it.
        if (!pEntry || !pNode->SavePageM7(pEntry))
            return 0;
        // Each entry goes in after the last one; with a null here each would go in at the head and
        // the siblings would be stored in reverse.
        pPrevious = pEntry;
    }

    CStringTable names;
    CStringTable descriptions;
    PageManagerCollect(pList, names, descriptions);
    if (!PageManagerWriteTable(pRoot, "PageNames", names)
        || !PageManagerWriteTable(pRoot, "PageDescriptions", descriptions))
        result = 0;
    return result;
}

int CPageManager::LoadPagesM7(CSOSRoot* pRoot, PX8_LOAD_PROGRESS pfnProgress)
{
    if (!pRoot)
        return 0;
    // The two number tables must already be filled by LoadM7, for without them no entry can be
    // matched to a name.
    CPageManagerReadTables clear(m_hashes, m_parentHashes, m_pageNames, m_pageDescriptions);
    if (!PageManagerReadTable(pRoot, "PageNames", m_pageNames)
        || !PageManagerReadTable(pRoot, "PageDescriptions", m_pageDescriptions))
        return 0;

    // The writer always makes "Pages"; a file without it has no pages to read.
    CSOSEntry* pPages = pRoot->Find(reinterpret_cast<const BYTE*>("Pages"), 5);
    m_nPagesRead = 0;
    int result = pPages ? LoadPage(pPages, "", pfnProgress) : 1;

    CSOSEntry* pGroups = pRoot->Find(reinterpret_cast<const BYTE*>("PageGroups"), 10);
    if (result && pGroups && GetPOM()) {
        // A "PageGroups" entry without "Contents" fails the read, since LoadPageGroupM7 returns 0
        // for a null entry.
        CSOSEntry* pContents = pGroups->Find(reinterpret_cast<const BYTE*>("Contents"), 8);
        auto* pGroup = GetPOM()->CreateTypedObject<CPageGroup>("PageGroup");
        if (!pGroup)
            return 0;
        // LoadPageGroupM7 turns only CHResultExcept into a result. Other exceptions, such as the
        // array's, pass through here, and the group has to be deleted on the way.
        try {
            result = LoadPageGroupM7(pGroup, pContents);
        } catch (...) {
            pGroup->Delete();
            throw;
        }
        // The group only carries the ids this far: they become marks on the nodes, and the group
        // is deleted.
        for (int i = 0; i < pGroup->GetCount(); ++i) {
            if (CPageNode* pNode = FindPageNode(pGroup->GetPageIdAtIndex(i)))
                pNode->SetInContents(1);
        }
        pGroup->Delete();
    }
    return result;
}

// Makes a page for each child entry whose number is in the tables, then calls itself on that entry
// with the page's name as parent. Siblings are chained through previous, so they end up in the
// order of the file.
int CPageManager::LoadPage(CSOSEntry* pEntry, const char* pszParent, PX8_LOAD_PROGRESS pfnProgress)
{
    if (!pEntry || FAILED(pEntry->LoadDirectory()))
        return 0;
    CStringEx previous;
    for (CSOSEntry* pChild = pEntry->GetHead(); pChild; pChild = pChild->GetNext()) {
        CStringEx name;
        if (std::unique_ptr<CJInStream> pStream{pChild->GetInStream()}) {
            DWORD number = 0;
            DWORD size = sizeof number;
            int index = -1;
            // The size goes in as the room available and comes back as the length of the name; a
            // name of another length is no page number.
            if (SUCCEEDED(pChild->GetName(reinterpret_cast<BYTE*>(&number), &size))
                && size == sizeof number) {
                for (int i = 0; i < m_hashes.GetSize() && index < 0; ++i) {
                    if (m_hashes.GetAt(i) == number)
                        index = i;
                }
            }
            // A table shorter than the numbers throws the array's error to the document.
            if (index >= 0) {
                const char* pszName = m_pageNames.GetAt(index);
                name = pszName ? pszName : "";
            }
            if (!name.IsEmpty()) {
                ++m_nPagesRead;
                // The third page of eight gives 300 / 8, so 37. The division is sound because a
                // row was found, which means the table is not empty.
                const int progress = m_nPagesRead * 100 / m_hashes.GetSize();
                const char* pszDescription = m_pageDescriptions.GetAt(index);
                // A zero from the callback ends the read at every level; pages made until then are
                // not taken back here.
                if (pfnProgress && !pfnProgress(progress, name.c_str()))
                    return 0;
                if (CPage* pPage = CreateNewPage(name.c_str(), pszParent, previous.c_str())) {
                    CPageNode* pNode = pPage->GetPageNode();
                    // Children and the next sibling find this page by name, so the name the node
                    // really has is used from here on.
                    if (pNode)
                        name = pNode->GetName();
                    // Replaces the description CreateNewPage set, which is the page's name.
                    pPage->SetDescription(pszDescription ? pszDescription : "");
                    // A record the page cannot take fails the read rather than opening the page
                    // without its objects.
                    const int loaded = pStream->LoadObject(static_cast<CJPersist*>(pPage));
                    // Released before the result is tested, so that a failed read does not keep
                    // the page loaded.
                    ReleasePage(pPage);
                    if (loaded != 1)
                        return 0;
                }
                previous = name;
            }
        }
        // Runs for entries that gave no page too, so the entries below them are still read.
        if (!LoadPage(pChild, name.c_str(), pfnProgress))
            return 0;
    }
    return 1;
}

int CPageManager::LoadPageGroupM7(CPageGroup* pGroup, CSOSEntry* pEntry)
{
    std::unique_ptr<CJInStream> pStream(pGroup && pEntry ? pEntry->GetInStream() : nullptr);
    if (!pStream)
        return 0;
    try {
        CJInStreamWrapper in(pStream.get());
        pStream->Skip(20); // length and class id
        unsigned short version = 0;
        CStringEx name;
        CStringEx description;
        in >> version >> name >> description;
        // CPageGroup reports version 3; older records are refused before their list is read.
        if (version <= 2)
            return 0;
        std::map<DWORD, GUID> ids;
        for (int i = 0; i < m_hashes.GetSize(); ++i) {
            const char* pszName = m_pageNames.GetAt(i);
            // The record holds numbers, the group holds ids, and the name in the same row links
            // them. A name without a page gives the null id, which FindPageNode later passes over.
            // For a repeated number the first row counts.
            ids.emplace(m_hashes.GetAt(i), GetPageIdByName(pszName ? pszName : ""));
        }
        unsigned int count = 0;
        in >> count;
        for (unsigned int i = 0; i < count; ++i) {
            unsigned int number = 0;
            in >> number;
            // Numbers without a row are skipped, among them the 0 that CPageGroup::SaveM7 writes
            // for an id without a page.
            const auto found = ids.find(number);
            if (found != ids.end())
                pGroup->AddToGroup(found->second);
        }
    } catch (const CHResultExcept&) {
        return 0;
    }
    return 1;
}

DWORD CPageManager::GetHashFromPageName(const char* pszName)
{
    // Depends on the tables of a running read. Once LoadPagesM7 has ended they are empty and the
    // answer is 0, as for an unknown name.
    const int index = pszName ? m_pageNames.GetIndexOfString(pszName) : -1;
    return index >= 0 && index < m_hashes.GetSize() ? m_hashes.GetAt(index) : 0;
}
