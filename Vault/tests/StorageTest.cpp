/*
 * Exercises CBinStorage by saving a value under a name and loading it back, often as another type,
 * to pin down which conversions the stored form allows. A load that succeeds may narrow, widen or
 * reinterpret the value; one that fails returns false, and several tests start from a sentinel to
 * show that the output stays untouched. The tests share one fixture but not its data, because the
 * framework builds a new fixture for each. The last test turns to CBinStorageManager and who
 * deletes replaced storages.
 */
#include "TestObjects.h"

#include <Vault/BinStorage.h>
#include <Vault/BinStorageManager.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

using vaulttest::CLeaf;
using vaulttest::CTestFactory;

// Member order matters: each object receives a pointer to the one declared above it, so
// construction must run downwards, and destruction then runs in reverse.
class StorageTest : public ::testing::Test
{
protected:
    CTestFactory m_factory;
    CPOM m_pom{&m_factory};
    CBinStorageManager m_manager{&m_pom};
    CBinStorage m_storage{&m_manager, "CLeaf", ID_NULL_OBJECT};
};

TEST_F(StorageTest, EveryIntegerTypeSharesOneStoredForm)
{
    // 65535 is 0xFFFF, and the SHORT load reinterprets those 16 bits as -1 instead of failing a
    // range check.
    ASSERT_TRUE(m_storage.Save("U16", static_cast<WORD>(65535)));
    SHORT s = 0;
    ASSERT_TRUE(m_storage.Load("U16", s));
    EXPECT_EQ(s, -1);

    // The SHORT is sign-extended to 32 bits, giving 0xFFFFFFFF. Loading it into a 64-bit unsigned
    // long then zero-extends, so the result is 4294967295 and not 2^64 - 1.
    ASSERT_TRUE(m_storage.Save("S16", static_cast<SHORT>(-1)));
    unsigned long ul = 0;
    ASSERT_TRUE(m_storage.Load("S16", ul));
    EXPECT_EQ(ul, 4294967295UL);
    DWORD dw = 0;
    ASSERT_TRUE(m_storage.Load("S16", dw));
    EXPECT_EQ(dw, 0xFFFFFFFFu);

    // As 32 bits, -70000 is 0xFFFEEE90. Loads into narrower integers keep just the low bits:
    // 0xEE90 is -4464 as a short, and 0x90 is 144 as a BYTE.
    ASSERT_TRUE(m_storage.Save("Long", static_cast<LONG>(-70000)));
    int i = 0;
    short sh = 0;
    BYTE b = 0;
    long l = 0;
    ASSERT_TRUE(m_storage.Load("Long", i));
    ASSERT_TRUE(m_storage.Load("Long", sh));
    ASSERT_TRUE(m_storage.Load("Long", b));
    ASSERT_TRUE(m_storage.Load("Long", l));
    EXPECT_EQ(i, -70000);
    EXPECT_EQ(sh, static_cast<short>(-70000));
    EXPECT_EQ(b, static_cast<BYTE>(-70000));
    EXPECT_EQ(l, -70000);

    // Integer records are not converted to floating point, and the 7.0 placeholders must survive
    // the failed loads.
    float f = 7.0f;
    double d = 7.0;
    EXPECT_FALSE(m_storage.Load("Long", f));
    EXPECT_FALSE(m_storage.Load("Long", d));
    EXPECT_EQ(f, 7.0f);
    EXPECT_EQ(d, 7.0);
}

TEST_F(StorageTest, WideIntegersKeepTheirValue)
{
    // Needs 37 bits, so this test relies on a 64-bit long.
    const long big = 0x123456789AL;
    ASSERT_TRUE(m_storage.Save("Big", big));
    long l = 0;
    ASSERT_TRUE(m_storage.Load("Big", l));
    EXPECT_EQ(l, big);
    long long ll = 0;
    ASSERT_TRUE(m_storage.Load("Big", ll));
    EXPECT_EQ(ll, big);
    // Unlike a 32-bit record read into a short, a wide record is refused by a LONG and not
    // truncated.
    LONG narrow = 5;
    EXPECT_FALSE(m_storage.Load("Big", narrow));
    EXPECT_EQ(narrow, 5);

    // A `long` in 32-bit range is stored as on Windows, where it is 32 bits.
    ASSERT_TRUE(m_storage.Save("Small", -2L));
    ASSERT_TRUE(m_storage.Load("Small", narrow));
    EXPECT_EQ(narrow, -2);

    // The upper half is all ones, as in a sign-extended negative number, but the lower half is 1.
    // As a signed value this is -4294967295, outside the 32-bit range, so dropping the upper half
    // would lose information.
    const unsigned long huge = 0xFFFFFFFF00000001UL;
    ASSERT_TRUE(m_storage.Save("Huge", huge));
    unsigned long ul = 0;
    ASSERT_TRUE(m_storage.Load("Huge", ul));
    EXPECT_EQ(ul, huge);
}

// `long` and `unsigned long` take either width from one record, and nothing from a record of
// another kind or an absent one.
TEST_F(StorageTest, LongLoadsTakeEitherWidthAndNothingElse)
{
    m_storage.Save("I32", static_cast<LONG>(-7));
    m_storage.Save("I64", -5LL);
    m_storage.Save("Wide", 0x123456789ALL);
    m_storage.Save("Flag", true);
    m_storage.Save("Real", 2.0);
    m_storage.Save("Text", "12");
    // These four bytes match a little-endian 32-bit 1, so the load has to reject the record by its
    // kind, not by its length.
    m_storage.SaveBinary("Bytes", "\1\0\0\0", 4);
    struct Case
    {
        const char* pszName;
        bool bFound;
        long nLong;
        unsigned long nUnsigned;
    };
    const Case cases[] = {
        {"I32", true, -7, 0xFFFFFFF9UL},
        {"I64", true, -5, 0xFFFFFFFBUL}, // a negative 32-bit value keeps its 32 bits
        {"Wide", true, 0x123456789AL, 0x123456789AUL},
        {"Flag", false, 0, 0},
        {"Real", false, 0, 0},
        {"Text", false, 0, 0},
        {"Bytes", false, 0, 0},
        {"Absent", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        // 99 appears nowhere in the table, so finding it after a failed load proves that nothing
        // was written, not even a zero.
        long l = 99;
        unsigned long ul = 99;
        unsigned long long ull = 99;
        EXPECT_EQ(m_storage.Load(c.pszName, l), c.bFound);
        EXPECT_EQ(m_storage.Load(c.pszName, ul), c.bFound);
        EXPECT_EQ(m_storage.Load(c.pszName, ull), c.bFound);
        EXPECT_EQ(l, c.bFound ? c.nLong : 99);
        EXPECT_EQ(ul, c.bFound ? c.nUnsigned : 99);
        EXPECT_EQ(ull, c.bFound ? c.nUnsigned : 99);
    }
}

TEST_F(StorageTest, StructuresRoundTripAndLoadOnlyFromTheirSize)
{
    const GUID id = CPOM::CreateObjectId();
    const SIZE size = {3, -4};
    const POINT point = {-5, 6};
    const RECT rect = {1, 2, 3, 4};
    m_storage.Save("Id", id);
    m_storage.Save("Size", size);
    m_storage.Save("Point", point);
    m_storage.Save("Rect", rect);

    // Zeroed targets ensure that the values compared below can come from the loads alone.
    GUID id2 = {};
    SIZE size2 = {};
    POINT point2 = {};
    RECT rect2 = {};
    ASSERT_TRUE(m_storage.Load("Id", id2));
    ASSERT_TRUE(m_storage.Load("Size", size2));
    ASSERT_TRUE(m_storage.Load("Point", point2));
    ASSERT_TRUE(m_storage.Load("Rect", rect2));
    EXPECT_EQ(id2, id);
    EXPECT_EQ(size2.cx, 3);
    EXPECT_EQ(size2.cy, -4);
    EXPECT_EQ(point2.x, -5);
    EXPECT_EQ(point2.y, 6);
    EXPECT_EQ(rect2.right, 3);
    EXPECT_EQ(rect2.bottom, 4);

    // SIZE is stored as cx, cy little-endian.
    BYTE bytes[8];
    ASSERT_TRUE(m_storage.LoadBinary("Size", bytes, sizeof(bytes)));
    const BYTE expected[8] = {3, 0, 0, 0, 0xFC, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(bytes, expected, 8), 0);

    // The size must match exactly in both directions: an 8-byte SIZE cannot fill a 16-byte GUID,
    // and a 16-byte RECT is not cut down to a POINT.
    GUID unchanged = {};
    EXPECT_FALSE(m_storage.Load("Size", unchanged));
    EXPECT_FALSE(m_storage.Load("Rect", point2));
    EXPECT_EQ(unchanged, ID_NULL_OBJECT);
}

TEST_F(StorageTest, NullReferencesStoreNothing)
{
    // Saving null counts as success yet leaves no property, so a null reference and one never
    // saved look the same to the loader.
    EXPECT_TRUE(m_storage.SaveObjectRef("Ref", nullptr, true));
    EXPECT_FALSE(m_storage.HasProperty("Ref"));
    EXPECT_EQ(m_storage.LoadObjectRef("Ref"), nullptr);
}

TEST_F(StorageTest, LoadObjectMovesTheObjectUnderTheStoredId)
{
    const GUID id = CPOM::CreateObjectId();
    // The property holds just an id. LoadObject reads it, gives it to the leaf and makes the leaf
    // findable in m_pom; with no such property it returns false.
    m_storage.Save("Target", id);
    CLeaf leaf;
    EXPECT_FALSE(m_storage.LoadObject("Missing", leaf));
    ASSERT_TRUE(m_storage.LoadObject("Target", leaf));
    EXPECT_EQ(leaf.GetObjectId(), id);
    EXPECT_EQ(m_pom.GetObjectA(id), &leaf);
}

TEST_F(StorageTest, TextsLoadAcrossBothTextRecords)
{
    // Both strings contain non-ASCII letters, so a load that merely widened or cut each character
    // would be exposed.
    m_storage.Save("Ansi", "Grüße");
    m_storage.Save("Wide", u"Ça va");
    CStringW wide;
    CString ansi;
    ASSERT_TRUE(m_storage.Load("Ansi", wide));
    ASSERT_TRUE(m_storage.Load("Wide", ansi));
    EXPECT_TRUE(wide == CStringW(u"Grüße"));
    EXPECT_STREQ(ansi.GetString(), "Ça va");

    // Text is not accepted as an integer, and n keeps its value.
    LONG n = 3;
    EXPECT_FALSE(m_storage.Load("Ansi", n));
    EXPECT_EQ(n, 3);
}

TEST_F(StorageTest, VariantsAreStoredByTheirType)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_UI2;
    v.uiVal = 65535;
    ASSERT_TRUE(m_storage.Save("UI2", v));
    LONG stored = 0;
    ASSERT_TRUE(m_storage.Load("UI2", stored));
    EXPECT_EQ(stored, 65535); // zero-extended, not -1

    v.vt = VT_I2;
    v.iVal = -2;
    ASSERT_TRUE(m_storage.Save("I2", v));
    ASSERT_TRUE(m_storage.Load("I2", stored));
    EXPECT_EQ(stored, -2);

    // A `long` is 64 bits wide here; what fits in 32 is stored as on the format's own system.
    const struct
    {
        // The accepted range depends on the tag: VT_I8 stops at 2147483647, while VT_UI8 reaches
        // 4294967295, whose 32 bits read back as -1 through a LONG.
        VARTYPE vt;
        LONGLONG value;
        bool bStored;
        LONG stored;
    } wide[] = {{VT_I8, 261, true, 261},
                {VT_I8, -5, true, -5},
                {VT_I8, 2147483647LL, true, 2147483647},
                {VT_I8, 2147483648LL, false, 0},
                {VT_UI8, 4294967295LL, true, -1},
                {VT_UI8, 4294967296LL, false, 0}};
    for (const auto& c : wide) {
        SCOPED_TRACE(c.value);
        // The value is part of the name, so a rejected save cannot be hidden by a record from an
        // earlier row.
        const std::string name = "Wide " + std::to_string(c.value);
        v.vt = c.vt;
        v.llVal = c.value;
        EXPECT_EQ(m_storage.Save(name.c_str(), v), c.bStored);
        stored = 0;
        EXPECT_EQ(m_storage.Load(name.c_str(), stored), c.bStored);
        EXPECT_EQ(stored, c.stored);
    }

    // Floats come back as doubles; 1.5 is exact in both, which allows a plain equality check.
    v.vt = VT_R4;
    v.fltVal = 1.5f;
    ASSERT_TRUE(m_storage.Save("R4", v));
    VARIANT back;
    VariantInit(&back);
    ASSERT_TRUE(m_storage.Load("R4", back));
    EXPECT_EQ(back.vt, VT_R8);
    EXPECT_EQ(back.dblVal, 1.5);

    m_storage.Save("Flag", true);
    ASSERT_TRUE(m_storage.Load("Flag", back));
    EXPECT_EQ(back.vt, VT_BOOL);
    // A loaded flag holds 1, not VARIANT_TRUE, which is -1, so comparing it with that constant
    // would fail.
    EXPECT_EQ(back.boolVal, 1);

    m_storage.Save("Text", "abc");
    ASSERT_TRUE(m_storage.Load("Text", back));
    ASSERT_EQ(back.vt, VT_BSTR);
    EXPECT_EQ(SysStringLen(back.bstrVal), 3u);
    // Releases the loaded string before the variant is used again.
    VariantClear(&back);

    v.vt = VT_DATE;
    EXPECT_FALSE(m_storage.Save("Date", v));
    EXPECT_FALSE(m_storage.HasProperty("Date"));
    // A value saved as long long has no variant form on loading, even though 5 would fit in 32
    // bits.
    m_storage.Save("Int64", 5LL);
    EXPECT_FALSE(m_storage.Load("Int64", back));
    EXPECT_FALSE(m_storage.Load("Missing", back));
}

TEST_F(StorageTest, BinaryLoadsNeedRoomForTheStoredBytes)
{
    const BYTE data[5] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(m_storage.SaveBinary("Bin", data, 5));
    EXPECT_EQ(m_storage.LoadBinarySize("Bin"), 5);
    EXPECT_EQ(m_storage.LoadBinarySize("Missing"), 0);
    BYTE small[4];
    // The last argument is the buffer's capacity: 4 is too small for five bytes and fails without
    // a partial result being accepted, while 8 is fine. Structure loads, by contrast, demand an
    // exact size.
    EXPECT_FALSE(m_storage.LoadBinary("Bin", small, 4));
    EXPECT_FALSE(m_storage.LoadBinary("Bin", nullptr, 5));
    BYTE buffer[8] = {};
    EXPECT_TRUE(m_storage.LoadBinary("Bin", buffer, 8));
    EXPECT_EQ(buffer[4], 5);
    EXPECT_FALSE(m_storage.SaveBinary("Null", nullptr, 3));
}

TEST_F(StorageTest, RemappingAndStorageBookkeeping)
{
    const GUID id = CPOM::CreateObjectId();
    // An id with no remapping is returned unchanged.
    EXPECT_EQ(m_manager.GetRemappedId(id), id);

    auto* pFirst = new CBinStorage(&m_manager, "CLeaf", id);
    auto* pSecond = new CBinStorage(&m_manager, "CLeaf", id);
    m_manager.AddStorage(pFirst, id);
    m_manager.AddStorage(pSecond, id); // replaces without deleting
    EXPECT_EQ(m_manager.GetStorage(id), pSecond);
    EXPECT_EQ(m_manager.GetObjectIdFromStorage(pSecond), id);
    EXPECT_EQ(m_manager.GetObjectIdFromStorage(pFirst), ID_NULL_OBJECT);
    // Once replaced, pFirst is no longer known to the manager, so the test must delete it, and
    // only after the lookup above has used the pointer.
    delete pFirst;
    // The first call removes the entry for the id; the repeat finds none and reports false.
    EXPECT_TRUE(m_manager.RemoveStorageObject(id));
    EXPECT_FALSE(m_manager.RemoveStorageObject(id));
}

} // namespace
