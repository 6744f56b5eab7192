/*
 * Checks how a tree of topics becomes a plain tree of strings, and how such string trees are
 * copied. Topic builds real nodes with their views and a text, the two build functions read them,
 * and Shape flattens the result to one line such as Plan(Goals,Risks) for comparison. The node
 * classes must be known to the factory before a topic is made, so the fixture's constructor
 * registers them.
 */
#include "PagedefsTestSupport.h"

#include <NdBase/BranchView.h>
#include <NdBase/ContainerItem.h>
#include <NdBase/ItemObject.h>
#include <NdBase/Node.h>
#include <NdBase/NodeView.h>
#include <NdBase/TextView.h>

namespace {

using pagedefs_test::PagedefsFixture;

class StringTreeTest : public PagedefsFixture
{
protected:
    StringTreeTest()
    {
        m_factory.RegisterFactoryClass<CNode>();
        m_factory.RegisterFactoryClass<CBaseNode>();
        m_factory.RegisterFactoryClass<CNodeView>();
        m_factory.RegisterFactoryClass<CBranchView>();
        m_factory.RegisterFactoryClass<CTextView>();
        m_factory.RegisterFactoryClass<CContainerItem>();
        m_factory.RegisterFactoryClass<CItemObject>();
    }

    /// A topic named `pszName` under `pParent` (or a top node).
    CNode* Topic(CBaseNode* pParent, const char* pszName)
    {
        auto* pView = Make<CNodeView>("CNodeView");
        // Naming CBaseView calls the base version of Create directly, not one that CNodeView may
        // have.
        pView->CBaseView::Create(Gdiplus::Rect(0, 0, 40, 20));
        auto* pNode = Make<CNode>("CNode");
        pNode->Create(pParent, pView, Make<CBranchView>("CBranchView"));
        pView->SetOwner(pNode);
        pNode->GetBranchView()->SetOwner(pNode);
        auto* pText = Make<CTextView>("CTextView");
        pText->SetText(pszName);
        pNode->AddObject(pText, 1, 4, 1);
        // Siblings are appended, so the order of the Topic calls is the order of the children. A
        // null parent leaves the node at the top.
        if (pParent)
            pParent->InsertBack(pNode);
        return pNode;
    }

    static std::string Shape(const CStringTree& tree)
    {
        std::string text = tree.GetString();
        if (tree.GetChildCount() == 0)
            return text;
        text += "(";
        for (size_t n = 0; n < tree.m_children.size(); ++n)
            text += (n ? "," : "") + Shape(tree.m_children[n]);
        return text + ")";
    }
};

TEST_F(StringTreeTest, BuildingFollowsTheDepthAndLeavesExcludedBranchesOut)
{
    auto* pBase = Make<CBaseNode>("CBaseNode");
    CNode* pRoot = Topic(pBase, "Plan");
    CNode* pA = Topic(pRoot, "Goals");
    Topic(pA, "Growth");
    CNode* pHidden = Topic(pRoot, "Secret");
    Topic(pHidden, "Deeper");
    pHidden->SetIncludeInExport(false);
    Topic(pRoot, "Risks");

    // The depth counts the starting topic as level 1, and -1 sets no limit. Secret is missing even
    // without a limit, and Deeper below it goes with it. Depth 0, tried last, leaves the target as
    // it was.
    const std::pair<int, const char*> cases[] = {
        {1, "Plan"},
        {2, "Plan(Goals,Risks)"},
        {3, "Plan(Goals(Growth),Risks)"},
        {-1, "Plan(Goals(Growth),Risks)"},
    };
    for (const auto& [depth, expected] : cases) {
        SCOPED_TRACE(depth);
        CStringTree tree;
        BuildStringTree(pRoot, tree, depth);
        EXPECT_EQ(Shape(tree), expected);
        EXPECT_TRUE(IsEqualGUID(tree.m_objectId, pRoot->GetObjectId()));
    }
    CStringTree untouched("kept");
    BuildStringTree(pRoot, untouched, 0);
    EXPECT_EQ(Shape(untouched), "kept");
}

TEST_F(StringTreeTest, LineBreaksInNamesBecomeSingleBlanks)
{
    auto* pBase = Make<CBaseNode>("CBaseNode");
    // A carriage return with its line feed counts as one break, and a blank in front of a break is
    // merged with it, so no double blanks appear.
    const std::pair<const char*, const char*> cases[] = {
        {"two\r\nwords", "two words"},
        {"ends \r\nthere", "ends there"},
        {"unix \nstyle\nbreaks", "unix style breaks"},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        CStringTree tree;
        BuildStringTree(Topic(pBase, name), tree, 1);
        EXPECT_STREQ(tree.GetString(), expected);
    }
}

TEST_F(StringTreeTest, ALevelListSeesTheNodeInItsContext)
{
    auto* pBase = Make<CBaseNode>("CBaseNode");
    CNode* pMain = Topic(pBase, "Main");
    CNode* pA = Topic(pMain, "A");
    CNode* pA1 = Topic(pA, "A1");
    Topic(pA1, "A1x");
    Topic(pA, "A2");
    Topic(pMain, "B");
    ASSERT_EQ(pA1->GetLevel(), 3);

    // The result opens the path from the top topic to the node, shows the siblings along the way,
    // and goes one level below the node. For A that ends at A1 and A2, so A1x is left out; for A1
    // it is included.
    const std::pair<CBaseNode*, const char*> cases[] = {
        {pA, "Main(A(A1,A2),B)"},
        {pA1, "Main(A(A1(A1x),A2),B)"},
    };
    for (const auto& [pNode, expected] : cases) {
        SCOPED_TRACE(expected);
        CStringTree tree;
        BuildLevelListStyleStringTree(pNode, tree);
        EXPECT_EQ(Shape(tree), expected);
    }
    // For the base node above the topics nothing is built, and the tree keeps its text.
    CStringTree top("kept");
    BuildLevelListStyleStringTree(pBase, top);
    EXPECT_EQ(Shape(top), "kept");
}

TEST_F(StringTreeTest, CopiesAreDeep)
{
    CStringTree tree("root");
    tree.AddChild("a")->AddChild("a1");
    CStringTree copy = tree;
    // The change comes after the copy and two levels down, so a copy that shared its children
    // would show it.
    tree.GetChild(0)->GetChild(0)->SetString("changed");
    EXPECT_STREQ(copy.m_children[0].m_children[0].GetString(), "a1");
    EXPECT_EQ(tree.GetChild(2), nullptr);
    EXPECT_EQ(tree.GetChild(-1), nullptr);
}

} // namespace
