/*
 * Walks a tree of layout objects depth first and picks the lists that make up what a page shows.
 * Step keeps no stack: it finds its way from the current object alone, down into its sub-object
 * list, then sideways, then up through the container that holds the list. The two static functions
 * give the start of a list in the chain of master page, page and top master page, and pass over
 * empty lists.
 */
#include "LayoutObjectIteratorAll.h"

#include "LayoutObject.h"
#include "LayoutObjectList.h"

#include <Px8ImpExp/Page.h>

namespace {

CLayoutObject* LayoutObjectIteratorFirstOf(CPage* pPage)
{
    CLayoutObjectList* pList = pPage ? pPage->GetObjectList() : nullptr;
    return pList ? pList->GetFirstObject() : nullptr;
}

} // namespace

CLayoutObjectIteratorAll::CLayoutObjectIteratorAll(CLayoutObject* pObject)
    : CPersistentListIterator<CLayoutObject>(pObject)
{}

CLayoutObject* CLayoutObjectIteratorAll::Step()
{
    CLayoutObject* pObject = Current();
    if (!pObject) {
        m_pCurrent = nullptr;
        return nullptr;
    }
    if (CLayoutObjectList* pSub = pObject->GetSubObjectList()) {
        if (CLayoutObject* pFirst = pSub->GetFirstObject()) {
            m_pCurrent = pFirst;
            return pFirst;
        }
    }
    // Climbs until a container has a next sibling. If A holds B and C, and D follows A, the step
    // from C finds no sibling, goes up to A and returns D.
    while (pObject) {
        if (auto* pNext = dynamic_cast<CLayoutObject*>(pObject->GetNextElement())) {
            m_pCurrent = pNext;
            return pNext;
        }
        CLayoutObjectList* pList = pObject->GetObjectList();
        pObject = pList ? pList->CPageElement::GetObjectA() : nullptr;
    }
    m_pCurrent = nullptr;
    return nullptr;
}

CLayoutObject* CLayoutObjectIteratorAll::operator++()
{
    return Step();
}

CLayoutObject* CLayoutObjectIteratorAll::FirstOfPage(CPage* pPage)
{
    if (!pPage)
        return nullptr;
    if (CLayoutObject* pFirst = LayoutObjectIteratorFirstOf(pPage->GetMasterPage()))
        return pFirst;
    if (CLayoutObject* pFirst = LayoutObjectIteratorFirstOf(pPage))
        return pFirst;
    return LayoutObjectIteratorFirstOf(pPage->GetTopMasterPage());
}

CLayoutObject* CLayoutObjectIteratorAll::NextOfPage(CPage* pPage, CLayoutObject* pFrom)
{
    if (!pPage || !pFrom)
        return nullptr;
    CPage* pFromPage = pFrom->GetPage();
    CPage* pMaster = pPage->GetMasterPage();
    CPage* pTop = pPage->GetTopMasterPage();
    // Without the test on pMaster, an object with no page would match a page that has no master.
    if (pMaster && pFromPage == pMaster) {
        if (CLayoutObject* pFirst = LayoutObjectIteratorFirstOf(pPage))
            return pFirst;
        return LayoutObjectIteratorFirstOf(pTop);
    }
    if (pFromPage == pPage)
        return LayoutObjectIteratorFirstOf(pTop);
    return nullptr;
}
