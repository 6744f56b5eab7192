/*
 * Tests nodes that hang under a map root, where their answers depend on the map: its vertical gap,
 * its main topics, its shared resources and its notice of moves. The fixture builds a document
 * that is both object table and graphic engine and gives it a CPlainDocumentNode, whose overrides
 * do nothing apart from counting moves. The tests add topics below m_pRoot and read the results
 * back from the nodes, the root or the document.
 */
#include "MapCoreFixture.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/HumanResource.h>
#include <NdBase/MaterialResource.h>
#include <NdBase/NdBaseDocument.h>
#include <NdBase/Node.h>
#include <NdBase/ObjectDot.h>
#include <NdBase/ObjectRes.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

/// A map root of no particular style.
class CPlainDocumentNode : public CDocumentNode
{
public:
    CString GetStyleFileSuffix() override { return CString(); }
    void GetBranchTemplates(CBaseNode*, CStringArray&) override {}
    void GetBoundaryTemplates(CBaseNode*, CStringArray&) override {}
    // The out parameter is set to null so that a caller never reads an unset pointer; this root
    // has no boundary shapes.
    void GetBoundaryPath(CBaseNode*, Gdiplus::GraphicsPath** ppPath) override { *ppPath = nullptr; }
    CString GetInsertNodeViewTemplate() override { return CString(); }
    CString GetDefaultBranchTemplate(CBaseNode*) override { return CString(); }
    // Counts the notices a move sends to the root, whatever node or offset they name.
    void OnNodeMoved(Gdiplus::Point, CBaseNode*) override { ++m_nMoves; }
    void GetNewNodePosition(Gdiplus::Point&, CBaseNode*, CBaseNode*) override {}
    bool ChangeTextToDefault(CNode*, int, int, bool) override { return false; }

    int m_nMoves = 0;
};

/// A map document of the model alone.
class CTestDocument : public CNdBaseDocument
{
public:
    using CNdBaseDocument::CNdBaseDocument;
    HWND GetMainWindowHandle() override { return nullptr; }
    CString GetAppString(unsigned int) override { return CString(); }
    int AppMessageBox(LPCTSTR, UINT, UINT) override { return 0; }
};

class BaseNodeMapTest : public ::testing::Test
{
protected:
    // Registers the types before the first object is made, then creates the root and hands it to
    // the document. The root gets the document as its graphic engine first, as the nodes from
    // Child do before Create.
    BaseNodeMapTest()
    {
        m_factory.RegisterFactoryClass<CBaseNode>();
        m_factory.RegisterFactoryClass<CNode>();
        m_factory.RegisterFactoryClass<CPlainDocumentNode>("CPlainDocumentNode");
        m_factory.RegisterFactoryClass<CObjectRes>();
        m_factory.RegisterFactoryClass<CObjectDot>();
        m_factory.RegisterFactoryClass<CHumanResource>();
        m_factory.RegisterFactoryClass<CMaterialResource>();
        m_pRoot = m_document.CreateTypedObject<CPlainDocumentNode>("CPlainDocumentNode");
        m_pRoot->SetGraphicEngine(&m_document);
        m_document.SetDocumentNode(m_pRoot);
    }

    CBaseNode* Child(CBaseNode* pParent, Gdiplus::Rect bounds = Gdiplus::Rect(0, 0, 10, 10))
    {
        CBaseNode* pNode = m_document.CreateTypedObject<CBaseNode>();
        pNode->SetGraphicEngine(&m_document);
        pNode->Create(bounds);
        pParent->InsertBack(pNode);
        return pNode;
    }
    CObjectRes* Attachment()
    {
        auto* pObject = m_document.CreateTypedObject<CObjectRes>();
        pObject->SetGraphicEngine(&m_document);
        return pObject;
    }
    std::vector<CString> Names(CBaseNode* pNode)
    {
        std::vector<CString> names;
        for (CResourceBase* pResource : pNode->GetResources())
            names.push_back(pResource->GetName());
        return names;
    }

    // Declared before m_document, which takes its address on construction, so that it is built
    // first and destroyed last.
    CFactory m_factory;
    CTestDocument m_document{&m_factory};
    CPlainDocumentNode* m_pRoot = nullptr;
};

TEST_F(BaseNodeMapTest, TotalHeightAddsTheMapsVerticalGaps)
{
    CBaseNode* pNode = Child(m_pRoot, Gdiplus::Rect(0, 0, 10, 40));
    for (const int nHeight : {20, 30, 10})
        Child(pNode, Gdiplus::Rect(0, 0, 10, nHeight));
    // Three sub nodes of 20, 30 and 10 make 60, and the two gaps of 5 between them bring the sum
    // to 70, more than the node's own 40. Once the node is 100 high, its own height is the larger
    // and counts.
    m_pRoot->SetVertivalGap(5);
    EXPECT_EQ(pNode->GetTotalHeight(), 70);
    pNode->SetHeight(100);
    EXPECT_EQ(pNode->GetTotalHeight(), 100);
}

TEST_F(BaseNodeMapTest, TheTreeKnowsItsMapRoot)
{
    CBaseNode* pMain = Child(m_pRoot);
    CBaseNode* pSub = Child(pMain);
    // The root node is the main topic, one level below the map root, while the document node and
    // the top level node are both the map root itself. pSub lies two levels down, which keeps the
    // two answers apart.
    EXPECT_EQ(pSub->GetRootNode(), pMain);
    EXPECT_EQ(pSub->GetDocumentNode(), m_pRoot);
    EXPECT_EQ(pSub->GetTopLevelNode(), m_pRoot);
    EXPECT_FALSE(m_pRoot->IsValidEdge());
    EXPECT_TRUE(pSub->IsValidEdge());
    EXPECT_EQ(pSub->GetMinNodeWidth(), m_pRoot->GetMinNodeWidth());
}

TEST_F(BaseNodeMapTest, MainTopicsOfferNoIncludeInExportBox)
{
    CBaseNode* pMain = Child(m_pRoot);
    CBaseNode* pSub = Child(pMain);
    CString mainProperties;
    pMain->GetProperties(mainProperties);
    CString subProperties;
    pSub->GetProperties(subProperties);
    // Find returns a negative index when the text is missing, so below zero means the box is not
    // offered.
    EXPECT_LT(mainProperties.Find("Name=\"370\""), 0);
    EXPECT_GE(subProperties.Find("<CheckBox Tab=\"146\" Name=\"370\" Value=\"1\"/>"), 0);
}

TEST_F(BaseNodeMapTest, TheFirstAttachmentBringsOneObjectDotAndTheLastTakesItAway)
{
    CBaseNode* pNode = Child(m_pRoot);
    CObjectRes* pFirst = Attachment();
    CObjectRes* pSecond = Attachment();
    EXPECT_TRUE(pNode->AddResourceObject(pFirst));
    CObjectDot* pDot = pNode->GetObjectDot();
    ASSERT_NE(pDot, nullptr);
    EXPECT_EQ(pDot->GetOwner(), static_cast<COwner*>(pNode));
    EXPECT_EQ(pDot->GetBoundingRect(), CGDIRect(Gdiplus::Rect(0, 0, 5, 5)));
    // Adding the same attachment again is refused and leaves the list at one entry; a second,
    // different one shares the dot already there.
    EXPECT_FALSE(pNode->AddResourceObject(pFirst));
    EXPECT_EQ(pNode->GetResourceList().size(), 1u);
    EXPECT_TRUE(pNode->AddResourceObject(pSecond));
    EXPECT_EQ(pNode->GetObjectDot(), pDot);
    EXPECT_EQ(pNode->GetResourceObject("CObjectRes"), pFirst);

    // The id is taken while the dot is alive, because its pointer must not be used after the last
    // attachment is gone. The table can still be asked for the id.
    const GUID dotId = pDot->GetObjectId();
    EXPECT_EQ(pNode->RemoveResourceObject(pFirst), pFirst);
    EXPECT_EQ(pFirst->GetOwner(), static_cast<COwner*>(pNode)); // the caller detaches it
    pFirst->ClearOwner();
    EXPECT_NE(pNode->GetObjectDot(), nullptr);
    pSecond->Delete(); // leaves through RemoveChild
    EXPECT_TRUE(pNode->GetResourceList().empty());
    EXPECT_EQ(pNode->GetObjectDot(), nullptr);
    EXPECT_EQ(m_document.GetObjectA(dotId), nullptr);
    EXPECT_EQ(pNode->RemoveResourceObject(pFirst), nullptr);
}

TEST_F(BaseNodeMapTest, ResourcesFromTextMatchWithoutCaseAndKeepTheirFirstOrder)
{
    CBaseNode* pNode = Child(m_pRoot);
    EXPECT_STREQ(pNode->GetResourcesAsString().GetString(), "");
    CResourceBase* pAnna = m_document.CreateResource("Anna", RT_HUMAN);
    CResourceBase* pCarl = m_document.CreateResource("Carl", RT_HUMAN);
    ASSERT_TRUE(pNode->AddResource(pAnna));
    ASSERT_TRUE(pNode->AddResource(pCarl));
    EXPECT_FALSE(pNode->AddResource(pAnna));
    EXPECT_STREQ(pNode->GetResourcesAsString().GetString(), "Anna;Carl");

    // The names are trimmed and compared without case, so " anna " finds the existing Anna and
    // keeps her spelling. BEN is unknown and becomes a new human resource, the empty part and the
    // second anna add nothing, and Carl is dropped because the text does not name him.
    pNode->SetResourcesFromString(" anna ;BEN;;anna");

    EXPECT_EQ(Names(pNode), (std::vector<CString>{"Anna", "BEN"}));
    CResourceBase* pBen = m_document.GetResource("ben");
    ASSERT_NE(pBen, nullptr);
    EXPECT_EQ(pBen->GetResourceType(), RT_HUMAN);
    EXPECT_TRUE(pNode->HasResource(pBen));
    EXPECT_FALSE(pNode->HasResource(pCarl));
}

TEST_F(BaseNodeMapTest, AResourceThatGoesAwayLeavesItsNodes)
{
    CBaseNode* pNode = Child(m_pRoot);
    CResourceBase* pAnna = m_document.CreateResource("Anna", RT_HUMAN);
    pNode->AddResource(pAnna);
    pAnna->Delete();
    EXPECT_TRUE(pNode->GetResources().empty());
}

TEST_F(BaseNodeMapTest, MovingASubtreeTellsTheMapRootOnce)
{
    auto topic = [this](CBaseNode* pParent) {
        CNode* pNode = m_document.CreateTypedObject<CNode>();
        pNode->SetGraphicEngine(&m_document);
        // The qualified name calls the base class's Create directly, past whatever CNode declares
        // under that name.
        pNode->CBaseNode::Create(Gdiplus::Rect(0, 0, 10, 10));
        pParent->InsertBack(pNode);
        return pNode;
    };
    CNode* pMain = topic(m_pRoot);
    CNode* pSub = topic(pMain);
    CNode* pLeaf = topic(pSub);
    pMain->MoveRecursive(Gdiplus::Point(5, 7), true);
    // Three topics moved but the root was told once. The leaf's centre went from 5,5 to 10,12,
    // which shows that the offset reached the bottom of the subtree.
    EXPECT_EQ(m_pRoot->m_nMoves, 1);
    EXPECT_EQ(pLeaf->GetBoundingRect().GetCenter().X, 10);
    EXPECT_EQ(pLeaf->GetBoundingRect().GetCenter().Y, 12);
    // An offset of zero is no move, so the count stays at one.
    pMain->MoveRecursive(Gdiplus::Point(0, 0), true);
    EXPECT_EQ(m_pRoot->m_nMoves, 1);
}

// The paper refitted around the map moves the whole map: what floats free on it goes along.
TEST_F(BaseNodeMapTest, MovingTheMapMovesItsFreeFloatingObjects)
{
    auto* pFree = m_document.CreateTypedObject<CBaseNode>();
    pFree->SetGraphicEngine(&m_document);
    pFree->Create(Gdiplus::Rect(100, 40, 10, 10));
    ASSERT_TRUE(m_pRoot->AddExternalObject(pFree));
    m_pRoot->MoveRecursive(Gdiplus::Point(-30, 20), true);
    // The centre was 105,45, the rectangle's corner plus half its size; adding -30,20 gives 75,65.
    EXPECT_EQ(pFree->GetBoundingRect().GetCenter().X, 75);
    EXPECT_EQ(pFree->GetBoundingRect().GetCenter().Y, 65);
}

} // namespace
