#include "StoreTestObjects.h"

#include <Vault/XMLStorage2.h>
#include <Vault/XMLStorageManager2.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using storetest::CStoreFactory;
using storetest::LoadText;
using storetest::SavedText;
using storetest::SmallId;
using vaulttest::CLeaf;
using vaulttest::CTreeNode;

class XMLStorage2Test : public ::testing::Test
{
protected:
    /// A root with two leaves, ids 1 (root), 2 and 3.
    CTreeNode* MakeTree(CPOM& pom)
    {
        auto* pRoot = pom.CreateTypedObject<CTreeNode>("CTreeNode", SmallId(1));
        pRoot->m_strName = "root";
        for (BYTE n : {BYTE(2), BYTE(3)}) {
            auto* pLeaf = pom.CreateTypedObject<CLeaf>("CLeaf", SmallId(n));
            pLeaf->m_nValue = n;
            pRoot->Add(pLeaf);
        }
        return pRoot;
    }

    CStoreFactory m_factory;
    CPOM m_pom{&m_factory};
};

TEST_F(XMLStorage2Test, NestsDeepListsInsideTheOwner)
{
    CTreeNode* pRoot = MakeTree(m_pom);
    CXMLStorageManager2 manager(&m_pom);
    ASSERT_TRUE(pRoot->Save(manager.CreateStorage(pRoot), true));
    EXPECT_EQ(
        SavedText(manager),
        "<TVDocument2><CTreeNode OId=\"{00000000-0000-0000-0000-000000000001}\" Name=\"root\">"
        "<Vaultlist type=\"SubnodesBin\">"
        "<CLeaf OId=\"{00000000-0000-0000-0000-000000000002}\" "
        "Owner=\"{00000000-0000-0000-0000-000000000001}\" Value=\"2\" Text=\"\"/>"
        "<CLeaf OId=\"{00000000-0000-0000-0000-000000000003}\" "
        "Owner=\"{00000000-0000-0000-0000-000000000001}\" Value=\"3\" Text=\"\"/>"
        "</Vaultlist></CTreeNode></TVDocument2>\r\n");

    CStorage* pStorage = manager.GetStorage(SmallId(1));
    ASSERT_EQ(pStorage->LoadBinarySize("SubnodesBin"), 32);
    GUID ids[2] = {};
    ASSERT_TRUE(pStorage->LoadBinary("SubnodesBin", ids, 32));
    EXPECT_TRUE(IsEqualGUID(ids[0], SmallId(2)));
    EXPECT_TRUE(IsEqualGUID(ids[1], SmallId(3)));
    EXPECT_FALSE(pStorage->LoadBinary("SubnodesBin", ids, 16));
    EXPECT_EQ(pStorage->LoadBinarySize("subnodesbin"), 0);
}

TEST_F(XMLStorage2Test, ATreeRoundTrips)
{
    const std::string text = [&] {
        CXMLStorageManager2 manager(&m_pom);
        CTreeNode* pRoot = MakeTree(m_pom);
        pRoot->Save(manager.CreateStorage(pRoot), true);
        return SavedText(manager);
    }();
    CPOM pom(&m_factory);
    CXMLStorageManager2 reader(&pom);
    ASSERT_TRUE(LoadText(reader, text));
    auto* pRoot = dynamic_cast<CTreeNode*>(pom.GetObjectA(SmallId(1)));
    ASSERT_NE(pRoot, nullptr);
    EXPECT_STREQ(pRoot->m_strName, "root");
    ASSERT_EQ(pRoot->m_children.size(), 2u);
    auto* pSecond = dynamic_cast<CLeaf*>(pRoot->m_children.back());
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(pSecond->m_nValue, 3);
    EXPECT_EQ(pSecond->GetOwner(), static_cast<COwner*>(pRoot));

    CPersistentObjectList leaves;
    EXPECT_TRUE(reader.GetObjectsByType("CLeaf", leaves));
    EXPECT_EQ(leaves.size(), 2u);
}

TEST_F(XMLStorage2Test, RectanglesPointsAndSizesAreReadableNumbers)
{
    CXMLStorageManager2 manager(&m_pom);
    CStorage* pStorage = manager.CreateStorage(m_pom.CreateObject("CNode", SmallId(1)));
    pStorage->Save("R", RECT{1, 2, 30, -4});
    pStorage->Save("P", POINT{-7, 8});
    pStorage->Save("S", SIZE{640, 480});
    EXPECT_EQ(SavedText(manager),
              "<TVDocument2><CNode OId=\"{00000000-0000-0000-0000-000000000001}\" "
              "R=\"1 2 30 -4\" P=\"-7 8\" S=\"640 480\"/></TVDocument2>\r\n");
    RECT r = {};
    EXPECT_TRUE(pStorage->Load("R", r));
    EXPECT_TRUE(r.left == 1 && r.top == 2 && r.right == 30 && r.bottom == -4);
}

TEST_F(XMLStorage2Test, ScansNumbersWithTheirBases)
{
    CXMLStorageManager2 reader(&m_pom);
    ASSERT_TRUE(LoadText(reader,
                         "<TVDocument2><CNode OId=\"{00000000-0000-0000-0000-000000000001}\" "
                         "hex=\"0x10 20\" oct=\"010 010\" one=\"5\" rect=\"1 2 3\"/>"
                         "</TVDocument2>"));
    CStorage* pStorage = reader.GetStorage(SmallId(1));
    ASSERT_NE(pStorage, nullptr);
    POINT p = {};
    EXPECT_TRUE(pStorage->Load("hex", p));
    EXPECT_TRUE(p.x == 16 && p.y == 20);
    SIZE s = {};
    EXPECT_TRUE(pStorage->Load("oct", s));
    EXPECT_TRUE(s.cx == 8 && s.cy == 8);
    POINT unchanged = {3, 4};
    EXPECT_FALSE(pStorage->Load("one", unchanged));
    EXPECT_TRUE(unchanged.x == 3 && unchanged.y == 4);
    RECT r = {9, 9, 9, 9};
    EXPECT_FALSE(pStorage->Load("rect", r));
    EXPECT_EQ(r.left, 9);
}

TEST_F(XMLStorage2Test, AListIsReadFromAnAttributeFirst)
{
    GUID id = SmallId(7);
    const std::string text = "<TVDocument2><CNode OId=\"{00000000-0000-0000-0000-000000000001}\" "
                             "Kids=\"AAAAAAAAAAAAAAAAAAAABw==\"><Vaultlist type=\"Kids\">"
                             "<CNode OId=\"{00000000-0000-0000-0000-000000000002}\"/>"
                             "<CNode OId=\"{00000000-0000-0000-0000-000000000003}\"/>"
                             "</Vaultlist></CNode></TVDocument2>";
    CXMLStorageManager2 reader(&m_pom);
    ASSERT_TRUE(LoadText(reader, text));
    CStorage* pStorage = reader.GetStorage(SmallId(1));
    ASSERT_NE(pStorage, nullptr);
    EXPECT_EQ(pStorage->LoadBinarySize("Kids"), 16);
    GUID read = {};
    EXPECT_TRUE(pStorage->LoadBinary("Kids", &read, 16));
    EXPECT_TRUE(IsEqualGUID(read, id));
    EXPECT_EQ(m_pom.Size(), 3);
}

// The member elements alone would lose the references of a list saved without its members,
// or of members stored elsewhere already: such a list keeps its ids in an attribute too.
TEST_F(XMLStorage2Test, AListWhoseMembersAreNotInsideItKeepsItsIds)
{
    for (bool bDeep : {false, true}) {
        SCOPED_TRACE(bDeep ? "members stored in another list" : "a list of ids only");
        CPOM source(&m_factory);
        CTreeNode* pRoot = MakeTree(source);
        auto* pOther = source.CreateTypedObject<CTreeNode>("CTreeNode", SmallId(4));
        pOther->m_children.push_back(pRoot->m_children.back()); // listed, not owned
        const std::string text = [&] {
            CXMLStorageManager2 manager(&source);
            EXPECT_TRUE(pRoot->Save(manager.CreateStorage(pRoot), bDeep));
            EXPECT_TRUE(pOther->Save(manager.CreateStorage(pOther), bDeep));
            if (!bDeep) {
                for (CPersistentObject* pLeaf : pRoot->m_children)
                    pLeaf->Save(manager.CreateStorage(pLeaf), false);
            }
            return SavedText(manager);
        }();
        pOther->m_children.clear();
        // A list whose elements name it fully needs no attribute: the root's, saved deeply.
        std::size_t nAttributes = 0;
        for (std::size_t n = text.find("SubnodesBin=\""); n != std::string::npos;
             n = text.find("SubnodesBin=\"", n + 1))
            ++nAttributes;
        EXPECT_EQ(nAttributes, bDeep ? 1u : 2u) << text;

        CPOM pom(&m_factory);
        CXMLStorageManager2 reader(&pom);
        ASSERT_TRUE(LoadText(reader, text));
        auto* pRootCopy = dynamic_cast<CTreeNode*>(pom.GetObjectA(SmallId(1)));
        auto* pOtherCopy = dynamic_cast<CTreeNode*>(pom.GetObjectA(SmallId(4)));
        ASSERT_TRUE(pRootCopy && pOtherCopy);
        ASSERT_EQ(pRootCopy->m_children.size(), 2u);
        EXPECT_EQ(pRootCopy->m_children.front(), pom.GetObjectA(SmallId(2)));
        EXPECT_EQ(pRootCopy->m_children.back(), pom.GetObjectA(SmallId(3)));
        ASSERT_EQ(pOtherCopy->m_children.size(), 1u);
        EXPECT_EQ(pOtherCopy->m_children.front(), pom.GetObjectA(SmallId(3)));
        pOtherCopy->m_children.clear();
    }
}

TEST_F(XMLStorage2Test, AListMemberWithoutIdMakesTheListUnreadable)
{
    CXMLStorageManager2 reader(&m_pom);
    reader.DeleteStorageIfNotCreated(false);
    ASSERT_TRUE(LoadText(reader,
                         "<TVDocument2><CNode OId=\"{00000000-0000-0000-0000-000000000001}\">"
                         "<Vaultlist type=\"Kids\"><Foreign/></Vaultlist></CNode>"
                         "</TVDocument2>"));
    CStorage* pStorage = reader.GetStorage(SmallId(1));
    ASSERT_NE(pStorage, nullptr);
    EXPECT_EQ(pStorage->LoadBinarySize("Kids"), 16);
    GUID read = {};
    EXPECT_FALSE(pStorage->LoadBinary("Kids", &read, 16));
}

TEST_F(XMLStorage2Test, AfterAListDeepSavesGoIntoTheOwnElement)
{
    CXMLStorageManager2 manager(&m_pom);
    CStorage* pStorage = manager.CreateStorage(m_pom.CreateObject("CNode", SmallId(1)));
    pStorage->SaveVaultListBegin("L");
    pStorage->CreateStorage(m_pom.CreateObject("CNode", SmallId(2)));
    pStorage->SaveVaultListEnd("L", nullptr, 0);
    pStorage->CreateStorage(m_pom.CreateObject("CNode", SmallId(3)));
    EXPECT_EQ(SavedText(manager),
              "<TVDocument2><CNode OId=\"{00000000-0000-0000-0000-000000000001}\">"
              "<Vaultlist type=\"L\"><CNode OId=\"{00000000-0000-0000-0000-000000000002}\"/>"
              "</Vaultlist><CNode OId=\"{00000000-0000-0000-0000-000000000003}\"/></CNode>"
              "</TVDocument2>\r\n");
}

TEST_F(XMLStorage2Test, TakesOnlyItsOwnRoot)
{
    CXMLStorageManager2 refusing(&m_pom);
    EXPECT_FALSE(LoadText(refusing, "<Document/>"));
    CXMLStorageManager2 accepting(&m_pom);
    EXPECT_TRUE(LoadText(accepting, "<TVDocument2/>"));
}

TEST_F(XMLStorage2Test, AnUnknownTypeGoesWithEverythingInsideIt)
{
    CXMLStorageManager2 reader(&m_pom);
    ASSERT_TRUE(LoadText(reader,
                         "<TVDocument2><CUnknown OId=\"{00000000-0000-0000-0000-000000000009}\">"
                         "<CNode OId=\"{00000000-0000-0000-0000-000000000002}\"/></CUnknown>"
                         "<CNode OId=\"{00000000-0000-0000-0000-000000000001}\"/>"
                         "</TVDocument2>"));
    EXPECT_EQ(m_pom.Size(), 1);
    EXPECT_NE(m_pom.GetObjectA(SmallId(1)), nullptr);
}

TEST_F(XMLStorage2Test, AnIdMetTwiceKeepsItsFirstElement)
{
    CXMLStorageManager2 reader(&m_pom);
    ASSERT_TRUE(LoadText(reader,
                         "<TVDocument2><CTreeNode OId=\"{00000000-0000-0000-0000-000000000001}\">"
                         "<CTreeNode OId=\"{00000000-0000-0000-0000-000000000001}\">"
                         "<CLeaf OId=\"{00000000-0000-0000-0000-000000000002}\"/>"
                         "</CTreeNode></CTreeNode></TVDocument2>"));
    EXPECT_EQ(m_pom.Size(), 1);
    EXPECT_EQ(reader.GetStorage(SmallId(2)), nullptr);
}

} // namespace
