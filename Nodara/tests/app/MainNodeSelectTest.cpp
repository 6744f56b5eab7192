// The main node an export starts from: a map of one main node asks nothing, a map of several
// asks in "Select Map to Export".

#include "../AppTestSupport.h"
#include "../states/MapViewFixture.h"
#include "app/MainNodeSelectDlg.h"
#include "app/MindMapApp.h"
#include "document/MindMapDoc.h"
#include "res/ShellRes.h"
#include "stock/StockMaps.h"

#include <NdBase/ContainerNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/Node.h>
#include <NdBase/TextView.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Builds a map whose only main node is "First" and keeps its root in m_pRoot, to which the tests
// add further main nodes. The same choice is then tried through ChooseExportNode(), with the modal
// dialog answered by CAnswerDialog, and on a dialog created directly, whose list can be read and
// selected. The document is a member, so its automatic deletion is turned off, and its contents go
// before the application object does.
class MainNodeSelectTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        m_app = std::make_unique<CMindMapApp>();
        m_doc.m_bAutoDelete = FALSE;
        ASSERT_TRUE(stockmaps::BuildMindMap(m_doc, "First", IDocumentView::VIEW_MAP));
        m_pRoot = dynamic_cast<CDocumentNode*>(m_doc.GetDocumentNode());
        ASSERT_NE(m_pRoot, nullptr);
    }
    void TearDown() override
    {
        m_doc.DeleteContents();
        m_app.reset();
        ProfileTest::TearDown();
    }
    void AddMainNode(const char* pszName)
    {
        CBaseNode* pMain = m_pRoot->CreateNode(m_pRoot);
        ASSERT_NE(pMain, nullptr);
        m_pRoot->InsertBack(pMain);
        // A node's name is the text of its text view, so the name is set there, after the node has
        // joined the root.
        auto* pText =
            dynamic_cast<CTextView*>(dynamic_cast<CContainerNode*>(pMain)->GetObjectA("CTextView"));
        ASSERT_NE(pText, nullptr);
        pText->SetText(pszName);
    }

    std::unique_ptr<CMindMapApp> m_app;
    CMindMapDoc m_doc;
    CDocumentNode* m_pRoot = nullptr;
};

TEST_F(MainNodeSelectTest, TheOnlyMainNodeIsTakenWithoutAQuestion)
{
    // Would press OK if a dialog came up; the count of 0 shows that none did.
    mapviewtest::CAnswerDialog answer({}, true);
    CNode* pNode = CMainNodeSelectDlg::ChooseExportNode(nullptr, m_pRoot);
    EXPECT_EQ(answer.m_nShown, 0);
    ASSERT_NE(pNode, nullptr);
    EXPECT_EQ(std::string(pNode->GetName()), "First");
}

TEST_F(MainNodeSelectTest, SeveralMainNodesAskAndCancelTakesNone)
{
    AddMainNode("Second");
    AddMainNode("Third");
    {
        // Each answer has its own scope, so the first is gone before the next one takes over.
        mapviewtest::CAnswerDialog answer({}, false);
        EXPECT_EQ(CMainNodeSelectDlg::ChooseExportNode(nullptr, m_pRoot), nullptr);
        EXPECT_GT(answer.m_nShown, 0); // the dialog, and its picker page counts too
    }
    // OK without a pick gives none either.
    {
        mapviewtest::CAnswerDialog answer({}, true);
        EXPECT_EQ(CMainNodeSelectDlg::ChooseExportNode(nullptr, m_pRoot), nullptr);
        EXPECT_GT(answer.m_nShown, 0); // the dialog, and its picker page counts too
    }
}

TEST_F(MainNodeSelectTest, ThePickerListsTheMainNodesAndAnswersThePickedOne)
{
    AddMainNode("Second");
    AddMainNode("Third");
    CMainNodeSelectDlg dialog(nullptr, m_pRoot);
    ASSERT_TRUE(dialog.Create(IDD_MAIN_NODE_SELECT, nullptr));
    CListCtrl& list = dialog.GetPicker().GetList();
    ASSERT_EQ(list.GetItemCount(), 3);
    // The leading space belongs to the list's text only; the node's own name, read below, has
    // none.
    EXPECT_EQ(std::string(list.GetItemText(1, 0)), " Second");
    // With no row selected there is no node, the same result as OK without a pick.
    EXPECT_EQ(dialog.GetSelectedNode(), nullptr);
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_NE(dialog.GetSelectedNode(), nullptr);
    EXPECT_EQ(std::string(dialog.GetSelectedNode()->GetName()), "Third");
    // The picker covers the placeholder's area.
    CRect place;
    dialog.GetDlgItem(IDC_MAIN_NODE_PLACE)->GetWindowRect(&place);
    CRect picker;
    dialog.GetPicker().GetWindowRect(&picker);
    // Both rectangles are in screen coordinates, so they can be compared as they are.
    EXPECT_EQ(picker, place);
    dialog.DestroyWindow();
}

} // namespace
