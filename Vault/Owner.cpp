#include "Owner.h"

#include "Child.h"

COwner::~COwner()
{
    while (CChild* pChild = m_pFirstClaimant) {
        pChild->PointAtOwner(nullptr);
        pChild->m_ownerId = ID_NULL_OBJECT;
    }
}

void COwner::Destroy()
{
    DeleteAllChildren();
}
