/*
 * Drives a live CArborCtrl in a small popup window and checks which nodes get rows, how those rows
 * are measured, painted and scrolled, and what a saved tree holds. The fixture builds Animals
 * (with Birds and Cats, and Owls under Birds) next to Buildings, all collapsed. Tests that expand
 * or collapse nodes directly call Sync before reading Rows, while the key, click and delete tests
 * read them without it, so there the control must refresh itself.
 */
#include <Arbor/ArborCtrl.h>
#include <Arbor/NodeNameEdit.h>
#include <Vault/BinStorage.h>
#include <Vault/BinStorageManager.h>
#include <Vault/POM.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <string>
#include <vector>

namespace {

CArborNode* Named(const char* name)
{
    auto* node = new CArborNode;
    node->SetNodeName(name);
    return node;
}

class ArborTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here skips the test body but still runs TearDown, which copes because
        // m_tree starts as null.
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "catalogue", WS_POPUP | WS_VISIBLE,
                                      0, 0, 240, 200, nullptr, nullptr));
        m_tree = new CArborCtrl;
        // The qualified call picks the list box's own Create. Without LBS_SORT or LBS_HASSTRINGS,
        // rows keep their insertion order and hold plain item data, which Rows reads back as node
        // pointers.
        ASSERT_TRUE(m_tree->CListBox::Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL
                                                 | LBS_OWNERDRAWVARIABLE | LBS_NOTIFY
                                                 | LBS_NOINTEGRALHEIGHT,
                                             CRect(0, 0, 240, 200), &m_parent, 100));
        m_a = Named("Animals");
        m_b = Named("Buildings");
        m_a1 = Named("Birds");
        m_a2 = Named("Cats");
        m_a11 = Named("Owls");
        m_tree->AddChild(m_a);
        m_tree->AddChild(m_b);
        m_a->AddChild(m_a1);
        m_a->AddChild(m_a2);
        m_a1->AddChild(m_a11);
        Sync();
    }
    void TearDown() override
    {
        // The control goes first, while its parent window still exists; the other order would
        // destroy its window underneath the object.
        delete m_tree;
        m_parent.DestroyWindow();
    }
    void Sync()
    {
        // Numbering starts at 0, the row of the first top-level node.
        int row = 0;
        m_tree->UpdateList(row);
    }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int i = 0; i < m_tree->GetCount(); ++i) {
            auto* node = static_cast<CArborNode*>(m_tree->GetItemDataPtr(i));
            // A row without a node shows as "?", so it fails a comparison instead of crashing the
            // test.
            rows.push_back(node ? std::string(node->GetNodeName()) : "?");
        }
        return rows;
    }
    void Paint()
    {
        // UpdateWindow paints synchronously, so pixels can be read as soon as this returns.
        m_tree->Invalidate(TRUE);
        m_tree->UpdateWindow();
        platform::PumpMessages();
    }
    // Sent straight to the window procedure, so neither focus nor the message queue matters and
    // the result can be checked on the next line.
    void Key(UINT vk) { m_tree->SendMessage(WM_KEYDOWN, vk, 0); }

    CWnd m_parent;
    CArborCtrl* m_tree = nullptr;
    CArborNode* m_a = nullptr;
    CArborNode* m_b = nullptr;
    CArborNode* m_a1 = nullptr;
    CArborNode* m_a2 = nullptr;
    CArborNode* m_a11 = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(ArborTreeTest, RowsFollowTheExpandedPartOfTheTree)
{
    EXPECT_EQ(Rows(), (Names{"Animals", "Buildings"}));
    m_a->Expand(false);
    Sync();
    EXPECT_EQ(Rows(), (Names{"Animals", "Birds", "Cats", "Buildings"}));
    m_a1->Expand(false);
    Sync();
    EXPECT_EQ(Rows(), (Names{"Animals", "Birds", "Owls", "Cats", "Buildings"}));
    // The count includes the node itself: Animals, Birds, Owls and Cats make 4, and a collapsed
    // Animals counts 1.
    EXPECT_EQ(m_a->GetItemCount(), 4);
    m_a->Collapse(false);
    Sync();
    EXPECT_EQ(Rows(), (Names{"Animals", "Buildings"}));
    EXPECT_EQ(m_a->GetItemCount(), 1);

    m_a->Expand(true); // every level
    Sync();
    EXPECT_EQ(Rows(), (Names{"Animals", "Birds", "Owls", "Cats", "Buildings"}));
    m_a2->Expand(false); // no children: stays collapsed
    EXPECT_FALSE(m_a2->IsExpanded());
}

TEST_F(ArborTreeTest, AChildAddedToAnExpandedNodeGetsItsRowAtOnce)
{
    m_a->Expand(false);
    Sync();
    CArborNode* dogs = Named("Dogs");
    m_a->AddChild(dogs);
    // There is no Sync after AddChild, so AddChild itself has to insert the row, behind the last
    // child and before Buildings.
    EXPECT_EQ(Rows(), (Names{"Animals", "Birds", "Cats", "Dogs", "Buildings"}));
    // Animals is row 0, Birds 1 and Cats 2, so Dogs is row 3, one indent level below the top.
    EXPECT_EQ(dogs->GetIndex(), 3);
    EXPECT_EQ(dogs->GetIndentIndex(), 1);

    CArborNode* towers = Named("Towers");
    m_b->AddChild(towers); // collapsed: no row yet
    EXPECT_EQ(towers->GetIndex(), -1);
    EXPECT_EQ(m_tree->GetCount(), 5);
}

TEST_F(ArborTreeTest, DeletingANodeTakesItsSubtreeAndRows)
{
    m_a->Expand(true);
    Sync();
    m_tree->SetCurSel(1); // Birds, with Owls below it
    m_tree->DeleteSelected();
    // Deleting Birds takes two of the five rows, its own and that of Owls.
    EXPECT_EQ(Rows(), (Names{"Animals", "Cats", "Buildings"}));
    EXPECT_EQ(m_a->GetChildList().size(), 1u);
}

TEST_F(ArborTreeTest, ArrowKeysExpandCollapseAndWalkUp)
{
    m_tree->SetCurSel(0);
    Key(VK_RIGHT);
    EXPECT_EQ(Rows(), (Names{"Animals", "Birds", "Cats", "Buildings"}));
    Key(VK_RIGHT); // expanded: down to the first child
    EXPECT_EQ(m_tree->GetCurSel(), 1);
    Key(VK_LEFT); // Birds is collapsed: up to its parent
    EXPECT_EQ(m_tree->GetCurSel(), 0);
    Key(VK_LEFT);
    EXPECT_EQ(Rows(), (Names{"Animals", "Buildings"}));
    Key(VK_LEFT); // top level and collapsed: nothing
    EXPECT_EQ(m_tree->GetCurSel(), 0);
    EXPECT_EQ(Rows(), (Names{"Animals", "Buildings"}));
}

TEST_F(ArborTreeTest, ClickingTheCollapserTogglesAndKeepsTheSelectedRow)
{
    m_a->Expand(false);
    Sync();
    m_tree->SetCurSel(3);
    Paint();
    CRect row;
    m_tree->GetItemRect(0, &row);
    // The row's middle is computed because heights come from the nodes. For a top-level row, x = 5
    // falls on the collapser.
    m_tree->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, row.top + row.Height() / 2));
    m_tree->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, row.top + row.Height() / 2));
    EXPECT_EQ(Rows(), (Names{"Animals", "Buildings"}));
}

TEST_F(ArborTreeTest, DoubleClickTogglesOnlyNodesWithChildren)
{
    // The double click is sent without the button press that would normally come before it, so the
    // row is selected by hand.
    m_tree->SetCurSel(0);
    m_tree->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(60, 5));
    EXPECT_EQ(Rows(), (Names{"Animals", "Birds", "Cats", "Buildings"}));
    m_tree->SetCurSel(0);
    m_tree->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(60, 5));
    EXPECT_EQ(Rows(), (Names{"Animals", "Buildings"}));
}

TEST_F(ArborTreeTest, RowsAreDrawnAndSizedByTheirNode)
{
    m_a->Expand(true);
    Sync();
    m_tree->SetCurSel(1);
    Paint();
    platform::SaveWindowImage(m_tree->m_hWnd, "ArborCtrl.png");
    // Without an icon a row is the text's height plus the one-pixel gap.
    CRect text = m_b->GetTextRect(nullptr);
    // With everything expanded, Buildings is row 4, after Animals, Birds, Owls and Cats.
    EXPECT_EQ(m_tree->GetItemHeight(4), text.Height() + 1);
    // Gap strip, row background and the tree's background under the last row.
    CRect row;
    m_tree->GetItemRect(0, &row);
    // A rectangle's bottom is exclusive, so bottom - 1 is the row's last pixel line.
    EXPECT_EQ(platform::GetBackBufferPixel(m_tree->m_hWnd, 150, row.bottom - 1), 0x808080u);
    EXPECT_EQ(platform::GetBackBufferPixel(m_tree->m_hWnd, 200, row.top + 2), 0xFFFFFFu);
    CRect last;
    m_tree->GetItemRect(m_tree->GetCount() - 1, &last);
    // This needs the five rows to end above the bottom of the 200-pixel client area.
    EXPECT_EQ(platform::GetBackBufferPixel(m_tree->m_hWnd, 100, last.bottom + 3), 0x2D177Cu);
    // The horizontal range is the widest row plus 20.
    CRect all(0, 0, 0, 0);
    m_tree->GetGlobalRect(all);
    EXPECT_EQ(m_tree->GetHorizontalExtent(), all.right + 20);
}

// A node that shows its own menu, as the catalogue's folders do.
class MenuNode : public CArborNode
{
public:
    // Returning 1 reports the menu as shown, and the test expects the control to pass that answer
    // on.
    int ContextMenu(CWnd*, CPoint point) override
    {
        asked = point;
        return 1;
    }
    // The start value differs from the keyboard's (-1, -1), so a missing call and an unconverted
    // point both show up.
    CPoint asked{-5, -5};
};

TEST_F(ArborTreeTest, AKeyboardMenuOpensAtTheEndOfTheSelectedName)
{
    auto* node = new MenuNode;
    node->SetNodeName("Shelf");
    m_tree->AddChild(node);
    Sync();
    // Windows reports a context menu opened from the keyboard with the point (-1, -1).
    EXPECT_EQ(m_tree->ContextMenu(m_tree, CPoint(-1, -1)), 0); // nothing selected
    m_tree->SetCurSel(2);
    Paint();
    EXPECT_EQ(m_tree->ContextMenu(m_tree, CPoint(-1, -1)), 1);
    CRect row;
    m_tree->GetItemRect(2, &row);
    CPoint corner = node->GetTextRect(&row).BottomRight();
    // Menu points are in screen coordinates, while row and text rectangles are relative to the
    // client area.
    m_tree->ClientToScreen(&corner);
    EXPECT_EQ(node->asked, corner);
    EXPECT_EQ(m_tree->ContextMenu(m_tree, CPoint(30, 40)), 1);
    // A real pointer position reaches the node unchanged.
    EXPECT_EQ(node->asked, CPoint(30, 40));
}

TEST_F(ArborTreeTest, RectanglesLeaveRoomForCollapserIconAndIndent)
{
    m_a->Expand(true);
    Sync();
    const CRect base(0, 10, 200, 30);
    // Owls sits two levels deep: the collapser starts at 2 * 10 = 20 and is 13 wide. With no icon,
    // the text follows directly at 33.
    EXPECT_EQ(m_a11->GetCollapserRect(&base), CRect(20, 10, 33, 30));
    EXPECT_EQ(m_a11->GetIconRect(&base).Width(), 0); // no icon
    EXPECT_EQ(m_a11->GetTextRect(&base).left, 33);
    CArborNode empty;
    EXPECT_GT(empty.GetTextRect(nullptr).Width(), 0); // measured as two spaces
}

TEST_F(ArborTreeTest, DragScrollStartsTheClockThenStepsUp)
{
    for (int i = 0; i < 30; ++i)
        m_b->AddChild(Named(("Item " + std::to_string(i)).c_str()));
    // Buildings now shows 30 children, 32 rows in all, which leaves room to scroll with row 10 on
    // top.
    m_b->Expand(false);
    Sync();
    m_tree->SetTopIndex(10);
    CPoint top(50, 5);
    m_tree->ClientToScreen(&top);
    CPoint point = top;
    EXPECT_TRUE(m_tree->UpdateScroll(point));
    EXPECT_EQ(m_tree->GetTopIndex(), 10); // the first call only starts the clock
    Sleep(60);
    // The point is set afresh, so the second call does not depend on what the first did to its
    // argument.
    point = top;
    EXPECT_TRUE(m_tree->UpdateScroll(point));
    EXPECT_EQ(m_tree->GetTopIndex(), 9);
    EXPECT_EQ(m_tree->GetScrollDelta().cy, 1);
    CPoint middle(50, 100);
    m_tree->ClientToScreen(&middle);
    EXPECT_FALSE(m_tree->UpdateScroll(middle));
}

TEST_F(ArborTreeTest, TheTreeIsStoredUnderItsFixedId)
{
    CFactory factory;
    factory.RegisterFactoryClass<CArborNode>("CArborNode");
    CPOM pom(&factory);
    auto* stored = new CArborCtrl;
    // The null id passed in is not kept: the tree takes the fixed GUID checked below.
    stored->Initialize(&pom, "CArborCtrl", ID_NULL_OBJECT);
    const GUID expected = {
        0x04D97479, 0x7127, 0x45AC, {0x9A, 0x1C, 0x8E, 0xAF, 0xC4, 0x98, 0xA5, 0x53}};
    EXPECT_TRUE(IsEqualGUID(stored->GetObjectId(), expected));

    auto* leaf = pom.CreateTypedObject<CArborNode>("CArborNode");
    auto* bare = pom.CreateTypedObject<CArborNode>("CArborNode");
    leaf->SetNodeName("Leaf");
    leaf->SetTxtColor(0x0000FF);
    stored->AddChild(leaf);
    stored->AddChild(bare);

    CBinStorageManager manager(&pom);
    CBinStorage storage(&manager, "CArborNode", ID_NULL_OBJECT);
    ASSERT_TRUE(leaf->Save(&storage, false));
    EXPECT_FALSE(storage.HasProperty("ChildNodes")); // no children, no key
    CArborNode copy;
    ASSERT_TRUE(copy.Load(&storage));
    EXPECT_EQ(copy.GetNodeName(), "Leaf");
    EXPECT_EQ(copy.GetTxtColor(), 0x0000FFu);
    EXPECT_TRUE(copy.GetChildList().empty());

    CBinStorage rootStorage(&manager, "CArborCtrl", ID_NULL_OBJECT);
    ASSERT_TRUE(stored->Save(&rootStorage, false));
    CArborNode rootCopy;
    ASSERT_TRUE(rootCopy.Load(&rootStorage));
    ASSERT_EQ(rootCopy.GetChildList().size(), 2u);
    // Compared by address: loading finds the live child again instead of making a second one.
    EXPECT_EQ(rootCopy.GetChildList().front(), leaf);
    // Both children still belong to the stored tree. Emptying this list first keeps the copy's
    // destructor from touching nodes that are deleted with the stored tree.
    rootCopy.GetChildList().clear();
    delete stored;
}

} // namespace
