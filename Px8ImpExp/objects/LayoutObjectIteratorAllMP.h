#pragma once

#include <Px8ImpExp/LayoutObjectIteratorAll.h>

#include <px8impexp_export.h>

/// Every object a page shows, depth first: the master page's, the page's own, then the top
/// master page's.
class PX8IMPEXP_EXPORT CLayoutObjectIteratorAllMP : public CLayoutObjectIteratorAll
{
public:
    explicit CLayoutObjectIteratorAllMP(CPage* pPage);
    CLayoutObjectIteratorAllMP(CLayoutObject* pObject, CPage* pPage);

    CLayoutObject* operator++() override;
    void Reset();

private:
    CPage* m_pPage;
};
