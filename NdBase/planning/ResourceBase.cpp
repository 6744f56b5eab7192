/*
 * Renames a resource and stores its type, name and initials along with the data of the base class.
 */
#include "ResourceBase.h"

#include <Vault/Storage.h>

void CResourceBase::SetName(CString name)
{
    if (name == m_strName)
        return;
    CPersistentObject::SetDirty();
    m_strName = name;
}

bool CResourceBase::Save(CStorage* pStorage, bool bDeep)
{
    pStorage->Save("ResourceType", static_cast<LONG>(m_ResourceType));
    pStorage->Save("Name", m_strName);
    pStorage->Save("Initials", m_strInitials);
    return CListenerProviderT<CChild>::Save(pStorage, bDeep);
}

bool CResourceBase::Load(CStorage* pStorage)
{
    // A missing entry, or a number outside -1 to 1 such as 7, keeps the type the object already
    // had.
    LONG type = m_ResourceType;
    // A damaged value would reach callers that index by the type.
    if (pStorage->Load("ResourceType", type) && type >= RT_NONE && type <= RT_HUMAN)
        m_ResourceType = static_cast<ResourceType>(type);
    pStorage->Load("Name", m_strName);
    pStorage->Load("Initials", m_strInitials);
    return CListenerProviderT<CChild>::Load(pStorage);
}
