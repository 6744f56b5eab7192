#pragma once

#include <Pagedefs/PageItemDef.h>
#include <Vault/Owner.h>
#include <Vault/POM.h>

// Template items made and dropped by the designer dialogs.
namespace nodara::internal {

/// A new item of `pszType` in the table of `pNear`, made by that table's factory; null when the
/// factory makes no T under that name.
template <class T> T* NewDesignerItem(CPersistentObject* pNear, const char* pszType)
{
    CPOM* pTable = pNear ? pNear->GetPOM() : nullptr;
    if (!pTable)
        return nullptr;
    CPersistentObject* pObject = pTable->CreateObject(pszType, ID_NULL_OBJECT);
    T* pItem = dynamic_cast<T*>(pObject);
    if (pObject && !pItem)
        pObject->Delete();
    return pItem;
}

/// Takes the item out of its owner, detaches it and deletes it.
inline void DropDesignerItem(COwner* pOwner, CPageItemDef* pItem)
{
    if (!pItem)
        return;
    if (pOwner)
        pOwner->RemoveChild(pItem);
    pItem->ClearOwner();
    pItem->Delete();
}

} // namespace nodara::internal
