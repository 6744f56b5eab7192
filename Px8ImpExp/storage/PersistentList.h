#pragma once

#include "JDList.h"
#include "PersistentListElement.h"

#include <Vault/Owner.h>

#include <px8impexp_export.h>

/// A stored owner whose children are linked in order; it deletes them with itself.
class PX8IMPEXP_EXPORT CPersistentList : public COwner,
                                         public pravex::JDList<CPersistentListElement>
{
public:
    CPersistentList() = default;
    ~CPersistentList() override;

    void DeleteAllChildren() override;
    /// Unlinks the element without deleting it; false when it does not stand in this list.
    bool RemoveChild(CChild* pChild) override;

    /// Writes the two ends; a deep save also writes every element into its own storage.
    bool Save(CStorage* pStorage, bool bDeep) override;
    /// Reads the two ends; the elements restore their own links.
    bool Load(CStorage* pStorage) override;

    int GetCount() const;
    /// Ends the list before the first element that a damaged stream linked wrongly: one met
    /// before, one another owner holds, or one whose back link does not match. True when it
    /// cut.
    bool RepairLinks();
};
