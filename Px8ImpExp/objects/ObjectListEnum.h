#pragma once

#include <atlcom.h>
#include <oleauto.h>
#include <px8impexp_export.h>

#include <vector>

class CLayoutObject;
class CPersistentList;

/// A script's `for each` over a page's objects: the objects as they stood when it began.
class PX8IMPEXP_EXPORT CObjectListEnum : public ATL::CComObjectRootEx<ATL::CComMultiThreadModel>,
                                         public IEnumVARIANT
{
public:
    CObjectListEnum() = default;
    virtual ~CObjectListEnum() = default;

    BEGIN_COM_MAP(CObjectListEnum)
    COM_INTERFACE_ENTRY(IEnumVARIANT)
    END_COM_MAP()

    virtual void FinalRelease() {}

    /// Takes the list's objects in order; a null list leaves the snapshot as it is.
    void Init(CPersistentList* pList);
    void AddObject(CLayoutObject* pObject) { m_objects.push_back(pObject); }

    /// S_FALSE when fewer than celt objects were left.
    STDMETHOD(Next)(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) override;
    /// Does not move.
    STDMETHOD(Skip)(ULONG celt) override;
    STDMETHOD(Reset)() override;
    STDMETHOD(Clone)(IEnumVARIANT** ppEnum) override;

private:
    std::vector<CLayoutObject*> m_objects;
    size_t m_nCursor = 0;
};
