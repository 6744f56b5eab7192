#include "ContainerProvider.h"

void CContainerProvider::MakeContainersDirty() {}

CContainer* CContainerProvider::GetContainer(CString)
{
    return nullptr;
}

bool CContainerProvider::HasContainer(CString)
{
    return false;
}

void CContainerProvider::DeleteAllChildren() {}

bool CContainerProvider::RemoveChild(CChild*)
{
    return false;
}

bool CContainerProvider::Save(CStorage*, bool)
{
    return true;
}

bool CContainerProvider::Load(CStorage*)
{
    return true;
}
