#pragma once

#include "TestObjects.h"

#include <Vault/StorageManager.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace storetest {

/// Refers to another object without owning it.
class CRef : public vaulttest::CLeaf
{
public:
    bool Save(CStorage* pStorage, bool bDeep) override
    {
        CLeaf::Save(pStorage, bDeep);
        return pStorage->SaveObjectRef("Target", m_pTarget, false);
    }
    bool Load(CStorage* pStorage) override
    {
        CLeaf::Load(pStorage);
        m_pTarget = pStorage->LoadObjectRef("Target");
        return true;
    }

    CPersistentObject* m_pTarget = nullptr;
};

/// An owner of another type than CTreeNode.
class CGroup : public vaulttest::CTreeNode
{
};

/// An object whose Load fails the way a broken class would: by throwing.
class CThrowing : public CPersistentObject
{
public:
    bool Save(CStorage*, bool) override { return true; }
    bool Load(CStorage*) override { throw std::runtime_error("broken"); }
};

/// An object that saves nothing itself, for tests that fill its storage directly.
class CBare : public CPersistentObject
{
public:
    bool Save(CStorage*, bool) override { return true; }
    bool Load(CStorage*) override { return true; }
};

class CStoreFactory : public vaulttest::CTestFactory
{
public:
    CStoreFactory()
    {
        RegisterFactoryClass<CRef>("CRef");
        RegisterFactoryClass<CGroup>("CGroup");
        RegisterFactoryClass<CThrowing>("CThrowing");
        RegisterFactoryClass<CBare>("CNode");
    }
};

/// An id whose bytes are all zero but the last.
inline GUID SmallId(BYTE nLast)
{
    GUID id = {};
    id.Data4[7] = nLast;
    return id;
}

/// What the manager saves, as text.
inline std::string SavedText(CStorageManager& manager)
{
    void* pData = nullptr;
    LONG nLength = 0;
    EXPECT_TRUE(manager.Save(pData, nLength));
    std::string text = pData ? std::string(static_cast<char*>(pData), nLength) : std::string();
    std::free(pData);
    return text;
}

inline bool LoadText(CStorageManager& manager, const std::string& text, bool bRemap = false)
{
    return manager.Load(text.data(), static_cast<LONG>(text.size()), bRemap);
}

} // namespace storetest
