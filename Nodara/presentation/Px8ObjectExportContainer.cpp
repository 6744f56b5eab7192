/*
 * Stores two object ids beside the base container's data. Save and Load share the keys "Object"
 * and "Action", and both stop before using them when the base class reports failure.
 */
#include "presentation/Px8ObjectExportContainer.h"

#include <Vault/PersistentObject.h>
#include <Vault/Storage.h>

bool CPx8ObjectExportContainer::Save(CStorage* pStorage, bool bDeep)
{
    if (!CContainer::Save(pStorage, bDeep))
        return false;
    pStorage->Save("Object", m_object);
    pStorage->Save("Action", m_action);
    return true;
}

bool CPx8ObjectExportContainer::Load(CStorage* pStorage)
{
    if (!CContainer::Load(pStorage))
        return false;
    pStorage->Load("Object", m_object);
    pStorage->Load("Action", m_action);
    return true;
}

void CPx8ObjectExportContainer::Set(CPersistentObject* pObject, CPersistentObject* pAction)
{
    if (pObject)
        m_object = pObject->GetObjectId();
    if (pAction)
        m_action = pAction->GetObjectId();
}
