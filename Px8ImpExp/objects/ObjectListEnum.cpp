/*
 * Hands a script the layout objects of a list through IEnumVARIANT. Init copies the pointers of
 * those elements that are layout objects and puts the cursor at the start; Next moves the cursor
 * on and Reset puts it back.
 */
#include "ObjectListEnum.h"

#include "LayoutObject.h"

#include <Px8ImpExp/PersistentList.h>

void CObjectListEnum::Init(CPersistentList* pList)
{
    if (!pList)
        return;
    m_objects.clear();
    for (CPersistentListElement* p = pList->GetHead(); p; p = p->GetNextElement()) {
        if (auto* pObject = dynamic_cast<CLayoutObject*>(p))
            m_objects.push_back(pObject);
    }
    m_nCursor = 0;
}

HRESULT CObjectListEnum::Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched)
{
    if (!rgVar)
        return E_POINTER;
    VariantClear(&rgVar[0]);
    ULONG i = 0;
    for (; i < celt && m_nCursor < m_objects.size(); ++i, ++m_nCursor) {
        IScriptLayoutObject* pObject = m_objects[m_nCursor];
        // The VARIANT owns this reference, and the caller gives it back with VariantClear.
        pObject->AddRef();
        VariantInit(&rgVar[i]);
        rgVar[i].vt = VT_DISPATCH;
        rgVar[i].pdispVal = pObject;
    }
    if (pCeltFetched)
        *pCeltFetched = i;
    return i == celt ? S_OK : S_FALSE;
}

HRESULT CObjectListEnum::Skip(ULONG)
{
    return S_OK;
}

HRESULT CObjectListEnum::Reset()
{
    m_nCursor = 0;
    return S_OK;
}

HRESULT CObjectListEnum::Clone(IEnumVARIANT** ppEnum)
{
    if (ppEnum)
        *ppEnum = nullptr;
    return E_NOTIMPL;
}
