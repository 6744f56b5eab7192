#include "TestObjects.h"

#include <Vault/Factory.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using vaulttest::CLeaf;
using vaulttest::CTreeNode;

template <class T> bool Makes(CFactory& factory, const char* pszType)
{
    std::unique_ptr<CCreatableObject> pObject(factory.CreateObject(pszType));
    return dynamic_cast<T*>(pObject.get()) != nullptr;
}

TEST(Factory, LooksUpNamesWithoutRegardToCase)
{
    CFactory factory;
    ASSERT_TRUE(factory.RegisterFactoryClass<CTreeNode>("CNode"));
    for (const char* pszName : {"CNode", "cnode", "CNODE"}) {
        SCOPED_TRACE(pszName);
        EXPECT_TRUE(Makes<CTreeNode>(factory, pszName));
    }
    EXPECT_EQ(factory.CreateObject("CLeaf"), nullptr);
    EXPECT_EQ(factory.CreateObject(nullptr), nullptr);
}

TEST(Factory, FirstRegistrationUnderANameWins)
{
    CFactory factory;
    EXPECT_TRUE(factory.RegisterFactoryClass<CTreeNode>("CNode"));
    EXPECT_FALSE(factory.RegisterFactoryClass<CLeaf>("cnode"));
    EXPECT_TRUE(Makes<CTreeNode>(factory, "cnode"));
    EXPECT_TRUE(Makes<CTreeNode>(factory, "CNode"));
    EXPECT_EQ(factory.GetFactoryEntryList().size(), 1u);
}

TEST(Factory, UnregisteringRemovesOnlyThatName)
{
    CFactory factory;
    factory.RegisterFactoryClass<CTreeNode>("CNode");
    factory.RegisterFactoryClass<CLeaf>("CLeaf");
    factory.RegisterFactoryClass<CLeaf>("Alias");
    EXPECT_TRUE(factory.UnRegisterObject("CLEAF"));
    EXPECT_FALSE(factory.UnRegisterObject("CLeaf"));
    EXPECT_EQ(factory.CreateObject("CLeaf"), nullptr);
    EXPECT_TRUE(Makes<CTreeNode>(factory, "CNode"));
    EXPECT_TRUE(Makes<CLeaf>(factory, "Alias"));
}

TEST(Factory, ANameRegisteredAgainAfterUnregisteringMakesTheNewClass)
{
    CFactory factory;
    factory.RegisterFactoryClass<CTreeNode>("CNode");
    ASSERT_TRUE(Makes<CTreeNode>(factory, "CNode"));
    EXPECT_TRUE(factory.UnRegisterObject("cnode"));
    EXPECT_EQ(factory.CreateObject("CNode"), nullptr);
    EXPECT_TRUE(factory.RegisterFactoryClass<CLeaf>("CNODE"));
    for (const char* pszName : {"CNode", "CNODE", "cnode"}) {
        SCOPED_TRACE(pszName);
        EXPECT_TRUE(Makes<CLeaf>(factory, pszName));
    }
}

TEST(Factory, EmptyNameRegistersTheBareClassName)
{
    CFactory factory;
    factory.RegisterFactoryClass<CLeaf>("");
    ASSERT_EQ(factory.GetFactoryEntryList().size(), 1u);
    EXPECT_EQ(factory.GetFactoryEntryList().begin()->first, "vaulttest::cleaf");
    EXPECT_TRUE(Makes<CLeaf>(factory, "vaulttest::CLeaf"));
}

} // namespace
