#pragma once

#include <Px8ImpExp/PersistentListIterator.h>

#include <px8impexp_export.h>

class CLayoutObject;
class CLayoutObjectList;
class CPage;

/// Every object below a list, depth first: a container before the objects it holds.
class PX8IMPEXP_EXPORT CLayoutObjectIteratorAll : public CPersistentListIterator<CLayoutObject>
{
public:
    explicit CLayoutObjectIteratorAll(CLayoutObject* pObject = nullptr);

    using CPersistentListIterator<CLayoutObject>::operator=;
    /// Never leaves the top-level list it started in.
    virtual CLayoutObject* operator++();

    /// The first object of the master page's, the page's or the top master page's list, in
    /// that order.
    static CLayoutObject* FirstOfPage(CPage* pPage);
    /// The first object of the lists that follow the one of pFrom's page in that chain.
    static CLayoutObject* NextOfPage(CPage* pPage, CLayoutObject* pFrom);

protected:
    CLayoutObject* Step();
};
