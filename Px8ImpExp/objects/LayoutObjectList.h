#pragma once

#include <Px8ImpExp/PageElement.h>
#include <Px8ImpExp/PersistentList.h>

#include <px8impexp_export.h>

class CLayoutObject;

/// The ordered objects of a page; the head is drawn first.
class PX8IMPEXP_EXPORT CLayoutObjectList : public CPersistentList, public virtual CPageElement
{
public:
    CLayoutObjectList() = default;

    static const char* _GetType() { return "LayoutObjectList"; }

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    void Destroy() override;
};
