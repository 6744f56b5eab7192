/*
 * Keeps the containers an object owns and finds them by type name. Asking for one that is not
 * there creates it and marks the object dirty, while HasContainer looks without creating. Loading
 * drops containers that were stored under a different owner.
 */
#include "ContainerProvider.h"

#include "Container.h"
#include "internal/StoredOwner.h"

#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <algorithm>

void CContainerProvider::MakeContainersDirty()
{
    for (CContainer* pContainer : m_containers)
        pContainer->SetContainerDirty(true);
}

CContainer* CContainerProvider::GetContainer(CString name)
{
    for (CContainer* pContainer : m_containers) {
        if (pContainer->GetType() == name)
            return pContainer;
    }
    CPOM* pPOM = GetPOM();
    // Without a table or a name nothing can be created, and the object stays unmarked.
    if (!pPOM || name.IsEmpty())
        return nullptr;
    auto* pContainer = pPOM->CreateTypedObject<CContainer>(name.GetString(), ID_NULL_OBJECT);
    if (!pContainer)
        return nullptr;
    SetDirty();
    pContainer->SetOwner(this);
    m_containers.push_back(pContainer);
    return pContainer;
}

bool CContainerProvider::HasContainer(CString name)
{
    return std::any_of(m_containers.begin(), m_containers.end(),
                       [&name](CContainer* pContainer) { return pContainer->GetType() == name; });
}

void CContainerProvider::DeleteAllChildren()
{
    m_containers.DeleteAll();
}

bool CContainerProvider::RemoveChild(CChild* pChild)
{
    // Addresses are compared and pChild itself is not read, so a child already being torn down can
    // be passed.
    auto it = std::find_if(m_containers.begin(), m_containers.end(),
                           [pChild](CContainer* p) { return static_cast<CChild*>(p) == pChild; });
    if (it == m_containers.end())
        return false;
    SetDirty();
    m_containers.erase(it);
    return true;
}

bool CContainerProvider::Save(CStorage* pStorage, bool bDeep)
{
    m_containers.Save(pStorage, "ContainerList", bDeep);
    return true;
}

bool CContainerProvider::Load(CStorage* pStorage)
{
    // Older maps kept the list under the export name.
    const char* pszName =
        pStorage->HasProperty("ExportContainerList") ? "ExportContainerList" : "ContainerList";
    const bool bResult = m_containers.Load(pStorage, pszName);
    auto* pSelf = static_cast<CPersistentObject*>(this);
    // A container of another owner must not stay, as DeleteAllChildren deletes everything in the
    // list. The result was taken before this and speaks for the read alone.
    m_containers.remove_if([pStorage, pSelf](CContainer* pContainer) {
        return ndbase::internal::IsStoredWithOtherOwner(pStorage, pContainer, pSelf);
    });
    return bResult;
}
