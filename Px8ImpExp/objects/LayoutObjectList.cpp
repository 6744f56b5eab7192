#include "LayoutObjectList.h"

bool CLayoutObjectList::Save(CStorage* pStorage, bool bDeep)
{
    if (!CPersistentList::Save(pStorage, bDeep))
        return false;
    return CChild::Save(pStorage, bDeep);
}

bool CLayoutObjectList::Load(CStorage* pStorage)
{
    if (!CPersistentList::Load(pStorage))
        return false;
    return CChild::Load(pStorage);
}

void CLayoutObjectList::Destroy()
{
    COwner::Destroy();
    CChild::Destroy();
}
