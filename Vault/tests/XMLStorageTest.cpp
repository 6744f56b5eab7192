#include "StoreTestObjects.h"

#include <Vault/XMLStorage.h>
#include <Vault/XMLStorageManager.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

using storetest::CBare;
using storetest::CStoreFactory;
using storetest::LoadText;
using storetest::SavedText;
using storetest::SmallId;
using vaulttest::CLeaf;
using vaulttest::CTreeNode;

class XMLStorageTest : public ::testing::Test
{
protected:
    /// A storage of a new CNode under `id` in `manager`.
    CStorage* Storage(CXMLStorageManager& manager, const GUID& id = SmallId(1))
    {
        return manager.CreateStorage(m_pom.CreateObject("CNode", id));
    }

    CStoreFactory m_factory;
    CPOM m_pom{&m_factory};
};

TEST_F(XMLStorageTest, WritesOneElementPerObjectWithItsIdFirst)
{
    CXMLStorageManager manager(&m_pom);
    CStorage* pStorage = Storage(manager);
    ASSERT_NE(pStorage, nullptr);
    pStorage->Save("Width", LONG(120));
    EXPECT_EQ(SavedText(manager), "<Document><CNode OId=\"{00000000-0000-0000-0000-000000000001}\" "
                                  "Width=\"120\"/></Document>\r\n");
}

TEST_F(XMLStorageTest, WritesEachKindOfProperty)
{
    CXMLStorageManager manager(&m_pom);
    CStorage* pStorage = Storage(manager);
    const BYTE bytes[] = {0, 1, 2, 0xFF};
    pStorage->Save("L", LONG(-5));
    pStorage->Save("T", true);
    pStorage->Save("F", false);
    pStorage->Save("D", 0.1);
    pStorage->Save("I64", LLONG_MIN);
    pStorage->Save("S", "a<b & \"c\"");
    pStorage->SaveBinary("B", bytes, 4);
    pStorage->Save("P", POINT{1, 2});
    pStorage->Save("Id", SmallId(2));
    pStorage->Save("L", LONG(7)); // the same name again replaces the attribute
    EXPECT_EQ(SavedText(manager),
              "<Document><CNode OId=\"{00000000-0000-0000-0000-000000000001}\" L=\"7\" T=\"-1\" "
              "F=\"0\" D=\"0.1\" I64=\"-9223372036854775808\" S=\"a&lt;b &amp; &quot;c&quot;\" "
              "B=\"AAEC/w==\" P=\"AQAAAAIAAAA=\" Id=\"{00000000-0000-0000-0000-000000000002}\"/>"
              "</Document>\r\n");
}

TEST_F(XMLStorageTest, EveryKindReadsBackAsSaved)
{
    CXMLStorageManager manager(&m_pom);
    CStorage* pStorage = Storage(manager);
    const BYTE bytes[300] = {1, 2, 3};
    const RECT rect = {1, -2, 3, -4};
    pStorage->Save("L", LONG(INT_MIN));
    pStorage->Save("DW", DWORD(0xFFFFFFFF));
    pStorage->Save("W", WORD(65535));
    pStorage->Save("D", 1.0 / 3.0);
    pStorage->Save("F", 0.1f);
    pStorage->Save("I64", LLONG_MIN);
    pStorage->Save("S", "Grüße \"&<>");
    pStorage->Save("WS", u"wide ä");
    pStorage->Save("Null", static_cast<const char*>(nullptr));
    pStorage->SaveBinary("B", bytes, sizeof(bytes));
    pStorage->Save("R", rect);
    pStorage->Save("G", SmallId(9));
    VARIANT empty;
    VariantInit(&empty);
    EXPECT_TRUE(pStorage->Save("E", empty));
    EXPECT_FALSE(pStorage->HasProperty("E"));

    const std::string text = SavedText(manager);
    CPOM pom(&m_factory);
    CXMLStorageManager reader(&pom);
    ASSERT_TRUE(LoadText(reader, text));
    CStorage* pRead = reader.GetStorage(SmallId(1));
    ASSERT_NE(pRead, nullptr);

    LONG l = 0;
    EXPECT_TRUE(pRead->Load("L", l));
    EXPECT_EQ(l, INT_MIN);
    DWORD dw = 0;
    EXPECT_TRUE(pRead->Load("DW", dw));
    EXPECT_EQ(dw, 0xFFFFFFFFu);
    SHORT sh = 0;
    EXPECT_TRUE(pRead->Load("W", sh));
    EXPECT_EQ(sh, -1);
    double d = 0;
    EXPECT_TRUE(pRead->Load("D", d));
    EXPECT_EQ(d, 1.0 / 3.0);
    float f = 0;
    EXPECT_TRUE(pRead->Load("F", f));
    EXPECT_EQ(f, 0.1f);
    long long i64 = 0;
    EXPECT_TRUE(pRead->Load("I64", i64));
    EXPECT_EQ(i64, LLONG_MIN);
    CString s;
    EXPECT_TRUE(pRead->Load("S", s));
    EXPECT_STREQ(s, "Grüße \"&<>");
    CStringW ws;
    EXPECT_TRUE(pRead->Load("WS", ws));
    EXPECT_TRUE(ws == CStringW(u"wide ä"));
    EXPECT_TRUE(pRead->Load("Null", s));
    EXPECT_STREQ(s, "");
    ASSERT_EQ(pRead->LoadBinarySize("B"), 300);
    BYTE back[300] = {};
    EXPECT_TRUE(pRead->LoadBinary("B", back, 300));
    EXPECT_EQ(std::memcmp(back, bytes, 300), 0);
    RECT r = {};
    EXPECT_TRUE(pRead->Load("R", r));
    EXPECT_TRUE(r.left == 1 && r.top == -2 && r.right == 3 && r.bottom == -4);
    GUID g = {};
    EXPECT_TRUE(pRead->Load("G", g));
    EXPECT_TRUE(IsEqualGUID(g, SmallId(9)));
    VARIANT v;
    VariantInit(&v);
    EXPECT_TRUE(pRead->Load("L", v));
    EXPECT_EQ(v.vt, VT_BSTR);
    VariantClear(&v);
    EXPECT_FALSE(pRead->HasProperty("E"));
}

TEST_F(XMLStorageTest, ReadsTextAsTheLoadsInterpretIt)
{
    CXMLStorageManager reader(&m_pom);
    ASSERT_TRUE(LoadText(reader, "<Document><CNode OId=\"{00000000-0000-0000-0000-000000000001}\" "
                                 "one=\"1\" minus=\"-1\" word=\"true\" zero=\"0\" junk=\"abc\" "
                                 "half=\"12abc\"/></Document>"));
    CStorage* pStorage = reader.GetStorage(SmallId(1));
    ASSERT_NE(pStorage, nullptr);
    const std::pair<const char*, bool> bools[] = {
        {"one", true}, {"minus", true}, {"word", true}, {"zero", false}};
    for (const auto& [name, expected] : bools) {
        SCOPED_TRACE(name);
        bool b = !expected;
        EXPECT_TRUE(pStorage->Load(name, b));
        EXPECT_EQ(b, expected);
    }
    LONG n = 5;
    EXPECT_TRUE(pStorage->Load("junk", n)); // no number still reports success
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(pStorage->Load("half", n));
    EXPECT_EQ(n, 12);
    n = 5;
    EXPECT_FALSE(pStorage->Load("missing", n));
    EXPECT_EQ(n, 5);
}

TEST_F(XMLStorageTest, BinaryOfAnotherSizeOrNoBase64IsNotRead)
{
    CXMLStorageManager manager(&m_pom);
    CStorage* pStorage = Storage(manager);
    const BYTE bytes[4] = {1, 2, 3, 4};
    pStorage->SaveBinary("B", bytes, 4);
    pStorage->Save("Text", "not base64 !");
    BYTE buffer[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_FALSE(pStorage->LoadBinary("B", buffer, 8));
    EXPECT_FALSE(pStorage->LoadBinary("B", buffer, 3));
    EXPECT_FALSE(pStorage->LoadBinary("B", buffer, 0));
    EXPECT_EQ(buffer[0], 9);
    EXPECT_EQ(pStorage->LoadBinarySize("Text"), 0);
    EXPECT_FALSE(pStorage->LoadBinary("Text", buffer, 4));
    EXPECT_EQ(pStorage->LoadBinarySize("Missing"), 0);
}

TEST_F(XMLStorageTest, RefusesWhatIsNotADocumentOfItsRoot)
{
    const std::u16string wide = u"<Document/>";
    const std::string utf16(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"one byte", "<"},
        {"byte-order mark", "\xEF\xBB\xBF<Document/>"},
        {"space first", " <Document/>"},
        {"no XML", "<Document"},
        {"other root", "<TVDocument2/>"},
        {"UTF-16 short of its last character", utf16.substr(0, 21)},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        CXMLStorageManager reader(&m_pom);
        EXPECT_FALSE(LoadText(reader, text));
    }
    CXMLStorageManager reader(&m_pom);
    EXPECT_TRUE(LoadText(reader, utf16 + "x")); // an odd last byte is dropped
    CXMLStorageManager declared(&m_pom);
    EXPECT_TRUE(LoadText(declared, "<?xml version=\"1.0\"?><!-- c --><Document/>"));
}

TEST_F(XMLStorageTest, OnlyTheFirstTwoBytesOfTinyInputAreRead)
{
    // Exactly one byte, with nothing readable behind it.
    const char* pOne = new char[1]{'<'};
    CXMLStorageManager reader(&m_pom);
    EXPECT_FALSE(reader.Load(pOne, 1, false));
    EXPECT_FALSE(reader.Load(nullptr, 0, false));
    delete[] pOne;
}

TEST_F(XMLStorageTest, ARootElementNamedBySetRootName)
{
    CXMLStorageManager manager(&m_pom);
    manager.SetRootName("Styles");
    Storage(manager);
    const std::string text = SavedText(manager);
    EXPECT_EQ(text.rfind("<Styles><CNode ", 0), 0u);

    CPOM pom(&m_factory);
    CXMLStorageManager plain(&pom);
    EXPECT_FALSE(LoadText(plain, text));
    CXMLStorageManager named(&pom);
    named.SetRootName("Styles");
    EXPECT_TRUE(LoadText(named, text));
    EXPECT_NE(pom.GetObjectA(SmallId(1)), nullptr);
}

TEST_F(XMLStorageTest, ATreeRoundTripsWithAndWithoutRemapping)
{
    CTreeNode* pRoot = m_pom.CreateTypedObject<CTreeNode>("CTreeNode", SmallId(1));
    CLeaf* pLeaf = m_pom.CreateTypedObject<CLeaf>("CLeaf", SmallId(2));
    pLeaf->m_strText = "leaf";
    pRoot->Add(pLeaf);
    CXMLStorageManager manager(&m_pom);
    ASSERT_TRUE(pRoot->Save(manager.CreateStorage(pRoot), true));
    const std::string text = SavedText(manager);

    for (bool bRemap : {false, true}) {
        SCOPED_TRACE(bRemap);
        CPOM pom(&m_factory);
        CXMLStorageManager reader(&pom);
        ASSERT_TRUE(LoadText(reader, text, bRemap));
        ASSERT_EQ(pom.Size(), 2);
        const GUID rootId = reader.GetRemappedId(SmallId(1));
        EXPECT_EQ(IsEqualGUID(rootId, SmallId(1)), !bRemap);
        auto* pReadRoot = dynamic_cast<CTreeNode*>(pom.GetObjectA(rootId));
        ASSERT_NE(pReadRoot, nullptr);
        ASSERT_EQ(pReadRoot->m_children.size(), 1u);
        auto* pReadLeaf = dynamic_cast<CLeaf*>(pReadRoot->m_children.front());
        ASSERT_NE(pReadLeaf, nullptr);
        EXPECT_STREQ(pReadLeaf->m_strText, "leaf");
        EXPECT_EQ(pReadLeaf->GetOwner(), static_cast<COwner*>(pReadRoot));
        CPersistentObjectList leaves;
        EXPECT_TRUE(reader.GetObjectsByType("CLeaf", leaves));
        ASSERT_EQ(leaves.size(), 1u);
        EXPECT_EQ(leaves.front(), pReadLeaf);
    }
}

TEST_F(XMLStorageTest, AnUnknownTypeIsDroppedOrKeptAsAStorage)
{
    const std::string text = "<Document><CUnknown OId=\"{00000000-0000-0000-0000-000000000003}\"/>"
                             "<CNode OId=\"{00000000-0000-0000-0000-000000000001}\"/></Document>";
    for (bool bDelete : {true, false}) {
        SCOPED_TRACE(bDelete);
        CPOM pom(&m_factory);
        CXMLStorageManager reader(&pom);
        reader.DeleteStorageIfNotCreated(bDelete);
        ASSERT_TRUE(LoadText(reader, text));
        EXPECT_EQ(pom.Size(), 1);
        EXPECT_EQ(reader.GetStorage(SmallId(3)) != nullptr, !bDelete);
    }
}

TEST_F(XMLStorageTest, LoadReportsAnObjectThatFailedToLoad)
{
    CXMLStorageManager reader(&m_pom);
    EXPECT_FALSE(LoadText(reader, "<Document><CThrowing "
                                  "OId=\"{00000000-0000-0000-0000-000000000001}\"/></Document>"));
}

TEST_F(XMLStorageTest, NodesOtherThanElementsCarryNoObject)
{
    CXMLStorageManager reader(&m_pom);
    ASSERT_TRUE(LoadText(reader, "<Document>text<!-- note --><CNode "
                                 "OId=\"{00000000-0000-0000-0000-000000000001}\"/><?pi x?>"
                                 "</Document>"));
    EXPECT_EQ(m_pom.Size(), 1);
}

TEST_F(XMLStorageTest, ElementsWithoutIdOrWithABadOneGetFreshIds)
{
    CXMLStorageManager reader(&m_pom);
    ASSERT_TRUE(LoadText(reader, "<Document><CNode/><CNode OId=\"garbage\"/></Document>"));
    EXPECT_EQ(m_pom.Size(), 2);
}

TEST_F(XMLStorageTest, RemovingAStorageRemovesItsElement)
{
    CXMLStorageManager manager(&m_pom);
    Storage(manager, SmallId(1));
    Storage(manager, SmallId(2));
    EXPECT_TRUE(manager.RemoveStorageObject(SmallId(1)));
    EXPECT_FALSE(manager.RemoveStorageObject(SmallId(1)));
    EXPECT_EQ(manager.GetStorage(SmallId(1)), nullptr);
    EXPECT_EQ(SavedText(manager),
              "<Document><CNode OId=\"{00000000-0000-0000-0000-000000000002}\"/></Document>\r\n");
}

TEST_F(XMLStorageTest, RestoreBringsBackDeletedObjects)
{
    CLeaf* pLeaf = m_pom.CreateTypedObject<CLeaf>("CLeaf", SmallId(4));
    pLeaf->m_nValue = 42;
    CXMLStorageManager manager(&m_pom);
    pLeaf->Save(manager.CreateStorage(pLeaf), false);
    ASSERT_TRUE(LoadText(manager, SavedText(manager)));
    m_pom.DeleteObject(pLeaf);
    ASSERT_EQ(m_pom.GetObjectA(SmallId(4)), nullptr);
    EXPECT_TRUE(manager.Restore());
    auto* pBack = dynamic_cast<CLeaf*>(m_pom.GetObjectA(SmallId(4)));
    ASSERT_NE(pBack, nullptr);
    EXPECT_EQ(pBack->m_nValue, 42);
}

} // namespace
