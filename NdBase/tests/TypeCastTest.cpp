#include "internal/TypeCast.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using ndbase::internal::CTypeCast;

// A small hierarchy with the shapes the map's classes have: a virtual base shared by two
// branches, a second polymorphic base, and a class that holds the same base twice.
struct CBase
{
    virtual ~CBase() = default;
    int base = 0;
};
struct CLeft : virtual CBase
{
    int left = 1;
};
struct CRight : virtual CBase
{
    int right = 2;
};
struct CListener
{
    virtual ~CListener() = default;
    int listener = 3;
};
struct CJoined : CLeft, CRight, CListener
{
    int joined = 4;
};
struct CPlain : CBase
{
};
struct CTwice : CPlain, CListener
{
};
struct CTwiceAgain : CTwice, CRight // CBase twice: once plain, once virtual
{
};

// Every object through the same cache objects, in an order that mixes the types, so that a
// remembered offset of one type or base would show on another.
TEST(TypeCast, AgreesWithDynamicCastForEveryTypeAndBase)
{
    CJoined joined;
    CPlain plain;
    CTwice twice;
    CTwiceAgain again;
    CLeft left;

    std::vector<CBase*> bases = {
        &joined, &plain, static_cast<CPlain*>(&twice), &left, static_cast<CRight*>(&again),
        nullptr};
    std::vector<CListener*> listeners = {&joined, &twice, &again, nullptr};

    CTypeCast<CRight, CBase> toRight;
    CTypeCast<CJoined, CBase> toJoined;
    CTypeCast<CListener, CBase> toListener;
    CTypeCast<CBase, CListener> listenerToBase;
    CTypeCast<CLeft, CListener> listenerToLeft;
    for (int round = 0; round < 3; ++round) {
        for (CBase* pObject : bases) {
            EXPECT_EQ(toRight(pObject), dynamic_cast<CRight*>(pObject));
            EXPECT_EQ(toJoined(pObject), dynamic_cast<CJoined*>(pObject));
            EXPECT_EQ(toListener(pObject), dynamic_cast<CListener*>(pObject));
        }
        for (CListener* pObject : listeners) {
            // CTwiceAgain holds CBase twice: the cast is ambiguous and gives null.
            EXPECT_EQ(listenerToBase(pObject), dynamic_cast<CBase*>(pObject));
            EXPECT_EQ(listenerToLeft(pObject), dynamic_cast<CLeft*>(pObject));
        }
    }
    EXPECT_EQ(listenerToBase(&again), nullptr);
    EXPECT_NE(toRight(&joined), nullptr);
}

// Many more types than a map's class tree has, casts that succeed at other offsets and casts
// that fail, seen several times over: entries that collide, or a cache that is full, must
// still answer as dynamic_cast does.
template <int N> struct CNumbered : CListener, CPlain
{
    int number = N;
};
template <int N> struct CNumberedAlone : CBase
{
};

template <int... N> std::vector<CBase*> ManyTypes(std::integer_sequence<int, N...>)
{
    static std::tuple<CNumbered<N>...> numbered;
    static std::tuple<CNumberedAlone<N>...> alone;
    return {static_cast<CPlain*>(&std::get<CNumbered<N>>(numbered))...,
            &std::get<CNumberedAlone<N>>(alone)...};
}

TEST(TypeCast, AgreesWithDynamicCastForManyTypes)
{
    const std::vector<CBase*> objects = ManyTypes(std::make_integer_sequence<int, 60>());
    CTypeCast<CListener, CBase> toListener;
    CTypeCast<CPlain, CBase> toPlain;
    for (int round = 0; round < 3; ++round) {
        for (CBase* pObject : objects) {
            EXPECT_EQ(toListener(pObject), dynamic_cast<CListener*>(pObject));
            EXPECT_EQ(toPlain(pObject), dynamic_cast<CPlain*>(pObject));
        }
    }
}

} // namespace

namespace {

// Several threads fill and read one shared cache at once, each starting from another type, so
// that a table published before its offset, or a slot taken twice, would give a wrong pointer.
TEST(TypeCast, SharedCacheAgreesWithDynamicCastAcrossThreads)
{
    CJoined joined;
    CPlain plain;
    CTwice twice;
    CTwiceAgain again;
    CLeft left;
    const std::vector<CBase*> bases = {&joined, &plain, static_cast<CPlain*>(&twice), &left,
                                       static_cast<CRight*>(&again)};

    std::atomic<int> nWrong = 0;
    std::vector<std::thread> threads;
    for (size_t t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 2000; ++round) {
                CBase* pObject = bases[(t + round) % bases.size()];
                if (ndbase::internal::FastCast<CRight>(pObject) != dynamic_cast<CRight*>(pObject)
                    || ndbase::internal::FastCast<CListener>(pObject)
                           != dynamic_cast<CListener*>(pObject))
                    ++nWrong;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(nWrong, 0);
}

} // namespace
