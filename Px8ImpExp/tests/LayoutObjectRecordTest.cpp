// Layout objects in the record form: the common record, its older versions and creation by kind.

#include "PresentationFixture.h"

#include <Px8ImpExp/EventList.h>
#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/Px8Event.h>
#include <Px8ImpExp/Shadow.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// {5A3E51E0-54D3-11CF-BC52-444553540000}
constexpr GUID kRecordTestKindId = {
    0x5A3E51E0, 0x54D3, 0x11CF, {0xBC, 0x52, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// Not registered by the fixture below, so a record carrying it names a kind that the factory
// cannot make.
constexpr GUID kRecordTestUnknownId = {
    0x7E57AC70, 0x0002, 0x4000, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA0, 0x02}};
constexpr GUID kRecordTestClickId = {
    0x7E57E000, 0x0003, 0x4000, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x03}};
// The record ids are kept as the 16 bytes that stand in a record, so they can be handed to Record
// and compared without conversion.
const BYTE kRecordTestPageId[16] = {0x00, 0x3D, 0x62, 0x29, 0xB3, 0xD5, 0xCF, 0x11,
                                    0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00};
const BYTE kRecordTestListId[16] = {0xC0, 0x2F, 0x68, 0x66, 0xB3, 0xD5, 0xCF, 0x11,
                                    0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00};
const BYTE kRecordTestObjectId[16] = {0x80, 0xCD, 0xEE, 0xF9, 0xA9, 0xD5, 0xCF, 0x11,
                                      0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00};

/// A kind with one number of its own in a kind record of version 2.
class CLayoutRecordTestKind : public CLayoutObject
{
public:
    static const char* _GetType() { return "RecordTestKind"; }
    GUID GetClassIDM7Plug() override { return kRecordTestKindId; }
    WORD GetVersionPlug() override { return 2; }
    int SaveM7Plug(CJOutStream* pStream) override
    {
        // The whole kind data is this one number in 4 bytes, so a kind record is 22 + 4 = 26 bytes
        // long. The offsets used in the tests count on that.
        CJOutStreamWrapper(pStream) << m_value;
        return 1;
    }
    int LoadM7Plug(CJInStream* pStream, WORD version) override
    {
        // Kept so that a test can check which version was passed in: it has to be that of the kind
        // record, 2, and not that of the object record around it.
        m_plugVersion = version;
        CJInStreamWrapper(pStream) >> m_value;
        return 1;
    }
    int m_value = 0;
    WORD m_plugVersion = 0;
};

/// Holds one layout object record inside its own, as a page's list does; the object is made
/// from the record's kind.
class CLayoutRecordTestHolder : public CJPersist
{
public:
    explicit CLayoutRecordTestHolder(CPOM* pPOM)
        : m_pPOM(pPOM)
    {}
    GUID GetClassID() override { return GUID{}; }
    WORD GetVersion() override { return 1; }
    int SaveM7(CJOutStream* pStream) override { return pStream->SaveObject(m_pObject); }
    int LoadM7(CJInStream* pStream, WORD) override
    {
        // Creation reads the kind out of the record ahead, and LoadObject then reads the same
        // record from its start. The creating call therefore has to leave the stream where it
        // found it.
        m_pObject = CLayoutObject::CreateM7LayoutObject(pStream, m_pPOM);
        // When no object can be made, 1 is still returned, so the load counts as a success and the
        // null m_pObject is what tells the caller.
        return m_pObject ? pStream->LoadObject(m_pObject) : 1;
    }
    CPOM* m_pPOM;
    // The holder has no destructor and does not delete the object. After a load the caller has to
    // do so; when saving, it just points at an object of the page.
    CLayoutObject* m_pObject = nullptr;
};

/// Little-endian record bytes, written by hand.
class LayoutRecordBytes
{
public:
    // Keeps the low 8 bits. Like the other writers it returns the object itself, so fields can be
    // chained in record order.
    LayoutRecordBytes& U8(int v)
    {
        m_bytes.push_back(static_cast<BYTE>(v));
        return *this;
    }
    // Low byte first, in two's complement: -2 gives FE FF, and 300 gives 2C 01.
    LayoutRecordBytes& I16(int v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
    // Low half first, so 0x00112233 is written as 33 22 11 00.
    LayoutRecordBytes& U32(unsigned v) { return I16(v & 0xFFFF).I16(v >> 16); }
    LayoutRecordBytes& Str(const std::string& s)
    {
        // The length takes 16 bits and no terminator follows: "k1;k2" becomes 05 00 and five
        // characters, and an empty text is just 00 00.
        I16(static_cast<int>(s.size()));
        m_bytes.insert(m_bytes.end(), s.begin(), s.end());
        return *this;
    }
    LayoutRecordBytes& Id(const GUID& id)
    {
        const BYTE* p = reinterpret_cast<const BYTE*>(&id);
        m_bytes.insert(m_bytes.end(), p, p + 16);
        return *this;
    }
    LayoutRecordBytes& Bytes(const std::vector<BYTE>& bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    /// This data as a record of that id and version.
    std::vector<BYTE> Record(const BYTE* pId, int version) const
    {
        // Builds the record in a second object, so the data itself is unchanged and can be wrapped
        // again with another id or version. The 22-byte header is the 4-byte data length, the
        // 16-byte id and the 2-byte version; the length does not count the header.
        LayoutRecordBytes r;
        r.U32(static_cast<unsigned>(m_bytes.size()));
        r.m_bytes.insert(r.m_bytes.end(), pId, pId + 16);
        return r.I16(version).Bytes(m_bytes).m_bytes;
    }
    std::vector<BYTE> m_bytes;
};

// Gives the tests one loaded page and the helpers to turn an object into record bytes and back.
// Expected records are put together by hand with LayoutRecordBytes, so the reader and the writer
// are each checked against bytes that neither of them produced.
class LayoutObjectRecordTest : public px8test::PresentationTest
{
protected:
    LayoutObjectRecordTest()
    {
        m_factory.RegisterComFactoryClass<CEventList>(GUID{});
        m_factory.RegisterComFactoryClass<CPx8Event>(GUID{});
        // Registered under the same id that GetClassIDM7Plug returns. That is how the kind id in a
        // record leads back to this class.
        m_factory.RegisterComFactoryClass<CLayoutRecordTestKind>(kRecordTestKindId);
        MakeDocument();
        m_pDocument->NewDocument(m_folder.Path("records.px8").c_str(), "Page");
        m_pPage = Pages().LoadPage(Id("Page"));
    }
    ~LayoutObjectRecordTest() override
    {
        if (m_pPage)
            Pages().ReleasePage(m_pPage);
    }
    CLayoutRecordTestKind* Make(const char* pszName)
    {
        // A new object goes behind the current last one, so the list keeps the order of creation.
        // On an empty page there is no last object and null is passed instead.
        CPersistentListElement* pTail = m_pPage->GetObjectList()->GetTail();
        const char* pszAfter = pTail ? dynamic_cast<CLayoutObject*>(pTail)->GetName() : nullptr;
        return dynamic_cast<CLayoutRecordTestKind*>(
            m_pPage->CreateObject("RecordTestKind", pszName, pszAfter));
    }
    static std::vector<BYTE> Record(CJPersist* pObject)
    {
        CJOutStream stream;
        EXPECT_TRUE(stream.SaveObject(pObject));
        return std::vector<BYTE>(stream.GetBuffer() + 1, stream.GetBuffer() + stream.GetSize());
    }
    static int Load(CJPersist* pObject, std::vector<BYTE> block)
    {
        block.insert(block.begin(), 0); // uncompressed
        CJInStream in(block.data(), static_cast<DWORD>(block.size()), false);
        return in.LoadObject(pObject);
    }
    /// The data up to and including the kind record, for a kind value of 5.
    static LayoutRecordBytes Head(const std::string& name, int left, int top, int right, int bottom)
    {
        // The kind record is nested with its own header. For the name "Box" the fields before it
        // take 2 + 3 + 8 + 1 + 4 + 7 + 1 = 26 bytes and the kind record another 26. The events
        // flag is not included, so callers add it next.
        LayoutRecordBytes kind;
        kind.U32(5);
        LayoutRecordBytes head;
        head.Str(name).I16(left).I16(top).I16(right).I16(bottom).U8(1).U32(0).Str("k1;k2").U8(0);
        const BYTE* pKindId = reinterpret_cast<const BYTE*>(&kRecordTestKindId);
        return head.Bytes(kind.Record(pKindId, 2));
    }

    /// Where the kind record starts in the record of an object without keywords.
    static size_t KindRecordAt(const std::string& name)
    {
        // Adds up the object record's header, the length and characters of the name, 13 bytes for
        // the four positions and the two fields after them, the empty keywords and the search
        // flag. For "Box" that is 22 + 2 + 3 + 13 + 2 + 1 = 43.
        return 22 + 2 + name.size() + 13 + 2 + 1;
    }

    CPage* m_pPage = nullptr;
};

// The bytes are written by hand, loaded, checked field by field and then saved again. The final
// comparison would fail if the reader and the writer differed in the order or width of a field.
TEST_F(LayoutObjectRecordTest, TheRecordHoldsEveryFieldInOrder)
{
    CLayoutRecordTestKind* pBox = Make("Box");
    pBox->SetRect({1, -2, 300, 40});
    pBox->m_value = 5;
    // Fields without setters of their own come in through the stored form.
    LayoutRecordBytes data = Head("Box", 1, -2, 300, 40);
    data.U8(0);                                                            // no events
    data.U8(1).Str("mask.png");                                            // mask
    data.U8(1).I16(3).I16(-2).I16(50).U32(0x00112233).I16(4).I16(1).U8(1); // shadow
    data.U8(80);                                                           // opacity
    data.U8(1).I16(0).I16(0).I16(60).U32(0x00FFFFFF).I16(6).I16(2).U8(0);  // glow
    // Tab stop and lock are both 1 and the hit test is 0; the notes, the last field, are what
    // version 8 has beyond version 7.
    data.U8(1).U8(1).U8(0).Str("notes");
    const std::vector<BYTE> golden = data.Record(kRecordTestObjectId, 8);

    ASSERT_EQ(Load(pBox, golden), 1);
    EXPECT_STREQ(pBox->GetName(), "Box");
    EXPECT_EQ(pBox->GetRect().left, 1);
    EXPECT_EQ(pBox->GetRect().top, -2);
    EXPECT_EQ(pBox->GetRect().right, 300);
    EXPECT_STREQ(pBox->GetKeywords().c_str(), "k1;k2");
    EXPECT_FALSE(pBox->Search());
    EXPECT_EQ(pBox->m_value, 5);
    // The member starts at 0, so 2 can only have come from the kind record; the object record
    // around it has version 8.
    EXPECT_EQ(pBox->m_plugVersion, 2);
    EXPECT_STREQ(pBox->GetAlphaPath().c_str(), "mask.png");
    ASSERT_NE(pBox->GetShadow(), nullptr);
    EXPECT_EQ(pBox->GetShadow()->GetYdisplacement(), -2);
    EXPECT_EQ(pBox->GetShadow()->GetColor(), 0x00112233u);
    EXPECT_TRUE(pBox->GetShadow()->GetExclObj());
    EXPECT_EQ(pBox->GetOpacity(), 80);
    ASSERT_NE(pBox->GetGlow(), nullptr);
    EXPECT_EQ(pBox->GetGlow()->GetBlur(), 6);
    EXPECT_TRUE(pBox->HasTabStop());
    EXPECT_TRUE(pBox->IsLocked());
    EXPECT_FALSE(pBox->GetHitTest());
    EXPECT_STREQ(pBox->GetNotes().c_str(), "notes");
    EXPECT_EQ(pBox->GetPage(), m_pPage);
    EXPECT_EQ(pBox->GetNamePool(), m_pPage);

    EXPECT_EQ(Record(pBox), golden);
}

TEST_F(LayoutObjectRecordTest, SavingLeavesOutAnEmptyMaskInvisibleEffectsAndEmptyEvents)
{
    CLayoutRecordTestKind* pBox = Make("Box");
    pBox->SetRect({0, 0, 10, 10});
    // An existing list with no events must be written like no list at all, as the single byte 0.
    pBox->GetEventList(1); // a list without events
    LayoutRecordBytes in = Head("Box", 0, 0, 10, 10);
    in.U8(0).U8(0);
    in.U8(1).I16(3).I16(3).I16(0).U32(0).I16(4).I16(0).U8(0); // opacity 0: nothing shows
    in.U8(100);
    in.U8(1).I16(0).I16(0).I16(50).U32(0).I16(0).I16(0).U8(0); // nothing spreads or moves
    in.U8(0).U8(0).U8(0).Str("");
    ASSERT_EQ(Load(pBox, in.Record(kRecordTestObjectId, 8)), 1);
    // Reading keeps effects that show nothing. It is the save below that drops them, from the
    // record and from the object too, so these checks have to come before Record and the null
    // checks after it.
    ASSERT_NE(pBox->GetShadow(), nullptr);
    ASSERT_NE(pBox->GetGlow(), nullptr);

    LayoutRecordBytes out = Head("Box", 0, 0, 10, 10);
    out.U8(0).U8(0).U8(0).U8(100).U8(0).U8(0).U8(0).U8(0).Str("");
    EXPECT_EQ(Record(pBox), out.Record(kRecordTestObjectId, 8));
    EXPECT_EQ(pBox->GetShadow(), nullptr);
    EXPECT_EQ(pBox->GetGlow(), nullptr);
}

TEST_F(LayoutObjectRecordTest, EventsTravelInTheirOwnNestedRecord)
{
    CLayoutRecordTestKind* pBox = Make("Box");
    pBox->GetEventList(1)->CreateEventA(kRecordTestClickId);
    const std::vector<BYTE> record = Record(pBox);
    // The flag follows directly after the 26-byte kind record: 43 + 26 = 69 for "Box".
    const size_t hasEvents = KindRecordAt("Box") + 26;
    ASSERT_GT(record.size(), hasEvents);
    EXPECT_EQ(record[hasEvents], 1);

    CLayoutRecordTestKind* pCopy = Make("Copy");
    ASSERT_EQ(Load(pCopy, record), 1);
    // Loading overwrites the name as well, so the object made as "Copy" now carries the name in
    // the record.
    EXPECT_STREQ(pCopy->GetName(), "Box");
    ASSERT_NE(pCopy->PeekEventList(), nullptr);
    EXPECT_NE(pCopy->PeekEventList()->GetEvent(kRecordTestClickId), nullptr);
    EXPECT_EQ(Record(pCopy), record);
}

// Each case adds only the bytes its version has, and the expected values show what the object
// falls back to for the rest: full opacity, no effects, flags off and empty notes.
TEST_F(LayoutObjectRecordTest, OlderVersionsReadOnlyTheirFields)
{
    struct Case
    {
        int version;
        // What follows the events flag, which the loop writes itself. It is empty for version 1,
        // whose record ends there.
        std::vector<BYTE> tail;
        // An expected opacity of 0 also means that no shadow object is expected, and the other
        // three numbers are then not looked at.
        int shadowX, shadowY, shadowOpacity, shadowBlur;
        bool bGlow;
        int opacity;
        bool bTabStop, bLocked, bHitTest;
        const char* pszNotes;
    };
    const std::vector<Case> cases = {
        {1, {}, 0, 0, 0, 0, false, 100, false, false, false, ""},
        // Three unsigned bytes: 200 is no negative displacement.
        {2, LayoutRecordBytes().U8(0).U8(1).U8(200).U8(7).U8(40).U8(55).m_bytes, 200, 7, 40, 0,
         false, 55, false, false, false, ""},
        {3, LayoutRecordBytes().U8(0).U8(1).I16(-5).I16(6).I16(30).U8(70).m_bytes, -5, 6, 30, 0,
         false, 70, false, false, false, ""},
        {4,
         LayoutRecordBytes()
             .U8(0)
             .U8(1)
             .I16(-5)
             .I16(6)
             .I16(30)
             .U32(9)
             .I16(3)
             .I16(0)
             .U8(0)
             .U8(70)
             .U8(1)
             .I16(0)
             .I16(0)
             .I16(20)
             .U32(0)
             .I16(2)
             .I16(0)
             .U8(0)
             .m_bytes,
         -5, 6, 30, 3, true, 70, false, false, false, ""},
        {7, LayoutRecordBytes().U8(0).U8(0).U8(90).U8(0).U8(1).U8(1).U8(1).m_bytes, 0, 0, 0, 0,
         false, 90, true, true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // A fresh object for each version, since values left by an earlier case would hide a field
        // that was not reset or not read.
        CLayoutRecordTestKind* pBox = Make(("Box" + std::to_string(c.version)).c_str());
        LayoutRecordBytes data = Head("Old", 0, 0, 10, 10);
        data.U8(0).Bytes(c.tail);
        ASSERT_EQ(Load(pBox, data.Record(kRecordTestObjectId, c.version)), 1);
        EXPECT_EQ(pBox->GetOpacity(), c.opacity);
        EXPECT_EQ(pBox->GetShadow() != nullptr, c.shadowOpacity != 0);
        if (pBox->GetShadow()) {
            EXPECT_EQ(pBox->GetShadow()->GetXdisplacement(), c.shadowX);
            EXPECT_EQ(pBox->GetShadow()->GetYdisplacement(), c.shadowY);
            EXPECT_EQ(pBox->GetShadow()->GetOpacity(), c.shadowOpacity);
            EXPECT_EQ(pBox->GetShadow()->GetBlur(), c.shadowBlur);
        }
        EXPECT_EQ(pBox->GetGlow() != nullptr, c.bGlow);
        // The double negation turns the getter's result into a plain true or false, so a nonzero
        // value other than 1 compares equal to true.
        EXPECT_EQ(!!pBox->HasTabStop(), c.bTabStop);
        EXPECT_EQ(!!pBox->IsLocked(), c.bLocked);
        EXPECT_EQ(!!pBox->GetHitTest(), c.bHitTest);
        EXPECT_STREQ(pBox->GetNotes().c_str(), c.pszNotes);
    }
}

TEST_F(LayoutObjectRecordTest, PositionsBeyondSixteenBitsKeepTheirLowBits)
{
    CLayoutRecordTestKind* pBox = Make("Box");
    // Positions are stored in 16 bits and read back as signed. 70000 - 65536 gives 4464, -70000
    // comes back as -4464, and 65535 has all 16 bits set and reads as -1.
    pBox->SetRect({-70000, 0, 70000, 65535});
    CLayoutRecordTestKind* pCopy = Make("Copy");
    ASSERT_EQ(Load(pCopy, Record(pBox)), 1);
    EXPECT_EQ(pCopy->GetRect().left, static_cast<SHORT>(-70000));
    EXPECT_EQ(pCopy->GetRect().right, static_cast<SHORT>(70000));
    EXPECT_EQ(pCopy->GetRect().bottom, -1);
}

TEST_F(LayoutObjectRecordTest, AShortRecordFailsAndKeepsWhatWasRead)
{
    CLayoutRecordTestKind* pBox = Make("Box");
    LayoutRecordBytes data = Head("Cut", 4, 5, 6, 7);
    data.U8(0).U8(0); // stops before the shadow byte of version 2
    EXPECT_EQ(Load(pBox, data.Record(kRecordTestObjectId, 2)), 0);
    // A failed load is not undone: the name, the position and the kind's number were read before
    // the data ran out and stay in the object. A caller must not take the object as unchanged.
    EXPECT_STREQ(pBox->GetName(), "Cut");
    EXPECT_EQ(pBox->GetRect().right, 6);
    EXPECT_EQ(pBox->m_value, 5);

    // Straight through the object, the failure comes back as its code.
    LayoutRecordBytes raw = Head("Cut", 4, 5, 6, 7);
    std::vector<BYTE> block = raw.m_bytes;
    // This block has no record header, just the leading byte and the data, because LoadM7 is
    // called directly and is told the version. The data ends after the kind record, where the
    // events flag should be.
    block.insert(block.begin(), 0);
    CJInStream in(block.data(), static_cast<DWORD>(block.size()), false);
    // E_FAIL is a negative number and not 0, so code calling LoadM7 directly cannot treat a
    // nonzero result as success. Through LoadObject the same kind of failure shows as 0.
    EXPECT_EQ(pBox->LoadM7(&in, 8), E_FAIL);
}

TEST_F(LayoutObjectRecordTest, CreationByCodeNeedsARegisteredKindId)
{
    CLayoutRecordTestKind* pBox = Make("Box");
    pBox->m_value = 9;
    CLayoutRecordTestHolder holder(m_pDocument->GetPOM());
    holder.m_pObject = pBox;
    const std::vector<BYTE> known = Record(&holder);
    // Loads the block into a new holder and describes the outcome as text: "null" if nothing was
    // made, "kind" with the number read, or "other" for an object of another class. The number
    // shows that the object was filled and not just created.
    auto create = [this](const std::vector<BYTE>& block, CPOM* pPOM) {
        CLayoutRecordTestHolder copy(pPOM);
        EXPECT_GT(Load(&copy, block), 0);
        auto* pKind = dynamic_cast<CLayoutRecordTestKind*>(copy.m_pObject);
        std::string made = !copy.m_pObject ? "null"
                           : pKind         ? "kind " + std::to_string(pKind->m_value)
                                           : "other";
        // The holder does not own what it made, so the object is deleted here before the holder
        // goes out of scope.
        if (copy.m_pObject)
            copy.m_pObject->Delete();
        return made;
    };
    CPOM* pPOM = m_pDocument->GetPOM();
    EXPECT_EQ(create(known, pPOM), "kind 9");
    EXPECT_EQ(create(known, nullptr), "null");
    EXPECT_EQ(CLayoutObject::CreateM7LayoutObject(nullptr, pPOM), nullptr);

    // Skips the holder's 22-byte header, the 43 bytes before the kind record and the 4-byte length
    // inside it, which puts the kind id at 22 + 43 + 4 = 69.
    const size_t kindIdAt = 22 + KindRecordAt("Box") + 4;
    std::vector<BYTE> unknown = known;
    std::memcpy(unknown.data() + kindIdAt, &kRecordTestUnknownId, 16);
    EXPECT_EQ(create(unknown, pPOM), "null");
    // The kinds without a record form are registered with the all-zero id.
    std::vector<BYTE> zero = known;
    std::memset(zero.data() + kindIdAt, 0, 16);
    EXPECT_EQ(create(zero, pPOM), "null");
}

/// Pages in the record form, with their objects.
class PageRecordTest : public LayoutObjectRecordTest
{
protected:
    CPage* Other()
    {
        // Made on the first call and returned again on later ones, so within one test every load
        // goes into the same page.
        if (!m_pOther) {
            AddPage("Other");
            m_pOther = Pages().LoadPage(Id("Other"));
        }
        return m_pOther;
    }
    ~PageRecordTest() override
    {
        // A derived destructor runs before that of its base, so this page is released while the
        // document is still there.
        if (m_pOther)
            Pages().ReleasePage(m_pOther);
    }
    /// A page record of that version with the given tail after the search flag.
    static std::vector<BYTE> PageRecord(int version, const std::vector<BYTE>& objects,
                                        const std::vector<BYTE>& tail)
    {
        LayoutRecordBytes data;
        data.U32(0x00123456).Str("").U32(0).U32(0).Str("kw").U8(0).U8(0);
        // Without objects just the flag 0 is written. Otherwise the object records stand one after
        // another inside a list record of version 1, with no count in front.
        if (objects.empty())
            data.U8(0);
        else
            data.U8(1).Bytes(LayoutRecordBytes().Bytes(objects).Record(kRecordTestListId, 1));
        data.U8(0).U8(0).U8(0).Bytes(tail); // no variables, no resources, not searched
        return data.Record(kRecordTestPageId, version);
    }

    CPage* m_pOther = nullptr;
};

TEST_F(PageRecordTest, APageRecordHoldsItsFieldsAndItsObjectsInOrder)
{
    CLayoutRecordTestKind* pBox = Make("Box");
    pBox->m_value = 3;
    // The box lives on the first page while its record is loaded into the other one. The check on
    // GetPage shows that a loaded object belongs to the page that read it.
    const std::vector<BYTE> box = Record(pBox);
    const std::vector<BYTE> golden =
        PageRecord(5, box, LayoutRecordBytes().U8(0).U8(0).U8(0).Str("page notes").m_bytes);

    CPage* pPage = Other();
    ASSERT_EQ(Load(pPage, golden), 1);
    EXPECT_EQ(pPage->GetColor(), 0x00123456u);
    EXPECT_STREQ(pPage->GetKeywords().c_str(), "kw");
    EXPECT_EQ(pPage->IsVisible(), 0);
    EXPECT_STREQ(pPage->GetNotes().c_str(), "page notes");
    auto* pCopy = dynamic_cast<CLayoutRecordTestKind*>(pPage->GetObjectList()->GetHead());
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->m_value, 3);
    EXPECT_EQ(pCopy->GetPage(), pPage);
    EXPECT_EQ(pPage->GetObjectList()->GetCount(), 1);
    EXPECT_EQ(Record(pPage), golden);

    // Loading again replaces the objects rather than adding to them.
    ASSERT_EQ(Load(pPage, golden), 1);
    EXPECT_EQ(pPage->GetObjectList()->GetCount(), 1);
}

TEST_F(PageRecordTest, OlderPageRecordsKeepTheDefaultsOfLaterFields)
{
    struct Case
    {
        // The tail grows with the version: one byte in version 2, two in 3 and three in 4, the
        // third being visibility. Version 5 adds the notes, so none of these records can change
        // them.
        int version;
        std::vector<BYTE> tail;
        int result;
    };
    const std::vector<Case> cases = {
        {1, {}, 1},
        {2, {0}, 1},
        {3, {0, 0}, 1},
        {4, {0, 0, 1}, 1},
        // A page here keeps no scripts: a record that has them is refused.
        {2, {1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        CPage* pPage = Other();
        // Set anew before each load because the cases share one page. The notes must survive, both
        // when the record is read and when it is refused.
        pPage->SetNotes("old");
        ASSERT_EQ(Load(pPage, PageRecord(c.version, {}, c.tail)), c.result);
        EXPECT_EQ(pPage->IsVisible(), 1);
        EXPECT_STREQ(pPage->GetNotes().c_str(), "old");
    }
}

TEST_F(PageRecordTest, AnObjectOfAKindWithoutRecordFormFailsTheList)
{
    CLayoutRecordTestKind* pBox = Make("Box");
    std::vector<BYTE> box = Record(pBox);
    // Here the object record is not wrapped in a holder, so the kind id is at 43 + 4 = 47. Unlike
    // the test holder, which reports success without an object, the page's list fails, and that
    // failure reaches the result for the whole page.
    std::memset(box.data() + KindRecordAt("Box") + 4, 0, 16);
    EXPECT_EQ(Load(Other(), PageRecord(5, box, {0, 0, 1, 0, 0})), 0);
}

// The tests make their own documents, with no name for a first page, so the tree holds just the
// pages they add.
class PageManagerRecordTest : public px8test::PresentationTest
{
};

TEST_F(PageManagerRecordTest, PagesAreNumberedInPreOrderWithTheirParentsNumbers)
{
    MakeDocument();
    ASSERT_EQ(m_pDocument->NewDocument(m_folder.Path("numbers.px8").c_str(), nullptr), 1);
    AddPage("B");
    AddPage("A");
    AddPage("A2", "A");
    AddPage("A1", "A");
    CJOutStream stream;
    // Saving is what gives the pages their numbers, so it has to come before the GetHash checks
    // below.
    ASSERT_TRUE(stream.SaveObject(&Pages()));
    const std::vector<BYTE> record(stream.GetBuffer() + 1, stream.GetBuffer() + stream.GetSize());
    const BYTE id[16] = {0xC0, 0x3C, 0xDD, 0x24, 0x45, 0xD6, 0xCF, 0x11,
                         0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00};
    LayoutRecordBytes data;
    // After the first value come a count and the page numbers, then a count and the parents'
    // numbers in the same order. A is 1 with A1 and A2 as 2 and 3 below it, and B is 4, so the
    // parents are 0, 1, 1, 0, where 0 means a page at the top.
    data.U32(5).U32(4).U32(1).U32(2).U32(3).U32(4).U32(4).U32(0).U32(1).U32(1).U32(0);
    EXPECT_EQ(record, data.Record(id, 3));
    EXPECT_EQ(Node("A")->GetHash(), 1u);
    EXPECT_EQ(Node("A2")->GetHash(), 3u);
    EXPECT_EQ(Node("B")->GetHash(), 4u);

    // Read back, and from a version whose counts are 16 bits wide.
    struct Case
    {
        int version;
        std::vector<BYTE> data;
    };
    const std::vector<Case> cases = {
        {3, data.m_bytes},
        {1, LayoutRecordBytes().U32(3).I16(2).U32(1).U32(2).I16(2).U32(0).U32(1).m_bytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        CPageManager copy;
        std::vector<BYTE> block = LayoutRecordBytes().Bytes(c.data).Record(id, c.version);
        block.insert(block.begin(), 0);
        CJInStream in(block.data(), static_cast<DWORD>(block.size()), false);
        ASSERT_EQ(in.LoadObject(&copy), 1);
        // The two cases differ in size but agree at index 1, page number 2 with parent 1, so the
        // checks below serve for both.
        ASSERT_EQ(copy.GetHashes().GetSize(), c.version == 3 ? 4 : 2);
        EXPECT_EQ(copy.GetHashes().GetAt(1), 2u);
        EXPECT_EQ(copy.GetParentHashes().GetAt(1), 1u);
    }
}

TEST_F(PageManagerRecordTest, TheContentsRecordListsThePagesByTheirNumbers)
{
    MakeDocument();
    ASSERT_EQ(m_pDocument->NewDocument(m_folder.Path("contents.px8").c_str(), nullptr), 1);
    AddPage("B");
    AddPage("A");
    AddPage("A2", "A");
    AddPage("A1", "A");
    Node("A2")->SetInContents(1);
    Node("B")->SetInContents(1);
    CJOutStream manager;
    // The group record refers to pages by number, and those numbers are given when the manager is
    // saved. The group must therefore be saved after it.
    ASSERT_TRUE(manager.SaveObject(&Pages())); // numbers A = 1, A1 = 2, A2 = 3, B = 4

    CPageGroup* pGroup = m_pDocument->GetPageGroup("Contents");
    ASSERT_NE(pGroup, nullptr);
    // An id the tree does not have is written as 0, which the reader passes over.
    const GUID stranger = {0x7E57C0C0, 0x0004, 0x4000, {0x80, 0, 0, 0, 0, 0, 0xC0, 0x04}};
    pGroup->AddToGroup(stranger);
    pGroup->SetDescription("toc");
    // A2, B and the stranger: adding an id does not require a page with that id in the tree.
    ASSERT_EQ(pGroup->GetCount(), 3);

    // The group keeps its ids in the order of their bytes, and writes them in that order.
    LayoutRecordBytes data;
    data.Str("Contents").Str("toc").U32(3);
    // The order depends on the ids themselves, so the expected numbers are put together in
    // whatever order the group reports: 3 for A2, 4 for B and 0 for the stranger.
    for (int i = 0; i < pGroup->GetCount(); ++i) {
        const GUID id = pGroup->GetPageIdAtIndex(i);
        data.U32(px8test::PageTreeSameId(id, Id("A2"))  ? 3
                 : px8test::PageTreeSameId(id, Id("B")) ? 4
                                                        : 0);
    }
    const BYTE groupId[16] = {0xC0, 0xF1, 0x7F, 0x68, 0xDF, 0x54, 0xD0, 0x11,
                              0x89, 0xC5, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00};
    CJOutStream stream;
    ASSERT_TRUE(stream.SaveObject(pGroup));
    const std::vector<BYTE> record(stream.GetBuffer() + 1, stream.GetBuffer() + stream.GetSize());
    EXPECT_EQ(record, data.Record(groupId, 3));
}

} // namespace
