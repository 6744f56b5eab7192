#pragma once

#include <Vault/BinStorageManager.h>
#include <Vault/Child.h>
#include <Vault/Factory.h>
#include <Vault/Owner.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>
#include <Vault/VaultList.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace vaulttest {

/// A leaf with one number and one text.
class CLeaf : public CChild
{
public:
    bool Save(CStorage* pStorage, bool bDeep) override
    {
        CChild::Save(pStorage, bDeep);
        pStorage->Save("Value", m_nValue);
        pStorage->Save("Text", m_strText);
        return true;
    }
    bool Load(CStorage* pStorage) override
    {
        CChild::Load(pStorage);
        pStorage->Load("Value", m_nValue);
        pStorage->Load("Text", m_strText);
        return true;
    }

    void SetValue(LONG nValue)
    {
        if (nValue == m_nValue)
            return;
        SetDirty();
        m_nValue = nValue;
    }

    LONG m_nValue = 0;
    CString m_strText;
};

/// A node that owns sub nodes and leaves and may itself be owned.
class CTreeNode : public COwner, public CChild
{
public:
    bool Save(CStorage* pStorage, bool bDeep) override
    {
        CChild::Save(pStorage, bDeep);
        pStorage->Save("Name", m_strName);
        m_children.Save(pStorage, "SubnodesBin", bDeep);
        return true;
    }
    bool Load(CStorage* pStorage) override
    {
        CChild::Load(pStorage);
        pStorage->Load("Name", m_strName);
        m_children.Load(pStorage, "SubnodesBin");
        return true;
    }
    void DeleteAllChildren() override { m_children.DeleteAll(); }
    bool RemoveChild(CChild* pChild) override
    {
        auto it = std::find(m_children.begin(), m_children.end(),
                            dynamic_cast<CPersistentObject*>(pChild));
        if (it == m_children.end())
            return false;
        SetDirty();
        m_children.erase(it);
        return true;
    }

    void Add(CPersistentObject* pObject)
    {
        SetDirty();
        if (CChild* pChild = dynamic_cast<CChild*>(pObject))
            pChild->SetOwner(this);
        m_children.push_back(pObject);
    }

    void SetName(const char* pszName)
    {
        SetDirty();
        m_strName = pszName;
    }

    CString m_strName;
    CVaultList<CPersistentObject*> m_children;

protected:
    void Destroy() override
    {
        COwner::Destroy();
        CChild::Destroy();
    }
};

/// Registers the test classes under their names without the namespace.
class CTestFactory : public CFactory
{
public:
    CTestFactory()
    {
        RegisterFactoryClass<CLeaf>("CLeaf");
        RegisterFactoryClass<CTreeNode>("CTreeNode");
    }
};

/// The stream that a binary storage manager makes of everything in `pom`.
inline std::vector<BYTE> SaveAll(CPOM& pom)
{
    CBinStorageManager manager(&pom);
    CPersistentObjectList objects;
    pom.GetAllObjects(objects);
    for (CPersistentObject* pObject : objects)
        pObject->Save(manager.CreateStorage(pObject), false);
    void* pData = nullptr;
    LONG nLength = 0;
    std::vector<BYTE> bytes;
    if (manager.Save(pData, nLength) && pData)
        bytes.assign(static_cast<BYTE*>(pData), static_cast<BYTE*>(pData) + nLength);
    std::free(pData);
    return bytes;
}

} // namespace vaulttest
