#include "NamedProperty.h"

#include <Vault/Storage.h>

void CNamedProperty::SetPropertyName(CString name)
{
    if (name == m_name)
        return;
    SetDirty();
    m_name = name;
}

void CNamedProperty::Merge(CBaseProperty* pOther)
{
    if (auto* pNamed = dynamic_cast<CNamedProperty*>(pOther))
        SetPropertyName(pNamed->GetPropertyName());
    CBaseProperty::Merge(pOther);
}

bool CNamedProperty::Save(CStorage* pStorage, bool bDeep)
{
    pStorage->Save("PropertyName", m_name);
    return CBaseProperty::Save(pStorage, bDeep);
}

bool CNamedProperty::Load(CStorage* pStorage)
{
    if (!pStorage->Load("PropertyName", m_name))
        m_name.Empty();
    return CBaseProperty::Load(pStorage);
}
