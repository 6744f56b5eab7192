#pragma once

#include <Px8ImpExp/LayoutObjectIteratorAll.h>

#include <px8impexp_export.h>

/// The objects a page shows, outward only: it never enters a container, and from inside one
/// it finishes that list and goes on outward.
class PX8IMPEXP_EXPORT CLayoutObjectIteratorOut : public CPersistentListIterator<CLayoutObject>
{
public:
    explicit CLayoutObjectIteratorOut(CPage* pPage);
    CLayoutObjectIteratorOut(CLayoutObject* pObject, CPage* pPage);

    using CPersistentListIterator<CLayoutObject>::operator=;
    CLayoutObject* operator++();
    void Reset();

private:
    CPage* m_pPage;
};
