#include "TestMap.h"

#include <NdBase/BaseNode.h>
#include <Tools/IObserver.h>

#include <gtest/gtest.h>

#include <vector>

namespace doctest {
namespace {

class CodeLog : public IObserver
{
public:
    void OnNotify(unsigned int code) override { m_codes.push_back(code); }
    std::vector<unsigned int> m_codes;
};

class MapDocumentTest : public DocumentTest
{
protected:
    MapDocumentTest()
        : m_pDocument(NewDocument())
    {
        BuildMap(*m_pDocument, 2, 2);
        m_pRoot = dynamic_cast<CBaseNode*>(m_pDocument->GetDocumentNode());
        m_pDocument->AddObserver(&m_log);
    }
    ~MapDocumentTest() override { m_pDocument->RemoveObserver(&m_log); }

    CBaseNode* Main(int nIndex) { return *std::next(m_pRoot->GetSubNodes().begin(), nIndex); }
    CBaseNode* Sub(int nMain, int nIndex)
    {
        return *std::next(Main(nMain)->GetSubNodes().begin(), nIndex);
    }

    std::unique_ptr<CMindMapDoc> m_pDocument;
    CBaseNode* m_pRoot = nullptr;
    CodeLog m_log;
};

TEST_F(MapDocumentTest, OnlyTheOutermostSelectedNodesStay)
{
    CMindMapDoc& document = *m_pDocument;
    for (CBaseNode* pNode : {Sub(0, 1), static_cast<CBaseNode*>(m_pRoot), Main(0), Sub(1, 0)})
        document.ToggleSelect(pNode, false);
    document.ReduceSelection(false);
    ASSERT_EQ(document.GetCount(), 2);
    EXPECT_EQ(document.GetAt(1), Main(0));
    EXPECT_EQ(document.GetAt(2), Sub(1, 0));
    EXPECT_FALSE(Sub(0, 1)->IsSelected());
}

TEST_F(MapDocumentTest, UndoAndRedoAreAnnouncedBeforeAndAfter)
{
    m_pDocument->Undo(1);
    m_pDocument->Redo(1);
    EXPECT_EQ(m_log.m_codes, (std::vector<unsigned int>{2, 3, 4, 5}));
}

TEST_F(MapDocumentTest, AReplacedDocumentNodeWaitsAmongTheSpareOnes)
{
    auto* pOther = m_pDocument->CreateTypedObject<CTestDocumentNode>("CTestDocumentNode");
    ASSERT_NE(pOther, nullptr);
    CDisplayableObject* pOld = m_pDocument->GetDocumentNode();
    m_pDocument->SetDocumentNode(pOther);
    EXPECT_EQ(m_pDocument->GetDocumentNode(), pOther);
    EXPECT_EQ(m_pDocument->GetDrawNode(), pOther);
    // The whole map was drawn, so the new node is drawn already: no 6 and 7.
    EXPECT_EQ(m_log.m_codes, (std::vector<unsigned int>{8, 9}));
    auto& spare = m_pDocument->GetDocumentNodes();
    EXPECT_NE(std::find(spare.begin(), spare.end(), pOld), spare.end());

    // Back again: it leaves the spare list.
    m_pDocument->SetDocumentNode(pOld);
    EXPECT_EQ(std::find(spare.begin(), spare.end(), pOld), spare.end());
    m_log.m_codes.clear();
    m_pDocument->SetDocumentNode(pOld);
    EXPECT_TRUE(m_log.m_codes.empty());
}

TEST_F(MapDocumentTest, ADeletedObjectLeavesTheSelectionAndTheHover)
{
    CBaseNode* pNode = Sub(1, 1);
    m_pDocument->ToggleSelect(Main(0), false);
    m_pDocument->ToggleSelect(pNode, false);
    m_pDocument->SetHoverObject(pNode);
    Main(1)->RemoveNode(pNode);
    m_pDocument->DeleteObject(pNode);
    EXPECT_EQ(m_pDocument->GetCount(), 1);
    EXPECT_EQ(m_pDocument->GetHoverObject(), nullptr);
}

} // namespace
} // namespace doctest
