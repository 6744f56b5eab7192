#pragma once

#include <Vault/Child.h>

#include <afxstr.h>
#include <atlcomcli.h>
#include <ndbase_export.h>

/// One value of any automation type, owned by a property map.
class NDBASE_EXPORT CBaseProperty : public virtual CChild
{
public:
    CBaseProperty() = default;
    ~CBaseProperty() override = default;

    /// A copy of the value; VT_ERROR with the failure code when it cannot be copied.
    virtual CComVariant GetProperty();
    // The typed getters return false, leaving `value` as it was, for an empty value or one that
    // does not convert.
    virtual bool GetProperty(unsigned long& value);
    virtual bool GetProperty(double& value);
    virtual bool GetProperty(float& value);
    virtual bool GetProperty(long& value);
    virtual bool GetProperty(CString& value);
    virtual bool GetProperty(int& value);
    /// Nothing happens when the value compares equal to the present one.
    virtual void SetProperty(CComVariant value);
    /// Takes the other property's value; nothing for null.
    virtual void Merge(CBaseProperty* pOther);

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    CComVariant m_value;
};
