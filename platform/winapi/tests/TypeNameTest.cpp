#include <gtest/gtest.h>
#include <platform/TypeName.h>

#include <thread>
#include <utility>
#include <vector>

class CNode
{
public:
    virtual ~CNode() = default;
};

class CTopic : public CNode
{
};

struct SPlain
{
};

namespace ns {
class CFoo
{
};
namespace inner {
struct CBar
{
};
} // namespace inner
} // namespace ns

template <class T> class CListT
{
};

template <class K, class V> class CMapT
{
};

template <int N> struct STag
{
};

namespace {

TEST(TypeName, GivesThePlainClassName)
{
    const std::pair<const std::type_info*, const char*> cases[] = {
        {&typeid(CNode), "CNode"},
        {&typeid(SPlain), "SPlain"},
        {&typeid(ns::CFoo), "ns::CFoo"},
        {&typeid(ns::inner::CBar), "ns::inner::CBar"},
        {&typeid(CListT<int>), "CListT<int>"},
        {&typeid(CMapT<int, ns::CFoo>), "CMapT<int,ns::CFoo>"},
        {&typeid(CListT<CMapT<int, CNode>>), "CListT<CMapT<int,CNode> >"},
        {&typeid(int), "int"},
    };
    for (const auto& [type, expected] : cases) {
        SCOPED_TRACE(expected);
        EXPECT_STREQ(platform::TypeName(*type), expected);
    }
}

TEST(TypeName, NamesTheDynamicTypeThroughABasePointer)
{
    CTopic topic;
    const CNode& node = topic;
    EXPECT_STREQ(platform::TypeName(typeid(node)), "CTopic");
}

TEST(TypeName, ReturnsTheSamePointerEachTime)
{
    const char* first = platform::TypeName(typeid(ns::CFoo));
    // Enough new names to make the cache grow: earlier names must not move.
    [&]<int... N>(std::integer_sequence<int, N...>)
    {
        (platform::TypeName(typeid(STag<N>)), ...);
    }
    (std::make_integer_sequence<int, 100>());
    EXPECT_EQ(platform::TypeName(typeid(ns::CFoo)), first);
    EXPECT_STREQ(platform::TypeName(typeid(STag<42>)), "STag<42>");
}

TEST(TypeName, IsSafeFromManyThreads)
{
    std::vector<std::thread> threads;
    std::vector<const char*> results(8);
    for (size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&results, i] { results[i] = platform::TypeName(typeid(SPlain)); });
    for (auto& thread : threads)
        thread.join();
    for (const char* result : results)
        EXPECT_EQ(result, results[0]);
}

} // namespace
