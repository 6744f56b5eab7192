#pragma once

#include <Px8ImpExp/HashArray.h>
#include <Px8ImpExp/JPersist.h>
#include <Px8ImpExp/NamePool.h>
#include <Px8ImpExp/StringEx.h>
#include <Px8ImpExp/StringTable.h>
#include <Vault/GuidLess.h>

#include <px8impexp_export.h>

#include <unordered_map>

class CPage;
class CPageGroup;
class CPageList;
class CPageNode;
class CPx8Document;
class CSOSEntry;
class CSOSRoot;

/// Told the percentage read and the page about to be made while pages are read; 0 cancels.
typedef int (*PX8_LOAD_PROGRESS)(int percent, const char* pszPageName);

/// The page tree of a document: the pool of the page names, pages addressed by id or name,
/// loaded on demand.
class PX8IMPEXP_EXPORT CPageManager : public CNamePool, public CJPersist
{
public:
    CPageManager() = default;

    static const char* _GetType() { return "PageManager"; }

    virtual void Init(CPx8Document* pDocument);
    virtual CStringEx GetPageDescription(const GUID& id);
    virtual CStringEx GetPageName(const GUID& id);
    virtual GUID GetPageIdByName(const char* pszName);
    /// Locked; give it back with ReleasePage.
    virtual CPage* LoadPage(const GUID& id);
    virtual void SaveAllPages();
    virtual int GetPageCount();
    /// The first child of the page, or the first top-level page for an unknown id.
    virtual GUID GetFirstPage(const GUID& id);
    virtual GUID GetLastPage(const GUID& id);
    /// The next sibling, or the first top-level page for an unknown id.
    virtual GUID GetNextPage(const GUID& id);
    virtual GUID GetPreviousPage(const GUID& id);
    virtual GUID GetParentPage(const GUID& id);
    /// The top-level pages for the all-zero id.
    virtual int GetChildren(const GUID& id);
    /// A new locked page; a taken or invalid name is made valid and unique.
    virtual CPage* CreateNewPage(const char* pszName, const char* pszParent, const char* pszAnchor);
    virtual void ReleasePage(CPage* pPage);
    virtual int SetPageDescription(const GUID& id, const char* pszDescription);
    virtual int SetPageName(const GUID& id, const char* pszName);
    /// Refused while a page of the subtree is loaded.
    virtual int DeletePage(const GUID& id);
    /// Refused (0) under the moved page itself or one of its descendants.
    virtual int SetParent(const GUID& id, const GUID& parentId, const GUID& anchorId);

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    GUID GetClassID() override;
    WORD GetVersion() override { return 3; }
    /// The page numbers and their parents' numbers, as the page entries of the file use them.
    int LoadM7(CJInStream* pStream, WORD version) override;
    /// Numbers the pages 1, 2, ... in pre-order first.
    int SaveM7(CJOutStream* pStream) override;

    /// Writes "Pages", "PageNames" and "PageDescriptions" at the head of the root, numbered as
    /// the last SaveM7 numbered them; 0 when any page could not be written.
    int SavePagesM7(CSOSRoot* pRoot);
    /// Rebuilds the tree from the entries of a file whose manager record LoadM7 has read.
    /// Pages made before a failure stay.
    int LoadPagesM7(CSOSRoot* pRoot, PX8_LOAD_PROGRESS pfnProgress);
    /// Adds to the group the pages its record lists by the numbers read with the tree.
    int LoadPageGroupM7(CPageGroup* pGroup, CSOSEntry* pEntry);
    /// The number a page of that name had in the file being read; 0 outside LoadPagesM7.
    DWORD GetHashFromPageName(const char* pszName);

    CPageList* GetPageList();
    /// The number the page's node received in the last numbering; 0 for an unknown id.
    DWORD GetPageHash(const GUID& id);
    const CHashArray& GetHashes() const { return m_hashes; }
    const CHashArray& GetParentHashes() const { return m_parentHashes; }
    CPx8Document* GetDocument() const { return m_pDocument; }
    bool ContainsPage(const GUID& id) { return FindPageNode(id) != nullptr; }

protected:
    CPageNode* FindPageNode(const GUID& id);
    /// Makes the pages of the entry's children under the named parent, then their subtrees.
    int LoadPage(CSOSEntry* pEntry, const char* pszParent, PX8_LOAD_PROGRESS pfnProgress);
    void Destroy() override;

private:
    CPageNode* FindNodeByName(const char* pszName);
    /// The indexed node of the page while it is alive, has that id and stands in the tree.
    CPageNode* FindIndexedPageNode(const GUID& id, CPageList* pList);
    /// Indexes every page of the tree in one walk, depth first in list order.
    void IndexPages(CPageList* pList);
    void IndexPage(CPageNode* pNode);
    /// Numbers the list's nodes from next on, children right after their parent.
    void NumberPages(CPageList* pList, DWORD parent, DWORD& next);

    CPx8Document* m_pDocument = nullptr;
    CPageList* m_pPageList = nullptr;
    GUID m_pageListId = ID_NULL_OBJECT;
    CHashArray m_hashes;
    CHashArray m_parentHashes;
    // Filled only while LoadPagesM7 runs, in the order of m_hashes.
    CStringTable m_pageNames;
    CStringTable m_pageDescriptions;
    int m_nPagesRead = 0;
    // Page id to the object id of its node, the first a walk meets. Nodes deleted or moved out
    // of the tree since leave entries that are found stale when used.
    std::unordered_map<GUID, GUID, vault::GuidHash, vault::GuidEqual> m_pageIndex;
    CPageList* m_pIndexedList = nullptr;
    unsigned m_nIndexedReloads = 0;
    // Only a damaged file gives two pages one id; lookups then walk, the first found winning.
    bool m_bSharedPageIds = false;
};
