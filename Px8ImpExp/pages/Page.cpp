/*
 * Implements a presentation page that gathers its objects, resources, variables, scripts and
 * master pages and drives them through preparing, drawing, storing and teardown. Parts are made on
 * demand through the POM, or filled by Load and LoadM7, and DeleteAllChildren, ClearMasterPage and
 * Destroy give them up again. Master pages are borrowed: a reference is resolved into a cached
 * pointer that holds a lock on the page's node until the matching Invalidate call. PreparePage
 * must run before Draw, because it maps the background colour and stores the view. The node link
 * set by Init supplies the document, the name and the lock count.
 */
#include "Page.h"

#include <Px8ImpExp/ActionList.h>
#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/EventList.h>
#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/LayoutObject.h>
#include <Px8ImpExp/LayoutObjectList.h>
#include <Px8ImpExp/PageManager.h>
#include <Px8ImpExp/PageNode.h>
#include <Px8ImpExp/PageReference.h>
#include <Px8ImpExp/Px8Document.h>
#include <Px8ImpExp/Px8View.h>
#include <Px8ImpExp/Scripts.h>
#include <Px8ImpExp/SysVarList.h>
#include <Px8ImpExp/VarList.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>
#include <Vault/TypeCast.h>

#include <cstring>

// Compares addresses only and never dereferences pObject, since the object may already be gone.
// The lookup goes by the id recorded when the part was made or loaded. Without a POM there is no
// table that could have deleted the object first, so a non-null pointer counts as held.
bool CPage::StillHeld(const void* pObject, const GUID& id) const
{
    if (!pObject)
        return false;
    CPOM* pPOM = GetPOM();
    return !pPOM || static_cast<const void*>(pPOM->GetObjectA(id)) == pObject;
}

void CPage::Init(CPageNode* pNode)
{
    m_pPageNode = pNode;
}

// Null until Init attaches a node, and null again once Destroy has cut the link, so callers in
// this class test the result before they use it.
CPx8Document* CPage::GetDocument()
{
    return m_pPageNode ? m_pPageNode->GetDocument() : nullptr;
}

const char* CPage::GetName() const
{
    return m_pPageNode ? m_pPageNode->GetName() : "";
}

CString CPage::GetDescription() const
{
    return m_pPageNode ? CString(m_pPageNode->GetDescription().c_str()) : CString();
}

// The lock count lives in the node, not in the page, so locking a detached page does nothing. Each
// LockPage needs its own UnlockPage.
void CPage::LockPage()
{
    if (m_pPageNode)
        m_pPageNode->AddPageRef();
}

void CPage::UnlockPage()
{
    if (m_pPageNode)
        m_pPageNode->ReleasePage();
}

// Master pages go through this same method. The recursion ends after one level because
// ResolveMasterPage strips a master page of its own references.
void CPage::PreparePage(CPx8View* pView)
{
    // Stored before the master pages are fetched, because ResolveMasterPage hands m_pView to the
    // reference when it looks the page up.
    m_pView = pView;
    // A view without an effect buffer maps nothing: the colour stays as it is.
    m_mappedColor = m_color;
    if (pView)
        pView->MapColor(&m_mappedColor, &m_color, 1, 1);
    if (CPage* pMaster = GetMasterPage())
        pMaster->PreparePage(pView);
    if (CPage* pTop = GetTopMasterPage())
        pTop->PreparePage(pView);
    if (m_pVarList)
        m_pVarList->Init();
    if (m_pObjectList)
        m_pObjectList->Prepare(pView);
    if (m_pResourceList)
        m_pResourceList->Prepare(this, pView);
    if (CEventList* pEvents = PeekEventList())
        pEvents->Prepare(this, pView);
    // Scripts run last, so that the variables, objects, resources and events they may use are
    // already prepared.
    if (m_pScripts) {
        m_pScripts->Initialize(GetDocument(), this);
        m_pScripts->Run(pView);
    }
}

// Works on the parts that exist and creates or resolves none.
void CPage::UnPreparePage(CPx8View* pView)
{
    m_pView = nullptr;
    // The cached pointer is used instead of GetMasterPage(), which could otherwise resolve and
    // lock a master page just to take it down. A master page that was never resolved was not
    // prepared through this page either.
    if (m_pMasterPage)
        m_pMasterPage->UnPreparePage(pView);
    if (m_pTopMasterPage)
        m_pTopMasterPage->UnPreparePage(pView);
    // Scripts stop before the objects, resources and events they may use are unprepared.
    if (m_pScripts)
        m_pScripts->Stop();
    if (m_pObjectList)
        m_pObjectList->UnPrepare(pView);
    if (m_pResourceList)
        m_pResourceList->UnPrepare(this, pView);
    if (CEventList* pEvents = PeekEventList())
        pEvents->UnPrepare(this, pView);
}

// A failure does not end the pass: the remaining pages and the page's own objects still get their
// turn, and the result is 1 only if none of them reported 0. For example, if the master page fails
// and the rest succeed, everything has been visited and the result is 0.
int CPage::PrepareWinCtrls(CPx8View* pView)
{
    int bAll = 1;
    for (CPage* pPage : {GetMasterPage(), GetTopMasterPage()})
        if (pPage && !pPage->PrepareWinCtrls(pView))
            bAll = 0;
    if (m_pObjectList && !m_pObjectList->PrepareWinCtrls(pView))
        bAll = 0;
    return bAll;
}

// Follows the same order and result rule as PrepareWinCtrls, with a null master page skipped.
int CPage::PrepareForScreen(CPx8View* pView, CAdvSurface* pPrimary)
{
    int bAll = 1;
    for (CPage* pPage : {GetMasterPage(), GetTopMasterPage()})
        if (pPage && !pPage->PrepareForScreen(pView, pPrimary))
            bAll = 0;
    if (m_pObjectList && !m_pObjectList->PrepareForScreen(pView, pPrimary))
        bAll = 0;
    return bAll;
}

int CPage::RemoveWinCtrls(CPx8View* pView)
{
    int bAll = 1;
    for (CPage* pPage : {GetMasterPage(), GetTopMasterPage()})
        if (pPage && !pPage->RemoveWinCtrls(pView))
            bAll = 0;
    if (m_pObjectList && !m_pObjectList->RemoveWinCtrls(pView))
        bAll = 0;
    return bAll;
}

void CPage::Draw(CAdvSurface* pTarget, const RECT* pRect, CPx8View* pView, DRAWCONTEXT context)
{
    if (!pTarget)
        return;
    // Starts from the colour PreparePage mapped, so without a view the fill uses that value
    // unchanged.
    DWORD colour = m_mappedColor;
    if (pView)
        pView->MapColor(&colour, &m_mappedColor, 1, 0);
    pTarget->Fill(pRect, colour, nullptr);
    // The master page's list is read directly, so drawing does not create an empty list in a
    // master page that has none. Only its objects are drawn: its background colour and its own
    // master pages play no part.
    CPage* pMaster = GetMasterPage();
    if (pMaster && pMaster->IsVisible() && pMaster->m_pObjectList)
        pMaster->m_pObjectList->Draw(pTarget, nullptr, pRect, pView, context);
    GetObjectList()->Draw(pTarget, nullptr, pRect, pView, context);
    CPage* pTop = GetTopMasterPage();
    if (pTop && pTop->IsVisible() && pTop->m_pObjectList)
        pTop->m_pObjectList->Draw(pTarget, nullptr, pRect, pView, context);
}

void CPage::SetDirty()
{
    CPersistentObject::SetDirty();
    if (m_pPageNode)
        m_pPageNode->SetNeedToBeSaved(1);
}

// Setting the colour the page already has returns early, so it does not mark the page as needing
// to be written.
void CPage::SetColor(DWORD color)
{
    if (color == m_color)
        return;
    SetDirty();
    m_color = color;
}

void CPage::SetNotes(const char* pszNotes)
{
    SetDirty();
    m_notes = pszNotes ? pszNotes : "";
}

// The description is kept by the node, so a detached page drops the text, and the page itself is
// not marked dirty here.
void CPage::SetDescription(const char* pszDescription)
{
    if (m_pPageNode)
        m_pPageNode->SetDescription(pszDescription);
}

// Leading spaces are skipped before the tag test. "  #a#Hello" gives "Hello" and "  Hello" gives
// "Hello", but "  #a" has no closing mark, so it is no tag block and comes back whole, with its
// spaces.
CStringEx CPage::GetNotesWithoutTags()
{
    const char* pszNotes = m_notes.c_str();
    const char* p = pszNotes;
    while (*p == ' ')
        ++p;
    if (*p != '#')
        return CStringEx(p);
    const char* pszEnd = std::strchr(p + 1, '#');
    return CStringEx(pszEnd ? pszEnd + 1 : pszNotes);
}

// The list is made with this page as its owner. Its id is not recorded, unlike those of the
// variables and scripts, because RemoveChild clears this pointer when the list is taken from the
// page. The result is null without a POM or when creation fails.
CLayoutObjectList* CPage::GetObjectList()
{
    if (!m_pObjectList && GetPOM()) {
        m_pObjectList = GetPOM()->CreateTypedObject<CLayoutObjectList>("LayoutObjectList");
        if (m_pObjectList)
            m_pObjectList->SetOwner(this);
    }
    return m_pObjectList;
}

CActionList* CPage::GetResourceList(bool)
{
    if (!m_pResourceList && GetPOM()) {
        m_pResourceList = GetPOM()->CreateTypedObject<CActionList>("ActionList");
        if (m_pResourceList)
            m_pResourceList->SetOwner(this);
    }
    return m_pResourceList;
}

CVarList* CPage::GetVarList(int bCreate)
{
    if (!m_pVarList && bCreate && GetPOM()) {
        m_pVarList = GetPOM()->CreateTypedObject<CVarList>("VarList");
        // Recorded so that DeleteAllChildren can ask StillHeld whether the table has already
        // deleted the list.
        m_varListId = m_pVarList ? m_pVarList->GetObjectId() : ID_NULL_OBJECT;
    }
    return m_pVarList;
}

CVariable* CPage::GetVariable(const char* pszName)
{
    // Reads the member instead of calling GetVarList, so looking up a name does not create a list.
    if (m_pVarList) {
        if (CVariable* pVariable = m_pVarList->GetVar(pszName))
            return pVariable;
    }
    CPx8Document* pDocument = GetDocument();
    if (!pDocument)
        return nullptr;
    if (CVariable* pVariable = pDocument->GetVariable(pszName))
        return pVariable;
    CSysVarList* pSystem = pDocument->GetSysVarList();
    return pSystem ? pSystem->GetVar(pszName) : nullptr;
}

CLayoutObject* CPage::CreateObject(const char* pszType, const char* pszName, const char* pszAnchor)
{
    CPOM* pPOM = GetPOM();
    if (!pPOM)
        return nullptr;
    // The name is checked before the object is made, so a refused name leaves no object to clean
    // up.
    const CStringEx name = MakeValidName(pszName);
    if (name.IsEmpty())
        return nullptr;
    CLayoutObjectList* pList = GetObjectList();
    if (!pList)
        return nullptr;
    // The name lookup can find something that is no layout object, or an object that is not in
    // this page's list. Either one is treated as no anchor, since Insert needs a position within
    // this list.
    auto* pAnchor = dynamic_cast<CLayoutObject*>(GetObjectByName(pszAnchor));
    if (pAnchor && !pList->IsInList(pAnchor))
        pAnchor = nullptr;
    // The bare class name names no registered type, so an empty type creates nothing.
    CPersistentObject* pMade =
        pPOM->CreateObject(pszType && *pszType ? pszType : "CLayoutObject", ID_NULL_OBJECT);
    auto* pObject = dynamic_cast<CLayoutObject*>(pMade);
    if (!pObject) {
        if (pMade)
            pMade->Delete(); // made for nothing: no one else holds it
        return nullptr;
    }
    // Reached only once an object of a usable type exists, so a refused call does not mark the
    // page as changed.
    SetDirty();
    // The pool is set before the name, so the object already belongs to this page's names when it
    // receives its own.
    pObject->SetNamePool(this);
    pObject->SetName(name.c_str(), 0);
    pList->Insert(pAnchor, pObject);
    return pObject;
}

// Serves both master page slots: the arguments are references to the members, so a new reference
// and its id land in the slot the caller chose. The id is what ClearMasterPage later gives to
// StillHeld.
CReference* CPage::MasterPageRef(CPageReference*& pRef, GUID& refId)
{
    if (!pRef && GetPOM()) {
        pRef = GetPOM()->CreateTypedObject<CPageReference>("PageReference");
        if (pRef) {
            refId = pRef->GetObjectId();
            pRef->SetNamePool(this);
        }
    }
    return pRef;
}

CReference* CPage::GetMasterPageRef()
{
    return MasterPageRef(m_pMasterPageRef, m_masterPageRefId);
}

CReference* CPage::GetTopMasterPageRef()
{
    return MasterPageRef(m_pTopMasterPageRef, m_topMasterPageRefId);
}

// Turns one slot's reference into a locked page and caches it. pOther is the cached page of the
// other slot. If the bottom slot already holds page M and the top reference also names M, the top
// reference is deleted, its id reset, the extra lock released and null returned. A page accepted
// as master loses its own master page references, but only on the call that first resolves it,
// because a cached page returns at once.
CPage* CPage::ResolveMasterPage(CPageReference*& pRef, GUID& refId, CPage*& pCache, CPage* pOther)
{
    if (pCache)
        return pCache;
    CPx8Document* pDocument = GetDocument();
    if (!pRef || !pDocument)
        return nullptr;
    // The reference is looked up among the document's pages, so the pool set in MasterPageRef,
    // which is this page, is replaced here.
    pRef->SetNamePool(&pDocument->GetPageManager());
    pCache = pRef->GetPage(m_pView);
    if (pCache && (pCache == this || pCache == pOther)) {
        CPage* pInvalid = pCache;
        // The cache is emptied before the reference is deleted, so that nothing called from there
        // can find the rejected page in it.
        pCache = nullptr;
        pRef->Delete();
        pRef = nullptr;
        refId = ID_NULL_OBJECT;
        // Unlocking comes last because it may unload the page. It gives back the lock that came
        // with GetPage.
        pInvalid->UnlockPage();
    }
    // Master pages are one level deep.
    if (pCache)
        pCache->ClearMasterPage();
    return pCache;
}

CPage* CPage::GetMasterPage()
{
    return ResolveMasterPage(m_pMasterPageRef, m_masterPageRefId, m_pMasterPage, m_pTopMasterPage);
}

CPage* CPage::GetTopMasterPage()
{
    return ResolveMasterPage(m_pTopMasterPageRef, m_topMasterPageRefId, m_pTopMasterPage,
                             m_pMasterPage);
}

// Keeps the reference, so the next GetMasterPage() resolves and locks the page again. The member
// is cleared before the unlock, which may unload the page and must not leave a stale pointer
// behind.
void CPage::InvalidateBottomMasterPage()
{
    if (CPage* pPage = m_pMasterPage) {
        m_pMasterPage = nullptr;
        pPage->UnlockPage();
    }
}

void CPage::InvalidateTopMasterPage()
{
    if (CPage* pPage = m_pTopMasterPage) {
        m_pTopMasterPage = nullptr;
        pPage->UnlockPage();
    }
}

void CPage::ForgetMasterPages()
{
    m_pMasterPage = nullptr;
    m_pTopMasterPage = nullptr;
}

// The references are not handled by RemoveChild, so a pointer may outlive its object. StillHeld
// decides by id whether there is anything left to delete. Each member is cleared first, which
// makes a second call harmless.
void CPage::ClearMasterPage()
{
    if (CPageReference* pRef = m_pMasterPageRef) {
        m_pMasterPageRef = nullptr;
        if (StillHeld(pRef, m_masterPageRefId))
            pRef->Delete();
    }
    InvalidateBottomMasterPage();
    if (CPageReference* pRef = m_pTopMasterPageRef) {
        m_pTopMasterPageRef = nullptr;
        if (StillHeld(pRef, m_topMasterPageRefId))
            pRef->Delete();
    }
    InvalidateTopMasterPage();
}

CScripts* CPage::GetScripts(bool bCreate)
{
    if (!m_pScripts && bCreate && GetPOM()) {
        m_pScripts = GetPOM()->CreateTypedObject<CScripts>("Scripts");
        m_scriptsId = m_pScripts ? m_pScripts->GetObjectId() : ID_NULL_OBJECT;
        // New scripts learn their document and page at once. Scripts that come from Load get this
        // only in PreparePage.
        if (m_pScripts)
            m_pScripts->Initialize(GetDocument(), this);
    }
    return m_pScripts;
}

long CPage::InvokeScript(const char* pszName, DISPPARAMS* pParams, VARIANT* pResult)
{
    return m_pScripts ? m_pScripts->InvokeScript(pszName, pParams, pResult) : DISP_E_MEMBERNOTFOUND;
}

// Each member is cleared before its object is deleted, so a RemoveChild call made during the
// deletion no longer matches it. The master page references are left alone here; Destroy clears
// them separately.
void CPage::DeleteAllChildren()
{
    CEventSource::DeleteAllChildren();
    if (CScripts* pScripts = m_pScripts) {
        m_pScripts = nullptr;
        if (StillHeld(pScripts, m_scriptsId))
            pScripts->Delete();
    }
    if (CVarList* pVarList = m_pVarList) {
        m_pVarList = nullptr;
        if (StillHeld(pVarList, m_varListId))
            pVarList->Delete();
    }
    if (CLayoutObjectList* pList = m_pObjectList) {
        m_pObjectList = nullptr;
        pList->Delete();
    }
    if (CActionList* pResources = m_pResourceList) {
        m_pResourceList = nullptr;
        pResources->Delete();
    }
}

// Only lets go of the pointer and deletes nothing. True means that the child belonged to this
// page.
bool CPage::RemoveChild(CChild* pChild)
{
    // A null child must be turned away here, as it would otherwise compare equal to an object list
    // that does not exist.
    if (!pChild)
        return false;
    if (CEventSource::RemoveChild(pChild))
        return true;
    if (pChild == static_cast<CChild*>(m_pObjectList)) {
        m_pObjectList = nullptr;
        return true;
    }
    if (m_pResourceList && pChild == static_cast<CChild*>(m_pResourceList)) {
        m_pResourceList = nullptr;
        return true;
    }
    return false;
}

void CPage::Destroy()
{
    // A page that goes without its node's knowing (a clearing table) leaves no pointer there.
    if (m_pPageNode && m_pPageNode->m_pPage == this) {
        m_pPageNode->m_pPage = nullptr;
        m_pPageNode->m_nRefs = 0;
    }
    // With the node gone, GetDocument returns null, so no master page can be newly resolved during
    // the rest of the teardown.
    m_pPageNode = nullptr;
    COwner::Destroy();
    // Master pages a clearing table deletes on its own must not be unlocked.
    if (GetPOM() && GetPOM()->IsClearing())
        ForgetMasterPages();
    // While the table is clearing, the cached pages have just been forgotten, so this deletes only
    // the references that are still held and unlocks nothing.
    ClearMasterPage();
    CChild::Destroy();
}

// Visibility is not stored here, and the caller's bDeep applies to every part but the node.
bool CPage::Save(CStorage* pStorage, bool bDeep)
{
    if (!pStorage || !CEventSource::Save(pStorage, bDeep))
        return false;
    pStorage->Save("Color", m_color);
    pStorage->Save("Notes", m_notes.c_str());
    pStorage->SaveObjectRef("ObjectList", m_pObjectList, bDeep);
    pStorage->SaveObjectRef("ResourceList", m_pResourceList, bDeep);
    // Written without depth whatever bDeep says, so saving a page does not save its node in turn.
    // Load does not read this entry back; the link comes from Init.
    pStorage->SaveObjectRef("PageNode", m_pPageNode, false);
    pStorage->SaveObjectRef("MasterPage", m_pMasterPageRef, bDeep);
    pStorage->SaveObjectRef("TopMasterPage", m_pTopMasterPageRef, bDeep);
    pStorage->SaveObjectRef("Variables", m_pVarList, bDeep);
    pStorage->SaveObjectRef("Scripts", m_pScripts, bDeep);
    pStorage->Save("Search", static_cast<LONG>(m_bSearch));
    pStorage->Save("Keywords", m_keywords.c_str());
    return true;
}

bool CPage::Load(CStorage* pStorage)
{
    if (!pStorage)
        return false;
    // The old parts go first, because the pointers to them are overwritten below.
    DeleteAllChildren();
    CEventSource::Load(pStorage);
    DWORD color = 0;
    // A value missing from the storage leaves the member as it was; the same holds for the notes,
    // the search flag and the keywords.
    if (pStorage->Load("Color", color))
        m_color = color;
    CString text;
    if (pStorage->Load("Notes", text))
        m_notes = text.GetString();
    auto* pList = vault::FastCast<CLayoutObjectList>(pStorage->LoadObjectRef("ObjectList"));
    // A list another page claims stays with that page: one list, one owner.
    if (pList && !CChild::IsStoredUnderOtherOwner(pStorage, pList, this)) {
        m_pObjectList = pList;
        pList->SetOwner(this);
    }
    auto* pResources = vault::FastCast<CActionList>(pStorage->LoadObjectRef("ResourceList"));
    if (pResources && !CChild::IsStoredUnderOtherOwner(pStorage, pResources, this)) {
        m_pResourceList = pResources;
        pResources->SetOwner(this);
    }
    m_pMasterPageRef = vault::FastCast<CPageReference>(pStorage->LoadObjectRef("MasterPage"));
    m_masterPageRefId = m_pMasterPageRef ? m_pMasterPageRef->GetObjectId() : ID_NULL_OBJECT;
    m_pTopMasterPageRef = vault::FastCast<CPageReference>(pStorage->LoadObjectRef("TopMasterPage"));
    // If both entries lead to the same object, the bottom slot keeps it and the top slot ends up
    // empty with a null id.
    if (m_pTopMasterPageRef == m_pMasterPageRef)
        m_pTopMasterPageRef = nullptr; // one reference cannot be deleted twice
    m_topMasterPageRefId =
        m_pTopMasterPageRef ? m_pTopMasterPageRef->GetObjectId() : ID_NULL_OBJECT;
    m_pVarList = vault::FastCast<CVarList>(pStorage->LoadObjectRef("Variables"));
    m_varListId = m_pVarList ? m_pVarList->GetObjectId() : ID_NULL_OBJECT;
    m_pScripts = vault::FastCast<CScripts>(pStorage->LoadObjectRef("Scripts"));
    m_scriptsId = m_pScripts ? m_pScripts->GetObjectId() : ID_NULL_OBJECT;
    LONG value = 0;
    if (pStorage->Load("Search", value))
        m_bSearch = value;
    if (pStorage->Load("Keywords", text))
        m_keywords = text.GetString();
    // Save stores no visibility, so a page loaded this way starts out visible.
    m_bVisible = 1;
    return true;
}

namespace {

/// The flag, then the nested record when there is an object.
void PageSaveFlagged(CJOutStreamWrapper& out, CJPersist* pObject)
{
    out << static_cast<unsigned char>(pObject ? 1 : 0);
    if (pObject)
        out.Save(pObject);
}

/// Whether the flag announces a nested record.
bool PageReadFlag(CJInStreamWrapper& in)
{
    // Only the value 1 announces a record; any other value counts as absent.
    unsigned char flag = 0;
    in >> flag;
    return flag == 1;
}

} // namespace

GUID CPage::GetClassID()
{
    return {0x29623D00, 0xD5B3, 0x11CF, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
}

// Writes the fields in the fixed order LoadM7 reads them, always in the full layout of version 5.
// Returns 1 on success or the HRESULT carried by the exception.
int CPage::SaveM7(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        // The string and the two zeros after the colour are slots LoadM7 skips. They must stay, or
        // every later field would shift.
        out << static_cast<unsigned int>(m_color) << CStringEx() << static_cast<unsigned int>(0)
            << static_cast<unsigned int>(0) << static_cast<const CStringEx&>(m_keywords);
        PageSaveFlagged(out, HasEvents() ? PeekEventList() : nullptr);
        PageSaveFlagged(out, m_pMasterPageRef);
        PageSaveFlagged(out, m_pObjectList);
        PageSaveFlagged(out, m_pVarList);
        PageSaveFlagged(out, m_pResourceList);
        out << static_cast<unsigned char>(m_bSearch);
        // Scripts without content are written as absent, so loading such a record does not create
        // a scripts object.
        PageSaveFlagged(out, m_pScripts && m_pScripts->GetSize() > 0 ? m_pScripts : nullptr);
        PageSaveFlagged(out, m_pTopMasterPageRef);
        out << static_cast<unsigned char>(m_bVisible) << m_notes;
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

// Fields were added at the end with each version: 2 brings scripts, 3 the top master page, 4
// visibility and 5 the notes. A version 3 record therefore ends after the top master page, and
// m_bVisible and m_notes keep their values. Returns 1 on success, 0 when a part cannot be made, or
// the HRESULT of a stream exception. Fields read before a failure stay changed.
int CPage::LoadM7(CJInStream* pStream, WORD version)
{
    try {
        CJInStreamWrapper in(pStream);
        unsigned int color = 0, unused = 0;
        in >> color;
        m_color = color;
        in.SkipString();
        in >> unused >> unused;
        CStringEx keywords;
        in >> keywords;
        m_keywords = keywords.c_str();
        if (PageReadFlag(in)) {
            // Each part is fetched through its creating getter, so its owner or recorded id is in
            // place before the stream fills it. If the part cannot be made, loading must stop, as
            // its nested record would remain unread and the next flag would be taken from the
            // middle of it.
            CEventList* pEvents = GetEventList(1);
            if (!pEvents)
                return 0;
            in.Load(pEvents);
        }
        if (PageReadFlag(in)) {
            CReference* pRef = GetMasterPageRef();
            if (!pRef)
                return 0;
            in.Load(pRef);
        }
        if (PageReadFlag(in)) {
            CLayoutObjectList* pList = GetObjectList();
            if (!pList)
                return 0;
            in.Load(pList);
        }
        if (PageReadFlag(in)) {
            CVarList* pVars = GetVarList(1);
            if (!pVars)
                return 0;
            in.Load(pVars);
        }
        if (PageReadFlag(in)) {
            CActionList* pResources = GetResourceList(true);
            if (!pResources)
                return 0;
            in.Load(pResources);
        }
        unsigned char search = 0;
        in >> search;
        m_bSearch = search;
        // The version test must come first: an older record has no flag here, and reading one
        // would consume bytes that are not part of this page.
        if (version > 1 && PageReadFlag(in)) {
            CScripts* pScripts = GetScripts(true);
            if (!pScripts)
                return 0;
            in.Load(pScripts);
        }
        if (version > 2 && PageReadFlag(in)) {
            CReference* pRef = GetTopMasterPageRef();
            if (!pRef)
                return 0;
            in.Load(pRef);
        }
        if (version > 3) {
            unsigned char visible = 0;
            in >> visible;
            m_bVisible = visible;
        }
        if (version > 4) {
            CStringEx notes;
            in >> notes;
            m_notes = notes;
        }
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}
