#pragma once

#include "NamedProperty.h"

#include <Vault/Owner.h>
#include <Vault/VaultMap.h>

#include <ndbase_export.h>

/// A named property that owns further named properties, keyed by their exact names.
class NDBASE_EXPORT CPropertyMap : public virtual CNamedProperty, public virtual COwner
{
public:
    using PropertyMap = CVaultMap<CString, CNamedProperty*>;

    CPropertyMap() = default;
    ~CPropertyMap() override = default; // the properties go in DeleteAllChildren

    /// False when the name is absent or its value is empty.
    virtual bool GetProperty(CString name, CComVariant& value);
    // The typed getters: false when the name is absent, else the property's own answer.
    virtual bool GetProperty(CString name, unsigned long& value);
    virtual bool GetProperty(CString name, double& value);
    virtual bool GetProperty(CString name, float& value);
    virtual bool GetProperty(CString name, long& value);
    virtual bool GetProperty(CString name, CString& value);
    virtual bool GetProperty(CString name, int& value);
    /// Null when the name is absent; owned by the map.
    virtual CBaseProperty* GetProperty(CString name);
    /// Makes the property in this map's table when the name is new; false when that fails.
    virtual bool SetProperty(CString name, CComVariant& value);
    /// Takes `pProperty` over under its name, deleting another property held under it; false
    /// for null or for the property already held.
    virtual bool SetProperty(CNamedProperty* pProperty);

    bool RemoveChild(CChild* pChild) override;
    void DeleteAllChildren() override;
    /// Laid over this map: values of shared names are merged, the others' properties copied.
    void Merge(CBaseProperty* pOther) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    PropertyMap& GetProperties() { return m_properties; }

protected:
    void Destroy() override;

    CNamedProperty* Find(const CString& name);

private:
    PropertyMap m_properties;
};
