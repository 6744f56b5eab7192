/*
 * Exercises the array classes, the string table, the hook provider and the path splitter, with no
 * state shared between tests. Stored data goes from an array through CJOutStreamWrapper into a
 * CJOutStream, whose bytes then feed a CJInStream read through CJInStreamWrapper. A bare array
 * needs a version number on loading, because the stored form of its count depends on it. The
 * string table travels as a complete record with class id and version, by SaveObject and
 * LoadObject.
 */
#include <Px8ImpExp/FileWrapper.h>
#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/HashArray.h>
#include <Px8ImpExp/HookProvider.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/Px8Hook.h>
#include <Px8ImpExp/SortedStringArray.h>
#include <Px8ImpExp/StringArray.h>
#include <Px8ImpExp/StringTable.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using IntArray = pravex::CArray<int>;

TEST(Array, GrowsFromTenSlotsByDoubling)
{
    IntArray array;
    // An empty array accepts only index 0, since an insertion may append at the size but not leave
    // a gap.
    EXPECT_THROW(array.InsertAt(1, 5), IntArray::XBadIndex);
    array.InsertAt(0, 5);
    EXPECT_EQ(array.GetSize(), 1);
    EXPECT_EQ(array.GetCapacity(), 10);
    for (int i = 1; i < 10; ++i)
        array.InsertAt(i, i * 10);
    EXPECT_EQ(array.GetCapacity(), 10);
    // The eleventh element no longer fits in ten slots, so the capacity doubles to 20.
    array.InsertAt(10, 100);
    EXPECT_EQ(array.GetCapacity(), 20);
    array.InsertAt(0, -1); // moves the rest up
    EXPECT_EQ(array.GetSize(), 12);
    EXPECT_EQ(array[0], -1);
    EXPECT_EQ(array[1], 5);
    EXPECT_EQ(array[11], 100);
    array.DeleteAt(0);
    EXPECT_EQ(array[0], 5);
    EXPECT_EQ(array.GetSize(), 11);
}

TEST(Array, IndexErrorsThrowAndTheLastDeletionFreesTheBlock)
{
    IntArray array;
    array.InsertAt(0, 7);
    array.InsertAt(1, 8);
    for (const int bad : {-1, 2}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(array.GetAt(bad), IntArray::XBadIndex);
        EXPECT_THROW(array.SetAt(bad, 1), IntArray::XBadIndex);
        EXPECT_THROW(array.DeleteAt(bad), IntArray::XBadIndex);
        // Index 2 equals the size and would be a valid append, so insertion is tried with 3
        // instead.
        EXPECT_THROW(array.InsertAt(bad == 2 ? 3 : bad, 1), IntArray::XArray);
    }
    array.DeleteAt(1);
    array.DeleteAt(0);
    EXPECT_EQ(array.GetSize(), 0);
    EXPECT_EQ(array.GetCapacity(), 0);
    EXPECT_FALSE(array.IsIndexOK(0));
    EXPECT_THROW(array.GetAt(0), IntArray::XBadIndex);
}

TEST(StringArray, OwnsCopiesAndFreesEachOnce)
{
    pravex::CStringArray strings;
    std::string text = "first";
    strings.InsertAt(0, text.c_str());
    // Changing the caller's buffer proves that the array holds its own copy.
    text[0] = 'X';
    EXPECT_STREQ(strings.GetAt(0), "first");
    // Null is stored as null, distinct from an empty string, and SetAt can replace it later.
    strings.InsertAt(1, static_cast<const char*>(nullptr));
    EXPECT_EQ(strings.GetAt(1), nullptr);
    strings.SetAt(1, "second");
    EXPECT_EQ(strings.GetIndexOfString("SECOND"), 1);
    EXPECT_EQ(strings.GetIndexOfString("third"), -1);
    // Deleting down to empty frees each string once and the block with the last one.
    strings.DeleteAt(0);
    // The second string has moved down to index 0, so the same index is deleted again.
    strings.DeleteAt(0);
    EXPECT_EQ(strings.GetSize(), 0);
    EXPECT_EQ(strings.GetIndexOfString("second"), -1);
    strings.InsertAt(0, "again");
    EXPECT_STREQ(strings.GetAt(0), "again");
}

// Returns a copy of the bytes, because the stream that holds the buffer ends with this function.
std::vector<BYTE> Saved(pravex::CStringArray& strings)
{
    CJOutStream stream;
    CJOutStreamWrapper out(&stream);
    strings.SaveToStream(out);
    return {stream.GetBuffer(), stream.GetBuffer() + stream.GetSize()};
}

TEST(StringArray, StreamFormDependsOnTheVersion)
{
    pravex::CStringArray strings;
    strings.InsertAt(0, "a");
    strings.InsertAt(1, "bb");
    strings.InsertAt(2, "");
    std::vector<BYTE> block = Saved(strings);
    // A zero byte, the count 3 in four bytes, then a two-byte length before the characters of a
    // string, without a terminator. The empty string is just the length 0.
    const std::vector<BYTE> expected = {0, 3, 0, 0, 0, 1, 0, 'a', 2, 0, 'b', 'b', 0, 0};
    EXPECT_EQ(block, expected);

    pravex::CStringArray loaded;
    CJInStream in(block.data(), static_cast<DWORD>(block.size()), false);
    CJInStreamWrapper reader(&in);
    loaded.LoadFromStream(reader, 3);
    ASSERT_EQ(loaded.GetSize(), 3);
    EXPECT_STREQ(loaded.GetAt(1), "bb");
    EXPECT_STREQ(loaded.GetAt(2), "");

    // Version 2 reads a one-byte count: 3, then three strings from the next bytes.
    CJInStream older(block.data(), static_cast<DWORD>(block.size()), false);
    CJInStreamWrapper olderReader(&older);
    // After the count, the bytes 0, 0 give an empty string and 0, 1 give a length of 256 with only
    // 8 bytes left. The failed load also drops the earlier contents.
    EXPECT_THROW(loaded.LoadFromStream(olderReader, 2), CHResultExcept);
    EXPECT_EQ(loaded.GetSize(), 0);

    // A count larger than the bytes could hold is damage, not a huge allocation.
    std::vector<BYTE> damaged = {0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 'a'};
    // The count reads as 0x7FFFFFFF, while only three bytes follow it.
    CJInStream bad(damaged.data(), static_cast<DWORD>(damaged.size()), false);
    CJInStreamWrapper badReader(&bad);
    EXPECT_THROW(loaded.LoadFromStream(badReader, 3), CHResultExcept);
}

TEST(StringTable, RecordRoundTrip)
{
    CStringTable table;
    table.InsertAt(0, "Page 1");
    table.InsertAt(1, "Page 2");
    CJOutStream stream;
    ASSERT_EQ(stream.SaveObject(&table), 1);
    // One byte precedes the record. Within the record the class id follows a four-byte length,
    // which puts the version at 4 + 16 = 20.
    const BYTE* pRecord = stream.GetBuffer() + 1;
    GUID id;
    std::memcpy(&id, pRecord + 4, 16);
    EXPECT_TRUE(IsEqualGUID(id, table.GetClassID()));
    EXPECT_EQ(pRecord[20], 3);

    CStringTable loaded;
    // Loading must replace this string, not append to it.
    loaded.InsertAt(0, "stale");
    CJInStream in(const_cast<BYTE*>(stream.GetBuffer()), stream.GetSize(), false);
    ASSERT_GT(in.LoadObject(&loaded), 0);
    ASSERT_EQ(loaded.GetSize(), 2);
    EXPECT_STREQ(loaded.GetAt(1), "Page 2");
}

TEST(SortedStringArray, KeepsOrderWithoutRegardToCase)
{
    CSortedStringArray sorted;
    EXPECT_EQ(sorted.FindIndexForString("x"), -1);
    for (const char* word : {"pear", "Apple", "melon", "banana"})
        EXPECT_GE(sorted.AddUniqueString(word), 0);
    EXPECT_EQ(sorted.AddUniqueString("APPLE"), -1);
    ASSERT_EQ(sorted.GetSize(), 4);
    EXPECT_STREQ(sorted.GetAt(0), "Apple");
    EXPECT_STREQ(sorted.GetAt(1), "banana");
    EXPECT_STREQ(sorted.GetAt(3), "pear");
    EXPECT_EQ(sorted.GetIndexOfString("MELON"), 2);
    EXPECT_EQ(sorted.GetIndexOfString("kiwi"), -1);
    // For a missing string the result is the place where it would go: "kiwi" falls between
    // "banana" and "melon", at 2, and "zucchini" after the last, at 4. An empty array gives -1
    // instead of 0, as checked above.
    EXPECT_EQ(sorted.FindIndexForString("kiwi"), 2);
    EXPECT_EQ(sorted.FindIndexForString("zucchini"), 4);
}

TEST(HashArray, CopiesAndStreams)
{
    CHashArray numbers;
    numbers.InsertAt(0, 7);
    numbers.InsertAt(1, 0xFFFFFFFF);
    CHashArray copy(numbers);
    // Written after the copy was made, so a shared block would show up as 1 in the copy.
    numbers.SetAt(0, 1);
    EXPECT_EQ(copy.GetAt(0), 7u);

    CJOutStream stream;
    CJOutStreamWrapper out(&stream);
    copy.SaveToStream(out);
    CJInStream in(const_cast<BYTE*>(stream.GetBuffer()), stream.GetSize(), false);
    CJInStreamWrapper reader(&in);
    CHashArray loaded;
    loaded.LoadFromStream(reader, 3);
    ASSERT_EQ(loaded.GetSize(), 2);
    EXPECT_EQ(loaded.GetAt(1), 0xFFFFFFFFu);
}

// Keeps the values it was called with, so a hook registered twice shows two entries per call.
class CCountingHook : public CPx8Hook
{
public:
    void OnHook(CHookProvider*, DWORD value) override { m_values.push_back(value); }
    std::vector<DWORD> m_values;
};

TEST(HookProvider, CallsInOrderAndUnregistersTheFirstSlotOnly)
{
    CHookProvider provider;
    CCountingHook a, b;
    provider.RegisterHook(&a);
    provider.RegisterHook(&b);
    provider.RegisterHook(&a);
    provider.CallHooks(5);
    EXPECT_EQ(a.m_values, (std::vector<DWORD>{5, 5}));
    EXPECT_EQ(b.m_values, (std::vector<DWORD>{5}));
    // Removes one of the two slots of a, so the next call reaches it once. Unregistering an
    // unknown hook changes nothing.
    provider.UnRegisterHook(&a);
    EXPECT_EQ(provider.GetHookCount(), 2);
    CCountingHook unknown;
    provider.UnRegisterHook(&unknown);
    provider.CallHooks(6);
    EXPECT_EQ(a.m_values, (std::vector<DWORD>{5, 5, 6}));
}

TEST(FileWrapper, SplitsThePath)
{
    // The directory keeps its trailing slash and the extension its dot; a part that is absent
    // comes back as an empty string.
    const CFileWrapper path("/home/user/show.px8");
    EXPECT_STREQ(path.GetDrive().c_str(), "");
    EXPECT_STREQ(path.GetDir().c_str(), "/home/user/");
    EXPECT_STREQ(path.GetName().c_str(), "show");
    EXPECT_STREQ(path.GetExt().c_str(), ".px8");
    EXPECT_STREQ(CFileWrapper("name").GetExt().c_str(), "");
}

} // namespace
