#pragma once

#include "PropertyMap.h"

#include <ndbase_export.h>

/// Settings an export module keeps with an object, with a flag that says whether the object
/// changed since the last export.
class NDBASE_EXPORT CContainer : public virtual CPropertyMap
{
public:
    CContainer() = default;
    ~CContainer() override = default;

    bool IsContainerDirty() const { return m_bContainerDirty; }
    void SetContainerDirty(bool bDirty);

    bool Save(CStorage* pStorage, bool bDeep) override;
    /// Data without the flag leaves it as it is.
    bool Load(CStorage* pStorage) override;

private:
    bool m_bContainerDirty = true;
};
