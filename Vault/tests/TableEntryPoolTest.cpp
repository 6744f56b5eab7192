#include "TestObjects.h"

#include <Vault/POM.h>
#include <Vault/TableEntryPool.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace {

using vaulttest::CTestFactory;

constexpr std::size_t kEntrySize = 56; // an entry of a table's map

// Every slot keeps what was written into it while others come and go, across several blocks
// and after the pool emptied and freed them.
TEST(TableEntryPoolTest, SlotsKeepTheirContentWhileOthersComeAndGo)
{
    vault::TableEntryPool pool;
    for (int round = 0; round < 2; ++round) {
        std::vector<std::uint64_t*> slots;
        for (std::uint64_t i = 0; i < 3000; ++i) {
            auto* p = static_cast<std::uint64_t*>(pool.Allocate(kEntrySize));
            std::fill(p, p + kEntrySize / sizeof(std::uint64_t), i);
            slots.push_back(p);
        }
        for (std::size_t i = 0; i < slots.size(); i += 2)
            pool.Deallocate(slots[i], kEntrySize);
        for (std::size_t i = 0; i < slots.size(); i += 2) {
            slots[i] = static_cast<std::uint64_t*>(pool.Allocate(kEntrySize));
            std::fill(slots[i], slots[i] + kEntrySize / sizeof(std::uint64_t), i);
        }
        EXPECT_EQ(std::set<std::uint64_t*>(slots.begin(), slots.end()).size(), slots.size());
        int nDamaged = 0;
        for (std::size_t i = 0; i < slots.size(); ++i)
            nDamaged += slots[i][0] != i || slots[i][kEntrySize / sizeof(std::uint64_t) - 1] != i;
        EXPECT_EQ(nDamaged, 0);
        for (std::uint64_t* p : slots)
            pool.Deallocate(p, kEntrySize);
    }
    // Another size is served on its own.
    void* pOther = pool.Allocate(4 * kEntrySize);
    std::memset(pOther, 0x5a, 4 * kEntrySize);
    pool.Deallocate(pOther, 4 * kEntrySize);
}

// A table that empties gives its entries' memory back; filling it again must not meet any of
// it.
TEST(TableEntryPoolTest, ATableEmptiedOneByOneFillsAgain)
{
    CTestFactory factory;
    CPOM pom(&factory);
    auto idOf = [](unsigned n) { return GUID{n, 0x7e7e, 0, {8, 7, 6, 5, 4, 3, 2, 1}}; };
    for (int round = 0; round < 2; ++round) {
        std::vector<CPersistentObject*> objects;
        for (unsigned n = 0; n < 2000; ++n)
            objects.push_back(pom.CreateObject("CLeaf", idOf(n)));
        int nWrong = 0;
        for (unsigned n = 0; n < objects.size(); ++n)
            nWrong += pom.GetObjectA(idOf(n)) != objects[n];
        EXPECT_EQ(nWrong, 0);
        for (CPersistentObject* pObject : objects)
            pObject->Delete();
        EXPECT_EQ(pom.Size(), 0);
        EXPECT_EQ(pom.GetObjectA(idOf(0)), nullptr);
    }
}

} // namespace
