/*
 * Stores the export flag beside the inherited property data under "ExportIsDirty"; setting it
 * marks the object as changed only when the value differs.
 */
#include "Container.h"

#include <Vault/Storage.h>

void CContainer::SetContainerDirty(bool bDirty)
{
    if (bDirty == m_bContainerDirty)
        return;
    SetDirty();
    m_bContainerDirty = bDirty;
}

bool CContainer::Save(CStorage* pStorage, bool bDeep)
{
    pStorage->Save("ExportIsDirty", m_bContainerDirty);
    return CPropertyMap::Save(pStorage, bDeep);
}

bool CContainer::Load(CStorage* pStorage)
{
    pStorage->Load("ExportIsDirty", m_bContainerDirty);
    return CPropertyMap::Load(pStorage);
}
