#include "DocumentTestMap.h"

#include <NdBase/NamedProperty.h>
#include <NdBase/Node.h>
#include <NdBase/PropertyMap.h>
#include <NdBase/RelationLink.h>
#include <NdBase/TaskRelation.h>
#include <Vault/BinStorageManager.h>
#include <Vault/Factory.h>
#include <Vault/Storage.h>
#include <Vault/VaultList.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using documenttest::CTestMapDocument;

std::vector<BYTE> ReadOwnershipData(const char* pszName)
{
    std::ifstream file(std::string(NDBASE_TEST_DATA) + "/" + pszName, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(file), {});
}

CNamedProperty* Held(CPropertyMap* pMap, const char* pszName)
{
    auto& properties = pMap->GetProperties();
    auto it = properties.find(pszName);
    return it == properties.end() ? nullptr : it->second;
}

class DamagedOwnershipTest : public ::testing::Test
{
protected:
    DamagedOwnershipTest()
    {
        documenttest::RegisterMapClasses(m_factory);
        m_factory.RegisterFactoryClass<CTaskRelation>("CTaskRelation");
    }

    /// Saves `objects` of the source into one stream and loads it into the target.
    void CopyToTarget(std::initializer_list<CPersistentObject*> objects)
    {
        void* pData = nullptr;
        LONG nLength = 0;
        {
            CBinStorageManager source(m_pSource.get());
            for (CPersistentObject* pObject : objects)
                pObject->Save(source.CreateStorage(pObject), false);
            ASSERT_TRUE(source.Save(pData, nLength));
        }
        CBinStorageManager target(m_pTarget.get());
        // Damaged on purpose: what loads is what the tests look at.
        (void)target.Load(pData, nLength, false);
        std::free(pData);
    }

    template <class T> T* InTarget(CPersistentObject* pSourceObject)
    {
        return dynamic_cast<T*>(m_pTarget->GetObjectA(pSourceObject->GetObjectId()));
    }

    void Reset()
    {
        m_pTarget = std::make_unique<CTestMapDocument>(&m_factory);
        m_pSource = std::make_unique<CTestMapDocument>(&m_factory);
    }

    CFactory m_factory;
    std::unique_ptr<CTestMapDocument> m_pSource = std::make_unique<CTestMapDocument>(&m_factory);
    std::unique_ptr<CTestMapDocument> m_pTarget = std::make_unique<CTestMapDocument>(&m_factory);
};

// A child the file lists under an object that its own record does not name as owner is
// dropped from that object, yet still loaded: the table, or the real owner, deletes it alone,
// and the object listing it must not point at it afterwards.
TEST_F(DamagedOwnershipTest, AnObjectKeepsOnlyTheChildrenStoredWithItAsOwner)
{
    struct Case
    {
        const char* pszName;
        void (*damage)(CNamedProperty* pProperty, CPropertyMap* pOther);
        bool bSaveOther;
        bool bKept;
    };
    const Case cases[] = {
        {"its own child", [](CNamedProperty*, CPropertyMap*) {}, false, true},
        {"a child without owner", [](CNamedProperty* p, CPropertyMap*) { p->ClearOwner(); }, false,
         false},
        {"another map's child",
         [](CNamedProperty* p, CPropertyMap* pOther) {
             p->ClearOwner();
             p->SetOwner(pOther);
         },
         true, false},
        {"a child of a map the file lacks",
         [](CNamedProperty* p, CPropertyMap* pOther) {
             p->ClearOwner();
             p->SetOwner(pOther);
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        auto* pMap = m_pSource->CreateTypedObject<CPropertyMap>("CPropertyMap");
        auto* pOther = m_pSource->CreateTypedObject<CPropertyMap>("CPropertyMap");
        auto* pProperty = m_pSource->CreateTypedObject<CNamedProperty>("CNamedProperty");
        pProperty->SetPropertyName("Colour");
        ASSERT_TRUE(pMap->SetProperty(pProperty));
        c.damage(pProperty, pOther);
        if (c.bSaveOther)
            CopyToTarget({pMap, pProperty, pOther});
        else
            CopyToTarget({pMap, pProperty});
        pProperty->ClearOwner(); // the source map holds it again, as its own
        pProperty->SetOwner(pMap);

        auto* pMapCopy = InTarget<CPropertyMap>(pMap);
        auto* pPropertyCopy = InTarget<CNamedProperty>(pProperty);
        ASSERT_NE(pMapCopy, nullptr);
        ASSERT_NE(pPropertyCopy, nullptr); // loaded all the same: nothing of the file is lost
        EXPECT_EQ(Held(pMapCopy, "Colour"), c.bKept ? pPropertyCopy : nullptr);
        pPropertyCopy->Delete();
        EXPECT_EQ(Held(pMapCopy, "Colour"), nullptr);
        Reset();
    }
}

TEST_F(DamagedOwnershipTest, AChildListedTwiceIsHeldOnce)
{
    auto* pParent = m_pSource->CreateTypedObject<CNode>("CNode");
    auto* pChild = m_pSource->CreateTypedObject<CNode>("CNode");
    pChild->SetParent(pParent);
    pParent->GetSubNodes() = {pChild, pChild};
    CopyToTarget({pParent, pChild});
    pParent->GetSubNodes() = {pChild};

    auto* pParentCopy = InTarget<CNode>(pParent);
    ASSERT_NE(pParentCopy, nullptr);
    ASSERT_EQ(pParentCopy->GetSubNodes().size(), 1u);
    EXPECT_EQ(pParentCopy->GetSubNodes().front(), InTarget<CNode>(pChild));
    pParentCopy->Delete(); // deletes the child once
    EXPECT_EQ(InTarget<CNode>(pChild), nullptr);
}

// The map keeps the first of two elements with one key and deletes the second; the same
// element listed twice is no second element.
TEST_F(DamagedOwnershipTest, APropertyListedTwiceInAMapStaysHeld)
{
    auto* pMap = m_pSource->CreateTypedObject<CPropertyMap>("CPropertyMap");
    auto* pProperty = m_pSource->CreateTypedObject<CNamedProperty>("CNamedProperty");
    pProperty->SetPropertyName("Colour");
    ASSERT_TRUE(pMap->SetProperty(pProperty));
    void* pData = nullptr;
    LONG nLength = 0;
    {
        CBinStorageManager source(m_pSource.get());
        CStorage* pStorage = source.CreateStorage(pMap);
        pMap->Save(pStorage, false);
        CVaultList<CNamedProperty*> twice{pProperty, pProperty};
        twice.Save(pStorage, "Properties", false);
        pProperty->Save(source.CreateStorage(pProperty), false);
        ASSERT_TRUE(source.Save(pData, nLength));
    }
    CBinStorageManager target(m_pTarget.get());
    // Damaged on purpose: what loads is what the tests look at.
    (void)target.Load(pData, nLength, false);
    std::free(pData);

    auto* pMapCopy = InTarget<CPropertyMap>(pMap);
    auto* pPropertyCopy = InTarget<CNamedProperty>(pProperty);
    ASSERT_NE(pMapCopy, nullptr);
    ASSERT_NE(pPropertyCopy, nullptr);
    EXPECT_EQ(Held(pMapCopy, "Colour"), pPropertyCopy);
}

TEST_F(DamagedOwnershipTest, AnObjectListingItselfIsNotItsOwnChild)
{
    auto* pMap = m_pSource->CreateTypedObject<CPropertyMap>("CPropertyMap");
    pMap->SetPropertyName("Loop");
    pMap->SetProperty(pMap);
    CopyToTarget({pMap});
    pMap->RemoveChild(pMap);
    pMap->ClearOwner();

    auto* pCopy = InTarget<CPropertyMap>(pMap);
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(Held(pCopy, "Loop"), nullptr);
}

// A damaged map can make a node its own owner, or two nodes each other's (as two records
// sharing one id do). Each node on such a loop loads at the top, listed by none, so the walks
// up the owners end, and closing the map deletes each node once.
TEST_F(DamagedOwnershipTest, NodesOnALoopOfOwnersLoadAtTheTop)
{
    for (bool bMutual : {false, true}) {
        SCOPED_TRACE(bMutual ? "each other's owner" : "its own owner");
        auto* pNode = m_pSource->CreateTypedObject<CNode>("CNode");
        auto* pOther = m_pSource->CreateTypedObject<CNode>("CNode");
        auto* pChild = m_pSource->CreateTypedObject<CNode>("CNode");
        pChild->SetParent(pOther);
        pOther->GetSubNodes().push_back(pChild);
        if (bMutual) {
            pOther->SetParent(pNode);
            pNode->GetSubNodes().push_back(pOther);
        }
        CPersistentObject* pLoopOwner = bMutual ? static_cast<CPersistentObject*>(pOther) : pNode;
        void* pData = nullptr;
        LONG nLength = 0;
        {
            CBinStorageManager source(m_pSource.get());
            CNode* pListing = bMutual ? pOther : pNode;
            pListing->GetSubNodes().push_back(pNode);
            for (CPersistentObject* pObject :
                 {static_cast<CPersistentObject*>(pNode), static_cast<CPersistentObject*>(pOther),
                  static_cast<CPersistentObject*>(pChild)}) {
                CStorage* pStorage = source.CreateStorage(pObject);
                pObject->Save(pStorage, false);
                if (pObject == pNode)
                    pStorage->SaveObjectRef("Owner", pLoopOwner, false);
            }
            pListing->GetSubNodes().pop_back();
            ASSERT_TRUE(source.Save(pData, nLength));
        }
        {
            CBinStorageManager target(m_pTarget.get());
            EXPECT_TRUE(target.Load(pData, nLength, false));
        }
        std::free(pData);

        auto* pNodeCopy = InTarget<CNode>(pNode);
        auto* pOtherCopy = InTarget<CNode>(pOther);
        auto* pChildCopy = InTarget<CNode>(pChild);
        ASSERT_TRUE(pNodeCopy && pOtherCopy && pChildCopy);
        EXPECT_EQ(pNodeCopy->GetOwner(), nullptr);
        EXPECT_TRUE(pNodeCopy->GetSubNodes().empty());
        EXPECT_EQ(pOtherCopy->GetOwner(), nullptr);
        EXPECT_TRUE(pOtherCopy->GetSubNodes().size() == 1
                    && pOtherCopy->GetSubNodes().front() == pChildCopy);
        for (CNode* pCopy : {pNodeCopy, pOtherCopy}) {
            EXPECT_EQ(pCopy->GetTopLevelNode(), pCopy);
            EXPECT_EQ(pCopy->GetRootNode(), pCopy);
            EXPECT_EQ(pCopy->GetDocumentNode(), nullptr);
            EXPECT_EQ(pCopy->GetLevel(), 0);
        }
        EXPECT_EQ(pChildCopy->GetTopLevelNode(), pOtherCopy);
        EXPECT_EQ(pChildCopy->GetLevel(), 1);
        Reset(); // deletes every node once
    }
}

// A node lists the relations pointing at it without owning them; a relation leaves only its
// own target when deleted, so a node keeps only those whose records name it as target.
TEST_F(DamagedOwnershipTest, ANodeListsOnlyTheRelationsThatPointAtIt)
{
    auto* pNode = m_pSource->CreateTypedObject<CNode>("CNode");
    auto* pTarget = m_pSource->CreateTypedObject<CNode>("CNode");
    auto* pLink = m_pSource->CreateTypedObject<CRelationLink>("CRelationLink");
    pLink->SetLinkTarget(pTarget);
    pTarget->AddLinkerObject(pLink);
    pNode->GetLinkerObjects().push_back(pLink); // as a damaged file would list it
    CopyToTarget({pNode, pTarget, pLink});
    pNode->GetLinkerObjects().clear();

    auto* pNodeCopy = InTarget<CNode>(pNode);
    auto* pTargetCopy = InTarget<CNode>(pTarget);
    auto* pLinkCopy = InTarget<CRelationLink>(pLink);
    ASSERT_NE(pNodeCopy, nullptr);
    ASSERT_NE(pTargetCopy, nullptr);
    ASSERT_NE(pLinkCopy, nullptr);
    EXPECT_TRUE(pNodeCopy->GetLinkerObjects().empty());
    ASSERT_EQ(pTargetCopy->GetLinkerObjects().size(), 1u);
    EXPECT_EQ(pTargetCopy->GetLinkerObjects().front(), pLinkCopy);
    pLinkCopy->Delete();
    EXPECT_TRUE(pTargetCopy->GetLinkerObjects().empty());
}

// A task link that lost its tasks deletes itself while the engine walks its dirty list; it
// must leave that list, or the walk goes on to the freed link.
TEST_F(DamagedOwnershipTest, ATaskLinkThatDeletesItselfLeavesTheDirtyList)
{
    auto* pLink = m_pSource->CreateTypedObject<CTaskRelation>("CTaskRelation");
    ASSERT_NE(pLink, nullptr);
    m_pSource->MakeDirty(pLink, 4);
    ASSERT_EQ(m_pSource->GetDirtyList().count(pLink), 1u);
    pLink->LateUpdate();
    EXPECT_EQ(m_pSource->GetDirtyList().count(pLink), 0u);
    m_pSource->UpdateDirtyObjects();
}

// Minimised maps from the fuzzer: each loads what is sound, goes through an update pass and
// a save, and closes (under the sanitizers, a stale pointer followed on the way fails).
TEST_F(DamagedOwnershipTest, DamagedMapsUpdateSaveAndClose)
{
    for (const char* pszName : {"style-group-lists-an-ownerless-property.bin",
                                "task-link-deletes-itself-during-update.bin"}) {
        SCOPED_TRACE(pszName);
        const std::vector<BYTE> data = ReadOwnershipData(pszName);
        ASSERT_FALSE(data.empty());
        auto pDocument = std::make_unique<CTestMapDocument>(&m_factory);
        {
            CBinStorageManager manager(pDocument.get());
            // A damaged map loads partly, at best.
            (void)manager.Load(data.data(), static_cast<LONG>(data.size()), false);
        }
        pDocument->DoUpdateOnce(true);
        pDocument->UpdateDirtyObjects();
        CBinStorageManager out(pDocument.get());
        if (pDocument->Save(out.CreateStorage(pDocument.get()), true)) {
            void* pSaved = nullptr;
            LONG nLength = 0;
            if (out.Save(pSaved, nLength))
                std::free(pSaved);
        }
        pDocument.reset();
    }
}

} // namespace
