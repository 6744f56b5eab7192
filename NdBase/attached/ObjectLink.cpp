/*
 * Gives links neutral defaults: running, late update and region calls do nothing, property calls
 * return true without adding or changing anything, and storage goes straight to the base class.
 */
#include "ObjectLink.h"

CObjectLink::CObjectLink() = default;

CObjectLink::~CObjectLink() = default;

void CObjectLink::Execute() {}

bool CObjectLink::GetProperties(CString& properties)
{
    return true;
}

bool CObjectLink::UpdateProperty(const CString& id, const CString& value)
{
    return true;
}

void CObjectLink::LateUpdate() {}

void CObjectLink::UpdateRegion() {}

bool CObjectLink::Save(CStorage* pStorage, bool bDeep)
{
    return CDisplayableObject::Save(pStorage, bDeep);
}

bool CObjectLink::Load(CStorage* pStorage)
{
    return CDisplayableObject::Load(pStorage);
}
