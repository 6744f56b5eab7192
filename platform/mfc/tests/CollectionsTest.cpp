/*
 * Checks the MFC collection templates and the ready-made collections with GoogleTest: element
 * order after edits, lookups, iteration and the bytes they put into an archive. The Values and
 * Contents helpers flatten a collection into a standard container, so a test can compare the whole
 * content in one step. Array tests with Tracked elements also balance constructions against
 * destructions through one static counter, which the fixture expects at zero after each test. The
 * archive tests run a collection through a CMemFile: both ways, storing only to see the raw bytes,
 * or loading only from handmade bytes.
 */
#include <afxcoll.h>
#include <afxtempl.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Smallest object that an archive can store through a pointer. The serial macros make the archive
// record the class with the object, so that loading knows what to create.
class CCollectedItem : public CObject
{
    DECLARE_SERIAL(CCollectedItem)
public:
    // Loading first creates an object through this constructor and then lets Serialize fill it, so
    // the serial macros can't do without it.
    CCollectedItem() = default;
    explicit CCollectedItem(int n)
        : m_n(n)
    {}
    // Both branches have to move the same fields in the same order and width, because the archive
    // holds no field names to resynchronise on.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_n;
        else
            ar >> m_n;
    }

    int m_n = 0;
};

IMPLEMENT_SERIAL(CCollectedItem, CObject, 1)

namespace {

// Counts live instances, so a missing or doubled destruction shows up as a wrong count.
struct Tracked
{
    // Shared by all tests in the process, so an instance that one test leaks would also upset the
    // tests after it.
    static inline int s_nLive = 0;

    // The default argument matters: arrays build their filler elements without a value, and those
    // then show up as 0 in the expected contents.
    Tracked(int v = 0)
        : value(v)
    {
        ++s_nLive;
    }
    // Written out because an implicit copy constructor wouldn't count. Declaring it also
    // suppresses the implicit move constructor, so moves end up here and are counted too.
    Tracked(const Tracked& other)
        : value(other.value)
    {
        ++s_nLive;
    }
    // Assignment leaves the counter alone, as both objects already exist and go on existing.
    Tracked& operator=(const Tracked&) = default;
    ~Tracked() { --s_nLive; }
    bool operator==(const Tracked& other) const { return value == other.value; }

    int value;
};

// Works for arrays whose elements convert to int; the cast narrows wider element types without a
// warning.
template <class ARRAY> std::vector<int> Values(const ARRAY& array)
{
    std::vector<int> values;
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        values.push_back(static_cast<int>(array[i]));
    return values;
}

// Tracked has no conversion to int, so the template above can't handle it. For this argument type
// overload resolution prefers the plain function over an equally good template.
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
    // GetNext returns the element at pos and moves pos on, which is why the loop has no step of
    // its own. After the tail, pos becomes null and ends it.
    for (POSITION pos = list.GetHeadPosition(); pos;)
        values.push_back(list.GetNext(pos));
    return values;
}

class CArrayTest : public ::testing::Test
{
protected:
    // Runs after the test body has returned, when its local arrays are already destroyed. Anything
    // but zero means a missing or a doubled destruction.
    void TearDown() override { EXPECT_EQ(Tracked::s_nLive, 0); }
};

TEST_F(CArrayTest, InsertAndRemoveShiftTheRest)
{
    {
        CArray<Tracked> array;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(array.Add(Tracked(i)), i);
        // The third argument is a repeat count: two nines go in before the element at index 2, and
        // 2, 3, 4 move up by two.
        array.InsertAt(2, Tracked(9), 2);
        EXPECT_EQ(Values(array), (std::vector<int>{0, 1, 9, 9, 2, 3, 4}));
        // Start index and count, not a range: this drops indexes 1, 2 and 3, which hold 1, 9 and
        // 9.
        array.RemoveAt(1, 3);
        EXPECT_EQ(Values(array), (std::vector<int>{0, 2, 3, 4}));
        // The size is 4 here, so indexes 4 and 5 are filled with zeros, the new element lands at 6
        // and the size becomes 7.
        array.InsertAt(6, Tracked(7)); // past the end fills the gap with defaults
        EXPECT_EQ(Values(array), (std::vector<int>{0, 2, 3, 4, 0, 0, 7}));
        EXPECT_EQ(array.GetUpperBound(), 6);
        array.RemoveAt(6);
        array.RemoveAt(0);
        EXPECT_EQ(Values(array), (std::vector<int>{2, 3, 4, 0, 0}));
        // Counted while the array is still in scope: five elements, five live objects. Temporaries
        // must be gone, and spare capacity must not hold constructed elements.
        EXPECT_EQ(Tracked::s_nLive, 5);
    }
}

TEST_F(CArrayTest, InsertingAnElementOfTheSameArraySurvivesGrowth)
{
    CArray<Tracked> array;
    // Growing by one element at a time makes reallocation as frequent as possible, which is the
    // case this test is after.
    array.SetSize(0, 1);
    for (int i = 0; i < 3; ++i)
        array.Add(Tracked(i + 1));
    for (int i = 0; i < 6; ++i) {
        // Each argument refers into the array's own storage. Growing or shifting before the value
        // is copied would leave that reference dangling or pointing at a neighbour.
        array.Add(array[0]);
        array.InsertAt(0, array[array.GetUpperBound()]);
        array.SetAtGrow(array.GetSize(), array[1]);
    }
    // Each round adds three elements, so 3 + 6 * 3 = 21. The element copied is a 1 each time:
    // [1,2,3] turns into [1,1,2,3,1,1] after the first round, so both ends stay 1.
    EXPECT_EQ(array[0].value, 1);
    EXPECT_EQ(array.GetSize(), 21);
    EXPECT_EQ(array[20].value, 1);
}

TEST_F(CArrayTest, SetAtGrowAndSetSize)
{
    CArray<int, int> array;
    // Writing index 3 of an empty array grows it to four elements; the three skipped ones must
    // read as zero, not as raw memory.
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
    // RemoveAll gives the storage back as well, so the data pointer is null and not just the size
    // zero.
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
    // Append returns the index of the first appended element, which is the old size, 3.
    EXPECT_EQ(a.Append(b), 3);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 2, 10, 11, 12}));
    a.InsertAt(1, &b);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 10, 11, 12, 1, 2, 10, 11, 12}));
    // Source and destination are the same array, so its elements must be taken before the shift:
    // 10 stays in front, then come 10, 11, 12, then the old rest 11, 12.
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
    // A null position stands for the end of the list: inserting after it appends at the tail, and
    // inserting before it, as below, prepends at the head.
    list.InsertAfter(nullptr, 5);
    list.InsertBefore(nullptr, 0);
    EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(list.GetHead(), 0);
    EXPECT_EQ(list.GetTail(), 5);

    std::vector<int> backwards;
    for (POSITION pos = list.GetTailPosition(); pos;)
        backwards.push_back(list.GetPrev(pos));
    EXPECT_EQ(backwards, (std::vector<int>{5, 4, 3, 2, 1, 0}));

    // Removing one node leaves other positions valid, so p4 can still be used on the next line.
    // The list goes from 0..5 to 0, 1, 3, 40, 5 before both ends are taken off.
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
    // Adding to a list that has been emptied node by node must set head and tail alike; a stale
    // end pointer would show here.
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
    // The search starts behind the given position, not at it; otherwise it would return first
    // again. The matches sit at indexes 0 and 2.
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
    // The added list goes in as a block: 8, 9 and then 1, 2. Pushing its elements to the head one
    // by one from the front would reverse them.
    a.AddHead(&b);
    a.AddTail(&b);
    EXPECT_EQ(Values(a), (std::vector<int>{8, 9, 1, 2, 8, 9}));
    // Adding a list to itself has to stop at the original last element, or it would chase its own
    // growing tail. The count goes from 2 to 4 and then to 8.
    b.AddTail(&b);
    b.AddHead(&b);
    EXPECT_EQ(Values(b), (std::vector<int>{8, 9, 8, 9, 8, 9, 8, 9}));
}

// KEY and VALUE appear only in the return type, so they can't be deduced and callers must name all
// three arguments.
template <class MAP, class KEY, class VALUE> std::map<KEY, VALUE> Contents(const MAP& map)
{
    std::map<KEY, VALUE> contents;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        KEY key{};
        VALUE value{};
        map.GetNextAssoc(pos, key, value);
        // emplace reports false for a key already present, which exposes an iteration that visits
        // an entry twice.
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
    // Key 0 is already there from the loop, so this overwrites its value and the count stays at
    // 1000.
    map.SetAt(0, -1);
    EXPECT_EQ(map.GetCount(), 1000);
    // The table isn't enlarged on its own: 1000 entries share 17 buckets, about 59 in each on
    // average, so lookups and iteration have to follow long chains correctly.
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
        // By the time this returns, pos has moved on to the next entry, so removing the key just
        // returned doesn't pull the ground from under the loop.
        map.GetNextAssoc(pos, key, value);
        EXPECT_TRUE(seen.insert(key).second);
        if (key % 3 == 0) {
            EXPECT_TRUE(map.RemoveKey(key));
        }
    }
    EXPECT_EQ(seen.size(), 200u);
    // The multiples of 3 from 0 to 198 are 67 keys, which leaves 133.
    EXPECT_EQ(map.GetCount(), 200 - 67);
    EXPECT_FALSE(map.RemoveKey(3));
    EXPECT_TRUE(map.RemoveKey(4));
}

TEST(CMap, IterationOrderIsStableForTheSameInserts)
{
    // Every call builds a new map, so a hash or an order that depended on object addresses could
    // make the two results differ.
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
    // Changing the table size on a filled map has to move its 50 entries into the new buckets; the
    // lookups below would miss entries left in the old ones.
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
    // Keys are stored as std::string but passed as pointers. The probe below has the same text in
    // another buffer, so hashing or comparing the pointer would miss it.
    map[key.c_str()] = 1;
    map["beta"] = 2;
    int value = 0;
    const std::string probe = "alpha";
    EXPECT_TRUE(map.Lookup(probe.c_str(), value));
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(map.Lookup("Alpha", value));
}

// Stores source into a memory file and loads it back into target.
template <class COLLECTION> void RoundTrip(COLLECTION& source, COLLECTION& target)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        source.Serialize(ar);
        // Close writes the archive's buffer out to the file; before that, the file may lack the
        // last bytes.
        ar.Close();
    }
    // Storing leaves the file position at the end, where loading would find nothing.
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    target.Serialize(ar);
}

std::vector<BYTE> Stored(CObject& collection)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        collection.Serialize(ar);
        ar.Close();
    }
    // Taken after the archive is closed, as buffered bytes don't count towards the file length
    // yet.
    const ULONGLONG length = file.GetLength();
    std::vector<BYTE> bytes(static_cast<size_t>(length));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// Loads bytes into collection; the archive's exception cause, or -1 when none was thrown.
int LoadCause(CObject& collection, std::vector<BYTE> bytes)
{
    // The file works directly on the vector's memory. The vector is a by-value parameter, which
    // makes it writable and keeps it alive longer than the file.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    try {
        CArchive ar(&file, CArchive::load);
        collection.Serialize(ar);
    } catch (CArchiveException* e) {
        // Copied before Delete, because MFC throws exceptions by pointer and the object is gone
        // afterwards. Other exception types aren't caught and fail the test.
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

TEST(CollectionArchive, StringArrayRoundTrip)
{
    CStringArray source;
    source.Add("");
    source.Add("Grüße");
    // 300 characters don't fit a length of one byte, so the longer form of the length prefix is
    // exercised as well.
    source.Add(CString('x', 300));
    CStringArray target;
    // Loading must replace what the target holds; a size of 4 below would mean it was added to.
    target.Add("stale");
    RoundTrip(source, target);
    ASSERT_EQ(target.GetSize(), 3);
    for (INT_PTR i = 0; i < source.GetSize(); ++i)
        EXPECT_EQ(target[i], source[i]);
}

TEST(CollectionArchive, MapsRoundTrip)
{
    CMapStringToString source;
    for (int i = 0; i < 40; ++i) {
        CString key;
        key.Format("key%d", i);
        // Value lengths run from 0 to 39, so key0 also covers an empty string.
        source[key] = CString('v', i);
    }
    CMapStringToString target;
    RoundTrip(source, target);
    EXPECT_EQ(target.GetCount(), 40);
    CString value;
    ASSERT_TRUE(target.Lookup("key39", value));
    EXPECT_EQ(value, CString('v', 39));

    CMap<int, int, CString, const CString&> numbers;
    numbers[7] = "seven";
    numbers[-1] = "minus one";
    CMap<int, int, CString, const CString&> numbersBack;
    RoundTrip(numbers, numbersBack);
    EXPECT_EQ(numbersBack.GetCount(), 2);
    ASSERT_TRUE(numbersBack.Lookup(-1, value));
    EXPECT_EQ(value, "minus one");
}

TEST(CollectionArchive, NumberArraysUseMfcLayout)
{
    CDWordArray dwords;
    dwords.Add(1);
    dwords.Add(0x01020304);
    // The count comes first as a 16-bit number, then the elements, low byte first: 2, 0 is the
    // count and 4, 3, 2, 1 is 0x01020304.
    EXPECT_EQ(Stored(dwords), (std::vector<BYTE>{2, 0, 1, 0, 0, 0, 4, 3, 2, 1}));

    CWordArray words;
    words.Add(0xABCD);
    EXPECT_EQ(Stored(words), (std::vector<BYTE>{1, 0, 0xCD, 0xAB}));

    CByteArray bytes;
    // 0x10000 elements no longer fit a 16-bit count. The archive then writes 0xFFFF as a mark and
    // the real count in 32 bits, here 0, 0, 1, 0, which makes six bytes ahead of the data.
    bytes.SetSize(0x10000);
    bytes[0xFFFF] = 9;
    const std::vector<BYTE> stored = Stored(bytes);
    ASSERT_EQ(stored.size(), 6u + 0x10000);
    EXPECT_EQ((std::vector<BYTE>(stored.begin(), stored.begin() + 6)),
              (std::vector<BYTE>{0xFF, 0xFF, 0, 0, 1, 0}));
    CByteArray back;
    EXPECT_EQ(LoadCause(back, stored), -1);
    EXPECT_EQ(back.GetSize(), 0x10000);
    EXPECT_EQ(back[0xFFFF], 9);

    CList<CPoint, CPoint> points;
    points.AddTail(CPoint(1, -2));
    points.AddTail(CPoint(3, 4));
    CList<CPoint, CPoint> pointsBack;
    RoundTrip(points, pointsBack);
    ASSERT_EQ(pointsBack.GetCount(), 2);
    EXPECT_EQ(pointsBack.GetHead(), CPoint(1, -2));
    EXPECT_EQ(pointsBack.GetTail(), CPoint(3, 4));
}

TEST(CollectionArchive, ObjectCollectionsStoreObjects)
{
    CTypedPtrArray<CObArray, CCollectedItem*> items;
    CCollectedItem first(1);
    CCollectedItem second(2);
    items.Add(&first);
    items.Add(&second);
    items.Add(&first); // a second reference to the same object
    items.Add(nullptr);
    CTypedPtrArray<CObArray, CCollectedItem*> itemsBack;
    RoundTrip(items, itemsBack);
    ASSERT_EQ(itemsBack.GetSize(), 4);
    // The array doesn't delete its objects, so the test takes over what loading created. Index 2
    // gets no owner: it is the same object as index 0 and would be deleted twice.
    std::unique_ptr<CCollectedItem> pFirst(itemsBack[0]);
    std::unique_ptr<CCollectedItem> pSecond(itemsBack[1]);
    ASSERT_TRUE(pFirst && pSecond);
    EXPECT_EQ(pFirst->m_n, 1);
    EXPECT_EQ(pSecond->m_n, 2);
    EXPECT_EQ(itemsBack[2], pFirst.get());
    EXPECT_EQ(itemsBack[3], nullptr);

    CTypedPtrMap<CMapStringToOb, CString, CCollectedItem*> named;
    named.SetAt("one", &first);
    CTypedPtrMap<CMapStringToOb, CString, CCollectedItem*> namedBack;
    RoundTrip(named, namedBack);
    CCollectedItem* pLoaded = nullptr;
    ASSERT_TRUE(namedBack.Lookup("one", pLoaded));
    std::unique_ptr<CCollectedItem> owner(pLoaded);
    EXPECT_EQ(pLoaded->m_n, 1);
}

TEST(CollectionArchive, DamagedCountsEndInAnArchiveError)
{
    // The 0xFFFF mark announces a 32-bit count, which reads 0xFFFFFFFE, while just three bytes
    // follow. The load has to fail for lack of data; a memory exception from reserving that many
    // elements wouldn't be caught by LoadCause.
    const std::vector<BYTE> hugeCount = {0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 1, 2, 3};
    // Ends inside the count itself: one of its four bytes is there.
    const std::vector<BYTE> truncatedCount = {0xFF, 0xFF, 0x01};
    CDWordArray dwords;
    EXPECT_EQ(LoadCause(dwords, hugeCount), CArchiveException::endOfFile);
    CStringArray strings;
    EXPECT_EQ(LoadCause(strings, hugeCount), CArchiveException::endOfFile);
    CStringList list;
    EXPECT_EQ(LoadCause(list, hugeCount), CArchiveException::endOfFile);
    CMapStringToString map;
    EXPECT_EQ(LoadCause(map, hugeCount), CArchiveException::endOfFile);
    EXPECT_EQ(LoadCause(map, truncatedCount), CArchiveException::endOfFile);
}

TEST(FixedCollections, RunTimeClassesAndSerializability)
{
    CStringArray strings;
    CPtrArray pointers;
    CMapStringToString map;
    CMapPtrToPtr pointerMap;
    EXPECT_TRUE(strings.IsSerializable());
    EXPECT_TRUE(map.IsSerializable());
    // Raw pointers mean nothing in another process, so the pointer collections have run-time class
    // information but no serialization.
    EXPECT_FALSE(pointers.IsSerializable());
    EXPECT_FALSE(pointerMap.IsSerializable());
    EXPECT_TRUE(strings.IsKindOf(RUNTIME_CLASS(CStringArray)));
    EXPECT_TRUE(strings.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(strings.IsKindOf(RUNTIME_CLASS(CObArray)));
    EXPECT_STREQ(RUNTIME_CLASS(CMapStringToOb)->m_lpszClassName, "CMapStringToOb");
    // CreateObject allocates on the heap and returns a CObject pointer; deleting through it works
    // because the CObject destructor is virtual.
    std::unique_ptr<CObject> created(RUNTIME_CLASS(CStringList)->CreateObject());
    EXPECT_TRUE(created && created->IsKindOf(RUNTIME_CLASS(CStringList)));
}

TEST(FixedCollections, StringCollectionsTakePlainText)
{
    CStringList list;
    list.AddTail("b");
    list.AddHead(CString("a"));
    EXPECT_NE(list.Find("b"), nullptr);
    EXPECT_EQ(list.Find("c"), nullptr);

    CMapStringToPtr map;
    int target = 0;
    map["x"] = &target;
    void* p = nullptr;
    EXPECT_TRUE(map.Lookup("x", p));
    EXPECT_EQ(p, &target);
    EXPECT_FALSE(map.Lookup("X", p));

    CMap<CString, const CString&, int, int> byString;
    byString[CString("k")] = 3;
    EXPECT_EQ(byString[CString("k")], 3);

    CTypedPtrList<CPtrList, int*> typed;
    typed.AddTail(&target);
    POSITION pos = typed.GetHeadPosition();
    EXPECT_EQ(typed.GetNext(pos), &target);
    EXPECT_EQ(pos, nullptr);
}

TEST(FixedCollections, CommonInstantiationsWork)
{
    CArray<CString, LPCTSTR> names;
    names.Add("b");
    names.InsertAt(0, "a");
    EXPECT_EQ(names[0], "a");

    // The argument type is a non-const reference, so Add needs a named variable and wouldn't
    // accept a temporary.
    CArray<CRect, CRect&> rects;
    CRect rect(1, 2, 3, 4);
    rects.Add(rect);
    EXPECT_EQ(rects[0], rect);

    CList<CString, LPCTSTR> list;
    list.AddTail("x");
    EXPECT_NE(list.Find("x"), nullptr);

    CMap<CString, LPCTSTR, int, int> counts;
    // The key is missing at first: the index operator adds it, and the sum is 2 only if the new
    // value starts at zero.
    counts["a"] += 2;
    EXPECT_EQ(counts["a"], 2);

    // A window map as the subclassing code keeps it: handles to objects.
    CTypedPtrMap<CMapPtrToPtr, HWND, CString*> windows;
    CString owner = "owner";
    // An arbitrary number serves as the handle; the map compares it as a key and no window is
    // needed.
    const HWND hWnd = reinterpret_cast<HWND>(0x1234);
    windows[hWnd] = &owner;
    CString* pFound = nullptr;
    EXPECT_TRUE(windows.Lookup(hWnd, pFound));
    EXPECT_EQ(pFound, &owner);
    POSITION pos = windows.GetStartPosition();
    HWND key = nullptr;
    windows.GetNextAssoc(pos, key, pFound);
    EXPECT_EQ(key, hWnd);
    EXPECT_EQ(pos, nullptr);
    EXPECT_TRUE(windows.RemoveKey(hWnd));

    // The constructor argument is the block size for allocating entries, not a number of entries;
    // the map starts empty.
    CMapStringToString attributes(10);
    attributes.SetAt("href", "\"a.html\"");
    CString value;
    EXPECT_TRUE(attributes.Lookup("href", value));
    EXPECT_EQ(value, "\"a.html\"");
}

} // namespace
