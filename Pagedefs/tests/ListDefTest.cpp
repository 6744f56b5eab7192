/*
 * Checks the two list items that take a tree of names. The level list turns the tree into a flat
 * row of links with a parallel list of level numbers, and needs its level styles before
 * SetTreeStrings makes anything. The tree list keeps the tree as it is and stores one string per
 * entry. Both are saved to XML and loaded into a fresh table, whole and with attributes removed,
 * to show which gaps make a load fail and which leave defaults.
 */
#include "PagedefsTestSupport.h"

#include <Vault/XMLStorageManager.h>

#include <iterator>
#include <vector>

namespace {

using pagedefs_test::PagedefsFixture;

class ListDefTest : public PagedefsFixture
{
protected:
    /// root: A (A1), B
    static CStringTree SampleTree()
    {
        // The entries below the root get ids, so that a link made from one can be matched to it.
        CStringTree tree("root");
        tree.AddChild("A", CPOM::CreateObjectId())->AddChild("A1", CPOM::CreateObjectId());
        tree.AddChild("B", CPOM::CreateObjectId());
        return tree;
    }
    static std::vector<std::string> Texts(CLevelListDef* pList)
    {
        std::vector<std::string> texts;
        for (CLinkDef* pItem : pList->GetChildItems())
            texts.push_back(pItem->GetText().GetString());
        return texts;
    }
};

TEST_F(ListDefTest, ALevelListShowsTheTreeDownToItsDeepestLevel)
{
    auto* pList = Make<CLevelListDef>("CLevelListDef");
    EXPECT_EQ(pList->GetPositionRect(), CRect(0, 0, 300, 600));
    CStringTree tree = SampleTree();
    // No level templates yet: nothing is made.
    pList->SetTreeStrings(tree);
    EXPECT_TRUE(pList->GetChildItems().empty());

    // Setting a font property creates the level styles, so the next SetTreeStrings has something
    // to copy.
    pList->SetFontFace("Liberation Sans");
    // The value is the index of the deepest level shown, counted from 0, so 0 still shows A and B.
    pList->SetMaxLevels(0);
    pList->SetTreeStrings(tree);
    EXPECT_EQ(Texts(pList), (std::vector<std::string>{"A", "B"}));

    pList->SetMaxLevels(1);
    pList->SetTreeStrings(tree);
    // The order is depth first: A1 follows its parent A and comes before B.
    EXPECT_EQ(Texts(pList), (std::vector<std::string>{"A", "A1", "B"}));
    EXPECT_EQ(pList->GetChildItemLevels(), (std::vector<int>{0, 1, 0}));
    pList->AutoPositionChildItems();
    // Each item takes a row of 20 and each level moves the left edge in by 10, while the right
    // edge stays at 300: A1 on level 1 in the second row gets 10, 20, 300, 40.
    const CRect expected[] = {{0, 0, 300, 20}, {10, 20, 300, 40}, {0, 40, 300, 60}};
    int n = 0;
    for (CLinkDef* pItem : pList->GetChildItems())
        EXPECT_EQ(pItem->GetPositionRect(), expected[n++]);
    EXPECT_TRUE(
        IsEqualGUID(pList->GetChildItems().front()->GetLinkId(), tree.GetChild(0)->m_objectId));
}

TEST_F(ListDefTest, DeepLevelsShareTheThirdStyle)
{
    auto* pList = Make<CLevelListDef>("CLevelListDef");
    // The second argument is the level, counted from 0.
    pList->SetFontWeight(900, 2);
    pList->SetFontItalic(1, 1);
    CStringTree tree("root");
    tree.AddChild("1")->AddChild("2")->AddChild("3")->AddChild("4");
    pList->SetTreeStrings(tree);
    // The fourth entry lies on level 3 but is recorded as 2, the last level with a style.
    EXPECT_EQ(pList->GetChildItemLevels(), (std::vector<int>{0, 1, 2, 2}));
    std::vector<int> weights;
    for (CLinkDef* pItem : pList->GetChildItems()) {
        weights.push_back(pItem->GetFontWeight());
        EXPECT_EQ(pItem->GetTextAlignment(), TEXTALIGN_LEFT);
    }
    // 700 and 500 are what levels 0 and 1 start with; the 900 set for level 2 serves both deeper
    // entries.
    EXPECT_EQ(weights, (std::vector<int>{700, 500, 900, 900}));
    EXPECT_EQ(pList->GetChildItems().front()->GetFontItalic(), 0);
}

TEST_F(ListDefTest, RemovingAnItemRemovesItsLevel)
{
    auto* pList = Make<CLevelListDef>("CLevelListDef");
    pList->SetTextColor(0x112233);
    CStringTree tree = SampleTree();
    pList->SetTreeStrings(tree);
    CLinkDef* pA1 = *std::next(pList->GetChildItems().begin());
    // The item is deleted directly and not through the list, which has to drop it and the level at
    // the same index: 0, 1, 0 becomes 0, 0.
    pA1->Delete();
    EXPECT_EQ(Texts(pList), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(pList->GetChildItemLevels(), (std::vector<int>{0, 0}));
}

TEST_F(ListDefTest, ALevelListNeedsItsLevelCountToLoad)
{
    auto* pList = Make<CLevelListDef>("CLevelListDef");
    pList->SetFontSize(12);
    CStringTree tree = SampleTree();
    pList->SetTreeStrings(tree);
    const std::string xml = SaveTree(m_table, pList, "xml");
    {
        CPOM target(&m_factory);
        ASSERT_NE(LoadTree(target, xml, "xml"), nullptr);
        auto* pLoaded = dynamic_cast<CLevelListDef*>(target.GetObjectA(pList->GetObjectId()));
        ASSERT_NE(pLoaded, nullptr);
        EXPECT_EQ(Texts(pLoaded), Texts(pList));
        EXPECT_EQ(pLoaded->GetChildItemLevels(), pList->GetChildItemLevels());
        ASSERT_NE(pLoaded->GetLevelLinkDef(0), nullptr); // rebuilt from the fields
        EXPECT_EQ(pLoaded->GetLevelLinkDef(0)->GetFontSize(), 12);
    }
    // The tree gives three items, so m_childItemLevels_2 is the last level; losing it is as fatal
    // as losing the count.
    for (const char* pszRemoved : {"m_childItemLevels_count", "m_childItemLevels_2"}) {
        SCOPED_TRACE(pszRemoved);
        CPOM target(&m_factory);
        CXMLStorageManager manager(&target);
        const std::string damaged = WithoutAttribute(xml, pszRemoved);
        (void)manager.Load(damaged.data(), static_cast<LONG>(damaged.size()), false);
        auto* pLoaded = dynamic_cast<CLevelListDef*>(target.GetObjectA(pList->GetObjectId()));
        ASSERT_NE(pLoaded, nullptr);
        CStorage* pStorage = manager.GetStorage(pList->GetObjectId());
        ASSERT_NE(pStorage, nullptr);
        EXPECT_FALSE(pLoaded->Load(pStorage));
    }
}

TEST_F(ListDefTest, ATreeListStoresOneTextPerEntryChildrenFirst)
{
    auto* pList = Make<CTreeListDef>("CTreeListDef");
    CStringTree tree = SampleTree();
    pList->SetTreeStrings(tree);
    const std::string xml = SaveTree(m_table, pList, "xml");
    const std::vector<std::string> names = AttributeNames(xml, "CTreeListDef");
    // Skips the first attribute and takes the next four, one for each entry of the tree.
    const std::vector<std::string> head(names.begin() + 1, names.begin() + 5);
    EXPECT_EQ(head, (std::vector<std::string>{"m_stringTree_0_0", "m_stringTree_0",
                                              "m_stringTree_1", "m_stringTree"}));

    CPOM target(&m_factory);
    ASSERT_NE(LoadTree(target, xml, "xml"), nullptr);
    auto* pLoaded = dynamic_cast<CTreeListDef*>(target.GetObjectA(pList->GetObjectId()));
    ASSERT_NE(pLoaded, nullptr);
    const CStringTree& loaded = pLoaded->GetTreeStrings();
    EXPECT_STREQ(loaded.GetString(), "root");
    ASSERT_EQ(loaded.GetChildCount(), 2);
    EXPECT_STREQ(loaded.m_children[0].m_children[0].GetString(), "A1");
    EXPECT_STREQ(loaded.m_children[1].GetString(), "B");

    // Without its tree the list loads empty.
    CPOM bare(&m_factory);
    // LoadStringTree gives up at the root's missing text, and Load then puts an empty tree in
    // place but still succeeds.
    ASSERT_NE(LoadTree(bare, WithoutAttribute(xml, "m_stringTree"), "xml"), nullptr);
    auto* pBare = dynamic_cast<CTreeListDef*>(bare.GetObjectA(pList->GetObjectId()));
    ASSERT_NE(pBare, nullptr);
    EXPECT_STREQ(pBare->GetTreeStrings().GetString(), "");
    EXPECT_EQ(pBare->GetTreeStrings().GetChildCount(), 0);
}

TEST_F(ListDefTest, AnEmptyIconPathTurnsIconsOffButKeepsTheHandle)
{
    auto* pList = Make<CTreeListDef>("CTreeListDef");
    pList->SetIconFile("/srv/icons/leaf.png");
    EXPECT_EQ(pList->HasIcons(), 1);
    pList->SetIconFile("");
    EXPECT_EQ(pList->HasIcons(), 0);
    // The class offers no getter for the handle, so the reference in the saved XML shows that it
    // is still there.
    EXPECT_NE(SaveTree(m_table, pList, "xml").find("m_pIconFile="), std::string::npos);
}

TEST_F(ListDefTest, ACopiedTreeListTakesTheLookButNotTheTree)
{
    auto* pList = Make<CTreeListDef>("CTreeListDef");
    CStringTree tree = SampleTree();
    pList->SetTreeStrings(tree);
    pList->SetIconFile("/srv/icons/leaf.png");
    pList->SetLineColor(0x808080);
    auto* pCopy = Make<CTreeListDef>("CTreeListDef");
    ASSERT_EQ(pCopy->CloneFrom(pList), 1);
    // The source has two children at the top; 0 here shows that CloneFrom leaves the tree out.
    EXPECT_EQ(pCopy->GetTreeStrings().GetChildCount(), 0);
    EXPECT_STREQ(pCopy->GetIconFile().GetString(), "/srv/icons/leaf.png");
    EXPECT_EQ(pCopy->GetLineColor(), 0x808080u);
}

} // namespace
