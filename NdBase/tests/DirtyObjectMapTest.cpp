#include <NdBase/DirtyObjectMap.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace {

// The map never reads an object through these calls: addresses alone make its keys, packed
// close together as a map's objects are, so that probe runs collide and wrap.
CDisplayableObject* Key(std::size_t n)
{
    return reinterpret_cast<CDisplayableObject*>(std::uintptr_t{0x10000} + n * 16);
}

std::vector<std::pair<CDisplayableObject*, DirtyType>> Walk(const CDirtyObjectMap& map)
{
    return {map.begin(), map.end()};
}

// Many adds and erases against a plain model: an erase that breaks a probe run loses entries
// behind it, one that leaves a stale slot finds an object gone.
TEST(DirtyObjectMapTest, MatchesAModelThroughAddsAndErases)
{
    std::mt19937 random(7);
    CDirtyObjectMap map;
    std::map<CDisplayableObject*, DirtyType> model;
    std::vector<CDisplayableObject*> order; // first reported first
    for (int nStep = 0; nStep < 20000; ++nStep) {
        CDisplayableObject* pKey = Key(random() % 600);
        if (random() % 3 == 0) {
            EXPECT_EQ(map.erase(pKey), model.erase(pKey));
            order.erase(std::remove(order.begin(), order.end(), pKey), order.end());
        } else {
            const DirtyType type = 1u << (random() % 4);
            const bool bNew = map.try_emplace(pKey, 0).second;
            map[pKey] |= type;
            ASSERT_EQ(bNew, model.count(pKey) == 0);
            if (bNew)
                order.push_back(pKey);
            model[pKey] |= type;
        }
        // Held, erased entries pile up; released, they are compacted away.
        if (nStep == 5000)
            map.Hold();
        if (nStep == 9000)
            map.Release();
        // Room made amid adds and erases keeps every entry, its types and its place.
        if (nStep == 3000 || nStep == 12000)
            map.reserve(nStep);
    }
    ASSERT_EQ(map.size(), model.size());
    for (std::size_t n = 0; n < 600; ++n) {
        const auto it = map.find(Key(n));
        const auto expected = model.find(Key(n));
        ASSERT_EQ(it == map.end(), expected == model.end()) << n;
        if (it != map.end())
            EXPECT_EQ(it->second, expected->second);
    }
    std::vector<std::pair<CDisplayableObject*, DirtyType>> expected;
    for (CDisplayableObject* pKey : order)
        expected.emplace_back(pKey, model[pKey]);
    EXPECT_EQ(Walk(map), expected);

    map.clear();
    EXPECT_TRUE(map.empty());
    EXPECT_TRUE(map.begin() == map.end());
    EXPECT_EQ(map.count(Key(1)), 0u);
}

// A walk by position that erases and adds as it goes, as an update pass does: positions hold
// while the map is held, erased entries read as null, and what is added is walked too.
TEST(DirtyObjectMapTest, AHeldMapKeepsPositionsForAWalk)
{
    CDirtyObjectMap map;
    for (std::size_t n = 0; n < 100; ++n)
        map.try_emplace(Key(n), 2);
    map.Hold();
    std::vector<CDisplayableObject*> walked;
    for (std::size_t nIndex = 0; nIndex < map.GetEntryCount(); ++nIndex) {
        CDisplayableObject* pObject = map.GetEntry(nIndex).first;
        if (!pObject)
            continue;
        walked.push_back(pObject);
        if (pObject == Key(0)) {
            for (std::size_t n = 1; n < 100; n += 2)
                map.erase(Key(n));
            map.try_emplace(Key(500), 4);
        }
    }
    map.Release();
    std::vector<CDisplayableObject*> expected;
    for (std::size_t n = 0; n < 100; n += 2)
        expected.push_back(Key(n));
    expected.push_back(Key(500));
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(map.size(), 51u);
}

TEST(DirtyObjectMapTest, ACopyHasItsOwnStamp)
{
    CDirtyObjectMap map;
    map.try_emplace(Key(3), 2);
    const CDirtyObjectMap copy(map);
    EXPECT_NE(copy.GetStamp(), map.GetStamp());
    EXPECT_EQ(Walk(copy), Walk(map));
    CDirtyObjectMap assigned;
    const unsigned long long nBefore = assigned.GetStamp();
    assigned = map;
    EXPECT_NE(assigned.GetStamp(), nBefore);
    EXPECT_NE(assigned.GetStamp(), map.GetStamp());
    EXPECT_EQ(assigned.count(Key(3)), 1u);
}

} // namespace
