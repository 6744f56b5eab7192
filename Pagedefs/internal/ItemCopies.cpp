/*
 * Copies an item by type name and CloneFrom, setting the owner last, so a failed copy is deleted
 * while still ownerless.
 */
#include "internal/ItemCopies.h"

#include "internal/Owned.h"

namespace pagedefs::internal {

CPageItemDef* CopyItem(CPageItemDef* pSource, CPageItemDef* pOwner)
{
    auto* pCopy = CreateOwned<CPageItemDef>(pOwner->GetPOM(), pSource->GetType());
    if (!pCopy)
        return nullptr;
    if (!pCopy->CloneFrom(pSource)) {
        pCopy->Delete();
        return nullptr;
    }
    pCopy->SetOwner(pOwner);
    return pCopy;
}

} // namespace pagedefs::internal
