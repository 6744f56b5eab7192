/*
 * Walks the objects a page shows without going down into containers. From the current object it
 * goes to the next sibling, else up through the containers, and from a top-level list on to the
 * next list of the page's chain. If A holds B and D follows A, the walk goes from A or from B
 * straight to D.
 */
#include "LayoutObjectIteratorOut.h"

#include "LayoutObject.h"
#include "LayoutObjectList.h"

CLayoutObjectIteratorOut::CLayoutObjectIteratorOut(CPage* pPage)
    : m_pPage(pPage)
{
    Reset();
}

CLayoutObjectIteratorOut::CLayoutObjectIteratorOut(CLayoutObject* pObject, CPage* pPage)
    : CPersistentListIterator<CLayoutObject>(pObject)
    , m_pPage(pPage)
{}

void CLayoutObjectIteratorOut::Reset()
{
    m_pCurrent = CLayoutObjectIteratorAll::FirstOfPage(m_pPage);
}

CLayoutObject* CLayoutObjectIteratorOut::operator++()
{
    CLayoutObject* pObject = Current();
    if (!pObject) {
        m_pCurrent = nullptr;
        return nullptr;
    }
    while (true) {
        if (auto* pNext = dynamic_cast<CLayoutObject*>(pObject->GetNextElement())) {
            m_pCurrent = pNext;
            return pNext;
        }
        CLayoutObjectList* pList = pObject->GetObjectList();
        CLayoutObject* pContainer = pList ? pList->CPageElement::GetObjectA() : nullptr;
        if (!pContainer)
            break;
        pObject = pContainer;
    }
    // pObject is now the outermost container, and its page tells which list of the chain has
    // ended.
    m_pCurrent = CLayoutObjectIteratorAll::NextOfPage(m_pPage, pObject);
    return Current();
}
