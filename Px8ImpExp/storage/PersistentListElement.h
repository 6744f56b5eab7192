#pragma once

#include "JDList.h"

#include <Vault/Child.h>

#include <px8impexp_export.h>

class CPersistentList;

/// An owned object that stands in a CPersistentList, which is then its owner.
class PX8IMPEXP_EXPORT CPersistentListElement : public virtual CChild,
                                                public pravex::JDListElement<CPersistentListElement>
{
public:
    CPersistentListElement() = default;

    /// The list becomes the owner.
    void InsertHook(pravex::JDList<CPersistentListElement>* pList) override;
    /// Clears both links and the owner.
    void UnLinkHook(pravex::JDList<CPersistentListElement>* pList) override;
    /// Deletes the element through its table.
    int DeleteHook(pravex::JDList<CPersistentListElement>* pList) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    /// Reads the links and the owner, unless the element stands in a list: it then keeps its
    /// place and its owner.
    bool Load(CStorage* pStorage) override;

    /// The list the element is linked into: its owner, whose ends or whose elements beside it
    /// link back to it. Null for an element a stream is still loading.
    CPersistentList* GetStandingList() const;

    CPersistentListElement* GetNextElement() const { return m_pNext; }
    CPersistentListElement* GetPrevElement() const { return m_pPrev; }
};
