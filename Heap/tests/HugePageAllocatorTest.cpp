#include "HugePageAllocator.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMiB = std::size_t(1) << 20;

/// Counts what reaches it and serves it from plain mappings.
class CFallback : public SysAllocator
{
public:
    void* Alloc(std::size_t size, std::size_t* actual_size, std::size_t alignment) override
    {
        ++m_nCalls;
        void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            return nullptr;
        *actual_size = size;
        return p;
    }

    int m_nCalls = 0;
};

/// The VmFlags of the mapping that holds `p`, or an empty string.
std::string MappingFlags(const void* p)
{
    const auto address = reinterpret_cast<std::uintptr_t>(p);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool bInside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        char dash = 0;
        std::istringstream fields(line);
        if (fields >> std::hex >> start >> dash >> end && dash == '-')
            bInside = start <= address && address < end;
        else if (bInside && line.rfind("VmFlags:", 0) == 0)
            return line;
    }
    return std::string();
}

bool HugePagesAdvisable()
{
    void* p = mmap(nullptr, CHugePageAllocator::HUGE_PAGE, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    const bool bAdvisable =
        p != MAP_FAILED && madvise(p, CHugePageAllocator::HUGE_PAGE, MADV_HUGEPAGE) == 0;
    if (p != MAP_FAILED)
        munmap(p, CHugePageAllocator::HUGE_PAGE);
    return bAdvisable;
}

TEST(HugePageAllocator, HandsOutAlignedBlocksOneAfterAnother)
{
    CFallback fallback;
    CHugePageAllocator allocator(&fallback, 8 * kMiB);
    struct Case
    {
        std::size_t nSize;
        std::size_t nAlignment;
        std::size_t nGranted; // what the block must be rounded to
    };
    // A reserve of 8 MiB: the 5 MiB block no longer fits and starts a new range; the 12 MiB
    // one is larger than a reserve and gets a range of its own.
    const Case cases[] = {{1 * kMiB, 8192, 1 * kMiB},      {100, 0, 4096},
                          {3 * kMiB, 64 * 1024, 3 * kMiB}, {5 * kMiB, 4096, 5 * kMiB},
                          {12 * kMiB, 4096, 12 * kMiB},    {4096, kMiB, 4096}};
    std::vector<std::pair<std::uintptr_t, std::size_t>> blocks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nSize);
        std::size_t nActual = 0;
        void* p = allocator.Alloc(c.nSize, &nActual, c.nAlignment);
        ASSERT_NE(p, nullptr);
        const auto at = reinterpret_cast<std::uintptr_t>(p);
        EXPECT_EQ(at % std::max<std::size_t>(c.nAlignment, 4096), 0U);
        EXPECT_EQ(nActual, c.nGranted);
        for (const auto& [other, nOther] : blocks)
            EXPECT_TRUE(at + nActual <= other || other + nOther <= at) << "overlaps a block";
        // Every byte granted is there to be written.
        std::memset(p, 0xA5, nActual);
        blocks.emplace_back(at, nActual);
    }
    EXPECT_EQ(fallback.m_nCalls, 0);
    // Within a range blocks follow each other, so tcmalloc can join them.
    EXPECT_EQ(blocks[1].first, blocks[0].first + blocks[0].second);
    EXPECT_EQ(blocks[2].first % (64 * 1024), 0U);
    // New ranges start on a huge page.
    EXPECT_EQ(blocks[3].first % CHugePageAllocator::HUGE_PAGE, 0U);
    EXPECT_EQ(blocks[4].first % CHugePageAllocator::HUGE_PAGE, 0U);
}

TEST(HugePageAllocator, LeavesWhatItCannotServeToTheFallback)
{
    CFallback fallback;
    CHugePageAllocator allocator(&fallback, 8 * kMiB);
    std::size_t nActual = 0;
    // An alignment that is no power of two.
    EXPECT_NE(allocator.Alloc(4096, &nActual, 3 * 4096), nullptr);
    EXPECT_EQ(fallback.m_nCalls, 1);

    CHugePageAllocator alone(nullptr, 8 * kMiB);
    EXPECT_EQ(alone.Alloc(4096, &nActual, 3 * 4096), nullptr);
    // Address space that does not exist: no range, no fallback, no block.
    EXPECT_EQ(alone.Alloc(std::size_t(1) << 47, &nActual, 4096), nullptr);
}

TEST(HugePageAllocator, AdvisesItsRangesForHugePages)
{
    if (!HugePagesAdvisable())
        GTEST_SKIP() << "this system has no transparent huge pages";
    CHugePageAllocator allocator(nullptr, 8 * kMiB);
    std::size_t nActual = 0;
    void* p = allocator.Alloc(kMiB, &nActual, 4096);
    ASSERT_NE(p, nullptr);
    EXPECT_NE(MappingFlags(p).find(" hg"), std::string::npos) << MappingFlags(p);
}

// Every program gets the allocator at start-up, this one too: a block tcmalloc must grow its
// heap for comes from an advised range.
TEST(HugePageAllocator, IsTheHeapsSourceInEveryProgram)
{
    if (!HugePagesAdvisable())
        GTEST_SKIP() << "this system has no transparent huge pages";
    if (!MallocExtension::instance()->GetSystemAllocator())
        GTEST_SKIP() << "the process's malloc is not tcmalloc";
    std::unique_ptr<char[]> pBlock(new char[64 * kMiB]);
    EXPECT_NE(MappingFlags(pBlock.get()).find(" hg"), std::string::npos)
        << MappingFlags(pBlock.get());
}

} // namespace
