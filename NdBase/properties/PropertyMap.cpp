#include "PropertyMap.h"

#include "internal/StoredOwner.h"

#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <vector>

CNamedProperty* CPropertyMap::Find(const CString& name)
{
    auto it = m_properties.find(name);
    return it == m_properties.end() ? nullptr : it->second;
}

bool CPropertyMap::GetProperty(CString name, CComVariant& value)
{
    CNamedProperty* pProperty = Find(name);
    if (!pProperty)
        return false;
    value = pProperty->GetProperty();
    return value.vt != VT_EMPTY;
}

bool CPropertyMap::GetProperty(CString name, unsigned long& value)
{
    CNamedProperty* pProperty = Find(name);
    return pProperty && pProperty->GetProperty(value);
}

bool CPropertyMap::GetProperty(CString name, double& value)
{
    CNamedProperty* pProperty = Find(name);
    return pProperty && pProperty->GetProperty(value);
}

bool CPropertyMap::GetProperty(CString name, float& value)
{
    CNamedProperty* pProperty = Find(name);
    return pProperty && pProperty->GetProperty(value);
}

bool CPropertyMap::GetProperty(CString name, long& value)
{
    CNamedProperty* pProperty = Find(name);
    return pProperty && pProperty->GetProperty(value);
}

bool CPropertyMap::GetProperty(CString name, CString& value)
{
    CNamedProperty* pProperty = Find(name);
    return pProperty && pProperty->GetProperty(value);
}

bool CPropertyMap::GetProperty(CString name, int& value)
{
    CNamedProperty* pProperty = Find(name);
    return pProperty && pProperty->GetProperty(value);
}

CBaseProperty* CPropertyMap::GetProperty(CString name)
{
    return Find(name);
}

bool CPropertyMap::SetProperty(CString name, CComVariant& value)
{
    if (CNamedProperty* pProperty = Find(name)) {
        pProperty->SetProperty(value);
        return true;
    }
    CPOM* pPOM = GetPOM();
    auto* pProperty = pPOM ? pPOM->CreateTypedObject<CNamedProperty>("CNamedProperty") : nullptr;
    if (!pProperty)
        return false;
    SetDirty();
    pProperty->SetOwner(this);
    pProperty->SetPropertyName(name);
    pProperty->SetProperty(value);
    m_properties[name] = pProperty;
    return true;
}

bool CPropertyMap::SetProperty(CNamedProperty* pProperty)
{
    if (!pProperty)
        return false;
    const CString name = pProperty->GetPropertyName();
    if (CNamedProperty* pHeld = Find(name)) {
        if (pHeld == pProperty)
            return false;
        pHeld->Delete();
        // Deleting tells this map through RemoveChild, but not when the held one had no owner.
        m_properties.erase(name);
    }
    SetDirty();
    pProperty->SetOwner(this);
    m_properties[name] = pProperty;
    return true;
}

bool CPropertyMap::RemoveChild(CChild* pChild)
{
    // By object rather than by name: a held property may have been renamed since.
    for (auto it = m_properties.begin(); it != m_properties.end(); ++it) {
        if (static_cast<CChild*>(it->second) == pChild) {
            SetDirty();
            m_properties.erase(it);
            return true;
        }
    }
    return false;
}

void CPropertyMap::DeleteAllChildren()
{
    std::vector<CNamedProperty*> properties;
    for (const auto& entry : m_properties)
        properties.push_back(entry.second);
    m_properties.clear(); // deletions reach back through RemoveChild
    for (CNamedProperty* pProperty : properties) {
        pProperty->ClearOwner();
        pProperty->Delete();
    }
}

void CPropertyMap::Merge(CBaseProperty* pOther)
{
    if (auto* pOtherMap = dynamic_cast<CPropertyMap*>(pOther)) {
        std::vector<CNamedProperty*> others;
        for (const auto& entry : pOtherMap->m_properties)
            others.push_back(entry.second);
        for (CNamedProperty* pOtherProperty : others) {
            if (CNamedProperty* pOwn = Find(pOtherProperty->GetPropertyName())) {
                pOwn->Merge(pOtherProperty);
                continue;
            }
            auto* pClone = dynamic_cast<CNamedProperty*>(pOtherProperty->CloneObject(GetPOM()));
            if (pClone)
                SetProperty(pClone);
        }
    }
    CNamedProperty::Merge(pOther);
}

bool CPropertyMap::Save(CStorage* pStorage, bool bDeep)
{
    m_properties.Save(pStorage, "Properties", bDeep);
    return CNamedProperty::Save(pStorage, bDeep);
}

bool CPropertyMap::Load(CStorage* pStorage)
{
    m_properties.Load(pStorage, "Properties");
    auto* pSelf = static_cast<CPersistentObject*>(static_cast<COwner*>(this));
    for (auto it = m_properties.begin(); it != m_properties.end();) {
        if (ndbase::internal::IsStoredWithOtherOwner(pStorage, it->second, pSelf))
            it = m_properties.erase(it);
        else
            ++it;
    }
    return CNamedProperty::Load(pStorage);
}

void CPropertyMap::Destroy()
{
    COwner::Destroy();
    CChild::Destroy();
}
