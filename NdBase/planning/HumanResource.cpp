/*
 * Saves and loads the email under one key, then hands over to the base class, whose result alone
 * is returned.
 */
#include "HumanResource.h"

#include <Vault/Storage.h>

CHumanResource::CHumanResource()
    : CResourceBase(RT_HUMAN)
{}

CHumanResource::~CHumanResource() = default;

bool CHumanResource::Save(CStorage* pStorage, bool bDeep)
{
    pStorage->Save("Email", m_strEmail);
    return CResourceBase::Save(pStorage, bDeep);
}

bool CHumanResource::Load(CStorage* pStorage)
{
    pStorage->Load("Email", m_strEmail);
    return CResourceBase::Load(pStorage);
}
