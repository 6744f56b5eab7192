/*
 * Checks the byte format and behaviour of CArchive through a CMemFile. One helper runs a lambda on
 * a storing archive and returns the bytes, another runs one on a loading archive over given bytes,
 * and a third turns a thrown archive exception into its cause, so a test can compare exact bytes,
 * feed hand-made ones or cut them short. Small serializable classes supply the objects. The graph
 * node keeps its live instances and a store counter in statics, so the graph tests have to empty
 * and reset these between steps.
 */
#include <afx.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

// A node of an object graph: shared and cyclic references must survive a round trip.
class CGraphNode : public CObject
{
    DECLARE_SERIAL(CGraphNode)
public:
    CGraphNode() { Live().insert(this); }
    ~CGraphNode() override { Live().erase(this); }

    // Both branches must keep the same member order, because the archive stores no names. A child
    // met for the first time has its own Serialize run from here, so the whole graph is walked.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ++s_nStored;
            ar << m_nValue << m_strName << m_pLeft << m_pRight;
        } else {
            ar >> m_nValue >> m_strName >> m_pLeft >> m_pRight;
        }
    }

    /// Every node alive, so a test can free what a failed load left behind.
    static std::set<CGraphNode*>& Live()
    {
        static std::set<CGraphNode*> live;
        return live;
    }
    static void DeleteAll()
    {
        // The destructor erases the node from the set, which would invalidate a running iterator,
        // so the loop takes begin() afresh. Nodes do not delete their children, so cycles are
        // harmless.
        while (!Live().empty())
            delete *Live().begin();
    }

    int m_nValue = 0;
    CString m_strName;
    CGraphNode* m_pLeft = nullptr;
    CGraphNode* m_pRight = nullptr;
    static int s_nStored;
};

int CGraphNode::s_nStored = 0;

// Has no data and no Serialize of its own, so a test can spell out all its stored bytes.
class CLeaf : public CObject
{
    DECLARE_SERIAL(CLeaf)
};

class CVersioned : public CObject
{
    DECLARE_SERIAL(CVersioned)
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsLoading())
            m_nSchemaRead = ar.GetObjectSchema();
    }
    UINT m_nSchemaRead = 0;
};

// The last argument is the schema stored with the class name. A plain number must match on
// loading; VERSIONABLE_SCHEMA accepts an older one and leaves Serialize to tell them apart.
IMPLEMENT_SERIAL(CGraphNode, CObject, 1)
IMPLEMENT_SERIAL(CLeaf, CObject, 1)
IMPLEMENT_SERIAL(CVersioned, CObject, VERSIONABLE_SCHEMA | 2)

namespace {

typedef std::vector<BYTE> Bytes;

Bytes Store(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        // The archive buffers its output, so it is closed before the file's length is taken;
        // otherwise the last bytes could be missing.
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    Bytes bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// Takes the bytes by value because CMemFile attaches to a writable buffer instead of copying it;
// this copy outlives both the file and the archive.
void Load(Bytes bytes, const std::function<void(CArchive&)>& read)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    read(ar);
}

/// The cause of the archive exception the load throws, -1 when it throws none.
int LoadFailure(const Bytes& bytes, const std::function<void(CArchive&)>& read)
{
    int cause = -1;
    try {
        Load(bytes, read);
    } catch (CArchiveException* e) {
        // The cause is copied first, because Delete frees the exception, which MFC throws by
        // pointer.
        cause = e->m_cause;
        e->Delete();
    }
    return cause;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes Text(const char* text)
{
    return Bytes(text, text + std::strlen(text));
}

TEST(Archive, ValuesRoundTrip)
{
    Bytes bytes = Store([](CArchive& ar) {
        ar << true << 'x' << static_cast<signed char>(-5) << static_cast<BYTE>(200)
           << static_cast<SHORT>(-30000) << static_cast<WORD>(60000) << static_cast<WCHAR>(u'€')
           << INT_MIN << static_cast<unsigned>(UINT_MAX) << static_cast<LONG>(-7)
           << static_cast<DWORD>(0xDEADBEEF) << static_cast<LONGLONG>(LLONG_MIN)
           << static_cast<ULONGLONG>(ULLONG_MAX) << 1.5f << DBL_MAX;
    });
    EXPECT_EQ(bytes.size(), 1u + 1 + 1 + 1 + 2 + 2 + 2 + 4 + 4 + 4 + 4 + 8 + 8 + 4 + 8);

    Load(bytes, [](CArchive& ar) {
        bool b = false;
        char ch = 0;
        signed char sch = 0;
        BYTE by = 0;
        SHORT sh = 0;
        WORD w = 0;
        WCHAR wch = 0;
        int i = 0;
        unsigned u = 0;
        LONG l = 0;
        DWORD dw = 0;
        LONGLONG ll = 0;
        ULONGLONG ull = 0;
        float f = 0;
        double d = 0;
        ar >> b >> ch >> sch >> by >> sh >> w >> wch >> i >> u >> l >> dw >> ll >> ull >> f >> d;
        EXPECT_TRUE(b);
        EXPECT_EQ(ch, 'x');
        EXPECT_EQ(sch, -5);
        EXPECT_EQ(by, 200);
        EXPECT_EQ(sh, -30000);
        EXPECT_EQ(w, 60000);
        EXPECT_EQ(wch, u'€');
        EXPECT_EQ(i, INT_MIN);
        EXPECT_EQ(u, UINT_MAX);
        EXPECT_EQ(l, -7);
        EXPECT_EQ(dw, 0xDEADBEEFu);
        EXPECT_EQ(ll, LLONG_MIN);
        EXPECT_EQ(ull, ULLONG_MAX);
        EXPECT_EQ(f, 1.5f);
        EXPECT_EQ(d, DBL_MAX);
    });
}

// Fixes the bytes themselves, since a reader and a writer with the same mistake would still agree
// in a round trip. For example, 1.0 has the bits 0x3FF0000000000000 and so ends in F0 3F.
TEST(Archive, ValuesAreLittleEndianWithWindowsWidths)
{
    const struct
    {
        const char* name;
        std::function<void(CArchive&)> write;
        Bytes expected;
    } cases[] = {
        {"bool", [](CArchive& ar) { ar << true; }, {0x01}},
        {"WORD", [](CArchive& ar) { ar << static_cast<WORD>(0x1234); }, {0x34, 0x12}},
        {"LONG", [](CArchive& ar) { ar << static_cast<LONG>(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"DWORD", [](CArchive& ar) { ar << static_cast<DWORD>(0x01020304); }, {4, 3, 2, 1}},
        {"LONGLONG",
         [](CArchive& ar) { ar << static_cast<LONGLONG>(0x0102030405060708); },
         {8, 7, 6, 5, 4, 3, 2, 1}},
        {"double", [](CArchive& ar) { ar << 1.0; }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"literal", [](CArchive& ar) { ar << "abc"; }, {3, 'a', 'b', 'c'}},
        {"null object", [](CArchive& ar) { ar << static_cast<CObject*>(nullptr); }, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Store(c.write), c.expected);
    }
}

// A length below 0xFF takes one byte. Longer ones put 0xFF before a WORD, and from 0xFFFE on also
// 0xFFFF before a DWORD. The WORD 0xFFFE cannot be a length because it marks UTF-16 text. 70000 is
// 0x11170, stored as 70 11 01 00.
TEST(Archive, StringLengthsUseTheGrowingPrefix)
{
    const struct
    {
        size_t nLength;
        Bytes prefix;
    } cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nLength);
        std::string text(c.nLength, 'a');
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char>('a' + i % 26);

        CString str(text.c_str());
        Bytes bytes = Store([&](CArchive& ar) { ar << str; });
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.nLength);
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix);
        CString read;
        Load(bytes, [&](CArchive& ar) { ar >> read; });
        EXPECT_TRUE(read == str);

        // UTF-16 text: the 0xFF 0xFFFE marker, then the same prefix counting 16-bit units.
        CStringW wide(text.c_str());
        Bytes wideBytes = Store([&](CArchive& ar) { ar << wide; });
        Bytes widePrefix = Concat({{0xFF, 0xFE, 0xFF}, c.prefix});
        ASSERT_EQ(wideBytes.size(), widePrefix.size() + 2 * c.nLength);
        EXPECT_EQ(Bytes(wideBytes.begin(), wideBytes.begin() + widePrefix.size()), widePrefix);
        CStringW wideRead;
        Load(wideBytes, [&](CArchive& ar) { ar >> wideRead; });
        EXPECT_TRUE(wideRead == wide);
    }
}

TEST(Archive, TextConvertsBetweenNarrowAndWide)
{
    CStringW wide(u"Grüße €");
    CString narrow;
    Load(Store([&](CArchive& ar) { ar << wide; }), [&](CArchive& ar) { ar >> narrow; });
    EXPECT_STREQ(narrow.GetString(), "Grüße €");

    CStringW back;
    Load(Store([&](CArchive& ar) { ar << narrow; }), [&](CArchive& ar) { ar >> back; });
    EXPECT_TRUE(back == wide);

    // Maps saved on Windows hold Windows-1252 text.
    CString cafe;
    // The length 5 is followed by Caf and the bytes 0xE9 and 0x80. In UTF-8, 0xE9 opens a sequence
    // of three bytes, so this is not valid UTF-8; in Windows-1252 the two bytes are é and €.
    Load({5, 'C', 'a', 'f', 0xE9, 0x80}, [&](CArchive& ar) { ar >> cafe; });
    EXPECT_STREQ(cafe.GetString(), "Café€");
}

// Each width gives up its largest value as a sign that a wider number follows. So 0xFFFE fits in a
// WORD, 0xFFFF takes 2 + 4 = 6 bytes, and 0xFFFFFFFF takes 2 + 4 + 8 = 14.
TEST(Archive, CountsGrowWithTheirValue)
{
    const std::pair<DWORD_PTR, size_t> cases[] = {
        {0, 2},          {0xFFFE, 2},      {0xFFFF, 6},
        {0xFFFFFFFE, 6}, {0xFFFFFFFF, 14}, {DWORD_PTR(1) << 40, 14},
    };
    for (const auto& [nCount, nSize] : cases) {
        SCOPED_TRACE(nCount);
        Bytes bytes = Store([&](CArchive& ar) { ar.WriteCount(nCount); });
        EXPECT_EQ(bytes.size(), nSize);
        DWORD_PTR nRead = 0;
        Load(bytes, [&](CArchive& ar) { nRead = ar.ReadCount(); });
        EXPECT_EQ(nRead, nCount);
    }
}

// Classes and objects share one numbering that starts at 1. CLeaf becomes 1 and the first object
// 2, so the second object is written as 0x8001, the class index with the top bit set. The repeated
// pointer is just the index 2.
TEST(Archive, ObjectsUseClassAndObjectTags)
{
    CLeaf first;
    CLeaf second;
    Bytes bytes = Store([&](CArchive& ar) { ar << &first << &second << &first; });
    Bytes expected = Concat({{0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00}, // new class, schema, name
                             Text("CLeaf"),
                             {0x01, 0x80},   // class index 1
                             {0x02, 0x00}}); // object index 2
    EXPECT_EQ(bytes, expected);

    Load(bytes, [](CArchive& ar) {
        CLeaf* pFirst = nullptr;
        CLeaf* pSecond = nullptr;
        CLeaf* pAgain = nullptr;
        ar >> pFirst >> pSecond >> pAgain;
        ASSERT_NE(pFirst, nullptr);
        EXPECT_NE(pSecond, pFirst);
        EXPECT_EQ(pAgain, pFirst);
        EXPECT_EQ(pFirst->GetRuntimeClass(), RUNTIME_CLASS(CLeaf));
        delete pFirst;
        delete pSecond;
    });
}

// Frees the nodes even when a failed ASSERT leaves the test early; they point at each other and
// have no other owner.
class ArchiveGraph : public ::testing::Test
{
protected:
    void TearDown() override { CGraphNode::DeleteAll(); }

    // root -> a, b; a and b share one child, which points back at root.
    Bytes StoreGraph()
    {
        CGraphNode* pRoot = new CGraphNode;
        CGraphNode* pA = new CGraphNode;
        CGraphNode* pB = new CGraphNode;
        CGraphNode* pShared = new CGraphNode;
        pRoot->m_nValue = 1;
        pRoot->m_strName = "root";
        pA->m_nValue = 2;
        pB->m_nValue = 3;
        pShared->m_nValue = 4;
        pShared->m_strName = std::string(300, 's').c_str();
        pRoot->m_pLeft = pA;
        pRoot->m_pRight = pB;
        pA->m_pLeft = pShared;
        pB->m_pRight = pShared;
        pShared->m_pLeft = pRoot;
        CGraphNode::s_nStored = 0;
        // The 42 behind the graph shows whether loading consumed exactly the graph's bytes.
        Bytes bytes = Store([&](CArchive& ar) { ar << pRoot << 42; });
        // The originals go before the load, so Live() then holds just the loaded nodes.
        CGraphNode::DeleteAll();
        return bytes;
    }
};

TEST_F(ArchiveGraph, SharedObjectsAreWrittenOnceAndReadAsOne)
{
    Bytes bytes = StoreGraph();
    EXPECT_EQ(CGraphNode::s_nStored, 4);

    CGraphNode* pRoot = nullptr;
    int nAfter = 0;
    Load(bytes, [&](CArchive& ar) { ar >> pRoot >> nAfter; });
    EXPECT_EQ(nAfter, 42);
    EXPECT_EQ(CGraphNode::Live().size(), 4u);
    ASSERT_NE(pRoot, nullptr);
    EXPECT_STREQ(pRoot->m_strName.GetString(), "root");
    CGraphNode* pA = pRoot->m_pLeft;
    CGraphNode* pB = pRoot->m_pRight;
    ASSERT_TRUE(pA && pB);
    EXPECT_EQ(pA->m_nValue, 2);
    EXPECT_EQ(pB->m_nValue, 3);
    ASSERT_NE(pA->m_pLeft, nullptr);
    EXPECT_EQ(pA->m_pLeft, pB->m_pRight);
    EXPECT_EQ(pA->m_pLeft->m_nValue, 4);
    EXPECT_EQ(pA->m_pLeft->m_strName.GetLength(), 300);
    // This reference is read while the root's own Serialize is still running, so the archive must
    // number an object before it loads its contents.
    EXPECT_EQ(pA->m_pLeft->m_pLeft, pRoot);
}

// Cuts the data at each length from 0 to one byte short. Since the 42 comes last, no shorter piece
// is complete.
TEST_F(ArchiveGraph, EveryTruncationEndsInEndOfFile)
{
    Bytes bytes = StoreGraph();
    for (size_t nCut = 0; nCut < bytes.size(); ++nCut) {
        SCOPED_TRACE(nCut);
        EXPECT_EQ(LoadFailure(Bytes(bytes.begin(), bytes.begin() + nCut),
                              [](CArchive& ar) {
                                  CGraphNode* pRoot = nullptr;
                                  int nAfter = 0;
                                  ar >> pRoot >> nAfter;
                              }),
                  CArchiveException::endOfFile);
        CGraphNode::DeleteAll(); // what the failed load had made
    }
}

// The leaves get the indexes 2 to 0x8001. An index in a WORD tag has 15 bits, as the top bit marks
// a class, so the last leaf no longer fits and needs the long form.
TEST(Archive, ManyObjectsSwitchToBigTags)
{
    std::vector<std::unique_ptr<CLeaf>> leaves(0x8000);
    for (auto& pLeaf : leaves)
        pLeaf = std::make_unique<CLeaf>();
    Bytes bytes = Store([&](CArchive& ar) {
        for (const auto& pLeaf : leaves)
            ar << pLeaf.get();
        ar << leaves.back().get();
    });
    // The last reference: 0x7FFF, then the index as a DWORD (class at 1, objects from 2).
    Bytes tail(bytes.end() - 6, bytes.end());
    EXPECT_EQ(tail, (Bytes{0xFF, 0x7F, 0x01, 0x80, 0x00, 0x00}));

    Load(bytes, [&](CArchive& ar) {
        std::vector<std::unique_ptr<CObject>> read;
        for (size_t i = 0; i < leaves.size(); ++i) {
            CObject* pOb = nullptr;
            ar >> pOb;
            read.emplace_back(pOb);
        }
        CObject* pAgain = nullptr;
        ar >> pAgain;
        EXPECT_EQ(pAgain, read.back().get());
    });
}

TEST(Archive, DamagedInputIsRefused)
{
    auto readObject = [](CArchive& ar) {
        CObject* pOb = nullptr;
        ar >> pOb;
        delete pOb;
    };
    // Reads one good object before the damaged reference. The owner frees it when the second read
    // throws.
    auto readTwo = [](CArchive& ar) {
        CObject* pFirst = nullptr;
        ar >> pFirst;
        std::unique_ptr<CObject> owner(pFirst);
        CObject* pSecond = nullptr;
        ar >> pSecond;
    };
    // A complete leaf record: the class becomes index 1 and the object index 2. After it, tag
    // 0x0001 asks for an object but hits the class, and 0x8002 asks for a class but hits the
    // object.
    const Bytes leaf = Concat({{0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00}, Text("CLeaf")});
    const struct
    {
        const char* name;
        Bytes bytes;
        std::function<void(CArchive&)> read;
        int cause;
    } cases[] = {
        {"unknown class", Concat({{0xFF, 0xFF, 0x01, 0x00, 0x0C, 0x00}, Text("CNoSuchClass")}),
         readObject, CArchiveException::badClass},
        {"wrong schema", Concat({{0xFF, 0xFF, 0x02, 0x00, 0x05, 0x00}, Text("CLeaf")}), readObject,
         CArchiveException::badSchema},
        {"object index never read", {0x05, 0x00}, readObject, CArchiveException::badIndex},
        {"object index naming a class", Concat({leaf, {0x01, 0x00}}), readTwo,
         CArchiveException::badIndex},
        {"class index naming an object", Concat({leaf, {0x02, 0x80}}), readTwo,
         CArchiveException::badIndex},
        {"class index never read", {0x07, 0x80}, readObject, CArchiveException::badIndex},
        {"name longer than any class",
         {0xFF, 0xFF, 0x01, 0x00, 0xFF, 0xFF},
         readObject,
         CArchiveException::badClass},
        {"unexpected class", leaf,
         [](CArchive& ar) {
             // The typed operator from DECLARE_SERIAL passes the wanted class along, so a CLeaf
             // found in its place is refused before it can be used as a CGraphNode.
             CGraphNode* pNode = nullptr;
             ar >> pNode;
         },
         CArchiveException::badClass},
        {"string longer than the file",
         {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0x7F, 'a', 'b'},
         [](CArchive& ar) {
             CString str;
             ar >> str;
         },
         CArchiveException::endOfFile},
        {"wide string longer than the file",
         {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
          0x00},
         [](CArchive& ar) {
             CStringW str;
             ar >> str;
         },
         CArchiveException::endOfFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoadFailure(c.bytes, c.read), c.cause);
    }
}

// The record carries schema 1 while the class is declared with 2. Serialize gets to see the 1,
// whereas a mismatch on CLeaf ends in badSchema.
TEST(Archive, VersionableClassesReadOlderSchemas)
{
    Bytes older = Concat({{0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00}, Text("CVersioned")});
    Load(older, [](CArchive& ar) {
        CVersioned* pOb = nullptr;
        ar >> pOb;
        ASSERT_NE(pOb, nullptr);
        EXPECT_EQ(pOb->m_nSchemaRead, 1u);
        delete pOb;
    });
}

TEST(Archive, WrongDirectionThrows)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        int cause = -1;
        try {
            int n = 0;
            ar >> n;
        } catch (CArchiveException* e) {
            cause = e->m_cause;
            e->Delete();
        }
        // The cause describes the archive: reading from a storing one gives writeOnly, and below,
        // writing to a loading one gives readOnly.
        EXPECT_EQ(cause, CArchiveException::writeOnly);
    }
    CArchive ar(&file, CArchive::load);
    int cause = -1;
    try {
        ar << 1;
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::readOnly);
}

// The int takes four of the ten buffered bytes. Close moves the file back over the six unread
// ones, from 10 to 4, so its owner can carry on where the archive stopped.
TEST(Archive, ClosingALoadLeavesTheFileAfterWhatWasRead)
{
    CMemFile file;
    file.Write("0123456789", 10);
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    int n = 0;
    ar >> n;
    EXPECT_EQ(file.GetPosition(), 10u); // read ahead into the buffer
    ar.Close();
    EXPECT_EQ(file.GetPosition(), 4u);
    EXPECT_EQ(ar.GetFile(), nullptr);
}

TEST(Archive, DestructorFlushesAndAbortDiscards)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << static_cast<WORD>(7);
    }
    EXPECT_EQ(file.GetLength(), 2u);
    {
        // Starts at position 2, so a flush here would grow the file to 4 bytes; Abort drops the
        // buffered WORD and the length stays 2.
        CArchive ar(&file, CArchive::store);
        ar << static_cast<WORD>(8);
        ar.Abort();
    }
    EXPECT_EQ(file.GetLength(), 2u);
}

// The block is larger than MFC's usual 4096-byte buffer. The int written before it is still
// buffered and has to reach the file first, which the markers on both sides check.
TEST(Archive, LargeBlocksPassTheBuffer)
{
    std::string block(100000, 'q');
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>(i * 7);
    Bytes bytes = Store([&](CArchive& ar) {
        ar << 1;
        ar.Write(block.data(), static_cast<UINT>(block.size()));
        ar << 2;
    });
    ASSERT_EQ(bytes.size(), block.size() + 8);
    Load(bytes, [&](CArchive& ar) {
        int a = 0;
        int b = 0;
        std::string read(block.size(), '\0');
        ar >> a;
        EXPECT_EQ(ar.Read(read.data(), static_cast<UINT>(read.size())), read.size());
        ar >> b;
        EXPECT_EQ(a, 1);
        EXPECT_EQ(read, block);
        EXPECT_EQ(b, 2);
        char extra;
        EXPECT_EQ(ar.Read(&extra, 1), 0u); // Read itself stops quietly at the end
    });
}

} // namespace
