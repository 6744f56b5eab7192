/*
 * Keeps layout objects in drawing order and passes page operations on to them from head to tail.
 * Elements that are not layout objects are passed over but still take up a position, so the
 * lookups by name, by position and by dispatch id agree. Scripts reach the objects through
 * get_Item, the enumerator, or GetIDsOfNames followed by Invoke, where an object's id is its
 * position plus a base. The list can be kept in a storage through Save and Load, or as a run of
 * object records through LoadM7 and SaveM7.
 */
#include "LayoutObjectList.h"

#include "LayoutObject.h"
#include "ObjectListEnum.h"

#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JOutStream.h>

#include <afxstr.h>

namespace {

CLayoutObject* LayoutObjectListObject(CPersistentListElement* pElement)
{
    return dynamic_cast<CLayoutObject*>(pElement);
}

} // namespace

CLayoutObject* CLayoutObjectList::GetFirstObject() const
{
    return LayoutObjectListObject(GetHead());
}

// Later objects are drawn over earlier ones, so the walk goes on to the end and the last hit wins.
// A container that is missed or filtered out keeps its sub-objects out of the search too.
CLayoutObject* CLayoutObjectList::GetObjectAtPos(const POINT& point, int bVisibleOnly,
                                                 int bRecursive, int bSkipLocked,
                                                 int bMouseTransparent)
{
    CLayoutObject* pResult = nullptr;
    for (CPersistentListElement* p = GetHead(); p; p = p->GetNextElement()) {
        CLayoutObject* pObject = LayoutObjectListObject(p);
        if (!pObject || !pObject->InsideObj(point))
            continue;
        if ((bVisibleOnly && !pObject->IsVisible()) || (bSkipLocked && pObject->IsLocked())
            || (!bMouseTransparent && pObject->IsMouseTransparent()))
            continue;
        pResult = pObject;
        if (!bRecursive)
            continue;
        // The inner search replaces the container only when it hits something. It is recursive and
        // leaves out mouse-transparent objects, whatever the caller chose for this level.
        if (CLayoutObjectList* pSub = pObject->GetSubObjectList()) {
            if (CLayoutObject* pInner =
                    pSub->GetObjectAtPos(point, bVisibleOnly, 1, bSkipLocked, 0))
                pResult = pInner;
        }
    }
    return pResult;
}

int CLayoutObjectList::Prepare(CPx8View* pView)
{
    CPersistentListElement* pLast = nullptr;
    for (CPersistentListElement* p = GetHead(); p; p = p->GetNextElement()) {
        pLast = p;
        // The owner is set before the object prepares itself, so that its Prepare can rely on it.
        p->SetOwner(this);
        if (CLayoutObject* pObject = LayoutObjectListObject(p))
            pObject->Prepare(pView);
    }
    // The tail is set again from the walk, so it matches the last element reached from the head;
    // an empty list gets null.
    m_pTail = pLast;
    return 1;
}

int CLayoutObjectList::UnPrepare(CPx8View* pView)
{
    for (CPersistentListElement* p = GetHead(); p; p = p->GetNextElement()) {
        if (CLayoutObject* pObject = LayoutObjectListObject(p))
            pObject->UnPrepare(pView);
    }
    return 1;
}

int CLayoutObjectList::PrepareWinCtrls(CPx8View* pView)
{
    int bAll = 1;
    for (CPersistentListElement* p = GetHead(); p; p = p->GetNextElement()) {
        CLayoutObject* pObject = LayoutObjectListObject(p);
        if (pObject && !pObject->PrepareWinCtrls(pView))
            bAll = 0;
    }
    return bAll;
}

int CLayoutObjectList::PrepareForScreen(CPx8View* pView, CAdvSurface* pPrimary)
{
    // Objects ahead of the one that fails stay prepared; nothing is undone here.
    for (CPersistentListElement* p = GetHead(); p; p = p->GetNextElement()) {
        CLayoutObject* pObject = LayoutObjectListObject(p);
        if (pObject && !pObject->PrepareForScreen(pView, pPrimary))
            return 0;
    }
    return 1;
}

int CLayoutObjectList::Draw(CAdvSurface* pTarget, const POINT* pOffset, const RECT* pClip,
                            CPx8View* pView, DRAWCONTEXT context)
{
    for (CPersistentListElement* p = GetHead(); p; p = p->GetNextElement()) {
        CLayoutObject* pObject = LayoutObjectListObject(p);
        if (!pObject)
            continue;
        if (context <= DRAW_ANIMATIONBUFFER
            && (pObject->IsAnimating() || pObject->IsOnTopAnimating()))
            continue;
        pObject->Draw(pTarget, pOffset, pClip, pView, context);
    }
    return 1;
}

int CLayoutObjectList::RemoveWinCtrls(CPx8View* pView)
{
    // A failure does not end the walk: the later objects are still asked to remove their controls,
    // and 0 tells that some object failed.
    int bAll = 1;
    for (CPersistentListElement* p = GetHead(); p; p = p->GetNextElement()) {
        CLayoutObject* pObject = LayoutObjectListObject(p);
        if (pObject && !pObject->RemoveWinCtrls(pView))
            bAll = 0;
    }
    return bAll;
}

void CLayoutObjectList::Show(CPx8View* pView)
{
    for (CPersistentListElement* p = GetHead(); p; p = p->GetNextElement()) {
        if (CLayoutObject* pObject = LayoutObjectListObject(p))
            pObject->Show(pView);
    }
}

void CLayoutObjectList::Hide(CPx8View* pView)
{
    for (CPersistentListElement* p = GetHead(); p; p = p->GetNextElement()) {
        if (CLayoutObject* pObject = LayoutObjectListObject(p))
            pObject->Hide(pView);
    }
}

void CLayoutObjectList::PostShow(CPx8View* pView)
{
    for (CPersistentListElement* p = GetHead(); p; p = p->GetNextElement()) {
        if (CLayoutObject* pObject = LayoutObjectListObject(p))
            pObject->PostShow(pView);
    }
}

void CLayoutObjectList::PostHide(CPx8View* pView)
{
    for (CPersistentListElement* p = GetHead(); p; p = p->GetNextElement()) {
        if (CLayoutObject* pObject = LayoutObjectListObject(p))
            pObject->PostHide(pView);
    }
}

// Walks from the head, so the cost grows with the position. Every element counts, and a position
// held by something other than a layout object gives null.
CLayoutObject* CLayoutObjectList::GetObjectAt(int nPosition) const
{
    if (nPosition < 0)
        return nullptr;
    CPersistentListElement* p = GetHead();
    for (; p && nPosition > 0; --nPosition)
        p = p->GetNextElement();
    return p ? LayoutObjectListObject(p) : nullptr;
}

namespace {

// QueryInterface adds a reference, which whoever receives the pointer must release.
HRESULT LayoutObjectListDispatchOf(CLayoutObject* pObject, IDispatch** ppDispatch)
{
    return static_cast<IScriptLayoutObject*>(pObject)->QueryInterface(
        IID_IDispatch, reinterpret_cast<void**>(ppDispatch));
}

// The position of the first object named so, without regard to case; -1 when none is.
int LayoutObjectListFind(const CLayoutObjectList& list, const OLECHAR* pszName)
{
    const CString name(CW2A(pszName ? pszName : u""));
    int nPosition = 0;
    // nPosition goes up for every element, layout object or not, to match the counting in
    // GetObjectAt.
    for (CPersistentListElement* p = list.GetHead(); p; p = p->GetNextElement(), ++nPosition) {
        const CLayoutObject* pObject = LayoutObjectListObject(p);
        if (pObject && name.CompareNoCase(pObject->GetName()) == 0)
            return nPosition;
    }
    return -1;
}

} // namespace

HRESULT CLayoutObjectList::get_Item(VARIANT index, IDispatch** ppItem)
{
    if (!ppItem)
        return E_POINTER;
    *ppItem = nullptr;
    const VARIANT* pIndex = &index;
    // A script variable can arrive as a reference to another VARIANT; one level is followed to
    // reach the value.
    if (pIndex->vt == (VT_BYREF | VT_VARIANT) && pIndex->pvarVal)
        pIndex = pIndex->pvarVal;
    CLayoutObject* pObject = nullptr;
    // Index 1 asks for position 0. The test against 1 comes before the subtraction, which keeps
    // the smallest LONG from overflowing. A name that is not found gives -1, which GetObjectAt
    // turns into null; other variant types find nothing.
    if (pIndex->vt == VT_BSTR)
        pObject = GetObjectAt(LayoutObjectListFind(*this, pIndex->bstrVal));
    else if (pIndex->vt == VT_I2)
        pObject = pIndex->iVal >= 1 ? GetObjectAt(pIndex->iVal - 1) : nullptr;
    else if (pIndex->vt == VT_I4)
        pObject = pIndex->lVal >= 1 ? GetObjectAt(pIndex->lVal - 1) : nullptr;
    if (!pObject)
        return S_FALSE;
    LayoutObjectListDispatchOf(pObject, ppItem);
    return S_OK;
}

HRESULT CLayoutObjectList::get_Count(LONG* pCount)
{
    if (!pCount)
        return E_POINTER;
    *pCount = GetCount();
    return S_OK;
}

HRESULT CLayoutObjectList::_NewEnum(IUnknown** ppEnum)
{
    if (!ppEnum)
        return E_POINTER;
    *ppEnum = nullptr;
    auto* pEnum = new (std::nothrow) ATL::CComObject<CObjectListEnum>;
    if (!pEnum)
        return E_OUTOFMEMORY;
    // A new CComObject has a reference count of 0. Adding the caller's reference before Init keeps
    // the enumerator alive even if Init takes and drops references of its own.
    pEnum->AddRef();
    pEnum->Init(this);
    *ppEnum = static_cast<IEnumVARIANT*>(pEnum);
    return S_OK;
}

HRESULT CLayoutObjectList::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                         DISPID* rgdispid)
{
    // The type library is asked first, so a member of the interface wins over an object with the
    // same name.
    const HRESULT hr = _tih.GetIDsOfNames(riid, rgszNames, cNames, lcid, rgdispid);
    if (SUCCEEDED(hr))
        return hr;
    if (!rgszNames || !rgdispid)
        return E_POINTER;
    for (UINT i = 0; i < cNames; ++i) {
        const int nPosition = LayoutObjectListFind(*this, rgszNames[i]);
        // Ids 100 to 999 stand for positions 0 to 899: the object at position 3 answers as 103. An
        // object further down gets no id, but get_Item still finds it. An id holds only while the
        // list order stays the same, since Invoke turns it back into a position.
        if (nPosition >= 0 && nPosition < kEndObjectId - kFirstObjectId) {
            rgdispid[0] = kFirstObjectId + nPosition;
            return S_OK;
        }
    }
    return DISP_E_UNKNOWNNAME;
}

HRESULT CLayoutObjectList::Invoke(DISPID dispidMember, REFIID riid, LCID lcid, WORD wFlags,
                                  DISPPARAMS* pdispparams, VARIANT* pvarResult,
                                  EXCEPINFO* pexcepinfo, UINT* puArgErr)
{
    // Script engines set both flags when they cannot tell a method call from reading a property.
    // Calls with other flags, and ids past the last object, go on to the type library.
    if (dispidMember >= kFirstObjectId && dispidMember < kEndObjectId
        && wFlags == (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) {
        if (CLayoutObject* pObject = GetObjectAt(dispidMember - kFirstObjectId)) {
            IDispatch* pDispatch = nullptr;
            LayoutObjectListDispatchOf(pObject, &pDispatch);
            // The reference from QueryInterface passes to the result; when no result is wanted it
            // is released here.
            if (pvarResult) {
                VariantInit(pvarResult);
                pvarResult->vt = VT_DISPATCH;
                pvarResult->pdispVal = pDispatch;
            } else if (pDispatch) {
                pDispatch->Release();
            }
            return S_OK;
        }
    }
    return _tih.Invoke(static_cast<IDispatch*>(static_cast<IScriptLayoutObjectList*>(this)),
                       dispidMember, riid, lcid, wFlags, pdispparams, pvarResult, pexcepinfo,
                       puArgErr);
}

bool CLayoutObjectList::Save(CStorage* pStorage, bool bDeep)
{
    // The list part is written before the child part, and Load reads them in the same order. A
    // failure in the first leaves the second untried.
    if (!CPersistentList::Save(pStorage, bDeep))
        return false;
    return CChild::Save(pStorage, bDeep);
}

bool CLayoutObjectList::Load(CStorage* pStorage)
{
    if (!CPersistentList::Load(pStorage))
        return false;
    return CChild::Load(pStorage);
}

void CLayoutObjectList::Destroy()
{
    COwner::Destroy();
    CChild::Destroy();
}

GUID CLayoutObjectList::GetClassID()
{
    return {0x66682FC0, 0xD5B3, 0x11CF, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
}

int CLayoutObjectList::LoadM7(CJInStream* pStream, WORD)
{
    // The old objects go first, so a load that stops part way leaves only the objects read up to
    // then.
    DeleteAll();
    while (pStream->GetRemaining() > 0) {
        CLayoutObject* pObject = CLayoutObject::CreateM7LayoutObject(pStream, GetPOM());
        if (!pObject)
            return 0;
        // Added before its record is read, so the list already holds the object if reading fails.
        AddLast(pObject);
        if (!pStream->LoadObject(pObject))
            return E_FAIL;
    }
    return 1;
}

int CLayoutObjectList::SaveM7(CJOutStream* pStream)
{
    // No count is written, because LoadM7 reads until the record has no bytes left.
    for (CPersistentListElement* p = GetHead(); p; p = p->GetNextElement()) {
        auto* pObject = dynamic_cast<CLayoutObject*>(p);
        if (pObject && !pStream->SaveObject(pObject))
            return E_FAIL;
    }
    return 1;
}
