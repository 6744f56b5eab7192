/*
 * Checks how a document node applies a style to the topics below it: text colours, branches,
 * shapes, icon views, boundaries, layouts, collapse markers and relations. The fixture builds a
 * style of four levels, attaches it, and creates topics through the document node, so that a
 * topic's depth decides which level applies. The tests then change a level, a shape or a root
 * style and look at the topic's views. Where a view is removed or replaced, its id is kept to
 * check that the object has also left the document.
 */
#include "DocumentTestMap.h"

#include <NdBase/BoundaryView.h>
#include <NdBase/BranchRelationObjectRes.h>
#include <NdBase/BranchView.h>
#include <NdBase/CollapsedView.h>
#include <NdBase/ColorList.h>
#include <NdBase/Layout.h>
#include <NdBase/Node.h>
#include <NdBase/NodeView.h>
#include <NdBase/RelationLink.h>
#include <NdBase/StyleGroup.h>
#include <NdBase/TextView.h>
#include <Tools/FontInfo.h>

#include <atlcomcli.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using documenttest::CTestDocumentNode;
using documenttest::CTestMapDocument;

// Three different colours, so that a failed check shows whether a text took its level's default or
// kept the user's choice.
constexpr DWORD kLevel2Text = 0xFF000022;
constexpr DWORD kLevel3Text = 0xFF000033;
constexpr DWORD kUserText = 0xFFABCDEF;

// Colour properties are updated with decimal text. Opaque colours lie above the signed range,
// hence %u: 0xFF000022 becomes "4278190114".
CString Unsigned(DWORD value)
{
    CString text;
    text.Format("%u", value);
    return text;
}

/// A map with a style of four levels and topics made through the document node.
class DocumentStyleTest : public ::testing::Test
{
protected:
    DocumentStyleTest()
    {
        documenttest::RegisterMapClasses(m_factory);
        m_pDocument = std::make_unique<CTestMapDocument>(&m_factory);
        m_pRoot = m_pDocument->CreateTypedObject<CTestDocumentNode>("CTestDocumentNode");
        m_pDocument->SetDocumentNode(m_pRoot);
        m_pRoot->InitColors(m_pDocument->CreateTypedObject<CColorList>("CColorList"));
        auto* pStyle = m_pDocument->CreateTypedObject<CStyleGroup>("CStyleGroup");
        // Each call adds two levels, so two calls are needed to reach level 3. Levels 2 and 3 get
        // different text colours, which lets the tests see which of them was applied.
        pStyle->CreateStyle();
        pStyle->CreateStyle(); // levels 0 to 3
        SetStyle(pStyle, "BranchTextColor",
                 CComVariant(static_cast<unsigned int>(kLevel2Text), VT_UI4), 2);
        SetStyle(pStyle, "BranchTextColor",
                 CComVariant(static_cast<unsigned int>(kLevel3Text), VT_UI4), 3);
        // Attached once its levels are filled, and before any topic is made.
        m_pRoot->SetStyle(pStyle);
    }

    // ASSERT macros need a function that returns void and cannot stand in a constructor, so the
    // fixture sets its properties through this helper.
    static void SetStyle(CStyleGroup* pStyle, const char* pszName, CComVariant value, int nLevel)
    {
        ASSERT_TRUE(pStyle->SetProperty(CString(pszName), value, nLevel));
    }

    // Creating a topic does not put it into the tree; that is the separate InsertBack. A child of
    // the document node is at level 1, its children at level 2, and so on.
    CNode* NewNode(CBaseNode* pParent)
    {
        auto* pNode = dynamic_cast<CNode*>(m_pRoot->CreateNode(pParent));
        EXPECT_NE(pNode, nullptr);
        if (pNode)
            pParent->InsertBack(pNode);
        return pNode;
    }

    // Finds the view by class name and gives null when the topic has none, so a test with a bare
    // topic must not use the result unchecked.
    static CTextView* Text(CNode* pNode)
    {
        return dynamic_cast<CTextView*>(pNode->GetObjectA("CTextView"));
    }

    CFactory m_factory;
    std::unique_ptr<CTestMapDocument> m_pDocument;
    CTestDocumentNode* m_pRoot = nullptr;
};

TEST_F(DocumentStyleTest, ARestyleKeepsWhatTheUserChanged)
{
    CNode* pMain = NewNode(m_pRoot);
    CNode* pDefault = NewNode(pMain);
    CNode* pChanged = NewNode(pMain);
    ASSERT_TRUE(pDefault && pChanged);
    ASSERT_NE(Text(pDefault), nullptr);
    // Sets exactly the default of level 2, so this text counts as unchanged, while the other topic
    // gets a colour that no level uses.
    Text(pDefault)->UpdateProperty("259", Unsigned(kLevel2Text));
    Text(pChanged)->UpdateProperty("259", Unsigned(kUserText));

    // The arguments are the old level, the new level and whether to force. A colour equal to the
    // old level's default is replaced by the new level's; another colour is taken as the user's
    // and kept. The result is true in both cases, so the colours have to be checked.
    EXPECT_TRUE(m_pRoot->ChangeTextToDefault(pDefault, 2, 3, false));
    EXPECT_TRUE(m_pRoot->ChangeTextToDefault(pChanged, 2, 3, false));
    EXPECT_EQ(Text(pDefault)->GetTextColor()->GetValue(), kLevel3Text);
    EXPECT_EQ(Text(pChanged)->GetTextColor()->GetValue(), kUserText);

    EXPECT_TRUE(m_pRoot->ChangeTextToDefault(pChanged, 2, 3, true)); // forced
    EXPECT_EQ(Text(pChanged)->GetTextColor()->GetValue(), kLevel3Text);
}

TEST_F(DocumentStyleTest, TextDefaultsNeedATextViewAndAStyle)
{
    // Made directly by the document and not by CreateNode, so it has no text view to change.
    auto* pBare = m_pDocument->CreateTypedObject<CNode>("CNode");
    EXPECT_FALSE(m_pRoot->ChangeTextToDefault(pBare, 1, 2, true));
    EXPECT_FALSE(m_pRoot->ChangeTextToDefault(nullptr, 1, 2, true));
}

TEST_F(DocumentStyleTest, MainNodesLoseTheirBranch)
{
    CNode* pMain = NewNode(m_pRoot);
    CNode* pSub = NewNode(pMain);
    ASSERT_NE(pSub->GetBranchView(), nullptr);
    const GUID branch = pSub->GetBranchView()->GetObjectId();
    // Moving from level 2 to level 1 makes the topic a main node. Its branch view must be deleted
    // from the document, not just detached.
    EXPECT_TRUE(m_pRoot->ChangeBranchToDefault(pSub, 2, 1, false));
    EXPECT_EQ(pSub->GetBranchView(), nullptr);
    EXPECT_EQ(m_pDocument->GetObjectA(branch), nullptr);
}

TEST_F(DocumentStyleTest, AShapeOfTheSameClassIsKept)
{
    CNode* pMain = NewNode(m_pRoot);
    CNodeView* pView = pMain->GetBaseView();
    ASSERT_NE(pView, nullptr);
    // Asking for the shape the topic already has returns false, and the view object itself stays.
    EXPECT_FALSE(m_pRoot->ChangeNodeShape(pMain, pView->GetType()));
    EXPECT_EQ(pMain->GetBaseView(), pView);
    EXPECT_FALSE(m_pRoot->ChangeNodeShape(nullptr, "SubNodeMM"));
}

TEST_F(DocumentStyleTest, AShapeOfAnotherClassReplacesTheViewInPlace)
{
    CNode* pMain = NewNode(m_pRoot);
    CNodeView* pOld = pMain->GetBaseView();
    ASSERT_NE(pOld, nullptr);
    const GUID oldId = pOld->GetObjectId();
    // Read before the change, because the old view no longer exists afterwards. The new view must
    // have the same horizontal position.
    const Gdiplus::Point centre = pOld->GetFixedPosition(Gdiplus::Point(0, 0));
    ASSERT_TRUE(m_pRoot->ChangeNodeShape(pMain, "SubNodeMM"));
    ASSERT_NE(pMain->GetBaseView(), nullptr);
    EXPECT_EQ(pMain->GetBaseView()->GetType(), "SubNodeMM");
    EXPECT_EQ(pMain->GetBaseView()->GetOwner(), static_cast<COwner*>(pMain));
    EXPECT_EQ(pMain->GetBaseView()->GetFixedPosition(Gdiplus::Point(0, 0)).X, centre.X);
    EXPECT_EQ(m_pDocument->GetObjectA(oldId), nullptr);
    // An unknown shape must fail without costing the topic the view it has, so the old one may go
    // only once a new one exists.
    EXPECT_FALSE(m_pRoot->ChangeNodeShape(pMain, "CNoSuchShape"));
    EXPECT_EQ(pMain->GetBaseView()->GetType(), "SubNodeMM");
}

TEST_F(DocumentStyleTest, MainNodesHaveNoIconView)
{
    CNode* pMain = NewNode(m_pRoot);
    CNode* pSub = NewNode(pMain);
    EXPECT_EQ(pMain->GetObjectA("CIconView"), nullptr);
    ASSERT_NE(pSub->GetObjectA("CIconView"), nullptr);
    const GUID icon = pSub->GetObjectA("CIconView")->GetObjectId();
    // The level passed in decides, not the topic's place in the tree: pSub still hangs below pMain
    // but is treated as a main node. Passing 2 afterwards creates the icon view again.
    EXPECT_TRUE(m_pRoot->EvaluateContainerContent(pSub, 1));
    EXPECT_EQ(pSub->GetObjectA("CIconView"), nullptr);
    EXPECT_EQ(m_pDocument->GetObjectA(icon), nullptr);
    EXPECT_TRUE(m_pRoot->EvaluateContainerContent(pSub, 2));
    EXPECT_NE(pSub->GetObjectA("CIconView"), nullptr);
    EXPECT_FALSE(m_pRoot->EvaluateContainerContent(nullptr, 2));
}

TEST_F(DocumentStyleTest, ANewStyleReachesEveryNodeWhenForced)
{
    CNode* pMain = NewNode(m_pRoot);
    CNode* pSub = NewNode(pMain);
    CNode* pLeaf = NewNode(pSub);
    Text(pLeaf)->UpdateProperty("259", Unsigned(kUserText));
    m_pRoot->ForceUpdate(true);
    // Starts at the main node and carries on downwards, so pSub gets the colour of level 2 and
    // pLeaf that of level 3. The force flag is what lets it overwrite the user's colour on pLeaf.
    m_pRoot->EvaluateNode(pMain, 1, -1);
    m_pRoot->ForceUpdate(false);
    EXPECT_EQ(Text(pSub)->GetTextColor()->GetValue(), kLevel2Text);
    EXPECT_EQ(Text(pLeaf)->GetTextColor()->GetValue(), kLevel3Text);
}

TEST_F(DocumentStyleTest, WordWrapReachesEveryTextView)
{
    CNode* pMain = NewNode(m_pRoot);
    CNode* pSub = NewNode(pMain);
    // Changing the setting on the document node must also reach the text views of existing topics,
    // at both levels.
    m_pRoot->WordWrapText(true);
    EXPECT_TRUE(Text(pMain)->IsWordWrap());
    EXPECT_TRUE(Text(pSub)->IsWordWrap());
    m_pRoot->WordWrapText(false);
    EXPECT_FALSE(Text(pSub)->IsWordWrap());
}

TEST_F(DocumentStyleTest, BoundariesAreMadeOnlyWhenAskedFor)
{
    CNode* pMain = NewNode(m_pRoot);
    CNode* pSub = NewNode(pMain);
    EXPECT_FALSE(m_pRoot->InitializeBoundary(pSub, 2, false));
    EXPECT_EQ(pSub->GetBoundaryView(), nullptr);
    // The result does not tell whether a boundary was made, so the view itself is checked: it is
    // absent after the call with false and present after the one with true.
    EXPECT_FALSE(m_pRoot->InitializeBoundary(pSub, 2, true)); // always false
    ASSERT_NE(pSub->GetBoundaryView(), nullptr);
    EXPECT_EQ(pSub->GetBoundaryView()->GetType(), "CBoundaryLines");
    EXPECT_EQ(pSub->GetBoundaryView()->GetOwner(), static_cast<COwner*>(pSub));
    EXPECT_FALSE(m_pRoot->InitializeBoundary(m_pRoot, 0, true)); // no topic
}

TEST_F(DocumentStyleTest, LayoutsAndMarkersComeFromTheStyle)
{
    CNode* pMain = NewNode(m_pRoot);
    CStyleGroup* pStyle = m_pRoot->GetStyle();
    // No marker yet, because level 1 of the style names no collapser shape.
    EXPECT_EQ(m_pRoot->CreateCollapsedView(pMain, 1), nullptr);
    CComVariant marker("CCollapsedView");
    ASSERT_TRUE(pStyle->SetProperty(CString("CollapserShape"), marker, 1));
    ICollapsedView* pMarker = m_pRoot->CreateCollapsedView(pMain, 1);
    ASSERT_NE(pMarker, nullptr);
    pMain->SetColapsedView(pMarker);
    // Once the topic holds a marker, a further call returns that one instead of making another.
    EXPECT_EQ(m_pRoot->CreateCollapsedView(pMain, 1), pMarker);

    CNode* pSub = NewNode(pMain);
    CComVariant layout("CLayout");
    ASSERT_TRUE(pStyle->SetProperty(CString("Layout"), layout, 2));
    EXPECT_TRUE(m_pRoot->InitializeLayout(pSub, 2));
    ASSERT_NE(pSub->GetLayout(), nullptr);
    EXPECT_EQ(pSub->GetLayout()->GetOwner(), static_cast<COwner*>(pSub));
    EXPECT_FALSE(m_pRoot->InitializeLayout(pSub, 0)); // level 0 names no layout
    CComVariant unknown("CNoSuchLayout");
    ASSERT_TRUE(pStyle->SetProperty(CString("Layout"), unknown, 3));
    EXPECT_FALSE(m_pRoot->InitializeLayout(pSub, 3));
}

TEST_F(DocumentStyleTest, ABranchRelationJoinsTwoNodes)
{
    CNode* pMain = NewNode(m_pRoot);
    CNode* pFrom = NewNode(pMain);
    CNode* pTo = NewNode(pMain);
    // The relation belongs to the source topic and is added to its resource list; the target is
    // reached through the relation's link.
    CObjectRes* pRelation = m_pRoot->InsertBranchRelation(pFrom, pTo, "CBranchRelationObjectRes");
    ASSERT_NE(pRelation, nullptr);
    EXPECT_EQ(pRelation->GetOwner(), static_cast<COwner*>(pFrom));
    ASSERT_EQ(pFrom->GetResourceList().size(), 1u);
    auto* pLink = dynamic_cast<CRelationLink*>(pRelation->GetObjectLink());
    ASSERT_NE(pLink, nullptr);
    EXPECT_EQ(pLink->GetLinkTarget(), pTo);

    const int nObjects = m_pDocument->Size();
    // The factory can create a "CNode", but it is no relation. The call must return null and
    // remove what it created, which the object count shows.
    EXPECT_EQ(m_pRoot->InsertBranchRelation(pFrom, pTo, "CNode"), nullptr);
    EXPECT_EQ(m_pDocument->Size(), nObjects); // nothing left over
}

TEST_F(DocumentStyleTest, ANewRootStyleReshapesTheMainNodes)
{
    CNode* pMain = NewNode(m_pRoot);
    CNode* pSub = NewNode(pMain);
    // The fixture's style names no shapes, so the main node's shape comes from the root style's
    // name. A new root style replaces the shape of existing main nodes, and the topic below keeps
    // "SubNodeMM".
    ASSERT_EQ(pMain->GetBaseView()->GetType(), "MapStyle1RootNodeMM");
    ASSERT_TRUE(m_pRoot->SetRootStyle("MapStyle2"));
    EXPECT_EQ(pMain->GetBaseView()->GetType(), "MapStyle2RootNodeMM");
    EXPECT_EQ(pSub->GetBaseView()->GetType(), "SubNodeMM");
}

} // namespace
