/*
 * Carries the depth-first walk across the lists a page shows. Step handles one top-level list;
 * when that runs out, the object the walk stood on tells which page's list has ended, and
 * NextOfPage gives the start of the next one. With a null page the walk ends with the list it is
 * in.
 */
#include "LayoutObjectIteratorAllMP.h"

#include "LayoutObject.h"
#include "LayoutObjectList.h"

CLayoutObjectIteratorAllMP::CLayoutObjectIteratorAllMP(CPage* pPage)
    : m_pPage(pPage)
{
    Reset();
}

CLayoutObjectIteratorAllMP::CLayoutObjectIteratorAllMP(CLayoutObject* pObject, CPage* pPage)
    : CLayoutObjectIteratorAll(pObject)
    , m_pPage(pPage)
{}

void CLayoutObjectIteratorAllMP::Reset()
{
    m_pCurrent = FirstOfPage(m_pPage);
}

CLayoutObject* CLayoutObjectIteratorAllMP::operator++()
{
    // Kept before Step, which sets the current object to null when its list runs out.
    CLayoutObject* pFrom = Current();
    if (CLayoutObject* pNext = Step())
        return pNext;
    if (!m_pPage || !pFrom)
        return nullptr;
    // The step ends only in a top-level list: go on with the next list of the page's chain.
    CLayoutObject* pTop = pFrom;
    while (CLayoutObjectList* pList = pTop->GetObjectList()) {
        CLayoutObject* pContainer = pList->CPageElement::GetObjectA();
        if (!pContainer)
            break;
        pTop = pContainer;
    }
    m_pCurrent = NextOfPage(m_pPage, pTop);
    return Current();
}
