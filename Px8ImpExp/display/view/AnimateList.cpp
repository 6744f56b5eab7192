/*
 * Empties the animation list and tells whether one of its animations paces the frames.
 */
#include "AnimateList.h"

void CAnimateList::Clear(CPx8View* pView)
{
    while (CAnimation* pFirst = GetHead()) {
        pFirst->RemoveAllPlugs(pView);
        DeleteFirst();
    }
}

bool CAnimateList::AutoSync() const
{
    for (const CAnimation* p = GetHead(); p; p = p->m_pNext) {
        // A slow synchronizer counts only while alone in the list.
        if (p->IsSynchronizer() && (!p->IsSlowSynchronizer() || GetHead() == GetTail()))
            return true;
    }
    return false;
}
