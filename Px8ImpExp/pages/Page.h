#pragma once

#include <Px8ImpExp/DrawContext.h>
#include <Px8ImpExp/EventSource.h>
#include <Px8ImpExp/JPersist.h>
#include <Px8ImpExp/Keyword.h>
#include <Px8ImpExp/NamePool.h>
#include <Px8ImpExp/PageElement.h>
#include <Px8ImpExp/StringEx.h>
#include <Vault/Owner.h>

#include <afxstr.h>
#include <oleauto.h>
#include <px8impexp_export.h>

class CActionList;
class CAdvSurface;
class CLayoutObject;
class CLayoutObjectList;
class CPageNode;
class CPageReference;
class CPx8View;
class CReference;
class CScripts;
class CVarList;
class CVariable;

/// One page of a presentation: its background, notes and keywords, its objects (whose names
/// it keeps unique) and the master pages drawn under and over them.
class PX8IMPEXP_EXPORT CPage : public CNamePool,
                               public CEventSource,
                               public CJPersist,
                               public virtual CPageElement
{
public:
    CPage() = default;

    static const char* _GetType() { return "Page"; }

    /// Null detaches the page from its node.
    virtual void Init(CPageNode* pNode);
    virtual void LockPage();
    /// Binds the page, its master pages and its objects to the view that shows them.
    virtual void PreparePage(CPx8View* pView);
    virtual void UnPreparePage(CPx8View* pView);
    // The master page, the top master page, then the page's own objects.
    virtual int PrepareWinCtrls(CPx8View* pView);
    virtual int PrepareForScreen(CPx8View* pView, CAdvSurface* pPrimary);
    virtual int RemoveWinCtrls(CPx8View* pView);
    /// The background in the view's colour, then the visible master page's objects, the page's
    /// own and the visible top master page's, each within the rectangle.
    virtual void Draw(CAdvSurface* pTarget, const RECT* pRect, CPx8View* pView,
                      DRAWCONTEXT context);
    /// The last unlock writes a changed page and unloads it.
    virtual void UnlockPage();
    /// Deletes both master page references and unlocks the master pages.
    virtual void ClearMasterPage();
    virtual void InvalidateTopMasterPage();
    virtual void InvalidateBottomMasterPage();
    /// Resolved once and kept locked; a reference back to this page or to the other master
    /// page is deleted.
    virtual CPage* GetMasterPage();
    virtual CPage* GetTopMasterPage();
    virtual CReference* GetMasterPageRef();
    virtual CReference* GetTopMasterPageRef();
    virtual CPx8View* GetPx8Window() { return m_pView; }
    virtual void SetDescription(const char* pszDescription);
    virtual CStringEx GetNotes() { return m_notes; }
    /// The notes after a leading "#...#" tag block.
    virtual CStringEx GetNotesWithoutTags();
    virtual void SetNotes(const char* pszNotes);
    virtual void SetColor(DWORD color);
    /// A new object of the type, validly named, after the anchor or else beneath all others;
    /// null when the name or the type is refused.
    virtual CLayoutObject* CreateObject(const char* pszType, const char* pszName,
                                        const char* pszAnchor);
    /// The variable an expression on this page means by the name: the page's own, else the
    /// document's, else the system's; null when none.
    virtual CVariable* GetVariable(const char* pszName);
    /// Made only when asked to.
    virtual CVarList* GetVarList(int bCreate);
    /// The page's resource actions, made on first use whatever the flag.
    virtual CActionList* GetResourceList(bool bCreate);
    /// Made only when asked to, knowing the page and its document.
    virtual CScripts* GetScripts(bool bCreate);
    /// A function of the page's running script; DISP_E_MEMBERNOTFOUND without scripts.
    virtual long InvokeScript(const char* pszName, DISPPARAMS* pParams, VARIANT* pResult);

    CPage* GetPage() override { return this; }
    CPx8Document* GetDocument() override;
    /// Also tells the node that the page must be written.
    void SetDirty() override;

    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    GUID GetClassID() override;
    WORD GetVersion() override { return 5; }
    /// Versions 1 to 5.
    int LoadM7(CJInStream* pStream, WORD version) override;
    int SaveM7(CJOutStream* pStream) override;

    /// Created on first use.
    CLayoutObjectList* GetObjectList();
    /// The node's name and description; the page must be attached to a node.
    const char* GetName() const;
    CString GetDescription() const;
    CPageNode* GetPageNode() const { return m_pPageNode; }
    DWORD GetColor() const { return m_color; }
    const CKeyword& GetKeywords() const { return m_keywords; }
    int IsVisible() const { return m_bVisible; }
    int Search() const { return m_bSearch; }
    /// The cached master pages, not resolved.
    CPage* GetMasterPage() const { return m_pMasterPage; }
    CPage* GetTopMasterPage() const { return m_pTopMasterPage; }
    /// Drops the cached master pages without unlocking them, for a tree that goes as a
    /// whole.
    void ForgetMasterPages();

protected:
    void Destroy() override;

private:
    friend class CPageNode; // repairs a loaded object list without making one

    CPage* ResolveMasterPage(CPageReference*& pRef, GUID& refId, CPage*& pCache, CPage* pOther);
    CReference* MasterPageRef(CPageReference*& pRef, GUID& refId);
    /// Whether a member the page deletes is still in the table: clearing the table may
    /// delete it first.
    bool StillHeld(const void* pObject, const GUID& id) const;

    DWORD m_color = 0xC0C0C0;
    CStringEx m_notes;
    CPage* m_pMasterPage = nullptr;
    CPage* m_pTopMasterPage = nullptr;
    CKeyword m_keywords;
    int m_bVisible = 1;
    int m_bSearch = 1;
    DWORD m_mappedColor = 0;
    CPageReference* m_pMasterPageRef = nullptr;
    GUID m_masterPageRefId = ID_NULL_OBJECT;
    CPageReference* m_pTopMasterPageRef = nullptr;
    GUID m_topMasterPageRefId = ID_NULL_OBJECT;
    CLayoutObjectList* m_pObjectList = nullptr;
    CActionList* m_pResourceList = nullptr;
    CVarList* m_pVarList = nullptr;
    GUID m_varListId = ID_NULL_OBJECT;
    CScripts* m_pScripts = nullptr;
    GUID m_scriptsId = ID_NULL_OBJECT;
    CPageNode* m_pPageNode = nullptr;
    CPx8View* m_pView = nullptr;
};
