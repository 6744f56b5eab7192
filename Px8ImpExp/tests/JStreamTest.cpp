/*
 * Pins down the byte layout of the record streams and how reading treats damaged or short data.
 * Tests write values through CJOutStreamWrapper into a CJOutStream, then compare the raw bytes or
 * read them back through a CJInStream and its wrapper. CTestRecord runs functions that the tests
 * set, which lets records nest. A block begins with a form byte, 0 for plain content and 1 for
 * compressed; a record is a 4-byte data length, a 16-byte class id, a 2-byte version and the data.
 */
#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/JPersist.h>
#include <Px8ImpExp/SOSEntry.h>
#include <Px8ImpExp/StringEx.h>

#include <zlib.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

const GUID kOuterId = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
const GUID kInnerId = {0xAABBCCDD, 0xEEFF, 0x0011, {9, 8, 7, 6, 5, 4, 3, 2}};

/// A record whose data is whatever its functions write and read.
class CTestRecord : public CJPersist
{
public:
    explicit CTestRecord(GUID id = kOuterId, WORD version = 3)
        : m_id(id)
        , m_version(version)
    {}

    GUID GetClassID() override { return m_id; }
    WORD GetVersion() override { return m_version; }
    int LoadM7(CJInStream* pStream, WORD version) override
    {
        // Recorded before the loader runs, so the version is known even when loading fails, as the
        // nested test expects.
        m_loadedVersion = version;
        try {
            CJInStreamWrapper in(pStream);
            if (m_load)
                m_load(in);
            return 1;
        } catch (const CHResultExcept& e) {
            // The wrappers report trouble by throwing while LoadM7 answers with a code, so the
            // exception ends here. An E_FAIL thrown in m_load comes back as a negative number,
            // success as 1.
            return e.m_hr;
        }
    }
    int SaveM7(CJOutStream* pStream) override
    {
        try {
            CJOutStreamWrapper out(pStream);
            if (m_save)
                m_save(out);
            return 1;
        } catch (const CHResultExcept& e) {
            return e.m_hr;
        }
    }

    GUID m_id;
    WORD m_version;
    WORD m_loadedVersion = 0;
    // Either function may be left empty: SaveM7 then writes no data, LoadM7 reads none, and both
    // still answer 1.
    std::function<void(CJOutStreamWrapper&)> m_save;
    std::function<void(CJInStreamWrapper&)> m_load;
};

/// The content written so far, without the form byte.
Bytes Content(const CJOutStream& stream)
{
    // Without a buffer there is no form byte to step over. Otherwise GetSize counts that byte too,
    // so buffer plus size is the end.
    if (!stream.GetBuffer())
        return {};
    return Bytes(stream.GetBuffer() + 1, stream.GetBuffer() + stream.GetSize());
}

Bytes Written(const std::function<void(CJOutStreamWrapper&)>& write)
{
    CJOutStream stream;
    CJOutStreamWrapper out(&stream);
    write(out);
    // Copied out because the stream and its buffer end with this function.
    return Content(stream);
}

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes GuidBytes(const GUID& id)
{
    Bytes bytes(16);
    std::memcpy(bytes.data(), &id, 16);
    return bytes;
}

VARIANT MakeVariant(VARTYPE type)
{
    // Zeroing the whole VARIANT makes an unset bstrVal null, which the null VT_BSTR case relies
    // on.
    VARIANT v{};
    v.vt = type;
    return v;
}

TEST(RecordFormat, ValuesAreWrittenAsTheFormSays)
{
    VARIANT i2 = MakeVariant(VT_I2);
    i2.iVal = -5;
    VARIANT i4 = MakeVariant(VT_I4);
    i4.lVal = 7;
    VARIANT r4 = MakeVariant(VT_R4);
    r4.fltVal = 0.5f;
    VARIANT r8 = MakeVariant(VT_R8);
    r8.dblVal = -2.0;
    VARIANT boolean = MakeVariant(VT_BOOL);
    boolean.boolVal = VARIANT_TRUE;
    VARIANT ui4 = MakeVariant(VT_UI4);
    ui4.ulVal = 0x01020304;
    VARIANT text = MakeVariant(VT_BSTR);
    text.bstrVal = SysAllocString(u"hi");
    VARIANT nullText = MakeVariant(VT_BSTR);
    const VARIANT empty = MakeVariant(VT_EMPTY);

    struct Case
    {
        const char* what;
        std::function<void(CJOutStreamWrapper&)> write;
        Bytes expected;
    };
    // Numbers are written low byte first. A string is a 2-byte count and its characters without a
    // zero. A VARIANT is its 2-byte type and the value; for VT_BSTR that is a 4-byte character
    // count, the UTF-16 units and a 2-byte zero, so "hi" takes 2 + 4 + 4 + 2 = 12 bytes. VT_I2 and
    // VT_R4 are widened: -5 becomes FB FF FF FF under type 3. The long 0x0102030405 loses its top
    // byte 01.
    const Case cases[] = {
        {"bool", [](auto& out) { out << true << false; }, {1, 0}},
        {"byte", [](auto& out) { out << static_cast<unsigned char>(0xAB); }, {0xAB}},
        {"short", [](auto& out) { out << static_cast<short>(-2); }, {0xFE, 0xFF}},
        {"int", [](auto& out) { out << -2; }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"long is 4 bytes", [](auto& out) { out << 0x0102030405L; }, {0x05, 0x04, 0x03, 0x02}},
        {"double", [](auto& out) { out << 1.0; }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"GUID", [](auto& out) { out << kInnerId; }, GuidBytes(kInnerId)},
        {"string", [](auto& out) { out << "abc"; }, {3, 0, 'a', 'b', 'c'}},
        {"empty string", [](auto& out) { out << ""; }, {0, 0}},
        {"null string", [](auto& out) { out << static_cast<const char*>(nullptr); }, {0, 0}},
        {"CStringEx", [](auto& out) { out << CStringEx("xy"); }, {2, 0, 'x', 'y'}},
        {"VT_EMPTY", [&](auto& out) { out << empty; }, {0, 0}},
        {"VT_I2 as VT_I4", [&](auto& out) { out << i2; }, {3, 0, 0xFB, 0xFF, 0xFF, 0xFF}},
        {"VT_I4", [&](auto& out) { out << i4; }, {3, 0, 7, 0, 0, 0}},
        {"VT_R4 as VT_R8", [&](auto& out) { out << r4; }, {5, 0, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F}},
        {"VT_R8", [&](auto& out) { out << r8; }, {5, 0, 0, 0, 0, 0, 0, 0, 0, 0xC0}},
        {"VT_BSTR", [&](auto& out) { out << text; }, {8, 0, 2, 0, 0, 0, 'h', 0, 'i', 0, 0, 0}},
        {"null VT_BSTR", [&](auto& out) { out << nullText; }, {8, 0, 0, 0, 0, 0, 0, 0}},
        {"VT_BOOL", [&](auto& out) { out << boolean; }, {11, 0, 0xFF, 0xFF}},
        {"VT_UI4", [&](auto& out) { out << ui4; }, {19, 0, 4, 3, 2, 1}},
        {"empty record",
         [](auto& out) {
             // With no save function the length is 0 although the 22 header bytes are there: it
             // counts only the data after the header.
             CTestRecord record(kInnerId, 2);
             out.Save(&record);
         },
         Concat(Concat({0, 0, 0, 0}, GuidBytes(kInnerId)), {2, 0})},
        {"record with data",
         [](auto& out) {
             CTestRecord record(kInnerId, 1);
             record.m_save = [](CJOutStreamWrapper& inner) { inner << 9; };
             out.Save(&record);
         },
         Concat(Concat({4, 0, 0, 0}, GuidBytes(kInnerId)), {1, 0, 9, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Written(c.write), c.expected);
    }
    VariantClear(&text);
}

TEST(RecordFormat, LongStringsAreCutToWhatTheCountCanSay)
{
    // The count has 16 bits, so the last 4465 of the 70000 characters are dropped. If only the
    // count were cut, it would say 70000 - 65536 = 4464, and a reader would take the leftover
    // characters for the next value.
    const std::string longText(70000, 'q');
    const Bytes bytes = Written([&](auto& out) { out << longText.c_str() << 1; });
    ASSERT_EQ(bytes.size(), 2u + 65535u + 4u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(bytes[2 + 65535], 1); // the next value follows the bytes that were written
}

TEST(RecordFormat, UnwritableVariantTypesThrow)
{
    VARIANT date = MakeVariant(VT_DATE);
    CJOutStream stream;
    CJOutStreamWrapper out(&stream);
    EXPECT_THROW(out << date, CHResultExcept);

    Bytes block = {0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0}; // type 7 (VT_DATE) and eight bytes
    CJInStream in(block.data(), static_cast<DWORD>(block.size()), false);
    CJInStreamWrapper reader(&in);
    VARIANT v = MakeVariant(VT_I4);
    EXPECT_THROW(reader >> v, CHResultExcept);
}

TEST(RecordFormat, ValuesReadBackAsWritten)
{
    VARIANT i2 = MakeVariant(VT_I2);
    i2.iVal = -300;
    VARIANT r4 = MakeVariant(VT_R4);
    r4.fltVal = 1.25f;
    VARIANT text = MakeVariant(VT_BSTR);
    text.bstrVal = SysAllocString(u"Grüße");
    CJOutStream stream;
    CJOutStreamWrapper out(&stream);
    out << true << static_cast<short>(-3) << 123456 << 2.5 << kOuterId << "name"
        << "" << i2 << r4 << text << "tail"
        << "second";
    VariantClear(&text);

    CJInStream in(const_cast<BYTE*>(stream.GetBuffer()), stream.GetSize(), false);
    ASSERT_TRUE(in.IsValid());
    CJInStreamWrapper reader(&in);
    bool b = false;
    short s = 0;
    int i = 0;
    double d = 0;
    GUID id{};
    // One char cannot hold "name" and its zero, 5 bytes in all, so the read has to replace the
    // array. The result is freed with delete[].
    char* pName = new char[1];
    CStringEx empty("x");
    VARIANT v1 = MakeVariant(VT_EMPTY), v2 = MakeVariant(VT_EMPTY), v3 = MakeVariant(VT_EMPTY);
    reader >> b >> s >> i >> d >> id >> pName >> empty >> v1 >> v2 >> v3;
    EXPECT_TRUE(b);
    EXPECT_EQ(s, -3);
    EXPECT_EQ(i, 123456);
    EXPECT_EQ(d, 2.5);
    EXPECT_TRUE(IsEqualGUID(id, kOuterId));
    EXPECT_STREQ(pName, "name");
    delete[] pName;
    EXPECT_EQ(empty, "");
    EXPECT_EQ(v1.vt, VT_I4);
    EXPECT_EQ(v1.lVal, -300);
    EXPECT_EQ(v2.vt, VT_R8);
    EXPECT_EQ(v2.dblVal, 1.25);
    ASSERT_EQ(v3.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(v3.bstrVal), u"Grüße");
    VariantClear(&v3);

    char small[3] = "zz";
    reader.ReadString(small, sizeof small); // "tail" does not fit and is passed over
    EXPECT_STREQ(small, "");
    char buffer[16];
    reader.ReadString(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "second");
    EXPECT_TRUE(reader.IsEos());
    EXPECT_THROW(reader >> i, CHResultExcept);
}

TEST(RecordFormat, StringsEndAtTheirFirstZeroAndShortStringsThrow)
{
    // The first text ends at the zero inside its three bytes. The second claims five bytes where
    // one is left, and has to throw rather than return "x".
    Bytes block = {0, 3, 0, 'a', 0, 'b', 5, 0, 'x'};
    CJInStream in(block.data(), static_cast<DWORD>(block.size()), false);
    CJInStreamWrapper reader(&in);
    CStringEx text;
    reader >> text;
    EXPECT_EQ(text, "a");
    EXPECT_THROW(reader >> text, CHResultExcept);
}

TEST(RecordStreams, NestedRecordsLoadWithinTheirBounds)
{
    CJOutStream stream;
    CJOutStreamWrapper out(&stream);
    CTestRecord outer;
    // The data of outer is 4 + (22 + 12) + 4 = 42 bytes: an int, the inner record with its header
    // and three ints, and another int. The 99 written later lies outside it and marks where the
    // stream must stand afterwards.
    outer.m_save = [](CJOutStreamWrapper& w) {
        w << 1;
        CTestRecord inner(kInnerId, 5);
        inner.m_save = [](CJOutStreamWrapper& v) { v << 2 << 3 << 4; };
        w.Save(&inner);
        w << 5;
    };
    out.Save(&outer);
    out << 99;

    struct Case
    {
        const char* what;
        int innerReads;    // values the inner loader reads
        bool innerFails;   // the inner loader answers a failure
        bool outerLoaded;  // LoadObject of the outer record succeeds
        int outerLastRead; // the value the outer loader reads after the inner record
    };
    // A loader may read less than its record holds: after one read, 3 and 4 are skipped and the
    // outer loader still gets 5. A fourth read would take the bytes of that 5, so it has to fail
    // at the inner bound, and the failure ends the outer load too.
    const Case cases[] = {
        {"whole record", 3, false, true, 5},
        {"part of the record", 1, false, true, 5},
        {"past the record", 4, false, false, 0},
        {"failing loader", 0, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CJInStream in(const_cast<BYTE*>(stream.GetBuffer()), stream.GetSize(), false);
        CTestRecord loadedOuter;
        WORD innerVersion = 0;
        GUID peeked{}, current{};
        int last = 0;
        loadedOuter.m_load = [&](CJInStreamWrapper& r) {
            int first = 0;
            r >> first;
            // Has to be called where the inner record begins, after the first int. It does not
            // move the stream, so Load below still finds the whole header.
            r.PeekClassID(&peeked);
            CTestRecord inner(kInnerId);
            inner.m_load = [&](CJInStreamWrapper& ir) {
                current = ir.GetStream()->GetCurrentClassID();
                for (int k = 0; k < c.innerReads; ++k) {
                    int value;
                    ir >> value;
                }
                if (c.innerFails)
                    throw CHResultExcept(E_FAIL);
            };
            // Load throws when the inner loader fails, so the lines below are skipped and
            // innerVersion and last stay 0.
            r.Load(&inner);
            innerVersion = inner.m_loadedVersion;
            r >> last;
            EXPECT_TRUE(r.IsEos());
        };
        EXPECT_EQ(in.LoadObject(&loadedOuter) > 0, c.outerLoaded);
        EXPECT_EQ(loadedOuter.m_loadedVersion, 3);
        EXPECT_TRUE(IsEqualGUID(peeked, kInnerId));
        EXPECT_TRUE(IsEqualGUID(current, kInnerId));
        EXPECT_EQ(innerVersion, c.outerLoaded ? 5 : 0);
        EXPECT_EQ(last, c.outerLastRead);
        // Whatever happened inside, the stream stands after the outer record.
        CJInStreamWrapper after(&in);
        int next = 0;
        after >> next;
        EXPECT_EQ(next, 99);
        // Outside any record the current id is all zero again, also after a failed load.
        EXPECT_TRUE(IsEqualGUID(in.GetCurrentClassID(), GUID{}));
    }
}

TEST(RecordStreams, RecordsThatClaimMoreThanTheirBoundsFail)
{
    CJOutStream stream;
    CJOutStreamWrapper out(&stream);
    CTestRecord outer;
    outer.m_save = [](CJOutStreamWrapper& w) {
        CTestRecord inner(kInnerId);
        inner.m_save = [](CJOutStreamWrapper& v) { v << 1; };
        w.Save(&inner);
    };
    out.Save(&outer);
    Bytes block(stream.GetBuffer(), stream.GetBuffer() + stream.GetSize());
    // Offset 0 is the form byte and 1 to 22 the outer header, so 23 is the low byte of the inner
    // length. It turns from 4 into 200, with only 4 bytes of the outer record left behind the
    // inner header.
    block[1 + 22] = 200; // the inner record's length reaches past the outer one

    CJInStream in(block.data(), static_cast<DWORD>(block.size()), false);
    CTestRecord loaded;
    loaded.m_load = [](CJInStreamWrapper& r) {
        CTestRecord inner(kInnerId);
        r.Load(&inner);
    };
    EXPECT_EQ(in.LoadObject(&loaded), 0);
    // The outer record fills the block, so standing after it even on failure means nothing
    // remains.
    EXPECT_EQ(in.GetRemaining(), 0u);

    block[1] = 0xF0; // the outer record's length reaches past the block
    CJInStream top(block.data(), static_cast<DWORD>(block.size()), false);
    EXPECT_EQ(top.LoadObject(&loaded), 0);
}

TEST(RecordStreams, PeeksLookWithoutMoving)
{
    // Top level: no record, no id.
    Bytes plain = {0, 1, 2, 3};
    CJInStream top(plain.data(), static_cast<DWORD>(plain.size()), false);
    GUID id = kOuterId;
    EXPECT_EQ(top.PeekClassID(&id), 0);
    EXPECT_TRUE(IsEqualGUID(id, GUID{}));

    // An action record: header, name, 4 bytes, then the kind's record. A layout object record:
    // header, name, 8 + 1 + 4 bytes, a second text, 1 byte, then the kind's record.
    CJOutStream stream;
    CJOutStreamWrapper out(&stream);
    CTestRecord holder;
    holder.m_save = [](CJOutStreamWrapper& w) {
        CTestRecord action(kOuterId);
        // Counted from the start of the action record, the kind's class id lies at 22 + (2 + 8) +
        // 4 + 4 = 40: header, name, int, and the length field of the kind's record. The name's
        // length varies, so its count has to be read.
        action.m_save = [](CJOutStreamWrapper& a) {
            a << "Action 1" << 0;
            CTestRecord kind(kInnerId);
            a.Save(&kind);
        };
        w.Save(&action);
        CTestRecord object(kOuterId);
        // Here two texts vary: the kind's class id begins at 22 + (2 + 3) + 13 + (2 + 5) + 1 + 4 =
        // 52.
        object.m_save = [](CJOutStreamWrapper& o) {
            o << "Box" << 1.0 << true << 4 << "notes" << false;
            CTestRecord kind(kInnerId);
            o.Save(&kind);
        };
        w.Save(&object);
    };
    out.Save(&holder);

    CJInStream in(const_cast<BYTE*>(stream.GetBuffer()), stream.GetSize(), false);
    CTestRecord loaded;
    GUID action{}, object{};
    loaded.m_load = [&](CJInStreamWrapper& r) {
        const DWORD before = r.GetRemainder();
        r.GetStream()->PeekActionClassID(&action);
        EXPECT_EQ(r.GetRemainder(), before);
        // Has no load function and so reads nothing; Load still moves past the whole action
        // record, which puts the object record next for the second peek.
        CTestRecord skip(kOuterId);
        r.Load(&skip);
        r.GetStream()->PeekObjectClassID(&object);
    };
    EXPECT_GT(in.LoadObject(&loaded), 0);
    EXPECT_TRUE(IsEqualGUID(action, kInnerId));
    EXPECT_TRUE(IsEqualGUID(object, kInnerId));
}

TEST(RecordStreams, OutStreamGrowsAndStoresItsContentInTheEntry)
{
    CSOSEntry entry;
    CJOutStream* pStream = entry.GetOutStream();
    CJOutStreamWrapper out(pStream);
    std::string text(5000, 'k');
    out.Write(text.data(), static_cast<DWORD>(text.size()));
    out << 42;
    EXPECT_EQ(pStream->GetSize(), 1u + 5000u + 4u);
    // The caller owns the stream. No other call finishes it, so its content has to be in the entry
    // once delete returns.
    delete pStream;
    EXPECT_LT(entry.GetDataSize(), 200u); // compressed when stored

    CJInStream* pIn = entry.GetInStream();
    ASSERT_TRUE(pIn);
    EXPECT_EQ(pIn->GetRemaining(), 5004u);
    CJInStreamWrapper in(pIn);
    std::string back(5000, '\0');
    in.Read(back.data(), 5000);
    int value = 0;
    in >> value;
    EXPECT_EQ(back, text);
    EXPECT_EQ(value, 42);
    delete pIn;
}

TEST(RecordStreams, DamagedCompressedBlocksGiveNoStream)
{
    const std::string content = "some content that deflates";
    uLongf packedSize = compressBound(content.size());
    Bytes packed(packedSize);
    ASSERT_EQ(compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(content.data()),
                        content.size(), 9),
              Z_OK);
    packed.resize(packedSize);
    // Builds a compressed block: form byte 1, the 4-byte length claimed for the unpacked content,
    // then the first keep bytes of the deflated data. Each argument damages one part alone.
    const auto block = [&](DWORD length, std::size_t keep) {
        Bytes b(5 + keep);
        b[0] = 1;
        std::memcpy(b.data() + 1, &length, 4);
        std::memcpy(b.data() + 5, packed.data(), keep);
        return b;
    };
    const auto n = static_cast<DWORD>(content.size());
    struct Case
    {
        const char* what;
        Bytes block;
        bool valid;
    };
    // The content has 26 characters, so claims of 25 and 27 both have to fail. Dropping 3 bytes
    // cuts only into the 4-byte checksum that ends a zlib stream, so the incomplete check alone
    // must make the block invalid. The case without a length has 2 of its 4 bytes.
    const Case cases[] = {
        {"whole", block(n, packed.size()), true},
        {"length too small", block(n - 1, packed.size()), false},
        {"length too large", block(n + 1, packed.size()), false},
        {"length beyond any ratio", block(0xFFFFFFF0, packed.size()), false},
        {"stream cut short", block(n, packed.size() - 3), false},
        {"no length", Bytes{1, 0, 0}, false},
        {"stored form", Bytes{0, 'a', 'b'}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Passing true hands the array over to the stream, so it comes from new and is not deleted
        // here. The other tests pass false and keep their buffers.
        auto* pCopy = new BYTE[c.block.size()];
        std::memcpy(pCopy, c.block.data(), c.block.size());
        CJInStream in(pCopy, static_cast<DWORD>(c.block.size()), true);
        EXPECT_EQ(in.IsValid(), c.valid);
        if (c.valid && c.block[0] == 0) {
            EXPECT_EQ(in.GetRemaining(), 2u); // read as it is, after the form byte
            char ab[2];
            EXPECT_TRUE(in.ReadRaw(ab, 2));
            EXPECT_EQ(ab[0], 'a');
        } else if (c.valid) {
            EXPECT_EQ(in.GetRemaining(), n);
        }
    }
}

} // namespace
