#include "LayoutObject.h"

bool CLayoutObject::Save(CStorage* pStorage, bool bDeep)
{
    if (!CNamedObject::Save(pStorage, bDeep))
        return false;
    return CPersistentListElement::Save(pStorage, bDeep);
}

bool CLayoutObject::Load(CStorage* pStorage)
{
    if (!CNamedObject::Load(pStorage))
        return false;
    return CPersistentListElement::Load(pStorage);
}

void CLayoutObject::Destroy()
{
    CNamedObject::Destroy();
    CChild::Destroy();
}
