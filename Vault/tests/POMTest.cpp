#include "TestObjects.h"

#include <Vault/GuidLess.h>
#include <Vault/POM.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace {

using vaulttest::CLeaf;
using vaulttest::CTestFactory;
using vaulttest::CTreeNode;

class POMTest : public ::testing::Test
{
protected:
    CTestFactory m_factory;
    CPOM m_pom{&m_factory};

    /// The table finds objects[n] under idOf(n), null where it is null, and holds no more.
    template <class IdOf>
    void ExpectEveryLookUp(const std::vector<CPersistentObject*>& objects, IdOf idOf)
    {
        int nWrong = 0;
        int nLive = 0;
        for (unsigned n = 0; n < objects.size(); ++n) {
            nWrong += m_pom.GetObjectA(idOf(n)) != objects[n];
            nLive += objects[n] != nullptr;
        }
        EXPECT_EQ(nWrong, 0);
        EXPECT_EQ(m_pom.Size(), nLive);
    }
};

TEST_F(POMTest, AnExistingIdReturnsThatObjectWhateverTheType)
{
    CPersistentObject* pLeaf = m_pom.CreateObject("CLeaf", ID_NULL_OBJECT);
    const GUID id = pLeaf->GetObjectId();
    EXPECT_EQ(m_pom.CreateObject("CTreeNode", id), pLeaf);
    EXPECT_EQ(m_pom.Size(), 1);
    EXPECT_EQ(m_pom.CreateTypedObject<CTreeNode>("CTreeNode", id), nullptr);
    EXPECT_EQ(m_pom.CreateTypedObject<CLeaf>("CLeaf", id), pLeaf);
}

TEST_F(POMTest, NullIdAlwaysMakesANewObject)
{
    CPersistentObject* pFirst = m_pom.CreateObject("CLeaf", ID_NULL_OBJECT);
    CPersistentObject* pSecond = m_pom.CreateObject("CLeaf", ID_NULL_OBJECT);
    EXPECT_NE(pFirst, pSecond);
    EXPECT_NE(pFirst->GetObjectId(), pSecond->GetObjectId());
    EXPECT_EQ(m_pom.Size(), 2);
}

TEST_F(POMTest, UnknownTypesAndMissingCreatorMakeNothing)
{
    EXPECT_EQ(m_pom.CreateObject("CUnknown", ID_NULL_OBJECT), nullptr);
    CPOM bare;
    EXPECT_EQ(bare.CreateObject("CLeaf", ID_NULL_OBJECT), nullptr);
    EXPECT_EQ(m_pom.Size(), 0);
}

TEST_F(POMTest, TypedCreationUsesTheBareClassName)
{
    CFactory factory;
    factory.RegisterFactoryClass<CLeaf>();
    CPOM pom(&factory);
    CLeaf* pLeaf = pom.CreateTypedObject<CLeaf>();
    ASSERT_NE(pLeaf, nullptr);
    EXPECT_STREQ(pLeaf->GetType().GetString(), "vaulttest::CLeaf");
}

TEST_F(POMTest, ListingsFollowTypeSpellingExactlyAndAppend)
{
    m_pom.CreateObject("CLeaf", ID_NULL_OBJECT);
    m_pom.CreateObject("cleaf", ID_NULL_OBJECT); // made, but stored under this spelling
    m_pom.CreateObject("CTreeNode", ID_NULL_OBJECT);

    CPersistentObjectList list;
    EXPECT_EQ(m_pom.GetObjectsByType("CLeaf", list), 1);
    list.push_back(nullptr);
    EXPECT_EQ(m_pom.GetAllObjects(list), 5);
}

TEST_F(POMTest, WalksFollowTheByteOrderOfTheIds)
{
    // Data1 is little-endian: 0x00000100 lies as 00 01 00 00 and sorts before 0x00000001.
    const GUID high = {0x00000001, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
    const GUID low = {0x00000100, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
    m_pom.CreateObject("CLeaf", high);
    m_pom.CreateObject("CLeaf", low);
    CPersistentObjectList list;
    m_pom.GetAllObjects(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.front()->GetObjectId(), low);
}

// The table's order is the unsigned byte order of the ids; the ordering must agree with memcmp
// at every byte, including bytes with the top bit set and ties in the first half.
TEST(GuidLess, AgreesWithTheByteOrder)
{
    auto bytes = [](const GUID& id) { return reinterpret_cast<const unsigned char*>(&id); };
    auto memcmpLess = [&](const GUID& a, const GUID& b) {
        return std::memcmp(bytes(a), bytes(b), sizeof(GUID)) < 0;
    };
    const vault::GuidLess less;
    std::vector<std::pair<GUID, GUID>> pairs;
    for (size_t at = 0; at < sizeof(GUID); ++at) {
        for (auto [x, y] : {std::pair{0x01, 0x02}, {0x7f, 0x80}, {0x00, 0xff}, {0x80, 0x80}}) {
            GUID a{}, b{};
            std::memset(&a, 0x5a, sizeof a);
            std::memset(&b, 0x5a, sizeof b);
            reinterpret_cast<unsigned char*>(&a)[at] = static_cast<unsigned char>(x);
            reinterpret_cast<unsigned char*>(&b)[at] = static_cast<unsigned char>(y);
            // A later byte that points the other way must not decide.
            if (at + 1 < sizeof(GUID)) {
                reinterpret_cast<unsigned char*>(&a)[at + 1] = 0xff;
                reinterpret_cast<unsigned char*>(&b)[at + 1] = 0x00;
            }
            pairs.emplace_back(a, b);
        }
    }
    std::mt19937 random(7);
    for (int i = 0; i < 2000; ++i) {
        GUID a{}, b{};
        for (size_t at = 0; at < sizeof(GUID); ++at) {
            // Few values, so that long equal prefixes are common.
            reinterpret_cast<unsigned char*>(&a)[at] =
                static_cast<unsigned char>(random() % 3 * 0x7f);
            reinterpret_cast<unsigned char*>(&b)[at] =
                static_cast<unsigned char>(random() % 3 * 0x7f);
        }
        pairs.emplace_back(a, b);
    }
    for (const auto& [a, b] : pairs) {
        EXPECT_EQ(less(a, b), memcmpLess(a, b));
        EXPECT_EQ(less(b, a), memcmpLess(b, a));
    }
}

TEST_F(POMTest, AnObjectThatFailedToRegisterCannotEvictTheLiveOne)
{
    CPersistentObject* pLive = m_pom.CreateObject("CLeaf", ID_NULL_OBJECT);
    const GUID id = pLive->GetObjectId();
    {
        CLeaf intruder;
        intruder.Initialize(&m_pom, "CLeaf", id); // the id is taken: stays out
        EXPECT_EQ(intruder.GetObjectId(), id);
        EXPECT_EQ(m_pom.GetObjectA(id), pLive);
    } // its destructor leaves the table
    EXPECT_EQ(m_pom.GetObjectA(id), pLive);
    EXPECT_EQ(m_pom.Size(), 1);
}

TEST_F(POMTest, ClearDeletesOwnersAndTheirChildren)
{
    auto* pRoot = m_pom.CreateTypedObject<CTreeNode>("CTreeNode");
    for (int i = 0; i < 3; ++i) {
        auto* pBranch = m_pom.CreateTypedObject<CTreeNode>("CTreeNode");
        pRoot->Add(pBranch);
        for (int j = 0; j < 3; ++j)
            pBranch->Add(m_pom.CreateObject("CLeaf", ID_NULL_OBJECT));
    }
    EXPECT_EQ(m_pom.Size(), 13);
    EXPECT_EQ(m_pom.Clear(), 0);
    EXPECT_EQ(m_pom.Size(), 0);
}

/// A leaf that notes, as it goes, whether it still had its owner: an owner deleting its
/// children lets go of each first.
class COwnerNotingLeaf : public CLeaf
{
public:
    std::vector<bool>* m_pHadOwner = nullptr;

protected:
    void Destroy() override
    {
        m_pHadOwner->push_back(GetOwner() != nullptr);
        CLeaf::Destroy();
    }
};

TEST(POM, ClearLetsAnOwnerDeleteItsChildrenWhateverTheirIds)
{
    CTestFactory factory;
    CPOM pom(&factory);
    std::vector<bool> hadOwner;
    auto* pRoot = new CTreeNode;
    pRoot->Initialize(&pom, "CTreeNode", GUID{0xff, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}});
    for (unsigned char i = 1; i <= 3; ++i) {
        auto* pLeaf = new COwnerNotingLeaf;
        pLeaf->m_pHadOwner = &hadOwner;
        pLeaf->Initialize(&pom, "CLeaf", GUID{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, i}});
        pRoot->Add(pLeaf);
    }
    EXPECT_EQ(pom.Clear(), 0);
    EXPECT_EQ(pom.Size(), 0);
    EXPECT_EQ(hadOwner, std::vector<bool>(3, false));
}

TEST(POM, ClearDeletesChildrenWhoseOwnerIsInNoTable)
{
    CTestFactory factory;
    CTreeNode outside; // in no table
    {
        CPOM pom(&factory);
        for (int i = 0; i < 3; ++i)
            outside.Add(pom.CreateObject("CLeaf", ID_NULL_OBJECT));
        EXPECT_EQ(pom.Clear(), 0);
        EXPECT_EQ(pom.Size(), 0);
    }
    EXPECT_TRUE(outside.m_children.empty()); // each child left it as it went
}

// Look-ups after many objects came and went: removed ids answer nothing, the rest their own
// object, and an id freed may be taken again.
TEST_F(POMTest, LookUpsFollowObjectsThatComeAndGo)
{
    auto idOf = [](unsigned n) { return GUID{n, 0x5a5a, 0, {1, 2, 3, 4, 5, 6, 7, 8}}; };
    std::vector<CPersistentObject*> objects;
    for (unsigned n = 0; n < 3000; ++n)
        objects.push_back(m_pom.CreateObject("CLeaf", idOf(n)));
    for (unsigned n = 0; n < 3000; n += 3) {
        objects[n]->Delete();
        objects[n] = nullptr;
    }
    for (unsigned n = 3000; n < 4000; ++n)
        objects.push_back(m_pom.CreateObject("CLeaf", idOf(n)));
    objects[3] = m_pom.CreateObject("CLeaf", idOf(3));
    ExpectEveryLookUp(objects, idOf);
}

// Room made ahead, with removed entries in the index and again once more came in, keeps what
// every look-up finds; more objects than reserved still come in.
TEST_F(POMTest, RoomReservedAheadKeepsEveryLookUp)
{
    auto idOf = [](unsigned n) { return GUID{n, 0x7a7a, 0, {1, 2, 3, 4, 5, 6, 7, 8}}; };
    std::vector<CPersistentObject*> objects;
    EXPECT_TRUE(m_pom.ReserveObjects(100));
    for (unsigned n = 0; n < 300; ++n)
        objects.push_back(m_pom.CreateObject("CLeaf", idOf(n)));
    for (unsigned n = 0; n < 300; n += 3) {
        objects[n]->Delete();
        objects[n] = nullptr;
    }
    EXPECT_TRUE(m_pom.ReserveObjects(2000));
    EXPECT_TRUE(m_pom.ReserveObjects(0));
    for (unsigned n = 300; n < 3000; ++n)
        objects.push_back(m_pom.CreateObject("CLeaf", idOf(n)));
    ExpectEveryLookUp(objects, idOf);
}

// A load adds a stream's objects in id order, each making objects of its own under fresh ids,
// and some go again at once: the table's order and look-ups must hold whatever place each
// add starts from.
TEST_F(POMTest, AddsInIdOrderAmongFreshIdsAndRemovalsKeepTheTableWhole)
{
    std::mt19937 random(7);
    std::vector<GUID> stream(3000);
    for (GUID& id : stream) {
        std::uniform_int_distribution<unsigned> byte(0, 255);
        for (size_t i = 0; i < sizeof(GUID); ++i)
            reinterpret_cast<unsigned char*>(&id)[i] = static_cast<unsigned char>(byte(random));
    }
    std::sort(stream.begin(), stream.end(), vault::GuidLess());
    std::vector<CPersistentObject*> live;
    for (size_t n = 0; n < stream.size(); ++n) {
        live.push_back(m_pom.CreateObject("CLeaf", stream[n]));
        for (unsigned nOwn = n % 4; nOwn > 0; --nOwn)
            live.push_back(m_pom.CreateObject("CLeaf", ID_NULL_OBJECT));
        // The last added, and now and then the one before, go again.
        for (size_t nGone = n % 7 == 0 ? 1 + n % 2 : 0; nGone > 0 && !live.empty(); --nGone) {
            live.back()->Delete();
            live.pop_back();
        }
    }
    CPersistentObjectList listed;
    m_pom.GetAllObjects(listed);
    ASSERT_EQ(listed.size(), live.size());
    // Strictly rising ids.
    EXPECT_EQ(std::adjacent_find(listed.begin(), listed.end(),
                                 [](const CPersistentObject* a, const CPersistentObject* b) {
                                     return !vault::GuidLess()(a->GetObjectId(), b->GetObjectId());
                                 }),
              listed.end());
    int nWrong = 0;
    for (CPersistentObject* pObject : live)
        nWrong += m_pom.GetObjectA(pObject->GetObjectId()) != pObject;
    EXPECT_EQ(nWrong, 0);
}

// Adds, removals, ids taken again once freed and walks in any mix: every walk lists the live
// objects in id order, as a plain ordered set of the same ids does, and each look-up finds its
// object. Long stretches without a walk let removed entries pile up. Ids scattered over their
// first bytes, as fresh ones are, and ids that differ only in their last bytes.
class MixedAddsAndRemovals : public ::testing::TestWithParam<GUID (*)(unsigned)>
{
};

GUID ScatteredId(unsigned n)
{
    return GUID{n * 2654435761u, 0x33, 0, {9, 8, 7, 6, 5, 4, 3, 2}};
}

GUID IdOfSharedPrefix(unsigned n)
{
    return GUID{0x33,
                0,
                0,
                {9, 8, 7, 6, 0, static_cast<unsigned char>(n >> 16),
                 static_cast<unsigned char>(n >> 8), static_cast<unsigned char>(n)}};
}

INSTANTIATE_TEST_SUITE_P(Ids, MixedAddsAndRemovals,
                         ::testing::Values(&ScatteredId, &IdOfSharedPrefix));

TEST_P(MixedAddsAndRemovals, WalksListTheLiveObjectsInIdOrder)
{
    CTestFactory factory;
    CPOM pom(&factory);
    const auto idOf = GetParam();
    std::mt19937 random(11);
    auto less = [](const GUID& a, const GUID& b) { return vault::GuidLess()(a, b); };
    // Each live object with the number its id was made from.
    std::map<GUID, std::pair<CPersistentObject*, unsigned>, decltype(less)> model(less);
    std::vector<unsigned> freed;
    unsigned nNext = 0;
    int nWrongWalks = 0;
    // Per stretch of steps: the share of adds and of walks, in percent; removals take the rest.
    struct Stretch
    {
        unsigned nAdds;
        unsigned nWalks;
    };
    const Stretch stretches[] = {{60, 2}, {20, 0}, {50, 3}, {45, 0}, {70, 1}};
    auto walk = [&] {
        CPersistentObjectList listed;
        pom.GetAllObjects(listed);
        std::vector<CPersistentObject*> expected;
        for (const auto& [id, live] : model)
            expected.push_back(live.first);
        nWrongWalks += std::vector<CPersistentObject*>(listed.begin(), listed.end()) != expected;
    };
    for (const Stretch& stretch : stretches) {
        for (int nStep = 0; nStep < 4000; ++nStep) {
            const unsigned nAction = random() % 100;
            if (nAction < stretch.nWalks) {
                walk();
            } else if (nAction < stretch.nWalks + stretch.nAdds || model.empty()) {
                // A fresh id, or now and then one that was freed.
                unsigned n = nNext++;
                if (!freed.empty() && nAction % 3 == 0) {
                    n = freed.back();
                    freed.pop_back();
                }
                CPersistentObject* pObject = pom.CreateObject("CLeaf", idOf(n));
                model[pObject->GetObjectId()] = {pObject, n};
            } else {
                auto it = model.begin();
                std::advance(it, random() % model.size());
                freed.push_back(it->second.second);
                it->second.first->Delete();
                model.erase(it);
            }
        }
        walk();
    }
    EXPECT_EQ(nWrongWalks, 0);
    int nWrong = 0;
    for (const auto& [id, live] : model)
        nWrong += pom.GetObjectA(id) != live.first;
    for (unsigned n : freed)
        nWrong += pom.GetObjectA(idOf(n)) != nullptr;
    EXPECT_EQ(nWrong, 0);
    EXPECT_EQ(pom.Size(), static_cast<int>(model.size()));
    CPersistentObjectList leaves;
    EXPECT_EQ(pom.GetObjectsByType("CLeaf", leaves), static_cast<int>(model.size()));
}

/// A persistent object that can be copied.
class CPlain : public CPersistentObject
{
public:
    bool Save(CStorage*, bool) override { return true; }
    bool Load(CStorage*) override { return true; }
};

TEST_F(POMTest, ACopyOfAnObjectLeavesTheOriginalInTheTable)
{
    auto* pOriginal = new CPlain;
    pOriginal->Initialize(&m_pom, "CPlain", ID_NULL_OBJECT);
    const GUID id = pOriginal->GetObjectId();
    {
        CPlain copy(*pOriginal); // same id and table, but not the table's entry
    }
    EXPECT_EQ(m_pom.GetObjectA(id), pOriginal);
    EXPECT_EQ(m_pom.Size(), 1);
}

/// An object whose deletion fails part-way.
class CThrowing : public CPersistentObject
{
public:
    bool Save(CStorage*, bool) override { return true; }
    bool Load(CStorage*) override { return true; }

protected:
    void Destroy() override { throw 1; }
};

TEST(POM, ClearReportsAThrowingDeletionAndDropsTheRest)
{
    CTestFactory factory;
    CPOM pom(&factory);
    const GUID first = {1, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
    const GUID second = {2, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
    auto* pThrowing = new CThrowing;
    pThrowing->Initialize(&pom, "CThrowing", first);
    CPersistentObject* pLeaf = pom.CreateObject("CLeaf", second);
    EXPECT_EQ(pom.Clear(), -1);
    EXPECT_EQ(pom.Size(), 0);
    // The leaf after the failure was dropped, not deleted.
    pThrowing->DoDelete();
    pLeaf->DoDelete();
}

/// Notes the last byte of its id as it goes.
class CNotingNode : public CTreeNode
{
public:
    std::vector<int>* m_pGone = nullptr;
    ~CNotingNode() override { m_pGone->push_back(GetObjectId().Data4[7]); }
};

TEST(POM, ClearDeletesTheUnownedBySmallestIdFirstAndLeavesTheTableReusable)
{
    CTestFactory factory;
    CTreeNode outside; // in no table; outlives the table
    CPOM pom(&factory);
    std::vector<int> gone;
    std::vector<CNotingNode*> nodes(10);
    auto make = [&](unsigned char n) {
        auto* pNode = new CNotingNode;
        pNode->m_pGone = &gone;
        // Ids whose first bytes differ, so that table order is not the last byte's order.
        const auto first = static_cast<unsigned long>((n * 7) % 10);
        pNode->Initialize(&pom, "CNotingNode", GUID{first, 0, 0, {0, 0, 0, 0, 0, 0, 0, n}});
        nodes[n] = pNode;
    };
    for (unsigned char n = 1; n <= 9; ++n)
        make(n);
    // Table order by the first byte: 3 (1), 6 (2), 9 (3), 2 (4), 5 (5), 8 (6), 1 (7), 4 (8),
    // 7 (9). Owned: 3, 9 and 1 by 5; 6 by 8; 4 by an owner in no table. Unowned: 2, 5, 8, 7.
    nodes[5]->Add(nodes[3]);
    nodes[5]->Add(nodes[9]);
    nodes[5]->Add(nodes[1]);
    nodes[8]->Add(nodes[6]);
    outside.Add(nodes[4]);
    EXPECT_EQ(pom.Clear(), 0);
    EXPECT_EQ(gone, (std::vector<int>{2, 3, 9, 1, 5, 6, 8, 7, 4}));
    EXPECT_EQ(pom.Size(), 0);
    EXPECT_TRUE(outside.m_children.empty());

    // The emptied table takes new objects, finds them and lists them in id order.
    std::vector<CPersistentObject*> made;
    for (unsigned char n = 3; n > 0; --n)
        made.push_back(pom.CreateObject("CLeaf", GUID{n, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}}));
    EXPECT_EQ(pom.Size(), 3);
    for (CPersistentObject* pObject : made)
        EXPECT_EQ(pom.GetObjectA(pObject->GetObjectId()), pObject);
    CPersistentObjectList all;
    EXPECT_EQ(pom.GetAllObjects(all), 3);
    EXPECT_EQ(std::vector<CPersistentObject*>(all.begin(), all.end()),
              (std::vector<CPersistentObject*>(made.rbegin(), made.rend())));
    EXPECT_EQ(pom.Clear(), 0);
    EXPECT_EQ(pom.Size(), 0);
}

/// Deleted first by a clearing table (smallest id): looks the table up and adds to it
/// meanwhile, as owners and views do while a map closes. Counts into the test's variables,
/// since Clear deletes it.
class CClearProbe : public CPersistentObject
{
public:
    bool Save(CStorage*, bool) override { return true; }
    bool Load(CStorage*) override { return true; }

    std::vector<GUID> m_live;
    GUID m_deleted = ID_NULL_OBJECT;
    int* m_pWrong = nullptr;
    int* m_pMade = nullptr;

protected:
    void Destroy() override
    {
        CPOM* pPOM = GetPOM();
        if (CPersistentObject* pVictim = pPOM->GetObjectA(m_deleted))
            pVictim->Delete();
        *m_pWrong += pPOM->GetObjectA(m_deleted) != nullptr;
        // More objects than the table held: its look-ups must follow the growth.
        for (int i = 0; i < 300; ++i)
            *m_pMade += pPOM->CreateObject("CLeaf", ID_NULL_OBJECT) != nullptr;
        for (const GUID& id : m_live) {
            CPersistentObject* pObject = pPOM->GetObjectA(id);
            *m_pWrong += !pObject || !IsEqualGUID(pObject->GetObjectId(), id);
        }
    }
};

TEST(POM, ClearAnswersLookUpsAndDeletesObjectsMadeMeanwhile)
{
    CTestFactory factory;
    CPOM pom(&factory);
    int nWrong = 0;
    int nMade = 0;
    auto* pProbe = new CClearProbe;
    pProbe->m_pWrong = &nWrong;
    pProbe->m_pMade = &nMade;
    pProbe->Initialize(&pom, "CClearProbe", GUID{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}});
    for (unsigned i = 0; i < 100; ++i) {
        const GUID id = {0x100 + i, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
        ASSERT_NE(pom.CreateObject("CLeaf", id), nullptr);
        if (i == 50)
            pProbe->m_deleted = id;
        else
            pProbe->m_live.push_back(id);
    }
    EXPECT_EQ(pom.Clear(), 0);
    EXPECT_EQ(pom.Size(), 0);
    EXPECT_EQ(nMade, 300);
    EXPECT_EQ(nWrong, 0);
}

/// Notes the first number of its id as it goes; as it goes it makes objects under the ids it
/// was given, lists the table into `m_pListed`, or both.
class CMakingNode : public CPersistentObject
{
public:
    bool Save(CStorage*, bool) override { return true; }
    bool Load(CStorage*) override { return true; }

    std::vector<DWORD>* m_pGone = nullptr;
    std::vector<DWORD> m_make;
    std::vector<DWORD>* m_pListed = nullptr;

    ~CMakingNode() override { m_pGone->push_back(GetObjectId().Data1); }

protected:
    void Destroy() override
    {
        for (DWORD nId : m_make) {
            auto* pNode = new CMakingNode;
            pNode->m_pGone = m_pGone;
            pNode->Initialize(GetPOM(), "CMakingNode", GUID{nId, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}});
        }
        if (m_pListed) {
            CPersistentObjectList listed;
            GetPOM()->GetAllObjects(listed);
            for (CPersistentObject* pObject : listed)
                m_pListed->push_back(pObject->GetObjectId().Data1);
        }
    }
};

// Objects made while the table clears, under new ids below and above the walk and under the
// id of one already deleted, are deleted too, each in its turn of smallest id first; a walk
// meanwhile lists what is left in order.
TEST(POM, ClearDeletesObjectsMadeMeanwhileInTheirTurn)
{
    CPOM pom;
    std::vector<DWORD> gone;
    std::vector<DWORD> listed;
    // Ids whose only byte not zero is the last of Data1, so that table order is numeric order.
    auto make = [&](DWORD n, std::vector<DWORD> made) {
        auto* pNode = new CMakingNode;
        pNode->m_pGone = &gone;
        pNode->m_make = std::move(made);
        pNode->Initialize(&pom, "CMakingNode", GUID{n << 24, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}});
        return pNode;
    };
    for (DWORD n : {10u, 30u, 40u})
        make(n, {});
    make(20, {5u << 24, 25u << 24, 10u << 24, 50u << 24})->m_pListed = &listed;
    EXPECT_EQ(pom.Clear(), 0);
    EXPECT_EQ(pom.Size(), 0);
    for (DWORD& nId : gone)
        nId >>= 24;
    EXPECT_EQ(gone, (std::vector<DWORD>{10, 20, 5, 10, 25, 30, 40, 50}));
    for (DWORD& nId : listed)
        nId >>= 24;
    EXPECT_EQ(listed, (std::vector<DWORD>{5, 10, 20, 25, 30, 40, 50}));
}

/// Deleted first by a clearing table: starts a look-up on another thread and gives it time to
/// finish, which it must not while the table clears.
class CCrossThreadProbe : public CPersistentObject
{
public:
    bool Save(CStorage*, bool) override { return true; }
    bool Load(CStorage*) override { return true; }

    GUID m_wanted = ID_NULL_OBJECT;
    std::thread* m_pThread = nullptr;
    std::atomic<bool>* m_pAnswered = nullptr;
    CPersistentObject** m_ppAnswer = nullptr;
    bool* m_pAnsweredWhileClearing = nullptr;

protected:
    void Destroy() override
    {
        CPOM* pPOM = GetPOM();
        *m_pThread =
            std::thread([pPOM, wanted = m_wanted, pAnswered = m_pAnswered, ppAnswer = m_ppAnswer] {
                *ppAnswer = pPOM->GetObjectA(wanted);
                pAnswered->store(true);
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        *m_pAnsweredWhileClearing = m_pAnswered->load();
    }
};

TEST(POM, AnotherThreadsLookUpWaitsUntilTheClearIsOver)
{
    CTestFactory factory;
    CPOM pom(&factory);
    std::thread lookUp;
    std::atomic<bool> bAnswered{false};
    CPersistentObject* pAnswer = nullptr;
    bool bAnsweredWhileClearing = true;
    auto* pProbe = new CCrossThreadProbe;
    pProbe->m_pThread = &lookUp;
    pProbe->m_pAnswered = &bAnswered;
    pProbe->m_ppAnswer = &pAnswer;
    pProbe->m_pAnsweredWhileClearing = &bAnsweredWhileClearing;
    pProbe->Initialize(&pom, "CCrossThreadProbe", GUID{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}});
    pProbe->m_wanted = GUID{0x100, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
    ASSERT_NE(pom.CreateObject("CLeaf", pProbe->m_wanted), nullptr);
    EXPECT_EQ(pom.Clear(), 0);
    ASSERT_TRUE(lookUp.joinable());
    lookUp.join();
    EXPECT_FALSE(bAnsweredWhileClearing);
    EXPECT_EQ(pAnswer, nullptr); // it saw the table only once the clear had emptied it
}

TEST(POM, AHeldLockMakesAnotherThreadWaitAndKeepsItsOwnCallsGoing)
{
    CTestFactory factory;
    CPOM pom(&factory);
    const GUID id{0x200, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
    std::atomic<bool> bAnswered{false};
    CPersistentObject* pAnswer = nullptr;
    std::thread lookUp;
    bool bAnsweredWhileHeld = true;
    {
        const CPOM::CHeldLock held(&pom);
        const CPOM::CHeldLock nested(&pom);
        const CPOM::CHeldLock none(nullptr);
        lookUp = std::thread([&] {
            pAnswer = pom.GetObjectA(id);
            bAnswered.store(true);
        });
        CPersistentObject* pMade = pom.CreateObject("CLeaf", id);
        ASSERT_NE(pMade, nullptr);
        EXPECT_EQ(pom.GetObjectA(id), pMade);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        bAnsweredWhileHeld = bAnswered.load();
    }
    lookUp.join();
    EXPECT_FALSE(bAnsweredWhileHeld);
    EXPECT_NE(pAnswer, nullptr); // it saw the table once the hold was over
}

TEST(POM, ALargeIndexLeftByOneTableStartsEmptyInTheNext)
{
    // Room for enough objects that the index block is kept for the next table of its size.
    constexpr unsigned kRoom = 10000;
    constexpr unsigned kObjects = 200;
    auto idOf = [](unsigned n, unsigned nTable) {
        return GUID{n, static_cast<WORD>(nTable), 0, {1, 2, 3, 4, 5, 6, 7, 8}};
    };
    CTestFactory factory;
    for (unsigned nTable = 0; nTable < 3; ++nTable) {
        CPOM pom(&factory);
        ASSERT_TRUE(pom.ReserveObjects(kRoom));
        if (nTable > 0) // nothing of the table before answers here
            EXPECT_EQ(pom.GetObjectA(idOf(6, nTable - 1)), nullptr);
        for (unsigned n = 0; n < kObjects; n += 2)
            ASSERT_NE(pom.CreateObject("CLeaf", idOf(n, nTable)), nullptr);
        EXPECT_EQ(pom.Size(), static_cast<int>(kObjects / 2));
        EXPECT_NE(pom.GetObjectA(idOf(6, nTable)), nullptr);
        EXPECT_EQ(pom.GetObjectA(idOf(7, nTable)), nullptr);
        if (nTable == 1)
            pom.Clear(); // lets its index go before the table does
    }
}

TEST_F(POMTest, DeleteObjectRefusesNull)
{
    EXPECT_FALSE(m_pom.DeleteObject(nullptr));
}

} // namespace
