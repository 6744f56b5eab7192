#include "LayoutObjectList.h"

#include "LayoutObject.h"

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
        p->SetOwner(this);
        if (CLayoutObject* pObject = LayoutObjectListObject(p))
            pObject->Prepare(pView);
    }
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

int CLayoutObjectList::RemoveWinCtrls(CPx8View* pView)
{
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

HRESULT CLayoutObjectList::get_Count(long* pCount)
{
    if (!pCount)
        return E_POINTER;
    *pCount = GetCount();
    return S_OK;
}

bool CLayoutObjectList::Save(CStorage* pStorage, bool bDeep)
{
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
