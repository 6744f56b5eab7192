#pragma once

#include <Px8ImpExp/NamedObject.h>
#include <Px8ImpExp/PageElement.h>
#include <Px8ImpExp/PersistentListElement.h>

#include <px8impexp_export.h>

/// Base of every object placed on a page: named in the page's pool, linked in its list.
class PX8IMPEXP_EXPORT CLayoutObject : public CNamedObject,
                                       public CPersistentListElement,
                                       public virtual CPageElement
{
public:
    CLayoutObject() = default;

    static const char* _GetType() { return ""; }

    CLayoutObject* GetObjectA() override { return this; }

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    void Destroy() override;
};
