/*
 * Builds small topic trees by hand and checks how a topic's views follow its state: on creation,
 * on a change of branch or boundary, on collapsing, in the draw list and in the binary stream.
 * Root makes a plain base node and Topic hangs nodes with their views below it, so no map is
 * needed. Objects live in the fixture's table, and where a test needs to see a view replaced or
 * restored it follows the object's id. A second factory with the same classes builds the copies in
 * the stream test.
 */
#include "MapCoreFixture.h"

#include <NdBase/BranchView.h>
#include <NdBase/CollapsedView.h>
#include <NdBase/ContainerItem.h>
#include <NdBase/DrawObjectHolder.h>
#include <NdBase/FileHandle.h>
#include <NdBase/ImageView.h>
#include <NdBase/InfoView.h>
#include <NdBase/ItemObject.h>
#include <NdBase/Node.h>
#include <NdBase/NodeView.h>
#include <NdBase/PropertyIds.h>
#include <NdBase/SelectRect.h>
#include <NdBase/TextView.h>
#include <Vault/Storage.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using mapcore_test::MapCoreFixture;

/// Topics under a plain base node, outside a map.
class NodeTest : public MapCoreFixture
{
protected:
    // Both factories get the same classes, since the loading side has to create each stored object
    // anew.
    NodeTest()
    {
        for (CFactory* pFactory :
             {static_cast<CFactory*>(&m_factory), static_cast<CFactory*>(&m_targetFactory)})
            Register(*pFactory);
    }
    static void Register(CFactory& factory)
    {
        factory.RegisterFactoryClass<CNode>();
        factory.RegisterFactoryClass<CBaseNode>();
        factory.RegisterFactoryClass<CContainerItem>();
        factory.RegisterFactoryClass<CItemObject>();
        factory.RegisterFactoryClass<CNodeView>();
        factory.RegisterFactoryClass<CBranchView>();
        factory.RegisterFactoryClass<CInfoView>();
        factory.RegisterFactoryClass<CTextView>();
        factory.RegisterFactoryClass<CImageView>();
        factory.RegisterFactoryClass<CSelectRect>();
        factory.RegisterFactoryClass<CCollapsedView>();
        factory.RegisterFactoryClass<CFileHandle>();
    }

    /// A topic under `pParent` with a node view and a branch view.
    CNode* Topic(CBaseNode* pParent, Gdiplus::Rect bounds = Gdiplus::Rect(0, 0, 40, 20))
    {
        CNodeView* pView = Make<CNodeView>();
        // The qualified name calls CBaseView's own Create, which takes the bounds, and bypasses
        // one that CNodeView may declare.
        pView->CBaseView::Create(bounds);
        CNode* pNode = Make<CNode>();
        pNode->Create(pParent, pView, Make<CBranchView>());
        pView->SetOwner(pNode);
        pNode->GetBranchView()->SetOwner(pNode);
        // Create is told the parent, but the parent's list of children is a separate matter and is
        // filled here.
        if (pParent)
            pParent->InsertBack(pNode);
        return pNode;
    }
    CBaseNode* Root()
    {
        CBaseNode* pRoot = Make<CBaseNode>();
        pRoot->Create(Gdiplus::Rect(0, 0, 10, 10));
        return pRoot;
    }

    mapcore_test::CMapCoreFactory m_targetFactory;
};

TEST_F(NodeTest, CreateTakesTheViewsAndMakesAnInformationView)
{
    CBaseNode* pRoot = Root();
    CNode* pNode = Topic(pRoot, Gdiplus::Rect(5, 6, 40, 20));
    EXPECT_EQ(pNode->GetBoundingRect(), CGDIRect(Gdiplus::Rect(5, 6, 40, 20)));
    // Topic supplied no information view, so Create must have made it and set its owner.
    ASSERT_NE(pNode->GetInfoView(), nullptr);
    EXPECT_EQ(pNode->GetInfoView()->GetOwner(), static_cast<COwner*>(pNode));
    EXPECT_EQ(pNode->GetParentNode(), pRoot);
    EXPECT_STREQ(pNode->GetBoundaryType().GetString(), "None");
}

TEST_F(NodeTest, TheBranchTypeIsReplacedByClassName)
{
    CBaseNode* pRoot = Root();
    CNode* pNode = Topic(pRoot);
    // Starts from a committed state, so that IsDirty below reflects the update alone and not the
    // creation.
    Commit();
    // The topic already has a branch view of this class, so the call returns false and changes
    // nothing.
    EXPECT_FALSE(pNode->UpdateProperty(PROP_BRANCH_TYPE, "CBranchView"));
    EXPECT_FALSE(pNode->IsDirty());

    CBranchView* pOld = pNode->GetBranchView();
    // The id is taken while the view is alive. Choosing "None" deletes the view, and the table
    // lookup by id is then the way to check that.
    const GUID oldId = pOld->GetObjectId();
    EXPECT_TRUE(pNode->UpdateProperty(PROP_BRANCH_TYPE, "None"));
    EXPECT_EQ(pNode->GetBranchView(), nullptr);
    EXPECT_EQ(m_table.GetObjectA(oldId), nullptr);
    EXPECT_TRUE(pNode->IsDirty());

    // Starting from no view at all, the class name is enough to create one, and the topic becomes
    // its owner.
    EXPECT_TRUE(pNode->UpdateProperty(PROP_BRANCH_TYPE, "CBranchView"));
    ASSERT_NE(pNode->GetBranchView(), nullptr);
    EXPECT_EQ(pNode->GetBranchView()->GetOwner(), static_cast<COwner*>(pNode));
}

TEST_F(NodeTest, SwitchingTheBoundaryOffWithoutOneLeavesNone)
{
    CNode* pNode = Topic(Root());
    // The update counts as handled and returns true although there was no boundary to remove.
    EXPECT_TRUE(pNode->UpdateProperty(PROP_BOUNDARY, "0"));
    EXPECT_EQ(pNode->GetBoundaryView(), nullptr);
    EXPECT_STREQ(pNode->GetBoundaryType().GetString(), "None");
}

TEST_F(NodeTest, OnlyTopicsBelowTheMainTopicsOfferABoundary)
{
    CBaseNode* pRoot = Root();
    CNode* pMain = Topic(pRoot);
    // This topic's parent is itself a topic. pMain sits directly under the root and is therefore a
    // main topic without the check box.
    CNode* pSub = Topic(pMain);
    const CString boundary = "<CheckBox Tab=\"146\" Name=\"161\" Value=\"0\"/>";
    CString mainProperties;
    pMain->GetProperties(mainProperties);
    CString subProperties;
    pSub->GetProperties(subProperties);
    // Find returns a negative index when the text is absent, so below zero means not offered and
    // zero or more means offered.
    EXPECT_LT(mainProperties.Find(boundary), 0);
    EXPECT_GE(subProperties.Find(boundary), 0);
}

TEST_F(NodeTest, TheEvaluatedNameIsTheFirstLineOrThePicturesFileName)
{
    CNode* pNode = Topic(Root());
    CTextView* pText = Make<CTextView>();
    pText->SetText("first line\r\nsecond\nthird");
    pNode->AddObject(pText, 1, 4, 1);
    // The name ends before the line break, so the carriage return is not part of it either.
    EXPECT_STREQ(pNode->GetEvaluatedName().GetString(), "first line");

    // Blank text still counts as a name and is returned with its spaces, not trimmed.
    pText->SetText("  ");
    EXPECT_STREQ(pNode->GetEvaluatedName().GetString(), "  ");
    // A picture path makes the node its picture view, with a selection frame.
    pNode->UpdateProperty(PROP_PICTURE_PATH, "C:\\pics\\a.png");
    auto* pImage = dynamic_cast<CImageView*>(pNode->GetObjectA("CImageView"));
    ASSERT_NE(pImage, nullptr);
    EXPECT_NE(pImage->GetSelectRect(), nullptr);
    auto* pFile = m_table.CreateTypedObject<CFileHandle>();
    pFile->SetFilePath("C:\\pics\\a.png");
    pImage->SetFileHandle(pFile);
    // GetName is asked here, with the text still blank, and gives the last part of the handle's
    // path.
    EXPECT_STREQ(pNode->GetName().GetString(), "a.png");
}

TEST_F(NodeTest, CollapsingHidesTheSubtreeAndExpandingStopsAtCollapsedNodes)
{
    CBaseNode* pRoot = Root();
    CNode* pMain = Topic(pRoot);
    CNode* pSub = Topic(pMain);
    CNode* pLeaf = Topic(pSub);
    CNode* pDeep = Topic(pLeaf);

    // Collapsing hides what is below a topic, never the topic itself.
    pLeaf->SetCollapsed(true);
    EXPECT_TRUE(pLeaf->IsVisible());
    EXPECT_FALSE(pDeep->IsVisible());

    pMain->SetCollapsed(true);
    EXPECT_TRUE(pMain->IsVisible());
    EXPECT_FALSE(pSub->IsVisible());
    pSub->SetCollapsed(true); // its parent is collapsed: it stays hidden
    EXPECT_FALSE(pSub->IsVisible());
    // Undone so that pLeaf is the one collapsed topic left below pMain when pMain is expanded.
    pSub->SetCollapsed(false);

    // Expanding shows pSub and pLeaf but stops there: pLeaf kept its own collapsed state while it
    // was hidden, so pDeep stays hidden.
    pMain->SetCollapsed(false);
    EXPECT_TRUE(pSub->IsVisible());
    EXPECT_TRUE(pLeaf->IsVisible());
    EXPECT_FALSE(pDeep->IsVisible());
}

TEST_F(NodeTest, AnExpandBoxIsListedOnlyWhileItsTopicHasSubTopics)
{
    // A leaf's box is never laid out: this one was left inside the drawn part, far from its
    // topic. Listed, it made the far leaf reach the drawn part, so no culled list skipped it.
    CBaseNode* pRoot = Root();
    CNode* pMain = Topic(pRoot, Gdiplus::Rect(0, 0, 40, 20));
    CNode* pLeaf = Topic(pMain, Gdiplus::Rect(1000, 1000, 40, 20));
    // The branch view is moved out to the leaf as well. Left near the origin it could bring the
    // leaf into the drawn part by itself.
    pLeaf->GetBranchView()->SetBoundingRect(Gdiplus::Rect(990, 1000, 10, 20));
    std::list<CNodeView::ViewInfo*> infos;
    auto* pMainBox = Make<CCollapsedView>();
    pMainBox->Create(Gdiplus::Point(45, 10), infos, pMain);
    pMain->SetColapsedView(pMainBox);
    auto* pLeafBox = Make<CCollapsedView>();
    // At (20, 40) this box lies inside the bounds of 0 to 100 used below, while its topic starts
    // at 1000.
    pLeafBox->Create(Gdiplus::Point(20, 40), infos, pLeaf);
    pLeaf->SetColapsedView(pLeafBox);

    CDrawObjectHolder holder;
    const auto listed = [&holder](CDisplayableObject* pObject) {
        for (const auto& [nLayer, objects] : holder.GetLayers())
            if (std::find(objects.begin(), objects.end(), pObject) != objects.end())
                return true;
        return false;
    };
    // No bounds are set yet, so the far leaf is listed and only its box is left out.
    holder.UpdateList(pRoot, true);
    EXPECT_TRUE(listed(pMainBox));
    EXPECT_FALSE(listed(pLeafBox));
    EXPECT_TRUE(listed(pLeaf));
    // The first culled list learns the leaf's area, the second skips the leaf whole.
    for (int nList = 0; nList < 2; ++nList) {
        SCOPED_TRACE(nList);
        holder.SetCullBounds(Gdiplus::RectF(0, 0, 100, 100));
        holder.UpdateList(pRoot, true);
        EXPECT_TRUE(listed(pMainBox));
        EXPECT_FALSE(listed(pLeaf));
    }
    // With a sub topic of its own the leaf shows its box again.
    Topic(pLeaf, Gdiplus::Rect(1100, 1000, 40, 20));
    // The box at (20, 40) counts again now that the leaf has a child, although the leaf itself is
    // still far outside the bounds.
    holder.UpdateList(pRoot, true);
    EXPECT_TRUE(listed(pLeafBox));
}

TEST_F(NodeTest, TopicsComeBackFromTheBinaryStreamWithTheirViews)
{
    CNode* pNode = Topic(Root());
    CNode* pSub = Topic(pNode);
    // A hidden information view must still be stored, as the check on the copy's view below
    // requires.
    pSub->ShowInfoView(false);
    pSub->SetBoundaryType("Cloud");

    CPOM target(&m_targetFactory);
    ASSERT_TRUE(RoundTrip(target));
    auto* pCopy = dynamic_cast<CNode*>(target.GetObjectA(pSub->GetObjectId()));
    ASSERT_NE(pCopy, nullptr);
    EXPECT_STREQ(pCopy->GetBoundaryType().GetString(), "Cloud");
    ASSERT_NE(pCopy->GetBaseView(), nullptr);
    EXPECT_EQ(pCopy->GetBaseView()->GetObjectId(), pSub->GetBaseView()->GetObjectId());
    ASSERT_NE(pCopy->GetBranchView(), nullptr);
    EXPECT_EQ(pCopy->GetBranchView()->GetObjectId(), pSub->GetBranchView()->GetObjectId());
    ASSERT_NE(pCopy->GetInfoView(), nullptr);
    // Comparing ids matters: a node loaded without an information view gets a new one, so a view
    // that merely exists would not prove that it was stored.
    EXPECT_EQ(pCopy->GetInfoView()->GetObjectId(), pSub->GetInfoView()->GetObjectId());
    EXPECT_EQ(pCopy->GetParentNode()->GetObjectId(), pNode->GetObjectId());
}

TEST_F(NodeTest, ANodeStoredWithoutAnInformationViewGetsOne)
{
    CNode* pNode = Make<CNode>();
    ASSERT_EQ(pNode->GetInfoView(), nullptr);
    CBinStorageManager manager(&m_table);
    // Nothing was written to this storage, so Load finds no view in it. It must still succeed and
    // make one.
    ASSERT_TRUE(pNode->Load(manager.CreateStorage(pNode)));
    ASSERT_NE(pNode->GetInfoView(), nullptr);
    EXPECT_EQ(pNode->GetInfoView()->GetOwner(), static_cast<COwner*>(pNode));
}

} // namespace
