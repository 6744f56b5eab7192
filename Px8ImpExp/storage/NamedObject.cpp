#include "NamedObject.h"

#include "NamePool.h"

#include <Vault/Storage.h>

void CNamedObject::PoolDestroyed()
{
    m_pNamePool = nullptr;
}

int CNamedObject::SetName(const char* pszName, int bMakeValid)
{
    SetDirty();
    const char* pszText = pszName ? pszName : "";
    if (!m_pNamePool) {
        m_name = pszText;
        return 1;
    }
    if (m_pNamePool->RenameObject(this, pszText)) {
        m_name = pszText;
        return 1;
    }
    if (!bMakeValid)
        return 0;
    const CStringEx valid = m_pNamePool->MakeValidName(pszText);
    if (!m_pNamePool->RenameObject(this, valid.c_str()))
        return 0;
    m_name = valid;
    return 1;
}

int CNamedObject::SetNamePool(CNamePool* pPool)
{
    SetDirty();
    if (pPool == m_pNamePool)
        return 1;
    if (m_pNamePool) {
        m_pNamePool->RemoveNamedObject(this);
        m_pNamePool = nullptr;
    }
    if (!pPool)
        return 1;
    if (!pPool->AddNamedObject(this))
        return 0;
    m_pNamePool = pPool;
    return 1;
}

void CNamedObject::ClearName()
{
    // The pool drops the former name first: renaming to "" would be refused and leave the
    // name registered to an object that no longer carries it.
    if (!m_pNamePool) {
        m_name = "";
        return;
    }
    m_pNamePool->RemoveNamedObject(this);
    m_name = "";
    m_pNamePool->AddNamedObject(this); // stays a member, now without a name
}

void CNamedObject::Destroy()
{
    if (m_pNamePool) {
        m_pNamePool->RemoveNamedObject(this);
        m_pNamePool = nullptr;
    }
    CPersistentObject::Destroy();
}

bool CNamedObject::Save(CStorage* pStorage, bool)
{
    if (!pStorage)
        return false;
    pStorage->Save("Name", m_name.c_str());
    pStorage->SaveObjectRef("NamePool", m_pNamePool, false);
    return true;
}

bool CNamedObject::Load(CStorage* pStorage)
{
    SetNamePool(nullptr);
    if (!pStorage)
        return false;
    CString name;
    if (pStorage->Load("Name", name))
        m_name = name.GetString();
    // A name the pool refuses leaves the object outside it, with its loaded name.
    SetNamePool(dynamic_cast<CNamePool*>(pStorage->LoadObjectRef("NamePool")));
    return true;
}
