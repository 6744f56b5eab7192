#include "EffectBase.h"

#include <Vault/Storage.h>

void CEffectBase::GetEffectType(int& category, int& subType)
{
    category = m_category;
    subType = m_subType;
}

void CEffectBase::SetEffectType(int, int) {}

bool CEffectBase::Save(CStorage* pStorage, bool bDeep)
{
    if (!pStorage || !CChild::Save(pStorage, bDeep))
        return false;
    int category = 0;
    int subType = 0;
    GetEffectType(category, subType);
    pStorage->Save("Cat", static_cast<LONG>(category));
    pStorage->Save("SubType", static_cast<LONG>(subType));
    return true;
}

bool CEffectBase::Load(CStorage* pStorage)
{
    if (!pStorage || !CChild::Load(pStorage))
        return false;
    LONG category = 0;
    LONG subType = 0;
    pStorage->Load("Cat", category);
    pStorage->Load("SubType", subType);
    SetEffectType(category, subType);
    return true;
}
