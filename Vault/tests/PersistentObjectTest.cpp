#include "TestObjects.h"

#include <Vault/BinStorage.h>
#include <Vault/Child.h>
#include <Vault/POM.h>
#include <Vault/PersistentObject.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

using vaulttest::CLeaf;
using vaulttest::CTestFactory;
using vaulttest::CTreeNode;

/// Counts what the objects report.
class CCountingPOM : public CPOM
{
public:
    using CPOM::CPOM;
    bool DirtyObject(CPersistentObject* pObject) override
    {
        ++m_nDirty;
        return CPOM::DirtyObject(pObject);
    }
    int m_nDirty = 0;
};

class PersistentObjectTest : public ::testing::Test
{
protected:
    CTestFactory m_factory;
    CCountingPOM m_pom{&m_factory};
};

TEST_F(PersistentObjectTest, InitializeGivesAFreshIdOrKeepsTheGivenOne)
{
    CPersistentObject* pFresh = m_pom.CreateObject("CLeaf", ID_NULL_OBJECT);
    ASSERT_NE(pFresh, nullptr);
    EXPECT_NE(pFresh->GetObjectId(), ID_NULL_OBJECT);
    EXPECT_EQ(m_pom.GetObjectA(pFresh->GetObjectId()), pFresh);

    const GUID id = CPOM::CreateObjectId();
    CPersistentObject* pGiven = m_pom.CreateObject("CLeaf", id);
    ASSERT_NE(pGiven, nullptr);
    EXPECT_EQ(pGiven->GetObjectId(), id);
    EXPECT_EQ(pGiven->GetPOM(), &m_pom);
}

TEST_F(PersistentObjectTest, TypeIsTheClassNameUnlessGiven)
{
    CPersistentObject* pUnnamed = m_pom.CreateObject(nullptr, ID_NULL_OBJECT);
    EXPECT_EQ(pUnnamed, nullptr); // no class registered as "CPersistentObject"

    CLeaf leaf;
    leaf.Initialize(&m_pom, nullptr, ID_NULL_OBJECT);
    EXPECT_STREQ(leaf.GetType().GetString(), "vaulttest::CLeaf");

    CPersistentObject* pNamed = m_pom.CreateObject("cleaf", ID_NULL_OBJECT);
    ASSERT_NE(pNamed, nullptr);
    EXPECT_STREQ(pNamed->GetType().GetString(), "cleaf");
}

TEST_F(PersistentObjectTest, OnlyTheFirstChangeReachesTheTable)
{
    auto* pLeaf = m_pom.CreateTypedObject<CLeaf>("CLeaf");
    pLeaf->SetValue(1);
    pLeaf->SetValue(2);
    EXPECT_EQ(m_pom.m_nDirty, 1);
    EXPECT_TRUE(pLeaf->IsDirty());
    pLeaf->ClearDirty();
    pLeaf->SetValue(3);
    EXPECT_EQ(m_pom.m_nDirty, 2);

    CLeaf loose; // in no table: nothing to tell
    loose.SetDirty();
    EXPECT_FALSE(loose.IsDirty());
}

TEST_F(PersistentObjectTest, SetPOMMovesTheObjectAndKeepsItsIdForNull)
{
    CPOM other(&m_factory);
    CPersistentObject* pLeaf = m_pom.CreateObject("CLeaf", ID_NULL_OBJECT);
    const GUID id = pLeaf->GetObjectId();
    pLeaf->SetPOM(&other, ID_NULL_OBJECT);
    EXPECT_EQ(pLeaf->GetObjectId(), id);
    EXPECT_EQ(m_pom.GetObjectA(id), nullptr);
    EXPECT_EQ(other.GetObjectA(id), pLeaf);

    const GUID newId = CPOM::CreateObjectId();
    pLeaf->SetPOM(&m_pom, newId);
    EXPECT_EQ(other.Size(), 0);
    EXPECT_EQ(m_pom.GetObjectA(newId), pLeaf);
}

TEST_F(PersistentObjectTest, SetOwnerWithTheSameOwnerChangesNothing)
{
    auto* pOwner = m_pom.CreateTypedObject<CTreeNode>("CTreeNode");
    auto* pLeaf = m_pom.CreateTypedObject<CLeaf>("CLeaf");
    pOwner->Add(pLeaf);
    pOwner->ClearDirty();
    pLeaf->ClearDirty();
    const int nBefore = m_pom.m_nDirty;

    pLeaf->SetOwner(pOwner);
    EXPECT_EQ(m_pom.m_nDirty, nBefore);
    EXPECT_FALSE(pLeaf->IsDirty());
}

TEST_F(PersistentObjectTest, MovingAChildLeavesTheOldOwner)
{
    auto* pFirst = m_pom.CreateTypedObject<CTreeNode>("CTreeNode");
    auto* pSecond = m_pom.CreateTypedObject<CTreeNode>("CTreeNode");
    auto* pLeaf = m_pom.CreateTypedObject<CLeaf>("CLeaf");
    pFirst->Add(pLeaf);
    pSecond->Add(pLeaf);
    EXPECT_TRUE(pFirst->m_children.empty());
    EXPECT_EQ(pLeaf->GetOwner(), pSecond);

    pLeaf->ClearOwner();
    EXPECT_EQ(pLeaf->GetOwner(), nullptr);
    EXPECT_EQ(pSecond->m_children.size(), 1u); // ClearOwner does not ask the owner
    pSecond->m_children.clear();               // the caller's part
}

TEST_F(PersistentObjectTest, DeletingAnOwnerDeletesItsChildrenAndAChildLeavesItsOwner)
{
    auto* pRoot = m_pom.CreateTypedObject<CTreeNode>("CTreeNode");
    auto* pBranch = m_pom.CreateTypedObject<CTreeNode>("CTreeNode");
    auto* pLeaf = m_pom.CreateTypedObject<CLeaf>("CLeaf");
    auto* pOther = m_pom.CreateTypedObject<CLeaf>("CLeaf");
    pRoot->Add(pBranch);
    pBranch->Add(pLeaf);
    pRoot->Add(pOther);

    pOther->Delete();
    EXPECT_EQ(pRoot->m_children.size(), 1u);
    EXPECT_EQ(m_pom.Size(), 3);

    pRoot->Delete();
    EXPECT_EQ(m_pom.Size(), 0);

    CLeaf* pLoose = new CLeaf; // in no table: Delete destroys it directly
    pLoose->Delete();
}

/// An owner that notes being asked to remove a child after it was deleted.
class CWatchedOwner : public CTreeNode
{
public:
    ~CWatchedOwner() override { s_pDeleted = this; }
    bool RemoveChild(CChild* pChild) override
    {
        if (this == s_pDeleted)
            s_bAskedWhenGone = true;
        return CTreeNode::RemoveChild(pChild);
    }
    static inline const void* s_pDeleted = nullptr;
    static inline bool s_bAskedWhenGone = false;
};

TEST_F(PersistentObjectTest, AChildIsNotRemovedFromAnOwnerDeletedBeforeIt)
{
    // What a damaged file makes: the child names an owner whose list does not hold it, and the
    // table deletes the owner (smaller id) first.
    m_factory.RegisterFactoryClass<CWatchedOwner>("CWatchedOwner");
    GUID ownerId = {1, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
    GUID childId = {2, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
    auto* pOwner = m_pom.CreateTypedObject<CWatchedOwner>("CWatchedOwner", ownerId);
    auto* pChild = m_pom.CreateTypedObject<CLeaf>("CLeaf", childId);
    ASSERT_TRUE(pOwner && pChild);
    pChild->SetOwner(pOwner);

    EXPECT_EQ(m_pom.Clear(), 0);
    EXPECT_EQ(m_pom.Size(), 0);
    EXPECT_FALSE(CWatchedOwner::s_bAskedWhenGone);
}

GUID NumberedId(std::size_t i)
{
    return {static_cast<DWORD>(i + 1), 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
}

// The same damaged ownership with the owner deleted on its own: the child it does not list
// must not keep its pointer, or a walk up the owners from below (a node asking for its top
// node while the map closes) reads freed memory.
TEST_F(PersistentObjectTest, AnOwnerThatGoesFirstLeavesNoPointerInChildrenItDoesNotList)
{
    auto* pOwner = m_pom.CreateTypedObject<CTreeNode>("CTreeNode", NumberedId(0));
    auto* pUnlisted = m_pom.CreateTypedObject<CTreeNode>("CTreeNode", NumberedId(1));
    auto* pListed = m_pom.CreateTypedObject<CTreeNode>("CTreeNode", NumberedId(2));
    ASSERT_TRUE(pOwner && pUnlisted && pListed);
    pUnlisted->SetOwner(pOwner); // named, not listed
    pOwner->Add(pListed);
    auto* pLeaf = m_pom.CreateTypedObject<CLeaf>("CLeaf", NumberedId(3));
    pUnlisted->Add(pLeaf);

    pOwner->Delete();
    EXPECT_EQ(m_pom.GetObjectA(NumberedId(2)), nullptr); // listed: deleted with it
    ASSERT_EQ(m_pom.GetObjectA(NumberedId(1)), pUnlisted);
    EXPECT_EQ(pUnlisted->GetOwner(), nullptr);
    EXPECT_EQ(pLeaf->GetOwner(), pUnlisted);
    pUnlisted->Delete();
    EXPECT_EQ(m_pom.Size(), 0);
}

// Owner records as a damaged map holds them: `owners[i]` is the index of object i's owner, or
// -1. Object i is a CTreeNode with the id NumberedId(i).
std::vector<BYTE> OwnerRecords(const std::vector<int>& owners)
{
    CTestFactory factory;
    CPOM source(&factory);
    std::vector<CTreeNode*> nodes;
    for (std::size_t i = 0; i < owners.size(); ++i) {
        nodes.push_back(source.CreateTypedObject<CTreeNode>("CTreeNode", NumberedId(i)));
    }
    CBinStorageManager manager(&source);
    for (std::size_t i = 0; i < owners.size(); ++i) {
        CStorage* pStorage = manager.CreateStorage(nodes[i]);
        nodes[i]->Save(pStorage, false);
        if (owners[i] >= 0)
            pStorage->SaveObjectRef("Owner", nodes[static_cast<std::size_t>(owners[i])], false);
    }
    void* pData = nullptr;
    LONG nLength = 0;
    std::vector<BYTE> bytes;
    if (manager.Save(pData, nLength) && pData)
        bytes.assign(static_cast<BYTE*>(pData), static_cast<BYTE*>(pData) + nLength);
    std::free(pData);
    return bytes;
}

// A loop of owners would make every walk up the owners endless: its members load without an
// owner, and what hangs below the loop keeps its own.
TEST_F(PersistentObjectTest, ObjectsOnALoopOfOwnersLoadWithoutOwner)
{
    struct Case
    {
        const char* pszName;
        std::vector<int> owners;
        std::vector<int> loaded; // the owner each object has after the load
    };
    // Longer than the walks' short buffers.
    std::vector<int> chain(40);
    for (std::size_t i = 0; i < chain.size(); ++i)
        chain[i] = static_cast<int>(i) - 1;
    std::vector<int> loop = chain;
    loop[0] = static_cast<int>(loop.size()) - 1;
    const Case cases[] = {
        {"its own owner", {0}, {-1}},
        {"a long chain", chain, chain},
        {"a long loop", loop, std::vector<int>(loop.size(), -1)},
        {"each other's owner", {1, 0}, {-1, -1}},
        {"a loop of three with a child below", {1, 2, 0, 2}, {-1, -1, -1, 2}},
        {"a chain below a self-owned object", {0, 0, 1}, {-1, 0, 1}},
        {"a sound tree", {-1, 0, 1}, {-1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        const std::vector<BYTE> bytes = OwnerRecords(c.owners);
        ASSERT_FALSE(bytes.empty());
        CPOM target(&m_factory);
        {
            CBinStorageManager manager(&target);
            ASSERT_TRUE(manager.Load(bytes.data(), static_cast<LONG>(bytes.size()), false));
        }
        for (std::size_t i = 0; i < c.loaded.size(); ++i) {
            auto* pNode = dynamic_cast<CTreeNode*>(target.GetObjectA(NumberedId(i)));
            ASSERT_NE(pNode, nullptr);
            CPersistentObject* pExpected =
                c.loaded[i] < 0
                    ? nullptr
                    : target.GetObjectA(NumberedId(static_cast<std::size_t>(c.loaded[i])));
            EXPECT_EQ(dynamic_cast<CPersistentObject*>(pNode->GetOwner()), pExpected)
                << "object " << i;
        }
    }
}

// Records that name an owner the stream holds no record of: the walk goes on through the
// owners those objects have now, and may come back to a recorded object from there.
TEST_F(PersistentObjectTest, RecordedOwnersOutsideTheStreamAreFollowedAsTheyStand)
{
    constexpr int kNoRecord = -2;
    constexpr int kLeafOwner = -3;    // an object that cannot own
    constexpr int kMissingOwner = -4; // an id no object has
    struct Case
    {
        const char* pszName;
        std::vector<int> live;   // each object's owner before the load, or -1
        std::vector<int> stored; // the owner its record names, -1, or one of the above
        std::vector<int> loaded;
    };
    const Case cases[] = {
        {"back through an owner without record", {-1, 0}, {1, kNoRecord}, {-1, 0}},
        {"to an owner without record", {-1, -1, -1}, {1, kNoRecord, kNoRecord}, {1, -1, -1}},
        {"onto a loop outside the records", {-1, -1, 1}, {1, 2, kNoRecord}, {1, -1, 1}},
        {"from a live owner up records that end", {-1, 2, -1}, {kNoRecord, 0, -1}, {-1, 0, -1}},
        {"an owner that cannot own", {-1}, {kLeafOwner}, {-1}},
        {"an owner the map lacks", {-1}, {kMissingOwner}, {-1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        CPOM target(&m_factory);
        std::vector<CTreeNode*> nodes;
        for (std::size_t i = 0; i < c.live.size(); ++i)
            nodes.push_back(target.CreateTypedObject<CTreeNode>("CTreeNode", NumberedId(i)));
        for (std::size_t i = 0; i < c.live.size(); ++i) {
            if (c.live[i] >= 0)
                nodes[i]->SetOwner(nodes[static_cast<std::size_t>(c.live[i])]);
        }
        auto* pLeaf = target.CreateTypedObject<CLeaf>("CLeaf", NumberedId(100));
        CBinStorageManager manager(&target);
        for (std::size_t i = 0; i < c.stored.size(); ++i) {
            if (c.stored[i] == kNoRecord)
                continue;
            CStorage* pStorage = manager.CreateStorage(nodes[i]);
            ASSERT_NE(pStorage, nullptr);
            if (c.stored[i] >= 0)
                pStorage->SaveObjectRef("Owner", nodes[static_cast<std::size_t>(c.stored[i])],
                                        false);
            else if (c.stored[i] == kLeafOwner)
                pStorage->SaveObjectRef("Owner", pLeaf, false);
            else if (c.stored[i] == kMissingOwner)
                pStorage->Save("Owner", NumberedId(200));
        }
        ASSERT_TRUE(manager.Restore());
        for (std::size_t i = 0; i < c.loaded.size(); ++i) {
            const CTreeNode* pExpected =
                c.loaded[i] < 0 ? nullptr : nodes[static_cast<std::size_t>(c.loaded[i])];
            EXPECT_EQ(nodes[i]->GetOwner(), static_cast<const COwner*>(pExpected))
                << "object " << i;
        }
    }
}

// An owner asks whether the child it lists is stored with it. A record that gives an object
// under another id than its own does not speak for it: its own id's record does, or its owners
// as they stand.
TEST_F(PersistentObjectTest, AnObjectGivenUnderAnotherIdIsNotClaimedByThatRecord)
{
    class CAliasingManager : public CBinStorageManager
    {
    public:
        using CBinStorageManager::CBinStorageManager;
        CPersistentObject* GetObjectById(const GUID& id) override
        {
            return std::memcmp(&id, &m_alias, sizeof(GUID)) == 0
                       ? m_pAliased
                       : CBinStorageManager::GetObjectById(id);
        }
        GUID m_alias = ID_NULL_OBJECT;
        CPersistentObject* m_pAliased = nullptr;
    };
    CPOM target(&m_factory);
    auto* pOwner = target.CreateTypedObject<CTreeNode>("CTreeNode", NumberedId(0));
    auto* pAliased = target.CreateTypedObject<CTreeNode>("CTreeNode", NumberedId(2));
    auto* pLiveOwner = target.CreateTypedObject<CTreeNode>("CTreeNode", NumberedId(3));
    auto* pSound = target.CreateTypedObject<CTreeNode>("CTreeNode", NumberedId(4));
    pAliased->SetOwner(pLiveOwner);
    CAliasingManager manager(&target);
    manager.m_alias = NumberedId(1);
    manager.m_pAliased = pAliased;
    CStorage* pOwnerRecord = manager.CreateStorage(pOwner);
    // Id 1 gives the object of id 2, which has no record: its owner as it stands names it
    // in turn, so it is on a loop.
    auto* pAliasRecord = new CBinStorage(&manager, "CTreeNode", NumberedId(1));
    manager.AddStorage(pAliasRecord, NumberedId(1));
    pAliasRecord->SaveObjectRef("Owner", pOwner, false);
    manager.CreateStorage(pLiveOwner)->SaveObjectRef("Owner", pAliased, false);
    manager.CreateStorage(pSound)->SaveObjectRef("Owner", pOwner, false);

    EXPECT_TRUE(CChild::IsStoredUnderOtherOwner(pOwnerRecord, pAliased, pOwner));
    EXPECT_FALSE(CChild::IsStoredUnderOtherOwner(pOwnerRecord, pSound, pOwner));
    EXPECT_TRUE(CChild::IsStoredUnderOtherOwner(pOwnerRecord, pSound, pLiveOwner));
}

// One manager loaded again after its records or the table's objects changed answers from
// what they are then, not from what the last load found.
TEST_F(PersistentObjectTest, ALoadAgainFollowsTheRecordsAsTheyAreNow)
{
    CPOM target(&m_factory);
    std::vector<CTreeNode*> nodes;
    for (std::size_t i = 0; i < 3; ++i)
        nodes.push_back(target.CreateTypedObject<CTreeNode>("CTreeNode", NumberedId(i)));
    CBinStorageManager manager(&target);
    auto name = [&](std::size_t i, std::size_t owner) {
        manager.CreateStorage(nodes[i])->SaveObjectRef("Owner", nodes[owner], false);
    };
    manager.CreateStorage(nodes[0]);
    name(1, 0);
    name(2, 1);
    auto ownerOf = [&](std::size_t i) {
        auto* pNode = dynamic_cast<CTreeNode*>(target.GetObjectA(NumberedId(i)));
        return pNode ? dynamic_cast<CPersistentObject*>(pNode->GetOwner()) : nullptr;
    };
    ASSERT_TRUE(manager.Restore());
    EXPECT_EQ(ownerOf(1), nodes[0]);
    EXPECT_EQ(ownerOf(2), nodes[1]);

    name(0, 2); // now a loop of three
    ASSERT_TRUE(manager.Restore());
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(ownerOf(i), nullptr) << "object " << i;

    // Made again from its record, the object is another one at another address.
    nodes[1]->Delete();
    ASSERT_EQ(target.GetObjectA(NumberedId(1)), nullptr);
    ASSERT_TRUE(manager.RemoveStorageObject(NumberedId(0)));
    ASSERT_TRUE(manager.Restore());
    auto* pRemade = target.GetObjectA(NumberedId(1));
    ASSERT_NE(pRemade, nullptr);
    EXPECT_EQ(ownerOf(1), nodes[0]);
    EXPECT_EQ(ownerOf(2), pRemade);
}

// A record whose owner cannot be read fails the load of its own object, as it always did, and
// not that of an object loaded before it which never reads that record.
TEST_F(PersistentObjectTest, ARecordThatCannotBeReadFailsOnlyItsOwnLoad)
{
    class CUnreadableStorage : public CBinStorage
    {
    public:
        using CBinStorage::CBinStorage;
        CPersistentObject* LoadObjectRef(const char* pszName) override
        {
            if (std::strcmp(pszName, "Owner") == 0)
                throw std::runtime_error("unreadable");
            return CBinStorage::LoadObjectRef(pszName);
        }
    };
    CPOM target(&m_factory);
    auto* pFirst = target.CreateTypedObject<CTreeNode>("CTreeNode", NumberedId(0));
    auto* pSecond = target.CreateTypedObject<CTreeNode>("CTreeNode", NumberedId(1));
    CBinStorageManager manager(&target);
    manager.CreateStorage(pFirst)->Save("Name", "first");
    manager.AddStorage(new CUnreadableStorage(&manager, "CTreeNode", NumberedId(1)), NumberedId(1));
    EXPECT_THROW(manager.Restore(), std::runtime_error);
    EXPECT_EQ(pFirst->m_strName, "first");
    EXPECT_EQ(pSecond->m_strName, "");
}

TEST_F(PersistentObjectTest, SetOwnerRefusesAnOwnerBelowTheChild)
{
    auto* pRoot = m_pom.CreateTypedObject<CTreeNode>("CTreeNode");
    auto* pBranch = m_pom.CreateTypedObject<CTreeNode>("CTreeNode");
    auto* pTwig = m_pom.CreateTypedObject<CTreeNode>("CTreeNode");
    pRoot->Add(pBranch);
    pBranch->Add(pTwig);

    pRoot->SetOwner(pTwig);
    EXPECT_EQ(pRoot->GetOwner(), nullptr);
    pBranch->SetOwner(pBranch);
    EXPECT_EQ(pBranch->GetOwner(), pRoot);
    pRoot->Add(pTwig); // moving up is fine
    EXPECT_EQ(pTwig->GetOwner(), pRoot);
    EXPECT_TRUE(pBranch->m_children.empty());
}

// Only a child that no other names may skip the walk up its new owners: it is refused as its
// own owner and nowhere else.
TEST_F(PersistentObjectTest, SetOwnerOfAnUnclaimedChildRefusesOnlyItself)
{
    auto* pRoot = m_pom.CreateTypedObject<CTreeNode>("CTreeNode");
    auto* pLoose = m_pom.CreateTypedObject<CTreeNode>("CTreeNode");
    auto* pLeaf = m_pom.CreateTypedObject<CLeaf>("CLeaf");
    pLoose->SetOwner(pLoose);
    EXPECT_EQ(pLoose->GetOwner(), nullptr);
    pRoot->Add(pLoose);
    EXPECT_EQ(pLoose->GetOwner(), pRoot);
    pLoose->Add(pLeaf);
    EXPECT_EQ(pLeaf->GetOwner(), pLoose);
    // Now claimed, the node refuses the owner below it.
    pRoot->SetOwner(pLoose);
    EXPECT_EQ(pRoot->GetOwner(), nullptr);
}

TEST_F(PersistentObjectTest, SetOwnerRefusesAnOwnerFarBelowTheChild)
{
    auto* pRoot = m_pom.CreateTypedObject<CTreeNode>("CTreeNode");
    CTreeNode* pLowest = pRoot;
    for (int i = 0; i < 40; ++i) {
        auto* pNode = m_pom.CreateTypedObject<CTreeNode>("CTreeNode");
        pLowest->Add(pNode);
        pLowest = pNode;
    }
    pRoot->SetOwner(pLowest);
    EXPECT_EQ(pRoot->GetOwner(), nullptr);
}

} // namespace
