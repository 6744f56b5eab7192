#pragma once

#include "BaseProperty.h"

#include <Vault/IVaultMapKey.h>

#include <ndbase_export.h>

/// A value with a name, which is also its key in a property map.
class NDBASE_EXPORT CNamedProperty : public IVaultMapKey<CString>, public virtual CBaseProperty
{
public:
    CNamedProperty() = default;
    ~CNamedProperty() override = default;

    CString GetMapKey() override { return m_name; }
    /// Names compare exactly; a map holding the property does not re-key it.
    virtual void SetPropertyName(CString name);
    virtual CString GetPropertyName() { return m_name; }

    /// A named other also passes on its name.
    void Merge(CBaseProperty* pOther) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

private:
    CString m_name;
};
