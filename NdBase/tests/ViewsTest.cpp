/*
 * Tests how views and layouts compute geometry, take styles, flag changes and survive being
 * stored. Each test makes its objects through the fixture, changes them by their public methods
 * and compares plain values; the storage tests send an object through a round trip and check the
 * copy. TestView opens protected geometry so that edge values can be set directly, and TestEngine
 * stands in for a drawing engine so that the queue of nodes awaiting layout can be read. The dirty
 * flag is shared by many checks, so it is cleared before the step under test.
 */
#include "PropsFixture.h"

#include <NdBase/BaseNode.h>
#include <NdBase/CollapsedView.h>
#include <NdBase/DrawingEngine.h>
#include <NdBase/ImageView.h>
#include <NdBase/InfoView.h>
#include <NdBase/Layout.h>
#include <NdBase/PropertyIds.h>
#include <Vault/Storage.h>

#include <vector>

namespace {

using props_test::PropsFixture;

// Opens the base view's gaps and connection points to the tests.
class TestView : public CBaseView
{
public:
    // Writes the four fields directly, so a test gets exactly these gaps without needing a
    // background picture.
    void SetGaps(int left, int top, int right, int bottom)
    {
        m_nLeftGap = left;
        m_nTopGap = top;
        m_nRightGap = right;
        m_nBottomGap = bottom;
    }
    void SetPoints(std::initializer_list<Gdiplus::Point> points) { m_connectionPoints = points; }
    void SetRect(float left, float top, float right, float bottom)
    {
        // CGDIRect takes top and bottom before left and right, unlike this method's own
        // parameters; keep the reordering when changing either.
        m_boundingRect = CGDIRect(top, bottom, left, right);
    }
};

class ViewsTest : public PropsFixture
{
protected:
    ViewsTest()
    {
        // Both of the fixture's factories must know the same classes, so that an object made
        // through one can also be made through the other.
        for (CFactory* pFactory : {&m_factory, &m_otherFactory}) {
            pFactory->RegisterFactoryClass<TestView>();
            pFactory->RegisterFactoryClass<CLayout>();
            pFactory->RegisterFactoryClass<CBaseNode>();
            pFactory->RegisterFactoryClass<CNodeView>();
            pFactory->RegisterFactoryClass<CCollapsedView>();
            pFactory->RegisterFactoryClass<CInfoView>();
            pFactory->RegisterFactoryClass<CImageView>();
        }
    }

    // A storage of `pObject` holding only what the test writes into it.
    CStorage* RawStorage(CPersistentObject* pObject)
    {
        // Each call destroys the manager of the call before, so finish with one storage before
        // asking for the next.
        m_pManager = std::make_unique<CBinStorageManager>(&m_table);
        return m_pManager->CreateStorage(pObject);
    }

    // Kept in the fixture so that the manager is still alive while the test uses the storage
    // RawStorage returned.
    std::unique_ptr<CBinStorageManager> m_pManager;
};

TEST_F(ViewsTest, WorkAreaLiesInsideTheGaps)
{
    auto* pView = Make<TestView>();
    pView->SetRect(100.7f, 50.2f, 200.9f, 80.0f);
    pView->SetGaps(5, 10, 5, 10);
    const Gdiplus::Rect area = pView->GetWorkArea();
    // The left edge 100.7 is cut to 100 and the gap of 5 added; the top 50.2 becomes 50 + 10 = 60.
    EXPECT_EQ(area.X, 105);
    EXPECT_EQ(area.Y, 60);
    EXPECT_EQ(area.Width, 90);
    // The height is cut after subtracting: 80.0 - 50.2 = 29.8 becomes 29, less the gaps 10 + 10
    // gives 9. Cutting the edges first would give 10.
    EXPECT_EQ(area.Height, 9);
    int left = 0, top = 0, right = 0, bottom = 0;
    pView->GetBounds(left, top, right, bottom);
    EXPECT_EQ(left + top + right + bottom, 30);

    EXPECT_FALSE(pView->RemoveBGImage()); // no picture: the gaps stay
    pView->GetBounds(left, top, right, bottom);
    EXPECT_EQ(top, 10);
    // A picture that cannot be loaded must leave the view without one, not half set.
    EXPECT_FALSE(pView->InsertBGImage("/no/such/picture.png"));
    EXPECT_FALSE(pView->HasBgImage());
}

TEST_F(ViewsTest, NearestConnectionPointKeepsTheFirstBeyondTheSearchRadius)
{
    auto* pView = Make<TestView>();
    // With no connection points at all the answer is the origin.
    EXPECT_TRUE(
        pView->GetNearestConnectionPoint(Gdiplus::Point(5, 5)).Equals(Gdiplus::Point(0, 0)));
    pView->SetPoints({Gdiplus::Point(0, 0), Gdiplus::Point(40000, 0)});
    // The second point is 1 unit away and the first 39999, so a near point replaces the first one.
    EXPECT_TRUE(pView->GetNearestConnectionPoint(Gdiplus::Point(39999, 0))
                    .Equals(Gdiplus::Point(40000, 0)));
    // Both points are now too far off to be searched, so the nearer one at 40000 does not win and
    // the first in the list is returned.
    pView->SetPoints({Gdiplus::Point(50000, 0), Gdiplus::Point(40000, 0)});
    EXPECT_TRUE(
        pView->GetNearestConnectionPoint(Gdiplus::Point(0, 0)).Equals(Gdiplus::Point(50000, 0)));
    // Without an owner node no side has a connection point.
    EXPECT_TRUE(pView->GetConnectionPoint(1).Equals(Gdiplus::Point(0, 0)));
}

TEST_F(ViewsTest, BaseViewStoresItsGapsAndPaths)
{
    auto* pView = Make<TestView>();
    pView->SetGaps(1, 2, 3, 4);
    pView->SetRect(10, 20, 110, 70);
    TestView* pCopy = RoundTrip(pView);
    ASSERT_NE(pCopy, nullptr);
    int left = 0, top = 0, right = 0, bottom = 0;
    pCopy->GetBounds(left, top, right, bottom);
    // Four different values, so that two sides swapped in saving or loading would show.
    EXPECT_EQ(left, 1);
    EXPECT_EQ(top, 2);
    EXPECT_EQ(right, 3);
    EXPECT_EQ(bottom, 4);
    EXPECT_TRUE(pCopy->GetBGImagePath().IsEmpty());
}

TEST_F(ViewsTest, ImageFlagsMarkTheViewOnlyWhenTheyChange)
{
    auto* pImage = Make<CImageView>();
    EXPECT_TRUE(pImage->MaintainAspectRatio());
    EXPECT_TRUE(pImage->IncludeInExport());
    EXPECT_TRUE(pImage->GetPath().IsEmpty());
    // Making the object may already have marked it, so the flag is cleared before the setters are
    // tried.
    pImage->ClearDirty();
    pImage->SetMaintainAspectRatio(true);
    pImage->SetIncludeInExport(true);
    EXPECT_FALSE(pImage->IsDirty());
    // Also moves the flag off its default, so the copy below can only show false if the value was
    // really stored.
    pImage->SetIncludeInExport(false);
    EXPECT_TRUE(pImage->IsDirty());

    CImageView* pCopy = RoundTrip(pImage);
    ASSERT_NE(pCopy, nullptr);
    EXPECT_FALSE(pCopy->IncludeInExport());
    EXPECT_TRUE(pCopy->MaintainAspectRatio());
    EXPECT_EQ(pCopy->GetOpacity(), 100);
}

TEST_F(ViewsTest, InfoViewTakesItsStyleAndStoresIt)
{
    auto* pInfo = Make<CInfoView>();
    EXPECT_EQ(pInfo->GetBorderColor(), 0xFF9DA1FCu);
    EXPECT_STREQ(pInfo->GetFontInfo()->ConvertDataToString().GetString(), "Arial\t8\t0");
    auto* pStyle = Make<CPropertyMap>();
    CComVariant fill(0xFF102030u);
    pStyle->SetProperty("FillColor", fill);
    CComVariant width(2.5f);
    pStyle->SetProperty("BorderWidth", width);
    CComVariant limit(true);
    pStyle->SetProperty("LimitWidthToNodeWidth", limit);
    pInfo->InitializeFromPropertyMap(pStyle);
    // A null map must be accepted and must leave the style just set untouched, which the checks
    // below rely on.
    pInfo->InitializeFromPropertyMap(nullptr);
    EXPECT_EQ(pInfo->GetFillColor(), 0xFF102030u);
    EXPECT_FLOAT_EQ(pInfo->GetBorderWidth(), 2.5f);
    EXPECT_TRUE(pInfo->LimitWidthToNodeWidth());
    EXPECT_EQ(pInfo->HasToolTip(), 1);

    CInfoView* pCopy = RoundTrip(pInfo);
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetFillColor(), 0xFF102030u);
    EXPECT_FLOAT_EQ(pCopy->GetBorderWidth(), 2.5f);
    EXPECT_TRUE(pCopy->LimitWidthToNodeWidth());
    EXPECT_EQ(pCopy->GetDrawingLayer(), 3);
}

TEST_F(ViewsTest, InfoViewFontIsTheDefaultUnlessALoadReplacesIt)
{
    struct Case
    {
        const char* pszCase;
        const char* pszStored; // null: no "Font" stored
        // Expected text of the font after loading, with the face first and the fields separated by
        // tabs.
        const char* pszExpected;
        bool bHasGdiFont;
    };
    // The last two fields differ on purpose: an empty stored text still reads back as the default
    // text, but no GDI+ font object is there.
    const Case cases[] = {
        {"nothing stored", nullptr, "Arial\t8\t0", true},
        {"a font stored", "Verdana\t12\t1", "Verdana\t12\t1", true},
        {"an empty text keeps the default's face", "", "Arial\t8\t0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszCase);
        // A new view for each case, so that a font loaded by one cannot pass for the default in
        // the next.
        auto* pInfo = Make<CInfoView>();
        CStorage* pStorage = RawStorage(pInfo);
        // A null text skips the save, which keeps a missing entry apart from an entry that is
        // stored but empty.
        if (c.pszStored)
            pStorage->Save("Font", c.pszStored);
        pInfo->Load(pStorage);
        EXPECT_STREQ(pInfo->GetFontInfo()->ConvertDataToString().GetString(), c.pszExpected);
        EXPECT_EQ(pInfo->GetFontInfo()->GetFont() != nullptr, c.bHasGdiFont);
    }

    // A view never asked for its font still stores the default.
    CInfoView* pCopy = RoundTrip(Make<CInfoView>());
    ASSERT_NE(pCopy, nullptr);
    EXPECT_STREQ(pCopy->GetFontInfo()->ConvertDataToString().GetString(), "Arial\t8\t0");
}

TEST_F(ViewsTest, CollapseMarkerIsAnElevenUnitBoxOnThePoint)
{
    auto* pMarker = Make<CCollapsedView>();
    std::list<CNodeView::ViewInfo*> infos;
    pMarker->Create(Gdiplus::Point(100, 50), infos, nullptr);
    const Gdiplus::Rect box = pMarker->GetBoundingRect().GetRect();
    // The box starts 5 units before the point, 100 - 5 = 95 and 50 - 5 = 45, and its 11 units
    // leave 5 more on the far side, so the point is the centre.
    EXPECT_TRUE(box.Equals(Gdiplus::Rect(95, 45, 11, 11)));
    EXPECT_EQ(pMarker->GetDrawingLayer(), 4);
}

TEST_F(ViewsTest, LayoutWalksAndInsertsAmongTheOwnersSubNodes)
{
    auto* pOwner = Make<CBaseNode>();
    auto* pLayout = Make<CLayout>();
    pOwner->SetLayout(pLayout);
    std::vector<CBaseNode*> nodes;
    for (int i = 0; i < 3; ++i) {
        nodes.push_back(Make<CBaseNode>());
        pOwner->InsertBack(nodes.back());
    }
    // The flag decides what happens at the ends: false gives null past the last or first node,
    // true wraps round to the other end.
    EXPECT_EQ(pLayout->GetNextNode(nodes[0], false), nodes[1]);
    EXPECT_EQ(pLayout->GetNextNode(nodes[2], false), nullptr);
    EXPECT_EQ(pLayout->GetNextNode(nodes[2], true), nodes[0]);
    EXPECT_EQ(pLayout->GetPreviousNode(nodes[0], true), nodes[2]);
    EXPECT_EQ(pLayout->GetPreviousNode(nodes[0], false), nullptr);

    // Before the reference for above (4) or before (0x100), after it otherwise.
    auto order = [&] {
        // Copies the list at the moment of the call, so each comparison sees the order after the
        // latest insertion.
        return std::vector<CBaseNode*>(pOwner->GetSubNodes().begin(), pOwner->GetSubNodes().end());
    };
    auto* pMoved = Make<CBaseNode>();
    // The node has no parent yet; Insert has to adopt it as well as place it before nodes[1].
    pLayout->Insert(nodes[1], pMoved, 4);
    EXPECT_EQ(order(), (std::vector<CBaseNode*>{nodes[0], pMoved, nodes[1], nodes[2]}));
    // Placing it after nodes[0] is where it already stands, so the order must stay and the node
    // must not appear twice.
    pLayout->Insert(nodes[0], pMoved, 8);
    EXPECT_EQ(order(), (std::vector<CBaseNode*>{nodes[0], pMoved, nodes[1], nodes[2]}));
    // Here the node moves within the same list, from index 1 to index 2, and has to leave its old
    // place.
    pLayout->Insert(nodes[2], pMoved, 0x100);
    EXPECT_EQ(order(), (std::vector<CBaseNode*>{nodes[0], nodes[1], pMoved, nodes[2]}));
    EXPECT_EQ(pMoved->GetParentNode(), pOwner);

    // A node cannot be dropped onto itself or into its own branch.
    auto* pGrandChild = Make<CBaseNode>();
    nodes[0]->InsertBack(pGrandChild);
    // The target comes first and the moved node second, as in Insert.
    EXPECT_FALSE(pLayout->IsValidMove(nodes[0], nodes[0], 4));
    EXPECT_FALSE(pLayout->IsValidMove(pGrandChild, nodes[0], 4));
    // Moving a node beside its own sibling is allowed.
    EXPECT_TRUE(pLayout->IsValidMove(nodes[1], nodes[0], 8));
}

TEST_F(ViewsTest, LayoutSwitchesAndStoresItsAutomaticLayout)
{
    auto* pLayout = Make<CLayout>();
    EXPECT_TRUE(pLayout->IsLayoutEnabled());
    pLayout->ClearDirty();
    // Enabling an enabled layout is no change and must not mark the object.
    pLayout->EnableLayout(true);
    EXPECT_FALSE(pLayout->IsDirty());
    EXPECT_TRUE(pLayout->UpdateProperty("AutoLayout Enabled", "0"));
    EXPECT_FALSE(pLayout->IsLayoutEnabled());
    EXPECT_TRUE(pLayout->IsDirty());
    // An unknown name also returns true, so the result does not tell whether a property was
    // recognised; only the state does.
    EXPECT_TRUE(pLayout->UpdateProperty("Something else", "1"));
    EXPECT_FALSE(pLayout->IsLayoutEnabled());
    CString text("x");
    EXPECT_TRUE(pLayout->GetProperties(text));
    EXPECT_STREQ(text.GetString(), "x");
    // The calls must cope with null nodes, giving null or the origin.
    EXPECT_EQ(pLayout->GetTopNode(nullptr, true), nullptr);
    EXPECT_TRUE(pLayout->GetInsertionPoint(nullptr, nullptr, 2).Equals(Gdiplus::Point(0, 0)));

    CLayout* pCopy = RoundTrip(pLayout);
    ASSERT_NE(pCopy, nullptr);
    // A new layout starts enabled, so false here must come from the stored data.
    EXPECT_FALSE(pCopy->IsLayoutEnabled());
}

// Supplies a null window handle, so that the engine's list of dirty nodes can be tested without a
// window.
class TestEngine : public CDrawingEngine
{
public:
    HWND GetMainWindowHandle() override { return nullptr; }
};

TEST_F(ViewsTest, LayoutQueuesItsNodeOnceUntilLaidOut)
{
    m_factory.RegisterFactoryClass<CBaseNode>();
    TestEngine engine;
    auto* pParent = Make<CBaseNode>();
    auto* pChild = Make<CBaseNode>();
    for (CBaseNode* pNode : {pParent, pChild}) {
        pNode->SetGraphicEngine(&engine);
        pNode->SetLayout(Make<CLayout>());
    }
    pParent->InsertBack(pChild);
    CLayout* pLayout = pChild->GetLayout();
    ASSERT_NE(pLayout, nullptr);
    EXPECT_EQ(pLayout->GetNode(), pChild);
    // Laying out both nodes ends any request left pending by the setup; otherwise the first
    // Changed below could be swallowed.
    pParent->GetLayout()->UpdateLayout();
    pLayout->UpdateLayout();
    pLayout->ClearDirty();
    engine.GetDirtyList().clear();

    pLayout->Changed(nullptr);
    ASSERT_EQ(engine.GetDirtyList().count(pChild), 1u);
    // Tests that all bits of the mask are set and allows others beside them. The count is asserted
    // first because indexing would itself add a missing entry.
    EXPECT_EQ(engine.GetDirtyList()[pChild] & 0x1110u, 0x1110u);
    EXPECT_EQ(engine.GetDirtyList().count(pParent), 1u); // the parent's layout was told

    engine.GetDirtyList().clear();
    // The list was emptied but the layout not yet run, so the pending state must live in the
    // layout and not in the list.
    pLayout->Changed(nullptr);
    EXPECT_TRUE(engine.GetDirtyList().empty()); // still pending

    // Running the layout ends the pending state, and the next change is queued again.
    pLayout->UpdateLayout();
    pLayout->Changed(nullptr);
    EXPECT_EQ(engine.GetDirtyList().count(pChild), 1u);

    // Switching the layout back on queues its node.
    pLayout->EnableLayout(false);
    // Emptied after switching off, so that the entry found below can only come from switching back
    // on.
    engine.GetDirtyList().clear();
    pLayout->EnableLayout(true);
    EXPECT_EQ(engine.GetDirtyList().count(pChild), 1u);
    m_table.Clear(); // while the engine the nodes report to still exists
}

} // namespace
