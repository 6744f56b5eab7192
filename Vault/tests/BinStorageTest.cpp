/*
 * Checks the binary storage format from both sides: streams spelled out byte by byte are compared
 * with what CBinStorageManager saves, and hand-made or saved streams are loaded and asked for
 * their values. Small helpers append little-endian numbers, names and ids to a byte vector, and
 * TakeBytes turns a manager's content into such a vector, so that most checks end in comparing two
 * vectors or looking at fixed offsets. The fixtures hold a class factory and an object table; a
 * test makes its own managers over a table, and a class name has to be registered before a stream
 * naming it is loaded. The later tests cover damaged streams, objects changed while a load is
 * running, large loads and whole object trees.
 */
#include "TestObjects.h"

#include <Vault/BinStorage.h>
#include <Vault/BinStorageManager.h>
#include <Vault/DataBlock.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <list>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using vaulttest::CLeaf;
using vaulttest::CTestFactory;
using vaulttest::CTreeNode;
using Bytes = std::vector<BYTE>;

/// An object whose storage holds exactly what a test puts in.
class CBare : public CPersistentObject
{
public:
    bool Save(CStorage*, bool) override { return true; }
    bool Load(CStorage*) override { return m_bLoadResult; }
    // A test sets this to false on an object made ahead of the load, to see the failure come out
    // of the manager's own Load.
    bool m_bLoadResult = true;
};

// The fields are chosen so that the id lies in little-endian memory as the bytes 1 to 16: Data1
// 0x04030201 is stored as 1, 2, 3, 4 and Data2 0x0605 as 5, 6. kIdBytes spells out the same id, so
// the expected streams do not depend on how GUID is laid out.
const GUID kId = {0x04030201, 0x0605, 0x0807, {9, 10, 11, 12, 13, 14, 15, 16}};
const BYTE kIdBytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

void Append(Bytes& bytes, const void* p, size_t n)
{
    bytes.insert(bytes.end(), static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n);
}

void AppendU32(Bytes& bytes, DWORD n)
{
    // Shifting gives the low byte first whatever the host's byte order: 0x01000000 becomes 0, 0,
    // 0, 1.
    const BYTE b[4] = {BYTE(n), BYTE(n >> 8), BYTE(n >> 16), BYTE(n >> 24)};
    Append(bytes, b, 4);
}

/// kId with `n` for its last byte: ids that sort as their numbers do.
GUID NumberedStorageId(int n)
{
    // Only the low byte of `n` is kept, so ids differ for 0 to 255 and 256 would give the id of 0
    // again. kId itself ends in 16 and so equals the id of number 16.
    GUID id = kId;
    id.Data4[7] = BYTE(n);
    return id;
}

/// A stream of empty "CActing" records, one under NumberedStorageId of each number.
Bytes ActingRecords(std::initializer_list<int> numbers)
{
    Bytes stream;
    AppendU32(stream, DWORD(numbers.size()));
    for (int n : numbers) {
        const GUID id = NumberedStorageId(n);
        // The name goes in as its length and then its 7 characters, without a terminator. A record
        // is 4 + 7 + 16 + 4 = 31 bytes, so three of them make a stream of 4 + 93 = 97 bytes.
        AppendU32(stream, 7);
        Append(stream, "CActing", 7);
        // The id's memory is copied as it lies, which is the order of the stream where integers
        // are little-endian.
        Append(stream, &id, 16);
        AppendU32(stream, 0);
    }
    return stream;
}

// Takes the manager's stream as a vector that can be compared. The storages stay usable
// afterwards, and several tests go on reading from them. A failing save is recorded as a test
// failure, but the function still returns.
Bytes TakeBytes(CBinStorageManager& manager)
{
    void* pData = nullptr;
    LONG nLength = 0;
    EXPECT_TRUE(manager.Save(pData, nLength));
    Bytes bytes;
    // A manager without storages gives a null buffer, which becomes an empty vector.
    if (pData)
        bytes.assign(static_cast<BYTE*>(pData), static_cast<BYTE*>(pData) + nLength);
    // Save hands its buffer to the caller, who must release it with free once the bytes are
    // copied.
    std::free(pData);
    return bytes;
}

/// A stream of one CNode under kId whose record holds `nProperties` properties, their bytes
/// one after another in `properties`.
Bytes NodeStream(DWORD nProperties, const Bytes& properties)
{
    // The header takes 4 + 4 + 5 + 16 + 4 = 33 bytes, so the properties start at offset 33. The
    // count is written as given and not compared with `properties`; the caller has to keep the two
    // in step.
    Bytes stream;
    AppendU32(stream, 1);
    AppendU32(stream, 5);
    Append(stream, "CNode", 5);
    Append(stream, kIdBytes, 16);
    AppendU32(stream, nProperties);
    Append(stream, properties.data(), properties.size());
    return stream;
}

class BinStorageTest : public ::testing::Test
{
protected:
    // A load makes its objects by class name, so "CNode" must be known to the factory before a
    // stream with such a record is read.
    BinStorageTest() { m_factory.RegisterFactoryClass<CBare>("CNode"); }

    /// A stream of one CNode with the given property records.
    CBinStorage* Storage(CBinStorageManager& manager)
    {
        // Tests call this again and again on the one table with a new manager each time, so the
        // same id is asked for repeatedly. The storage belongs to the manager passed in and must
        // not be used after it.
        CPersistentObject* pObject = m_pom.CreateObject("CNode", kId);
        return static_cast<CBinStorage*>(manager.CreateStorage(pObject));
    }

    // Declared before the table, which is given its address: members are built in this order and
    // destroyed in reverse, so the factory outlives the table.
    CTestFactory m_factory;
    CPOM m_pom{&m_factory};
};

TEST_F(BinStorageTest, AnObjectWithoutPropertiesIs29BytesAfterTheCount)
{
    CBinStorageManager manager(&m_pom);
    Storage(manager);
    Bytes expected;
    AppendU32(expected, 1);
    AppendU32(expected, 5);
    Append(expected, "CNode", 5);
    Append(expected, kIdBytes, 16);
    AppendU32(expected, 0);
    const Bytes bytes = TakeBytes(manager);
    // The stream count takes 4 bytes, then the record has 4 for the name's length, 5 for "CNode",
    // 16 for the id and 4 for the property count. The property count is therefore at offset 29 and
    // the first property at 33, which the tests below rely on.
    EXPECT_EQ(bytes.size(), 33u);
    EXPECT_EQ(bytes, expected);
}

TEST_F(BinStorageTest, PropertyRecordsHaveTheirByteLayout)
{
    struct Case
    {
        const char* pszWhat;
        void (*save)(CStorage&);
        Bytes record; // name "A", tag, value
    };
    // A record starts with the name's length in 4 bytes, the name and a 2-byte tag. Texts count
    // their UTF-16 units with the terminator, so "ab" has a count of 3, while binary data counts
    // bytes and has no terminator. A WORD is widened without a sign and shares the tag of LONG:
    // 0x8001 becomes 01 80 00 00. The floating-point values are their IEEE bytes, low byte first:
    // 1.0 is 0x3FF0000000000000 as a double and 0x3F800000 as a float.
    const Case cases[] = {
        {"text ab",
         [](CStorage& s) { s.Save("A", "ab"); },
         {1, 0, 0, 0, 'A', 3, 0, 3, 0, 0, 0, 'a', 0, 'b', 0, 0, 0}},
        {"wide text",
         [](CStorage& s) { s.Save("A", u"\u00e9"); },
         {1, 0, 0, 0, 'A', 6, 0, 2, 0, 0, 0, 0xE9, 0, 0, 0}},
        {"ansi text is UTF-16",
         [](CStorage& s) { s.Save("A", "\xc3\xa9"); },
         {1, 0, 0, 0, 'A', 3, 0, 2, 0, 0, 0, 0xE9, 0, 0, 0}},
        {"long",
         [](CStorage& s) { s.Save("A", static_cast<LONG>(-2)); },
         {1, 0, 0, 0, 'A', 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}},
        {"word",
         [](CStorage& s) { s.Save("A", static_cast<WORD>(0x8001)); },
         {1, 0, 0, 0, 'A', 0, 0, 0x01, 0x80, 0, 0}},
        {"double",
         [](CStorage& s) { s.Save("A", 1.0); },
         {1, 0, 0, 0, 'A', 1, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"bool", [](CStorage& s) { s.Save("A", true); }, {1, 0, 0, 0, 'A', 2, 0, 1}},
        {"binary",
         [](CStorage& s) { s.SaveBinary("A", "\x7f\x80", 2); },
         {1, 0, 0, 0, 'A', 5, 0, 2, 0, 0, 0, 0x7F, 0x80}},
        {"float",
         [](CStorage& s) { s.Save("A", 1.0f); },
         {1, 0, 0, 0, 'A', 7, 0, 0, 0, 0x80, 0x3F}},
        {"int64",
         [](CStorage& s) { s.Save("A", 0x0102030405060708LL); },
         {1, 0, 0, 0, 'A', 8, 0, 8, 7, 6, 5, 4, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CBinStorageManager manager(&m_pom);
        // The value goes straight into the storage. The object's own Save is not involved, so the
        // record under test is the only property.
        c.save(*Storage(manager));
        const Bytes bytes = TakeBytes(manager);
        // The size is asserted first because the checks below index byte 29 and start an iterator
        // at 33, which a shorter stream would not have.
        ASSERT_EQ(bytes.size(), 33u + c.record.size());
        EXPECT_EQ(bytes[29], 1); // property count
        EXPECT_EQ(Bytes(bytes.begin() + 33, bytes.end()), c.record);
    }
}

// A record read from a stream is written again as a save of the value it loads as would write
// it, not as the bytes it came in.
TEST_F(BinStorageTest, ReadRecordsAreWrittenAsTheirValues)
{
    // A bool is kept as 0 or 1, so 2 comes back as 1. A text is cut at its first zero unit and
    // given a terminator: the units a, 0, b with a count of 3 come back as a, 0 with a count of 2,
    // and a, b without an end grow from 2 units to 3. Even a text of no units is written with one,
    // its terminator. The tag stays as read, 3 or 6.
    const struct
    {
        const char* pszWhat;
        Bytes read;    // name "A", tag, value
        Bytes written; // the same after a load and a save
    } cases[] = {
        {"bool of 2", {1, 0, 0, 0, 'A', 2, 0, 2}, {1, 0, 0, 0, 'A', 2, 0, 1}},
        {"text ending early",
         {1, 0, 0, 0, 'A', 3, 0, 3, 0, 0, 0, 'a', 0, 0, 0, 'b', 0},
         {1, 0, 0, 0, 'A', 3, 0, 2, 0, 0, 0, 'a', 0, 0, 0}},
        {"text without terminator",
         {1, 0, 0, 0, 'A', 6, 0, 2, 0, 0, 0, 'a', 0, 'b', 0},
         {1, 0, 0, 0, 'A', 6, 0, 3, 0, 0, 0, 'a', 0, 'b', 0, 0, 0}},
        {"text of no units",
         {1, 0, 0, 0, 'A', 3, 0, 0, 0, 0, 0},
         {1, 0, 0, 0, 'A', 3, 0, 1, 0, 0, 0, 0, 0}},
        {"long as it came",
         {1, 0, 0, 0, 'A', 0, 0, 1, 2, 3, 4},
         {1, 0, 0, 0, 'A', 0, 0, 1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        const Bytes stream = NodeStream(1, c.read);
        CBinStorageManager manager(&m_pom);
        ASSERT_TRUE(manager.Load(stream.data(), static_cast<LONG>(stream.size()), false));
        const Bytes bytes = TakeBytes(manager);
        ASSERT_GE(bytes.size(), 33u);
        EXPECT_EQ(Bytes(bytes.begin() + 33, bytes.end()), c.written);
    }
}

// Records already in the form they are kept in are taken whole; one property to convert
// anywhere in a record must give what keeping each property in turn gives.
TEST_F(BinStorageTest, ARecordReadsAsItsPropertiesKeptInTurn)
{
    // Builds one property's bytes. The name is a std::string written by its size, so a NUL can
    // stand inside it, as in the last two cases.
    const auto prop = [](std::string name, WORD nTag, Bytes value) {
        Bytes bytes;
        AppendU32(bytes, static_cast<DWORD>(name.size()));
        Append(bytes, name.data(), name.size());
        bytes.push_back(BYTE(nTag));
        bytes.push_back(BYTE(nTag >> 8));
        Append(bytes, value.data(), value.size());
        return bytes;
    };
    const Bytes one = {1, 0, 0, 0};
    const Bytes two = {2, 0, 0, 0};
    // A count of two, the unit x and its terminator: already the form a save writes, so nothing in
    // it has to be converted.
    const Bytes text = {2, 0, 0, 0, 'x', 0, 0, 0};
    // What is written is sorted by name, and of two records with one name the later wins, whether
    // they stand side by side or apart. A name ends at its first NUL, so "B\0x" goes from a length
    // of 3 to 1 and the eleven bytes of the long name go to 9. The cut comes before sorting and
    // comparing count, which is why the expected order is that of the shortened names.
    const struct
    {
        const char* pszWhat;
        std::vector<Bytes> read;
        std::vector<Bytes> written;
    } cases[] = {
        {"in order, as kept",
         {prop("A", 0, one), prop("B", 3, text), prop("C", 2, {1})},
         {prop("A", 0, one), prop("B", 3, text), prop("C", 2, {1})}},
        {"out of order",
         {prop("C", 0, one), prop("A", 0, two)},
         {prop("A", 0, two), prop("C", 0, one)}},
        {"a name twice in a row", {prop("B", 0, one), prop("B", 0, two)}, {prop("B", 0, two)}},
        {"a name twice apart",
         {prop("B", 0, one), prop("A", 0, one), prop("B", 0, two)},
         {prop("A", 0, one), prop("B", 0, two)}},
        {"converted first",
         {prop("A", 2, {5}), prop("B", 0, one)},
         {prop("A", 2, {1}), prop("B", 0, one)}},
        {"converted last",
         {prop("A", 0, one), prop("B", 0, two), prop("C", 6, {1, 0, 0, 0, 'y', 0})},
         {prop("A", 0, one), prop("B", 0, two), prop("C", 6, {2, 0, 0, 0, 'y', 0, 0, 0})}},
        {"a name cut at its NUL",
         {prop(std::string("B\0x", 3), 0, one), prop("A", 0, two)},
         {prop("A", 0, two), prop("B", 0, one)}},
        {"a long name cut at its NUL past its first eight bytes",
         {prop("A", 0, two), prop(std::string("ABCDEFGHI\0y", 11), 0, one)},
         {prop("A", 0, two), prop("ABCDEFGHI", 0, one)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        Bytes properties;
        for (const Bytes& record : c.read)
            Append(properties, record.data(), record.size());
        // The stream's count includes repeated names, since it tells how many records follow.
        const Bytes stream = NodeStream(static_cast<DWORD>(c.read.size()), properties);
        Bytes expected;
        for (const Bytes& record : c.written)
            Append(expected, record.data(), record.size());
        CBinStorageManager manager(&m_pom);
        ASSERT_TRUE(manager.Load(stream.data(), static_cast<LONG>(stream.size()), false));
        const Bytes bytes = TakeBytes(manager);
        ASSERT_GE(bytes.size(), 33u);
        // The count written afterwards is that of the distinct names: the case with B twice in a
        // row is read with 2 and written with 1.
        EXPECT_EQ(bytes[29], c.written.size());
        EXPECT_EQ(Bytes(bytes.begin() + 33, bytes.end()), expected);
    }
}

TEST_F(BinStorageTest, TextsLoadAsEightBitTextUpToTheirTerminator)
{
    // The text ends at the first zero unit or, if there is none, at the count. Past ASCII the
    // result is UTF-8, so the one unit 0xE9 becomes the two bytes C3 A9 and the text can be longer
    // than its number of units.
    const struct
    {
        const char* pszWhat;
        Bytes units; // the count, then the units
        const char* pszText;
    } cases[] = {
        {"ASCII", {4, 0, 0, 0, 'a', 0, 'b', 0, 'c', 0, 0, 0}, "abc"},
        {"no units", {0, 0, 0, 0}, ""},
        {"only the terminator", {1, 0, 0, 0, 0, 0}, ""},
        {"a terminator inside, none last", {3, 0, 0, 0, 'a', 0, 0, 0, 'c', 0}, "a"},
        {"a terminator inside", {4, 0, 0, 0, 'a', 0, 0, 0, 'c', 0, 0, 0}, "a"},
        {"no terminator", {2, 0, 0, 0, 'a', 0, 'b', 0}, "ab"},
        {"past ASCII", {3, 0, 0, 0, 'a', 0, 0xE9, 0, 0, 0}, "a\xc3\xa9"},
        {"past ASCII, then a terminator inside",
         {4, 0, 0, 0, 0xE9, 0, 0, 0, 'x', 0, 0, 0},
         "\xc3\xa9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        Bytes record = {1, 0, 0, 0, 'T', 3, 0};
        Append(record, c.units.data(), c.units.size());
        const Bytes stream = NodeStream(1, record);
        CBinStorageManager manager(&m_pom);
        ASSERT_TRUE(manager.Load(stream.data(), static_cast<LONG>(stream.size()), false));
        // Starts with other text so that a load which returns true but leaves the string alone is
        // noticed, above all where the expected text is empty.
        CString text = "before";
        EXPECT_TRUE(manager.GetStorage(kId)->Load("T", text));
        EXPECT_STREQ(text.GetString(), c.pszText);
    }
}

TEST_F(BinStorageTest, NamesAreOrderedByBytesAndASecondSaveReplaces)
{
    CBinStorageManager manager(&m_pom);
    CBinStorage* pStorage = Storage(manager);
    pStorage->Save("width", static_cast<LONG>(1));
    pStorage->Save("Width", static_cast<LONG>(2));
    pStorage->Save("width", static_cast<LONG>(3));
    const Bytes bytes = TakeBytes(manager);
    // Three saves leave two properties, each of 4 + 5 + 2 + 4 = 15 bytes. The first has its name
    // at 37 and its value at 44; the second starts at 48, with its name at 52 and its value at 59.
    ASSERT_EQ(bytes.size(), 33u + 2 * 15);
    EXPECT_EQ(bytes[29], 2);
    // Upper case comes first since names are compared by byte value: 'W' is 0x57 and 'w' is 0x77.
    EXPECT_EQ(bytes[37], 'W');
    EXPECT_EQ(bytes[44], 2);
    EXPECT_EQ(bytes[52], 'w');
    EXPECT_EQ(bytes[59], 3);
}

// Names that agree in their first 8 bytes, or where one is the other's start, are told apart
// by the rest; a name that is absent is not found at a neighbour.
TEST_F(BinStorageTest, NamesAlikeInTheirFirstBytesAreFoundApart)
{
    // "Position" is exactly 8 bytes long, so it and its longer forms share those bytes entirely
    // and differ only in length or in what follows. The two long names differ in their sixteenth
    // byte alone.
    const char* const names[] = {"Position", "PositionX",  "PositionY",        "Positio",
                                 "Pos",      "PositionXY", "LongPropertyName", "LongPropertyNamf"};
    CBinStorageManager manager(&m_pom);
    CBinStorage* pStorage = Storage(manager);
    // The value is the name's place in the array, so a look-up that ends at a neighbour gives a
    // wrong number and not just a success.
    for (LONG i = 0; i < LONG(std::size(names)); ++i)
        pStorage->Save(names[i], i);
    const Bytes stream = TakeBytes(manager);
    CBinStorageManager reader(&m_pom);
    ASSERT_TRUE(reader.Load(stream.data(), static_cast<LONG>(stream.size()), false));
    auto* pRead = static_cast<CBinStorage*>(reader.GetStorage(kId));
    ASSERT_NE(pRead, nullptr);
    // The same questions go to the storage filled by saves and to the one read from its stream,
    // since the two got their properties in different ways.
    for (CBinStorage* pFrom : {pStorage, pRead}) {
        for (LONG i = 0; i < LONG(std::size(names)); ++i) {
            SCOPED_TRACE(names[i]);
            LONG nValue = -1;
            EXPECT_TRUE(pFrom->Load(names[i], nValue));
            EXPECT_EQ(nValue, i);
        }
        // These would sit next to names that exist: a shorter start of one, a longer form of
        // "PositionXY", one differing in the last byte, and the empty name, which sorts before the
        // rest.
        for (const char* pszAbsent : {"Positi", "PositionZ", "PositionXYZ", "LongPropertyNam", ""})
            EXPECT_FALSE(pFrom->HasProperty(pszAbsent)) << pszAbsent;
    }
}

// Names of every short length, alike but for one byte anywhere in them, saved out of order:
// each is found with its own value, and a name differing in any one byte is not.
TEST_F(BinStorageTest, ShortNamesDifferingInAnyByteAreFoundApart)
{
    // Each length gives one name of m's and two more for each position, 1 + 2 * length names; the
    // twelve lengths together make 168.
    std::vector<std::string> names;
    for (size_t nLength = 1; nLength <= 12; ++nLength) {
        names.emplace_back(nLength, 'm');
        for (size_t i = 0; i < nLength; ++i) {
            // One letter sorts before 'm' and the other after it, so the changed byte moves the
            // name to either side of the plain one.
            for (char c : {'a', 'z'}) {
                names.emplace_back(nLength, 'm');
                names.back()[i] = c;
            }
        }
    }
    CBinStorageManager manager(&m_pom);
    CBinStorage* pStorage = Storage(manager);
    // Every fifth name in turn, each once: neither in byte order nor by length.
    ASSERT_EQ(std::gcd(names.size(), size_t(5)), 1u);
    // Steps of 5 through 168 names: 0, 5, 10 and so on to 165, then 2, 7 and onwards. As 5 and 168
    // share no factor, each index comes up once before any repeats.
    for (size_t k = 0; k < names.size(); ++k) {
        const size_t i = (k * 5) % names.size();
        pStorage->Save(names[i].c_str(), static_cast<LONG>(i));
    }
    const Bytes stream = TakeBytes(manager);
    CBinStorageManager reader(&m_pom);
    ASSERT_TRUE(reader.Load(stream.data(), static_cast<LONG>(stream.size()), false));
    auto* pRead = static_cast<CBinStorage*>(reader.GetStorage(kId));
    ASSERT_NE(pRead, nullptr);
    // Twice: the second round asks where the first found each name.
    for (CBinStorage* pFrom : {pStorage, pRead, pStorage, pRead}) {
        for (size_t i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i]);
            LONG nValue = -1;
            EXPECT_TRUE(pFrom->Load(names[i].c_str(), nValue));
            EXPECT_EQ(nValue, static_cast<LONG>(i));
            std::string absent = names[i];
            // No stored name contains a 'q', so the changed name is certainly absent, while its
            // length and its other bytes still match a stored one.
            absent.back() = 'q';
            EXPECT_FALSE(pFrom->HasProperty(absent.c_str()));
            // Adding an 'm' gives a name that is surely absent only at the greatest length. A
            // shorter one may turn into a stored name, as "m" does into "mm".
            if (names[i].size() == 12)
                EXPECT_FALSE(pFrom->HasProperty((names[i] + "m").c_str()));
        }
    }
}

// Storages of two types hold a name at different places, and a look-up may be asked with the
// same text buffer holding another name: each must still find its own value.
TEST_F(BinStorageTest, ALookUpFindsItsOwnValueWhateverWasAskedBefore)
{
    m_factory.RegisterFactoryClass<CBare>("CWide");
    CBinStorageManager manager(&m_pom);
    const GUID otherId = {0x11111111, 0x2222, 0x3333, {4, 4, 4, 4, 4, 4, 4, 4}};
    // "b" is the first property of this storage but the second of the other one, where "a" comes
    // before it. A place remembered from one storage is therefore wrong for the other.
    CBinStorage* pNarrow = Storage(manager);
    auto* pWide =
        static_cast<CBinStorage*>(manager.CreateStorage(m_pom.CreateObject("CWide", otherId)));
    pNarrow->Save("b", static_cast<LONG>(1));
    pWide->Save("a", static_cast<LONG>(2));
    pWide->Save("b", static_cast<LONG>(3));
    // The buffer is written over between look-ups, so its address stays the same while the name
    // changes. Remembering the pointer alone would answer for the old name.
    char name[2] = "b";
    // The second round starts with whatever the first has left remembered, ending with "a", which
    // the first storage lacks.
    for (int nRound = 0; nRound < 2; ++nRound) {
        LONG nValue = 0;
        name[0] = 'b';
        EXPECT_TRUE(pNarrow->Load(name, nValue));
        EXPECT_EQ(nValue, 1);
        EXPECT_TRUE(pWide->Load(name, nValue));
        EXPECT_EQ(nValue, 3);
        name[0] = 'a';
        EXPECT_FALSE(pNarrow->Load(name, nValue));
        EXPECT_TRUE(pWide->Load(name, nValue));
        EXPECT_EQ(nValue, 2);
    }
}

// Storages with as many properties share what look-ups remember of where a name is or would
// be: a name one storage lacks must still be found in another that holds it there or nearby,
// and one found elsewhere must not be reported where it is missing.
TEST_F(BinStorageTest, PresentAndMissingNamesAreToldApartAcrossStoragesOfOneSize)
{
    // Each record has three names already in byte order. The value 10 * i + j then tells both the
    // record and the place: 41 is "b", the second name of the fifth record.
    const std::vector<std::vector<std::string>> records = {
        {"a", "c", "e"}, {"b", "c", "e"}, {"a", "b", "c"}, {"c", "d", "e"}, {"ab", "b", "ba"}};
    // Besides the stored names this asks for some that fall before the first, between two
    // neighbours and after the last: "", "bb" and "f".
    const std::string asked[] = {"", "a", "ab", "b", "ba", "bb", "c", "d", "e", "f"};
    CBinStorageManager manager(&m_pom);
    std::vector<CBinStorage*> storages;
    for (size_t i = 0; i < records.size(); ++i) {
        GUID id = kId;
        id.Data1 = static_cast<DWORD>(i + 100);
        storages.push_back(
            static_cast<CBinStorage*>(manager.CreateStorage(m_pom.CreateObject("CNode", id))));
        for (size_t j = 0; j < records[i].size(); ++j)
            storages.back()->Save(records[i][j].c_str(), static_cast<LONG>(10 * i + j));
    }
    // One buffer for every name: each look-up finds the same text pointer remembered.
    char buffer[8] = {};
    for (int nRound = 0; nRound < 3; ++nRound) {
        for (size_t n = 0; n < std::size(asked); ++n) {
            // The step is 1, 2 or 3 by round and there are five storages, so the index below
            // reaches each of them once; `n` only moves the starting point.
            for (size_t k = 0; k < storages.size(); ++k) {
                // Another order of storages each round.
                const size_t i = (k * (nRound + 1) + n) % storages.size();
                std::snprintf(buffer, sizeof(buffer), "%s", asked[n].c_str());
                const auto& names = records[i];
                const auto it = std::find(names.begin(), names.end(), asked[n]);
                SCOPED_TRACE("record " + std::to_string(i) + ", name '" + asked[n] + "'");
                LONG nValue = -1;
                // Success is compared for present and missing names alike; the value is looked at
                // only when the name is there.
                ASSERT_EQ(storages[i]->Load(buffer, nValue), it != names.end());
                if (it != names.end()) {
                    EXPECT_EQ(nValue, static_cast<LONG>(10 * i + (it - names.begin())));
                }
            }
        }
    }
}

// A record read from a stream is changed, extended and written again like one saved anew,
// also once the manager has read a second stream.
TEST_F(BinStorageTest, ARecordReadCanBeChangedAndWrittenAgain)
{
    CBinStorageManager writer(&m_pom);
    CBinStorage* pStorage = Storage(writer);
    pStorage->Save("a", static_cast<LONG>(1));
    pStorage->Save("c", static_cast<LONG>(3));
    const Bytes stream = TakeBytes(writer);

    CBinStorageManager manager(&m_pom);
    ASSERT_TRUE(manager.Load(stream.data(), static_cast<LONG>(stream.size()), false));
    auto* pRead = static_cast<CBinStorage*>(manager.GetStorage(kId));
    ASSERT_NE(pRead, nullptr);
    // One save replaces a value that was read and the next adds a name that belongs between two
    // existing ones, so both kinds of change meet a record that came from a stream.
    pRead->Save("c", static_cast<LONG>(30));
    pRead->Save("b", static_cast<LONG>(2));
    LONG nValue = 0;
    EXPECT_TRUE(pRead->Load("c", nValue));
    EXPECT_EQ(nValue, 30);
    // The second stream names the same id: its record replaces the changed one.
    ASSERT_TRUE(manager.Load(stream.data(), static_cast<LONG>(stream.size()), false));
    // Equal to the first stream, so neither the 30 nor the added "b" has survived the second load.
    // The storage pointer taken before that load is not used any more.
    EXPECT_EQ(TakeBytes(manager), stream);

    CBinStorageManager expected(&m_pom);
    CBinStorage* pFresh = Storage(expected);
    pFresh->Save("a", static_cast<LONG>(1));
    pFresh->Save("b", static_cast<LONG>(2));
    pFresh->Save("c", static_cast<LONG>(30));
    // Changes a freshly read record in the order c, b, while the expected one was saved in the
    // order a, b, c. The bytes must agree, since a record is written by name order and not by the
    // order of its saves.
    CBinStorageManager again(&m_pom);
    ASSERT_TRUE(again.Load(stream.data(), static_cast<LONG>(stream.size()), false));
    auto* pAgain = static_cast<CBinStorage*>(again.GetStorage(kId));
    ASSERT_NE(pAgain, nullptr);
    pAgain->Save("c", static_cast<LONG>(30));
    pAgain->Save("b", static_cast<LONG>(2));
    EXPECT_EQ(TakeBytes(again), TakeBytes(expected));
}

// Few properties and many are ordered by different means; the stored bytes must not tell.
TEST_F(BinStorageTest, ScrambledSavesStoreAsOrderedOnesWhateverTheirNumber)
{
    // A fixed seed keeps the shuffles the same from run to run, so a failure can be repeated.
    std::mt19937 random(11);
    for (const int nCount : {2, 7, 32, 33, 90}) {
        SCOPED_TRACE(nCount);
        std::vector<std::string> names;
        // Starting at 1000 gives each name four digits, so byte order is also number order. With
        // bare numbers "p10" would sort before "p2".
        for (int i = 0; i < nCount; ++i)
            names.push_back("p" + std::to_string(1000 + i));
        CBinStorageManager ordered(&m_pom);
        CBinStorage* pOrdered = Storage(ordered);
        for (int i = 0; i < nCount; ++i)
            pOrdered->Save(names[i].c_str(), static_cast<LONG>(i));

        // Every name twice, each round in its own order: the second value is the one kept.
        CBinStorageManager scrambled(&m_pom);
        CBinStorage* pScrambled = Storage(scrambled);
        std::vector<int> order(nCount);
        // The first round stores values lowered by 1000 and the second the right ones. A first
        // value that survived, such as -1000 for name 0, would make the streams differ.
        for (const LONG nOffset : {-1000, 0}) {
            std::iota(order.begin(), order.end(), 0);
            std::shuffle(order.begin(), order.end(), random);
            for (int i : order)
                pScrambled->Save(names[i].c_str(), static_cast<LONG>(i + nOffset));
        }
        EXPECT_EQ(TakeBytes(scrambled), TakeBytes(ordered));
    }
}

TEST_F(BinStorageTest, StoragesAreFoundByIdAsTheyComeGoAndAreReplaced)
{
    // Made one by one as a save reaches its objects, past the index's first growths; then
    // replaced, removed and added again, and added after a load.
    constexpr int kObjects = 300;
    std::vector<CPersistentObject*> objects;
    for (int n = 0; n < kObjects; ++n)
        objects.push_back(m_pom.CreateObject("CNode", ID_NULL_OBJECT));
    std::mt19937 random(5);
    std::shuffle(objects.begin(), objects.end(), random);
    CBinStorageManager manager(&m_pom);
    std::vector<CStorage*> storages;
    for (CPersistentObject* pObject : objects) {
        storages.push_back(manager.CreateStorage(pObject));
        ASSERT_NE(storages.back(), nullptr);
        // Asking again for an object that has a storage returns the same one and does not make a
        // second.
        ASSERT_EQ(manager.CreateStorage(pObject), storages.back());
        // The first storage is looked up after each addition, so an entry lost when the index
        // grows is noticed at that step.
        ASSERT_EQ(manager.GetStorage(objects.front()->GetObjectId()), storages.front());
    }
    for (int n = 0; n < kObjects; ++n)
        ASSERT_EQ(manager.GetStorage(objects[n]->GetObjectId()), storages[n]) << n;

    // The manager takes over the replacement but does not free the storage it pushes out. That one
    // is deleted here only after the look-up has shown that the manager holds the new one; the
    // replacement itself is left to the manager.
    auto* pReplacement = new CBinStorage(&manager, "CNode", objects[7]->GetObjectId());
    manager.AddStorage(pReplacement, objects[7]->GetObjectId());
    EXPECT_EQ(manager.GetStorage(objects[7]->GetObjectId()), pReplacement);
    delete storages[7]; // replaced without being deleted
    storages[7] = pReplacement;

    ASSERT_TRUE(manager.RemoveStorageObject(objects[3]->GetObjectId()));
    EXPECT_EQ(manager.GetStorage(objects[3]->GetObjectId()), nullptr);
    // A removal must not hide other entries of the index, so a different id is looked up while the
    // gap is there and another once it is filled again.
    EXPECT_EQ(manager.GetStorage(objects[4]->GetObjectId()), storages[4]);
    CStorage* pAgain = manager.CreateStorage(objects[3]);
    ASSERT_NE(pAgain, nullptr);
    EXPECT_EQ(manager.GetStorage(objects[3]->GetObjectId()), pAgain);
    EXPECT_EQ(manager.GetStorage(objects[kObjects - 1]->GetObjectId()), storages[kObjects - 1]);

    CBinStorageManager loaded(&m_pom);
    const Bytes stream = ActingRecords({1, 2, 3});
    // Must come before the load. In this test the name stands for the plain CBare, as only the
    // storages matter here and not what the objects do when loaded.
    m_factory.RegisterFactoryClass<CBare>("CActing");
    ASSERT_TRUE(loaded.Load(stream.data(), LONG(stream.size()), false));
    CStorage* pAdded = loaded.CreateStorage(objects[0]);
    EXPECT_EQ(loaded.GetStorage(objects[0]->GetObjectId()), pAdded);
    for (int n : {1, 2, 3})
        EXPECT_NE(loaded.GetStorage(NumberedStorageId(n)), nullptr) << n;
    EXPECT_EQ(loaded.GetStorage(NumberedStorageId(4)), nullptr);
}

TEST_F(BinStorageTest, ReadsBetweenSavesSeeTheLatestValue)
{
    CBinStorageManager manager(&m_pom);
    CBinStorage* pStorage = Storage(manager);
    pStorage->Save("b", static_cast<LONG>(1));
    pStorage->Save("a", static_cast<LONG>(2));
    LONG nValue = 0;
    // "b" was saved before "a", so this read comes while the names have arrived out of order. The
    // saves after it then have to replace both values and add a third.
    EXPECT_TRUE(pStorage->Load("b", nValue));
    EXPECT_EQ(nValue, 1);
    pStorage->Save("b", static_cast<LONG>(3));
    pStorage->Save("a", static_cast<LONG>(4));
    pStorage->Save("c", static_cast<LONG>(5));
    EXPECT_TRUE(pStorage->Load("b", nValue));
    EXPECT_EQ(nValue, 3);
    EXPECT_TRUE(pStorage->Load("a", nValue));
    EXPECT_EQ(nValue, 4);
    EXPECT_FALSE(pStorage->HasProperty("d"));
    const Bytes bytes = TakeBytes(manager);
    // Each property is 4 + 1 + 2 + 4 = 11 bytes, so the names are at 37, 48 and 59 and each value
    // starts three bytes after its name.
    ASSERT_EQ(bytes.size(), 33u + 3 * 11);
    EXPECT_EQ(bytes[29], 3);
    EXPECT_EQ(bytes[37], 'a');
    EXPECT_EQ(bytes[40], 4);
    EXPECT_EQ(bytes[48], 'b');
    EXPECT_EQ(bytes[51], 3);
    EXPECT_EQ(bytes[59], 'c');
    EXPECT_EQ(bytes[62], 5);
}

TEST_F(BinStorageTest, LongTextsKeepEveryUnitAndTheTerminator)
{
    for (const size_t nLength : {255u, 256u, 257u, 1000u}) {
        SCOPED_TRACE(nLength);
        std::u16string text(nLength, u'x');
        // Each unit is different, none is zero and both of its bytes carry information; the
        // longest text runs from 0x100 to 0x4E7. A unit lost, repeated or moved shows at its
        // index.
        for (size_t i = 0; i < nLength; ++i)
            text[i] = static_cast<char16_t>(0x100 + i);
        CBinStorageManager manager(&m_pom);
        Storage(manager)->Save("A", text.c_str());
        const Bytes bytes = TakeBytes(manager);
        // The property has 4 + 1 + 2 + 4 = 11 bytes before its units, then two bytes for each unit
        // and the terminator. For 255 units that is 33 + 11 + 512 = 556.
        ASSERT_EQ(bytes.size(), 33u + 11 + 2 * (nLength + 1));
        // The count starts at 33 + 4 + 1 + 2 = 40 and the units at 44. Its low two bytes are
        // enough, as the greatest count here is 1001.
        const size_t nCount = bytes[40] | bytes[41] << 8;
        EXPECT_EQ(nCount, nLength + 1);
        for (size_t i = 0; i < nLength; ++i) {
            const size_t nUnit = bytes[44 + 2 * i] | bytes[45 + 2 * i] << 8;
            ASSERT_EQ(nUnit, 0x100 + i);
        }
        EXPECT_EQ(bytes[44 + 2 * nLength], 0);
        EXPECT_EQ(bytes[45 + 2 * nLength], 0);
    }
}

TEST_F(BinStorageTest, NoStoragesMakeNoStreamAtAll)
{
    CBinStorageManager manager(&m_pom);
    // Both results start with values that mean nothing, so the checks below show that Save sets
    // them even when there is nothing to write.
    void* pData = reinterpret_cast<void*>(1);
    LONG nLength = 7;
    EXPECT_TRUE(manager.Save(pData, nLength));
    EXPECT_EQ(pData, nullptr);
    EXPECT_EQ(nLength, 0);
    EXPECT_FALSE(manager.Load(nullptr, 0, false));
}

TEST_F(BinStorageTest, ObjectCountIsLimited)
{
    Bytes tooMany;
    AppendU32(tooMany, 0x01000000);
    Bytes most;
    AppendU32(most, 0x00FFFFFF);
    CBinStorageManager manager(&m_pom);
    EXPECT_FALSE(manager.Load(tooMany.data(), LONG(tooMany.size()), false));
    EXPECT_FALSE(manager.Load(most.data(), LONG(most.size()), false)); // records missing
    // A count of zero is a whole stream of four bytes and loads, unlike a null pointer with no
    // length.
    Bytes none;
    AppendU32(none, 0);
    EXPECT_TRUE(manager.Load(none.data(), LONG(none.size()), false));
}

/// A leaf with every kind of value, and the stream of it.
class BinStreamTest : public BinStorageTest
{
protected:
    void SetUp() override
    {
        CBinStorageManager manager(&m_pom);
        CBinStorage* pStorage = Storage(manager);
        // Written in name order the properties are Bin, Double, Flag, Float, Int64, Long, Text and
        // Wide, not as they are saved here. The damage tests count on "Bin" being the first.
        pStorage->Save("Long", static_cast<LONG>(7));
        pStorage->Save("Text", "t\xc3\xa9xt");
        pStorage->Save("Wide", u"w");
        pStorage->Save("Double", 2.5);
        pStorage->Save("Float", 0.5f);
        pStorage->Save("Flag", true);
        pStorage->Save("Int64", -9LL);
        pStorage->SaveBinary("Bin", "xyz", 3);
        m_stream = TakeBytes(manager);
        // Empties the table once the stream is taken, so that a test loading it makes the object
        // anew instead of meeting the one used for writing.
        m_pom.Clear();
    }

    Bytes m_stream;
};

TEST_F(BinStreamTest, EveryPrefixOfAStreamFailsCleanly)
{
    // Runs up to one byte short of the whole, so each cut is tried, within a length, a name, an id
    // or a value. Only the full length, loaded after the loop, may succeed.
    for (size_t n = 1; n < m_stream.size(); ++n) {
        SCOPED_TRACE(n);
        // A new table for each attempt, so nothing a failed load may have made is there for the
        // next.
        CPOM pom(&m_factory);
        CBinStorageManager manager(&pom);
        EXPECT_FALSE(manager.Load(m_stream.data(), LONG(n), false));
    }
    CBinStorageManager manager(&m_pom);
    EXPECT_TRUE(manager.Load(m_stream.data(), LONG(m_stream.size()), false));
    auto* pStorage = static_cast<CBinStorage*>(manager.GetStorage(kId));
    ASSERT_NE(pStorage, nullptr);
    CString text;
    EXPECT_TRUE(pStorage->Load("Text", text));
    EXPECT_STREQ(text.GetString(), "t\xc3\xa9xt");
    float f = 0;
    EXPECT_TRUE(pStorage->Load("Float", f));
    EXPECT_EQ(f, 0.5f);
    long long ll = 0;
    EXPECT_TRUE(pStorage->Load("Int64", ll));
    EXPECT_EQ(ll, -9);
}

TEST_F(BinStreamTest, InvalidTagsFailTheLoad)
{
    // The first record is "Bin" (tag 5) at offset 33 + 4 + 3.
    const size_t nTag = 33 + 4 + 3;
    ASSERT_EQ(m_stream[nTag], 5);
    // Only the low byte of the tag is changed. The valid stream uses 0 to 3 and 5 to 8, so 4 is
    // the gap between them, 9 is the first past the end and 0xFF is the greatest a byte can hold.
    for (BYTE tag : {BYTE(4), BYTE(9), BYTE(0xFF)}) {
        SCOPED_TRACE(int(tag));
        Bytes damaged = m_stream;
        damaged[nTag] = tag;
        CPOM pom(&m_factory);
        CBinStorageManager manager(&pom);
        EXPECT_FALSE(manager.Load(damaged.data(), LONG(damaged.size()), false));
        // A load that fails must not leave the damaged record's storage behind in the manager.
        EXPECT_EQ(manager.GetStorage(kId), nullptr);
    }
}

TEST_F(BinStreamTest, HugeLengthsFailWithoutAllocating)
{
    // The length of the first property's name, then the text count of "Text".
    Bytes damaged = m_stream;
    // The name's length becomes 0xFFFFFFFF, far more than the bytes that remain and -1 if taken as
    // a signed number. It has to be refused before anything is reserved or read by it.
    damaged[33] = damaged[34] = damaged[35] = damaged[36] = 0xFF;
    CPOM pom(&m_factory);
    CBinStorageManager manager(&pom);
    EXPECT_FALSE(manager.Load(damaged.data(), LONG(damaged.size()), false));
}

TEST_F(BinStorageTest, UnknownTypesAreSkippedOrKept)
{
    // The unknown record comes first, so the leaf is found only if the load steps over exactly
    // that record's bytes.
    Bytes stream;
    AppendU32(stream, 2);
    AppendU32(stream, 8);
    Append(stream, "CUnknown", 8);
    Append(stream, kIdBytes, 16);
    AppendU32(stream, 0);
    const GUID leafId = CPOM::CreateObjectId();
    AppendU32(stream, 5);
    Append(stream, "CLeaf", 5);
    Append(stream, &leafId, 16);
    AppendU32(stream, 0);

    CBinStorageManager skipping(&m_pom);
    EXPECT_TRUE(skipping.Load(stream.data(), LONG(stream.size()), false));
    EXPECT_EQ(skipping.GetStorage(kId), nullptr);
    EXPECT_NE(m_pom.GetObjectA(leafId), nullptr);

    CBinStorageManager keeping(&m_pom);
    // Has to be set before the load, which decides then whether to keep a storage whose object
    // could not be made.
    keeping.DeleteStorageIfNotCreated(false);
    EXPECT_TRUE(keeping.Load(stream.data(), LONG(stream.size()), false));
    EXPECT_NE(keeping.GetStorage(kId), nullptr);
    // The table still holds just the leaf: the second load finds it under its id, and keeping the
    // unknown record's storage makes no object for it.
    EXPECT_EQ(m_pom.Size(), 1);
}

TEST_F(BinStorageTest, AFailingObjectLoadIsReportedAfterAllLoad)
{
    Bytes stream;
    AppendU32(stream, 2);
    for (int i = 0; i < 2; ++i) {
        const GUID id = NumberedStorageId(i);
        AppendU32(stream, 5);
        Append(stream, "CNode", 5);
        Append(stream, &id, 16);
        AppendU32(stream, 0);
        // The objects are made in advance under the stream's ids, so the load uses these and their
        // prepared results: object 0 fails and object 1 succeeds.
        static_cast<CBare*>(m_pom.CreateObject("CNode", id))->m_bLoadResult = i != 0;
    }
    CBinStorageManager manager(&m_pom);
    EXPECT_FALSE(manager.Load(stream.data(), LONG(stream.size()), false));
    EXPECT_EQ(m_pom.Size(), 2);
}

/// An object whose Load runs what the test gives it, and that counts its loads.
class CActing : public CPersistentObject
{
public:
    bool Save(CStorage*, bool) override { return true; }
    bool Load(CStorage* pStorage) override
    {
        ++m_nLoads;
        // Calling an empty std::function throws, so objects loaded while no hook is set have to
        // pass it by.
        if (s_onLoad)
            s_onLoad(this, pStorage);
        return true;
    }
    int m_nLoads = 0;
    // Shared by the whole class because the factory makes the objects and a test cannot reach them
    // before they load. A test that sets it must clear it before the locals it refers to are gone.
    static inline std::function<void(CActing*, CStorage*)> s_onLoad;
};

// The loads walk the storages in id order; one that deletes, replaces or adds objects and
// storages on the way must leave the rest of the walk to what the table and the manager hold
// by then, as a walk looking each id up would.
TEST_F(BinStorageTest, LoadsSeeObjectsAndStoragesChangedByEarlierLoads)
{
    m_factory.RegisterFactoryClass<CActing>("CActing");
    const Bytes stream = ActingRecords({2, 4, 6});
    auto addStorage = [&](int n) {
        // The number is captured by value since the parameter ends with the outer call, while the
        // returned function runs later, during a load.
        return [&, n](CPOM& pom, CStorage* pStorage) {
            pStorage->CreateStorage(pom.CreateObject("CActing", NumberedStorageId(n)));
        };
    };
    struct Case
    {
        const char* pszName;
        std::function<void(CPOM&, CStorage*)> change; // run by the first object's load
        std::vector<int> loaded;                      // objects loaded once, by id number
    };
    // The change happens while object 2 is loading. What lies ahead in id order is still reached,
    // so added storages 3 and 9 are loaded; 1 lies behind and is not, though its object exists. A
    // deleted 4 drops out, and a replaced 4 counts because the new object under that id is the one
    // loaded.
    const Case cases[] = {
        {"deletes the next",
         [&](CPOM& pom, CStorage*) { pom.DeleteObject(pom.GetObjectA(NumberedStorageId(4))); },
         {2, 6}},
        {"replaces the next",
         [&](CPOM& pom, CStorage*) {
             // The old object has to go first to free its id for the new one. The new object
             // starts with no loads, so its count of one shows that the walk did not keep to the
             // old one.
             pom.DeleteObject(pom.GetObjectA(NumberedStorageId(4)));
             pom.CreateObject("CActing", NumberedStorageId(4));
         },
         {2, 4, 6}},
        {"adds a storage before the next", addStorage(3), {2, 3, 4, 6}},
        {"adds a storage past the last", addStorage(9), {2, 4, 6, 9}},
        {"adds a storage before itself", addStorage(1), {2, 4, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        CPOM pom(&m_factory);
        CBinStorageManager manager(&pom);
        bool bChanged = false;
        CActing::s_onLoad = [&](CActing* pObject, CStorage* pStorage) {
            // Acts on object 2 only, the first of the walk, and only once. The flag is set before
            // the change, so a load set off by the change itself could not start it again.
            if (!bChanged && pObject->GetObjectId() == NumberedStorageId(2)) {
                bChanged = true;
                c.change(pom, pStorage);
            }
        };
        EXPECT_TRUE(manager.Load(stream.data(), LONG(stream.size()), false));
        CActing::s_onLoad = nullptr;
        std::vector<int> loaded;
        for (int n = 0; n < 10; ++n) {
            auto* pObject = dynamic_cast<CActing*>(pom.GetObjectA(NumberedStorageId(n)));
            // An object counts as loaded only if it was loaded exactly once. Any other existing
            // one must have no loads at all, so a double load fails here instead of passing as
            // loaded.
            if (pObject && pObject->m_nLoads == 1)
                loaded.push_back(n);
            else if (pObject)
                EXPECT_EQ(pObject->m_nLoads, 0) << n;
        }
        EXPECT_EQ(loaded, c.loaded);
    }
}

// The manager holds its storages without order; what a caller or a stream sees still comes
// in id order, whether the storages came shuffled or under a paste's fresh ids.
TEST_F(BinStorageTest, WalksGoInIdOrderWhateverOrderTheStoragesCameIn)
{
    m_factory.RegisterFactoryClass<CActing>("CActing");
    constexpr int kObjects = 50;
    CPOM pom(&m_factory);
    std::vector<CPersistentObject*> objects;
    for (int n = 0; n < kObjects; ++n)
        objects.push_back(pom.CreateObject("CActing", NumberedStorageId(n)));
    // After the shuffle the storages are created in an order unrelated to their ids, so a correct
    // order further on cannot come from the order of creation.
    std::mt19937 random(11);
    std::shuffle(objects.begin(), objects.end(), random);
    CBinStorageManager manager(&pom);
    for (CPersistentObject* pObject : objects)
        ASSERT_NE(manager.CreateStorage(pObject), nullptr);

    std::list<GUID> ids;
    manager.GetContainedObjects(ids);
    std::vector<GUID> expected;
    for (int n = 0; n < kObjects; ++n)
        expected.push_back(NumberedStorageId(n));
    EXPECT_EQ(std::vector<GUID>(ids.begin(), ids.end()), expected);
    // The expected stream is built here from the sorted ids: 4 bytes and 50 records of 31, which
    // makes 1554.
    Bytes inOrder;
    AppendU32(inOrder, kObjects);
    for (const GUID& id : expected) {
        AppendU32(inOrder, 7);
        Append(inOrder, "CActing", 7);
        Append(inOrder, &id, 16);
        AppendU32(inOrder, 0);
    }
    const Bytes saved = TakeBytes(manager);
    EXPECT_EQ(saved, inOrder);

    std::vector<GUID> loads;
    CActing::s_onLoad = [&](CActing* pObject, CStorage*) {
        loads.push_back(pObject->GetObjectId());
    };
    // Loads into the table that still holds the originals, so the copies need new ids and their
    // order cannot be taken over from the stream.
    CBinStorageManager pasted(&pom);
    const bool bLoaded = pasted.Load(saved.data(), LONG(saved.size()), true);
    // The hook is cleared before the result is asserted. A failing ASSERT leaves the test at once
    // and would otherwise leave the hook referring to the destroyed `loads`.
    CActing::s_onLoad = nullptr;
    ASSERT_TRUE(bLoaded);
    ASSERT_EQ(loads.size(), size_t(kObjects));
    EXPECT_TRUE(std::is_sorted(loads.begin(), loads.end(), vault::GuidLess()));
    for (int n = 0; n < kObjects; ++n) {
        // The manager is asked by the old id and gives the copy's. The storage must then be found
        // under the new one.
        const GUID copyId = pasted.GetRemappedId(NumberedStorageId(n));
        EXPECT_NE(copyId, NumberedStorageId(n)) << n;
        EXPECT_NE(pasted.GetStorage(copyId), nullptr) << n;
    }
    ids.clear();
    pasted.GetContainedObjects(ids);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end(), vault::GuidLess()));
    // With both ends given for both ranges, this also fails when the numbers of ids differ.
    EXPECT_TRUE(std::equal(ids.begin(), ids.end(), loads.begin(), loads.end()));
}

// The manager answers ids of its records from what the load made; once the table has
// dropped or replaced an object, the answer must be the table's again.
TEST_F(BinStorageTest, ObjectsByIdFollowTheTableAfterTheLoad)
{
    m_factory.RegisterFactoryClass<CActing>("CActing");
    const Bytes stream = ActingRecords({2, 4, 6});
    CPOM pom(&m_factory);
    CBinStorageManager manager(&pom);
    ASSERT_TRUE(manager.Load(stream.data(), LONG(stream.size()), false));
    // Compares the manager with the table for ids 0 to 7, which takes in the three loaded ones and
    // those between them that no record has.
    auto expectTable = [&] {
        for (int n = 0; n < 8; ++n)
            EXPECT_EQ(manager.GetObjectById(NumberedStorageId(n)),
                      pom.GetObjectA(NumberedStorageId(n)))
                << n;
    };
    expectTable();
    CPersistentObject* pOld = pom.GetObjectA(NumberedStorageId(4));
    pom.DeleteObject(pOld);
    // The same id now belongs to another object, so an answer kept from the load would point to
    // the deleted one.
    CPersistentObject* pNew = pom.CreateObject("CActing", NumberedStorageId(4));
    ASSERT_NE(pNew, nullptr);
    expectTable();
    pom.DeleteObject(pom.GetObjectA(NumberedStorageId(6)));
    // Tested against null directly, since comparing the manager with the table would also pass if
    // both gave the same stale pointer.
    EXPECT_EQ(manager.GetObjectById(NumberedStorageId(6)), nullptr);
    expectTable();
}

TEST_F(BinStorageTest, StoragesOfALargeLoadGoWithTheirManagerWhateverBecameOfThem)
{
    // Enough records that the manager frees them aside; one id comes twice (the later record
    // replaces the earlier), one storage is changed after the load and one removed.
    constexpr DWORD kRecords = 5000;
    auto recordOf = [](Bytes& stream, DWORD nNumber, LONG nValue) {
        GUID id = kId;
        // The records differ only in this first field of the id, so `nNumber` alone tells which of
        // them share an id.
        id.Data1 = nNumber;
        AppendU32(stream, 5);
        Append(stream, "CNode", 5);
        Append(stream, &id, 16);
        AppendU32(stream, 1);
        AppendU32(stream, 4);
        Append(stream, "Long", 4);
        const BYTE tag[2] = {BYTE(CBinStorage::TAG_LONG), 0};
        Append(stream, tag, 2);
        AppendU32(stream, DWORD(nValue));
    };
    Bytes stream;
    // One more than the number of different ids, because number 10 is written twice, the second
    // time with the value -10.
    AppendU32(stream, kRecords + 1);
    for (DWORD n = 0; n < kRecords; ++n) {
        recordOf(stream, n, LONG(n));
        if (n == 10)
            recordOf(stream, n, -10);
    }
    GUID changed = kId, removed = kId, twice = kId;
    changed.Data1 = 20;
    removed.Data1 = 30;
    twice.Data1 = 10;

    // Declared outside the block so that the bytes outlive it. At its end the manager is destroyed
    // before its table, with one storage changed and one removed.
    Bytes saved;
    {
        CPOM pom(&m_factory);
        CBinStorageManager manager(&pom);
        ASSERT_TRUE(manager.Load(stream.data(), LONG(stream.size()), false));
        ASSERT_TRUE(manager.GetStorage(changed)->Save("Extra", static_cast<LONG>(5)));
        ASSERT_TRUE(manager.RemoveStorageObject(removed));
        saved = TakeBytes(manager);
    }
    CPOM pom(&m_factory);
    CBinStorageManager again(&pom);
    ASSERT_TRUE(again.Load(saved.data(), LONG(saved.size()), false));
    std::list<GUID> ids;
    again.GetContainedObjects(ids);
    // Of 5001 records one replaced another and one was removed, which leaves 4999.
    EXPECT_EQ(ids.size(), size_t(kRecords - 1));
    LONG nValue = 0;
    EXPECT_TRUE(again.GetStorage(twice)->Load("Long", nValue));
    EXPECT_EQ(nValue, -10);
    EXPECT_TRUE(again.GetStorage(changed)->Load("Extra", nValue));
    EXPECT_EQ(nValue, 5);
    EXPECT_EQ(again.GetStorage(removed), nullptr);
    // Saving the reloaded manager must give the same bytes, so the replaced, extended and removed
    // records have left no trace apart from their values.
    EXPECT_EQ(TakeBytes(again), saved);
}

/// A small tree saved deeply from its root.
class TreeStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pRoot = m_source.CreateTypedObject<CTreeNode>("CTreeNode");
        m_pRoot->SetName("root");
        auto* pBranch = m_source.CreateTypedObject<CTreeNode>("CTreeNode");
        pBranch->SetName("branch");
        m_pRoot->Add(pBranch);
        for (LONG i = 1; i <= 3; ++i) {
            auto* pLeaf = m_source.CreateTypedObject<CLeaf>("CLeaf");
            pLeaf->m_nValue = i;
            pBranch->Add(pLeaf);
        }
        CBinStorageManager manager(&m_source);
        // Only the root's storage is created here. The deep save goes on from the root and adds
        // the records of the branch and the three leaves, five in all.
        m_pRoot->Save(manager.CreateStorage(m_pRoot), true);
        m_stream = TakeBytes(manager);
    }

    // Returns void because the ASSERT macros need that. A failed one leaves only this function, so
    // the calling test carries on with the failure recorded.
    static void ExpectSameShape(CTreeNode* pRoot)
    {
        ASSERT_NE(pRoot, nullptr);
        EXPECT_STREQ(pRoot->m_strName.GetString(), "root");
        EXPECT_EQ(pRoot->GetOwner(), nullptr);
        ASSERT_EQ(pRoot->m_children.size(), 1u);
        auto* pBranch = dynamic_cast<CTreeNode*>(pRoot->m_children.front());
        ASSERT_NE(pBranch, nullptr);
        EXPECT_EQ(pBranch->GetOwner(), pRoot);
        LONG nExpected = 1;
        ASSERT_EQ(pBranch->m_children.size(), 3u);
        for (CPersistentObject* pObject : pBranch->m_children) {
            auto* pLeaf = dynamic_cast<CLeaf*>(pObject);
            ASSERT_NE(pLeaf, nullptr);
            // The leaves must come in the order they were added, with the values 1, 2 and 3, so
            // the order of the children is checked along with their values.
            EXPECT_EQ(pLeaf->m_nValue, nExpected++);
            EXPECT_EQ(pLeaf->GetOwner(), pBranch);
        }
    }

    CTestFactory m_factory;
    CPOM m_source{&m_factory};
    CTreeNode* m_pRoot = nullptr;
    Bytes m_stream;
};

TEST_F(TreeStreamTest, ReloadsWithTheSameIds)
{
    CPOM target(&m_factory);
    CBinStorageManager manager(&target);
    ASSERT_TRUE(manager.Load(m_stream.data(), LONG(m_stream.size()), false));
    EXPECT_EQ(target.Size(), 5);
    auto* pRoot = dynamic_cast<CTreeNode*>(target.GetObjectA(m_pRoot->GetObjectId()));
    ExpectSameShape(pRoot);
    // Without new ids an id of the stream maps to itself, so callers can ask in either case.
    EXPECT_EQ(manager.GetRemappedId(m_pRoot->GetObjectId()), m_pRoot->GetObjectId());
}

TEST_F(TreeStreamTest, ReloadsUnderNewIdsWithReferencesToTheCopies)
{
    CBinStorageManager manager(&m_source);
    ASSERT_TRUE(manager.Load(m_stream.data(), LONG(m_stream.size()), true));
    // The stream goes back into the table it came from: five originals and five copies.
    EXPECT_EQ(m_source.Size(), 10);
    const GUID copyId = manager.GetRemappedId(m_pRoot->GetObjectId());
    EXPECT_NE(copyId, m_pRoot->GetObjectId());
    // An id that no record of the stream has gives the null id and not the id itself.
    EXPECT_EQ(manager.GetRemappedId(CPOM::CreateObjectId()), ID_NULL_OBJECT);
    ExpectSameShape(dynamic_cast<CTreeNode*>(m_source.GetObjectA(copyId)));
    ExpectSameShape(m_pRoot); // the original is untouched

    CPersistentObjectList leaves;
    manager.GetObjectsByType("CLeaf", leaves);
    // The table now holds six leaves, but the manager lists only the three that its own load made.
    ASSERT_EQ(leaves.size(), 3u);
    for (CPersistentObject* pLeaf : leaves) {
        ASSERT_NE(pLeaf, nullptr);
        EXPECT_EQ(pLeaf->GetPOM(), &m_source);
    }
}

TEST_F(TreeStreamTest, LoadingTwiceWithoutRemappingReusesTheObjects)
{
    // The table outlives both rounds while each has a new manager, so the second load can find the
    // objects only through their ids in the table.
    CPOM target(&m_factory);
    for (int i = 0; i < 2; ++i) {
        CBinStorageManager manager(&target);
        ASSERT_TRUE(manager.Load(m_stream.data(), LONG(m_stream.size()), false));
    }
    EXPECT_EQ(target.Size(), 5);
}

TEST_F(TreeStreamTest, CloneCopiesDeeplyIntoAnotherTable)
{
    CPOM target(&m_factory);
    CPersistentObject* pCopy = m_pRoot->CloneObject(&target);
    ASSERT_NE(pCopy, nullptr);
    EXPECT_NE(pCopy->GetObjectId(), m_pRoot->GetObjectId());
    EXPECT_EQ(target.Size(), 5);
    ExpectSameShape(dynamic_cast<CTreeNode*>(pCopy));
    // The copies have other ids, so the two streams cannot be equal byte for byte; equal sizes
    // still show that as much was stored.
    EXPECT_EQ(vaulttest::SaveAll(m_source).size(), vaulttest::SaveAll(target).size());

    // This leaf was made without a table and none is given for the copy, so there is nowhere to
    // put one and the result is null.
    CLeaf loose;
    EXPECT_EQ(loose.CloneObject(nullptr), nullptr);
}

} // namespace
