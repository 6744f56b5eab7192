#include <afxtempl.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Counts live instances, so a missing or doubled destruction shows up as a wrong count.
struct Tracked
{
    static inline int s_nLive = 0;

    Tracked(int v = 0)
        : value(v)
    {
        ++s_nLive;
    }
    Tracked(const Tracked& other)
        : value(other.value)
    {
        ++s_nLive;
    }
    Tracked& operator=(const Tracked&) = default;
    ~Tracked() { --s_nLive; }
    bool operator==(const Tracked& other) const { return value == other.value; }

    int value;
};

template <class ARRAY> std::vector<int> Values(const ARRAY& array)
{
    std::vector<int> values;
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        values.push_back(static_cast<int>(array[i]));
    return values;
}

std::vector<int> Values(const CArray<Tracked>& array)
{
    std::vector<int> values;
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        values.push_back(array[i].value);
    return values;
}

template <class TYPE, class ARG_TYPE> std::vector<TYPE> Values(const CList<TYPE, ARG_TYPE>& list)
{
    std::vector<TYPE> values;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        values.push_back(list.GetNext(pos));
    return values;
}

class CArrayTest : public ::testing::Test
{
protected:
    void TearDown() override { EXPECT_EQ(Tracked::s_nLive, 0); }
};

TEST_F(CArrayTest, InsertAndRemoveShiftTheRest)
{
    {
        CArray<Tracked> array;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(array.Add(Tracked(i)), i);
        array.InsertAt(2, Tracked(9), 2);
        EXPECT_EQ(Values(array), (std::vector<int>{0, 1, 9, 9, 2, 3, 4}));
        array.RemoveAt(1, 3);
        EXPECT_EQ(Values(array), (std::vector<int>{0, 2, 3, 4}));
        array.InsertAt(6, Tracked(7)); // past the end fills the gap with defaults
        EXPECT_EQ(Values(array), (std::vector<int>{0, 2, 3, 4, 0, 0, 7}));
        EXPECT_EQ(array.GetUpperBound(), 6);
        array.RemoveAt(6);
        array.RemoveAt(0);
        EXPECT_EQ(Values(array), (std::vector<int>{2, 3, 4, 0, 0}));
        EXPECT_EQ(Tracked::s_nLive, 5);
    }
}

TEST_F(CArrayTest, InsertingAnElementOfTheSameArraySurvivesGrowth)
{
    CArray<Tracked> array;
    array.SetSize(0, 1);
    for (int i = 0; i < 3; ++i)
        array.Add(Tracked(i + 1));
    for (int i = 0; i < 6; ++i) {
        array.Add(array[0]);
        array.InsertAt(0, array[array.GetUpperBound()]);
        array.SetAtGrow(array.GetSize(), array[1]);
    }
    EXPECT_EQ(array[0].value, 1);
    EXPECT_EQ(array.GetSize(), 21);
    EXPECT_EQ(array[20].value, 1);
}

TEST_F(CArrayTest, SetAtGrowAndSetSize)
{
    CArray<int, int> array;
    array.SetAtGrow(3, 42);
    EXPECT_EQ(Values(array), (std::vector<int>{0, 0, 0, 42}));
    array.SetSize(2);
    EXPECT_EQ(Values(array), (std::vector<int>{0, 0}));
    array.SetSize(100, 16);
    EXPECT_EQ(array.GetCount(), 100);
    EXPECT_EQ(array[99], 0);
    array.FreeExtra();
    array.RemoveAll();
    EXPECT_TRUE(array.IsEmpty());
    EXPECT_EQ(array.GetData(), nullptr);
}

TEST_F(CArrayTest, AppendCopyAndInsertArray)
{
    CArray<Tracked> a;
    CArray<Tracked> b;
    for (int i = 0; i < 3; ++i) {
        a.Add(Tracked(i));
        b.Add(Tracked(10 + i));
    }
    EXPECT_EQ(a.Append(b), 3);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 2, 10, 11, 12}));
    a.InsertAt(1, &b);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 10, 11, 12, 1, 2, 10, 11, 12}));
    b.InsertAt(1, &b);
    EXPECT_EQ(Values(b), (std::vector<int>{10, 10, 11, 12, 11, 12}));
    b.Append(b);
    EXPECT_EQ(b.GetSize(), 12);
    a.Copy(b);
    EXPECT_EQ(Values(a), Values(b));
}

TEST(CList, InsertionAroundPositions)
{
    CList<int, int> list;
    const POSITION p2 = list.AddTail(2);
    list.AddHead(1);
    const POSITION p4 = list.InsertAfter(p2, 4);
    list.InsertBefore(p4, 3);
    list.InsertAfter(nullptr, 5);
    list.InsertBefore(nullptr, 0);
    EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(list.GetHead(), 0);
    EXPECT_EQ(list.GetTail(), 5);

    std::vector<int> backwards;
    for (POSITION pos = list.GetTailPosition(); pos;)
        backwards.push_back(list.GetPrev(pos));
    EXPECT_EQ(backwards, (std::vector<int>{5, 4, 3, 2, 1, 0}));

    list.RemoveAt(p2);
    list.SetAt(p4, 40);
    EXPECT_EQ(list.RemoveHead(), 0);
    EXPECT_EQ(list.RemoveTail(), 5);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 3, 40}));
    EXPECT_EQ(list.GetCount(), 3);
    list.RemoveAt(list.GetHeadPosition());
    list.RemoveAt(list.GetTailPosition());
    list.RemoveAt(list.GetHeadPosition());
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_EQ(list.GetTailPosition(), nullptr);
    list.AddTail(7);
    EXPECT_EQ(list.GetHead(), 7);
    EXPECT_EQ(list.GetTail(), 7);
}

TEST(CList, FindAndFindIndex)
{
    CList<std::string> list;
    for (const char* s : {"a", "b", "a", "c"})
        list.AddTail(s);
    const POSITION first = list.Find("a");
    ASSERT_NE(first, nullptr);
    const POSITION second = list.Find("a", first);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(list.Find("a", second), nullptr);
    EXPECT_EQ(list.Find("z"), nullptr);
    EXPECT_EQ(list.FindIndex(0), list.GetHeadPosition());
    EXPECT_EQ(list.FindIndex(2), second);
    EXPECT_EQ(list.FindIndex(4), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);
}

TEST(CList, AddingAListKeepsItsOrderEvenIntoItself)
{
    CList<int, int> a;
    CList<int, int> b;
    a.AddTail(1);
    a.AddTail(2);
    b.AddTail(8);
    b.AddTail(9);
    a.AddHead(&b);
    a.AddTail(&b);
    EXPECT_EQ(Values(a), (std::vector<int>{8, 9, 1, 2, 8, 9}));
    b.AddTail(&b);
    b.AddHead(&b);
    EXPECT_EQ(Values(b), (std::vector<int>{8, 9, 8, 9, 8, 9, 8, 9}));
}

template <class MAP, class KEY, class VALUE> std::map<KEY, VALUE> Contents(const MAP& map)
{
    std::map<KEY, VALUE> contents;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        KEY key{};
        VALUE value{};
        map.GetNextAssoc(pos, key, value);
        EXPECT_TRUE(contents.emplace(key, value).second) << "a key came twice";
    }
    return contents;
}

TEST(CMap, GrowsPastTheHashTableSize)
{
    CMap<int, int, int, int> map;
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    for (int i = 0; i < 1000; ++i)
        map[i * 7] = i;
    map.SetAt(0, -1);
    EXPECT_EQ(map.GetCount(), 1000);
    EXPECT_EQ(map.GetHashTableSize(), 17u);
    int value = 0;
    EXPECT_TRUE(map.Lookup(7 * 999, value));
    EXPECT_EQ(value, 999);
    EXPECT_TRUE(map.Lookup(0, value));
    EXPECT_EQ(value, -1);
    EXPECT_FALSE(map.Lookup(1, value));
    EXPECT_EQ(map.PLookup(1), nullptr);
    ASSERT_NE(map.PLookup(14), nullptr);
    EXPECT_EQ(map.PLookup(14)->value, 2);

    const auto contents = Contents<decltype(map), int, int>(map);
    EXPECT_EQ(contents.size(), 1000u);

    int count = 0;
    for (auto* pPair = map.PGetFirstAssoc(); pPair; pPair = map.PGetNextAssoc(pPair))
        ++count;
    EXPECT_EQ(count, 1000);
}

TEST(CMap, RemovingTheReturnedKeyDuringIterationVisitsEveryKeyOnce)
{
    CMap<int, int, int, int> map;
    for (int i = 0; i < 200; ++i)
        map[i] = i;
    std::set<int> seen;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        int key = 0, value = 0;
        map.GetNextAssoc(pos, key, value);
        EXPECT_TRUE(seen.insert(key).second);
        if (key % 3 == 0) {
            EXPECT_TRUE(map.RemoveKey(key));
        }
    }
    EXPECT_EQ(seen.size(), 200u);
    EXPECT_EQ(map.GetCount(), 200 - 67);
    EXPECT_FALSE(map.RemoveKey(3));
    EXPECT_TRUE(map.RemoveKey(4));
}

TEST(CMap, IterationOrderIsStableForTheSameInserts)
{
    auto order = [] {
        CMap<std::uintptr_t, std::uintptr_t, int, int> map;
        for (std::uintptr_t i = 0; i < 100; ++i)
            map[i * 31] = 0;
        std::vector<std::uintptr_t> keys;
        for (POSITION pos = map.GetStartPosition(); pos;) {
            std::uintptr_t key = 0;
            int value = 0;
            map.GetNextAssoc(pos, key, value);
            keys.push_back(key);
        }
        return keys;
    };
    EXPECT_EQ(order(), order());
}

TEST(CMap, InitHashTableKeepsExistingEntries)
{
    CMap<int, int, int, int> map;
    for (int i = 0; i < 50; ++i)
        map[i] = i * 2;
    map.InitHashTable(257);
    EXPECT_EQ(map.GetHashTableSize(), 257u);
    EXPECT_EQ(map.GetCount(), 50);
    for (int i = 0; i < 50; ++i) {
        int value = -1;
        EXPECT_TRUE(map.Lookup(i, value));
        EXPECT_EQ(value, i * 2);
    }
    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
    map[5] = 1;
    EXPECT_EQ(map.GetCount(), 1);
}

TEST(CMap, StringKeysHashByContent)
{
    CMap<std::string, LPCSTR, int, int> map;
    std::string key = "alpha";
    map[key.c_str()] = 1;
    map["beta"] = 2;
    int value = 0;
    const std::string probe = "alpha";
    EXPECT_TRUE(map.Lookup(probe.c_str(), value));
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(map.Lookup("Alpha", value));
}

} // namespace
