#include "StoreTestObjects.h"

#include <Vault/XMLBeautifier.h>
#include <Vault/XMLBeautifulStorage.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using storetest::CRef;
using storetest::CStoreFactory;
using storetest::LoadText;
using storetest::SavedText;
using storetest::SmallId;
using vaulttest::CLeaf;
using vaulttest::CTreeNode;

/// Shows the generated style sheet.
class CTestBeautifier : public CXMLBeautifier
{
public:
    using CXMLBeautifier::CXMLBeautifier;
    using CXMLBeautifier::MakeTransform;
};

class XMLBeautifierTest : public ::testing::Test
{
protected:
    /// A root (1) owning a leaf (2) and a reference (3) to that leaf.
    CTreeNode* MakeTree()
    {
        auto* pRoot = m_pom.CreateTypedObject<CTreeNode>("CTreeNode", SmallId(1));
        pRoot->m_strName = "root";
        auto* pLeaf = m_pom.CreateTypedObject<CLeaf>("CLeaf", SmallId(2));
        pLeaf->m_nValue = 5;
        pLeaf->m_strText = "leaf";
        auto* pRef = m_pom.CreateTypedObject<CRef>("CRef", SmallId(3));
        pRef->m_strText = "ref";
        pRef->m_pTarget = pLeaf;
        pRoot->Add(pLeaf);
        pRoot->Add(pRef);
        return pRoot;
    }

    std::string SaveTree(CXMLBeautifier& manager)
    {
        CTreeNode* pRoot = MakeTree();
        EXPECT_TRUE(pRoot->Save(manager.CreateStorage(pRoot), true));
        return SavedText(manager);
    }

    CStoreFactory m_factory;
    CPOM m_pom{&m_factory};
};

// What the XSLT processor puts first; the readers skip it.
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n";

TEST_F(XMLBeautifierTest, KeepsOnlyWhatAReaderNeeds)
{
    CXMLBeautifier manager(&m_pom);
    EXPECT_EQ(SaveTree(manager),
              std::string(kDeclaration)
                  + "<TVDocument3><CTreeNode Name=\"root\"><Vaultlist type=\"SubnodesBin\">"
                    "<CLeaf OId=\"{00000000-0000-0000-0000-000000000002}\" Value=\"5\" "
                    "Text=\"leaf\"/><CRef Value=\"0\" Text=\"ref\" "
                    "Target=\"{00000000-0000-0000-0000-000000000002}\"/></Vaultlist></CTreeNode>"
                    "</TVDocument3>\r\n");
}

TEST_F(XMLBeautifierTest, ReadsBackOwnersAndReferences)
{
    CXMLBeautifier manager(&m_pom);
    const std::string text = SaveTree(manager);
    CPOM pom(&m_factory);
    CXMLBeautifier reader(&pom);
    ASSERT_TRUE(LoadText(reader, text));
    ASSERT_EQ(pom.Size(), 3);
    auto* pLeaf = dynamic_cast<CLeaf*>(pom.GetObjectA(SmallId(2)));
    ASSERT_NE(pLeaf, nullptr);
    EXPECT_EQ(pLeaf->m_nValue, 5);
    CPersistentObjectList roots;
    ASSERT_TRUE(reader.GetObjectsByType("CTreeNode", roots));
    ASSERT_EQ(roots.size(), 1u);
    auto* pRoot = dynamic_cast<CTreeNode*>(roots.front());
    ASSERT_NE(pRoot, nullptr);
    EXPECT_EQ(pLeaf->GetOwner(), static_cast<COwner*>(pRoot));
    ASSERT_EQ(pRoot->m_children.size(), 2u);
    auto* pRef = dynamic_cast<CRef*>(pRoot->m_children.back());
    ASSERT_NE(pRef, nullptr);
    EXPECT_EQ(pRef->m_pTarget, pLeaf);
    EXPECT_EQ(pRef->GetOwner(), static_cast<COwner*>(pRoot));
}

TEST_F(XMLBeautifierTest, LeavesOutEmptyAttributes)
{
    CXMLBeautifier manager(&m_pom);
    CStorage* pStorage = manager.CreateStorage(m_pom.CreateObject("CNode", SmallId(1)));
    pStorage->Save("Empty", "");
    pStorage->Save("Full", "x");
    EXPECT_EQ(SavedText(manager),
              std::string(kDeclaration) + "<TVDocument3><CNode Full=\"x\"/></TVDocument3>\r\n");
}

TEST_F(XMLBeautifierTest, RemovesElementsAndAttributesByPattern)
{
    struct Case
    {
        const char* pszWhat;
        void (*configure)(CXMLBeautifier&);
        const char* pszExpected;
    };
    const Case cases[] = {
        {"element", [](CXMLBeautifier& m) { m.AddRemoveElement("CSelection"); },
         "<TVDocument3><CNode Color=\"1\"><Other Color=\"3\"/></CNode></TVDocument3>\r\n"},
        {"attribute of one element",
         [](CXMLBeautifier& m) { m.AddRemoveAttribute("Color", "CNode"); },
         "<TVDocument3><CNode><CSelection Color=\"2\"/>"
         "<Other Color=\"3\"/></CNode></TVDocument3>\r\n"},
        {"attribute everywhere", [](CXMLBeautifier& m) { m.AddRemoveAttribute("Color", nullptr); },
         "<TVDocument3><CNode><CSelection/><Other/></CNode></TVDocument3>\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CPOM pom(&m_factory);
        CXMLBeautifier manager(&pom);
        manager.DeleteStorageIfNotCreated(false);
        ASSERT_TRUE(LoadText(manager, "<TVDocument3><CNode Color=\"1\"><CSelection Color=\"2\"/>"
                                      "<Other Color=\"3\"/></CNode>"
                                      "</TVDocument3>"));
        manager.AddRemoveElement(nullptr); // ignored
        c.configure(manager);
        EXPECT_EQ(SavedText(manager), std::string(kDeclaration) + c.pszExpected);
    }
}

TEST_F(XMLBeautifierTest, MakesTheStyleSheetFromItsPatterns)
{
    CTestBeautifier manager(&m_pom);
    manager.AddRemoveElement("CSelection");
    manager.AddRemoveAttribute("Color", "CNode");
    manager.AddRemoveAttribute("Size", nullptr);
    EXPECT_STREQ(manager.MakeTransform(), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                          "<xsl:stylesheet version=\"1.0\" "
                                          "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
                                          "<!-- Copy every node with its attributes. -->\n"
                                          "<xsl:template match=\"/ | node()\">\n"
                                          "<xsl:copy>\n"
                                          "<xsl:apply-templates select=\"@*\"/>\n"
                                          "<xsl:apply-templates select=\"node()\"/>\n"
                                          "</xsl:copy>\n"
                                          "</xsl:template>\n"
                                          "<!-- Copy an attribute only when it has a value. -->\n"
                                          "<xsl:template match=\"@*\">\n"
                                          "<xsl:if test=\".!=''\">\n"
                                          "<xsl:copy/>\n"
                                          "</xsl:if>\n"
                                          "</xsl:template>\n"
                                          "<xsl:template match=\"CSelection\"/>\n"
                                          "<xsl:template match=\"CNode/@Color\"/>\n"
                                          "<xsl:template match=\"@Size\"/>\n"
                                          "</xsl:stylesheet>");
}

TEST_F(XMLBeautifierTest, APatternThatBreaksTheStyleSheetFailsTheSave)
{
    CXMLBeautifier manager(&m_pom);
    manager.CreateStorage(m_pom.CreateObject("CNode", SmallId(1)));
    manager.AddRemoveElement("a\"b");
    void* pData = reinterpret_cast<void*>(1);
    LONG nLength = 1;
    EXPECT_FALSE(manager.Save(pData, nLength));
    EXPECT_EQ(pData, nullptr);
    EXPECT_EQ(nLength, 0);
}

TEST_F(XMLBeautifierTest, FillsMissingIdsFromStaticIdsOrFreshOnes)
{
    const std::string text = "<TVDocument3><CNode/><CLeaf/></TVDocument3>";
    GUID fresh[2] = {};
    for (GUID& id : fresh) {
        CPOM pom(&m_factory);
        CXMLBeautifier reader(&pom);
        reader.AddStaticObjectId("CNode", "{00000000-0000-0000-0000-00000000000A}");
        ASSERT_TRUE(LoadText(reader, text));
        EXPECT_NE(pom.GetObjectA(SmallId(10)), nullptr);
        CPersistentObjectList leaves;
        reader.GetObjectsByType("CLeaf", leaves);
        ASSERT_EQ(leaves.size(), 1u);
        id = leaves.front()->GetObjectId();
    }
    EXPECT_FALSE(IsEqualGUID(fresh[0], fresh[1]));
}

TEST_F(XMLBeautifierTest, OwnerIsTheNearestOwnerOfTheRequiredType)
{
    const std::string text =
        "<TVDocument3><CTreeNode Name=\"outer\"><Vaultlist type=\"SubnodesBin\">"
        "<CGroup Name=\"group\"><Vaultlist type=\"SubnodesBin\"><CLeaf/>"
        "</Vaultlist></CGroup></Vaultlist></CTreeNode></TVDocument3>";
    for (bool bException : {false, true}) {
        SCOPED_TRACE(bException);
        CPOM pom(&m_factory);
        CXMLBeautifier reader(&pom);
        if (bException)
            reader.AddOwnerException("CLeaf", "CTreeNode");
        ASSERT_TRUE(LoadText(reader, text));
        CPersistentObjectList leaves;
        reader.GetObjectsByType("CLeaf", leaves);
        ASSERT_EQ(leaves.size(), 1u);
        auto* pLeaf = dynamic_cast<CLeaf*>(leaves.front());
        auto* pOwner = dynamic_cast<CTreeNode*>(pLeaf->GetOwner());
        ASSERT_NE(pOwner, nullptr);
        EXPECT_STREQ(pOwner->m_strName, bException ? "outer" : "group");
        EXPECT_STREQ(reader.GetOwnerException("CLeaf"), bException ? "CTreeNode" : "");
        // The group lists the leaf: the table's teardown wants owners and lists to agree.
        CPersistentObjectList groups;
        reader.GetObjectsByType("CGroup", groups);
        ASSERT_EQ(groups.size(), 1u);
        pLeaf->SetOwner(dynamic_cast<COwner*>(groups.front()));
    }
}

TEST_F(XMLBeautifierTest, AnOwnerExceptionSkipsOwnersOfOtherTypes)
{
    CPOM pom(&m_factory);
    CXMLBeautifier reader(&pom);
    reader.AddOwnerException("CLeaf", "COther");
    ASSERT_TRUE(LoadText(reader, "<TVDocument3><CTreeNode><CLeaf/></CTreeNode></TVDocument3>"));
    CPersistentObjectList leaves;
    reader.GetObjectsByType("CLeaf", leaves);
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(dynamic_cast<CLeaf*>(leaves.front())->GetOwner(), nullptr);
}

TEST_F(XMLBeautifierTest, AnOwnerReferenceIsNeverWritten)
{
    CXMLBeautifier manager(&m_pom);
    CPersistentObject* pObject = m_pom.CreateObject("CNode", SmallId(1));
    CStorage* pStorage = manager.CreateStorage(pObject);
    EXPECT_TRUE(pStorage->SaveObjectRef("Owner", m_pom.CreateObject("CLeaf", SmallId(2)), true));
    EXPECT_TRUE(pStorage->SaveObjectRef("Other", nullptr, true));
    EXPECT_FALSE(pStorage->HasProperty("Owner"));
    EXPECT_EQ(manager.GetStorage(SmallId(2)), nullptr);
}

TEST_F(XMLBeautifierTest, ANodeOtherThanAnElementAmongTheObjectsFailsTheLoad)
{
    CXMLBeautifier reader(&m_pom);
    EXPECT_FALSE(LoadText(reader, "<TVDocument3><!-- note --><CNode/></TVDocument3>"));
    EXPECT_EQ(m_pom.Size(), 0);
    CXMLBeautifier other(&m_pom);
    EXPECT_FALSE(LoadText(other, "<TVDocument2/>"));
}

} // namespace
