#include "TimetypesFixture.h"

#include <NdBase/HumanResource.h>
#include <NdBase/IListener.h>
#include <NdBase/ListenerProvider.h>
#include <NdBase/MaterialResource.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using timetypes_test::RoundTrip;

// A persistent user of resources that records what it is told.
class CResourceUser : public CChild, public IListener
{
public:
    int RemoveProvider(IListenerProvider* pProvider) override
    {
        m_Removed.push_back(pProvider);
        return 1;
    }
    bool Save(CStorage* pStorage, bool bDeep) override { return CChild::Save(pStorage, bDeep); }
    bool Load(CStorage* pStorage) override { return CChild::Load(pStorage); }

    std::vector<IListenerProvider*> m_Removed;

protected:
    // Like the program's users, it leaves its providers' lists before it goes, so that a
    // provider outliving it never tells a freed listener.
    void Destroy() override
    {
        if (CPOM* pPOM = GetPOM()) {
            CPersistentObjectList objects;
            pPOM->GetAllObjects(objects);
            for (CPersistentObject* pObject : objects) {
                if (auto* pProvider = dynamic_cast<CListenerProvider*>(pObject))
                    pProvider->RemoveListener(this);
            }
        }
        CChild::Destroy();
    }
};

class ResourceTest : public ::testing::Test
{
protected:
    ResourceTest()
    {
        m_factory.RegisterFactoryClass<CHumanResource>();
        m_factory.RegisterFactoryClass<CMaterialResource>();
        m_factory.RegisterFactoryClass<CResourceBase>();
        m_factory.RegisterFactoryClass<CResourceUser>();
    }

    template <class T> T* Create() { return m_table.CreateTypedObject<T>(); }

    CFactory m_factory;
    CPOM m_table{&m_factory};
    CPOM m_loaded{&m_factory};
};

TEST_F(ResourceTest, NewResourcesKnowTheirType)
{
    auto* pHuman = Create<CHumanResource>();
    EXPECT_EQ(pHuman->GetResourceType(), RT_HUMAN);
    EXPECT_STREQ(pHuman->GetName(), "");
    EXPECT_STREQ(pHuman->GetEmail(), "");
    EXPECT_EQ(Create<CMaterialResource>()->GetResourceType(), RT_MATERIAL);
    EXPECT_EQ(Create<CResourceBase>()->GetResourceType(), RT_NONE);
}

TEST_F(ResourceTest, RenamingMarksChangedOnlyForADifferentText)
{
    auto* pHuman = Create<CHumanResource>();
    pHuman->SetName("Ada");
    pHuman->ClearDirty();
    pHuman->SetName("Ada");
    EXPECT_FALSE(pHuman->IsDirty());
    pHuman->SetName("ADA");
    EXPECT_TRUE(pHuman->IsDirty());
    EXPECT_STREQ(pHuman->GetName(), "ADA");

    pHuman->ClearDirty();
    pHuman->SetEmail("ada@example.org");
    EXPECT_FALSE(pHuman->IsDirty());
}

TEST_F(ResourceTest, SavedResourcesKeepTheirUsers)
{
    auto* pHuman = Create<CHumanResource>();
    pHuman->SetName("Ada");
    pHuman->SetEmail("ada@example.org");
    auto* pMaterial = Create<CMaterialResource>();
    pMaterial->SetName("Steel");
    auto* pUser = Create<CResourceUser>();
    pHuman->AddListener(pUser);

    ASSERT_TRUE(RoundTrip(m_table, m_loaded, [&](CBinStorageManager& m) {
        pUser->Save(m.CreateStorage(pUser), false);
        pHuman->Save(m.CreateStorage(pHuman), false);
        pMaterial->Save(m.CreateStorage(pMaterial), false);
    }));
    auto* pLoaded = dynamic_cast<CHumanResource*>(m_loaded.GetObjectA(pHuman->GetObjectId()));
    auto* pLoadedUser = dynamic_cast<CResourceUser*>(m_loaded.GetObjectA(pUser->GetObjectId()));
    auto* pLoadedMaterial =
        dynamic_cast<CMaterialResource*>(m_loaded.GetObjectA(pMaterial->GetObjectId()));
    ASSERT_NE(pLoaded, nullptr);
    ASSERT_NE(pLoadedUser, nullptr);
    ASSERT_NE(pLoadedMaterial, nullptr);
    EXPECT_STREQ(pLoaded->GetName(), "Ada");
    EXPECT_STREQ(pLoaded->GetEmail(), "ada@example.org");
    EXPECT_EQ(pLoaded->GetResourceType(), RT_HUMAN);
    EXPECT_EQ(pLoaded->IsListener(pLoadedUser), 1);
    EXPECT_STREQ(pLoadedMaterial->GetName(), "Steel");
    EXPECT_EQ(pLoadedMaterial->GetResourceType(), RT_MATERIAL);
}

TEST_F(ResourceTest, MissingOrDamagedKeysKeepWhatTheClassSays)
{
    auto* pSource = Create<CHumanResource>();
    ASSERT_TRUE(RoundTrip(m_table, m_loaded, [&](CBinStorageManager& m) {
        CStorage* pStorage = m.CreateStorage(pSource);
        pStorage->Save("ResourceType", static_cast<LONG>(77));
        pStorage->Save("Name", "Grace");
    }));
    auto* pLoaded = dynamic_cast<CHumanResource*>(m_loaded.GetObjectA(pSource->GetObjectId()));
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_STREQ(pLoaded->GetName(), "Grace");
    EXPECT_STREQ(pLoaded->GetEmail(), "");
    EXPECT_EQ(pLoaded->GetResourceType(), RT_HUMAN);
}

TEST_F(ResourceTest, DeletingAResourceTellsEveryUser)
{
    auto* pHuman = Create<CHumanResource>();
    auto* pFirst = Create<CResourceUser>();
    auto* pSecond = Create<CResourceUser>();
    pHuman->AddListener(pFirst);
    pHuman->AddListener(pSecond);
    pHuman->AddListener(pFirst);
    pHuman->RemoveListener(pSecond);
    pHuman->AddListener(pSecond);

    const IListenerProvider* pProvider = pHuman;
    pHuman->Delete();
    ASSERT_EQ(pFirst->m_Removed.size(), 1u);
    EXPECT_EQ(pFirst->m_Removed[0], pProvider);
    ASSERT_EQ(pSecond->m_Removed.size(), 1u);
    EXPECT_EQ(pSecond->m_Removed[0], pProvider);
}

} // namespace
