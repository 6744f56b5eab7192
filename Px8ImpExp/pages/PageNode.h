#pragma once

#include <Px8ImpExp/NamedObject.h>
#include <Px8ImpExp/PersistentListElement.h>
#include <Px8ImpExp/StringEx.h>
#include <Vault/Owner.h>

#include <px8impexp_export.h>

#include <atomic>

class CPage;
class CPageGroup;
class CPageList;
class CPageManager;
class CPx8Document;
class CSOSEntry;
class CStorageManager;

/// A place in the page tree: the page's name, description and flags, and the page itself
/// while it is loaded and locked.
class PX8IMPEXP_EXPORT CPageNode : public CNamedObject, public CPersistentListElement, public COwner
{
public:
    CPageNode();
    /// Drops a loaded page unsaved.
    ~CPageNode() override;

    static const char* _GetType() { return "PageNode"; }

    virtual void SaveAll();
    virtual CPageNode* FindPageNode(const GUID& id);
    /// The page locked once more, loaded first when bCreate is set; null when none.
    virtual CPage* GetPage(int bCreate);
    virtual void AddPageRef();
    /// The last release writes a changed page and unloads it; a page whose write failed
    /// stays loaded and flagged.
    virtual void ReleasePage();
    virtual int SetDescription(const char* pszDescription);
    virtual int SetExpanded(int bExpanded);
    virtual void SetInContents(int bInContents);
    /// Refused while the page is loaded.
    virtual int DeleteStream(int bRecursive);
    virtual int SavePageData(CStorageManager* pManager, int bRecursive);
    /// Gives the page up without saving or deleting it.
    virtual CPage* DetachPage();
    virtual void AttachPage(CPage* pPage);
    virtual void SavePage();
    virtual void MakeContentsGroup(CPageGroup* pGroup);
    /// Writes the page's record into the entry and each child's subtree into an entry below
    /// it named by the child's number; 0 when a page of the subtree could not be written.
    virtual int SavePageM7(CSOSEntry* pEntry);

    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    CPageManager* GetPageManager() const;
    CPx8Document* GetDocument() const;
    CPageNode* GetParent() const;
    CPageList* GetChildren(int bCreate);
    CPageNode* GetNext() const;
    CPageNode* GetPrevious() const;
    const CStringEx& GetDescription() const { return m_description; }
    int IsExpanded() const { return m_bExpanded; }
    int IsInContents() const { return m_bInContents; }
    const GUID& GetPageId() const { return m_pageId; }
    DWORD GetHash() const { return m_hash; }
    void SetHash(DWORD hash) { m_hash = hash; }
    DWORD GetRevision() const { return m_revision; }
    void SetNeedToBeSaved(int bNeed) { m_bNeedToBeSaved = bNeed; }
    int NeedsToBeSaved() const { return m_bNeedToBeSaved; }
    LONG GetRefCount() const { return m_nRefs.load(); }
    /// Whether this node or one below it has its page loaded.
    bool HasLoadedPage() const;
    /// Loaded pages of the subtree drop their master pages without unlocking them: the
    /// whole tree is going.
    void ForgetMasterPages();
    /// Lets go of a children list a damaged stream gave another place too.
    void ForgetChildren() { m_pChildren = nullptr; }

protected:
    void Destroy() override;

private:
    friend class CPage;

    CStringEx m_description;
    int m_bExpanded = 0;
    int m_bInContents = 0;
    GUID m_pageId;
    CPage* m_pPage = nullptr;
    std::atomic<LONG> m_nRefs = 0;
    int m_bNeedToBeSaved = 0;
    DWORD m_revision = 0;
    CPageList* m_pChildren = nullptr;
    DWORD m_hash = 0;
};
