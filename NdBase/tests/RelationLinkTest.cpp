#include "AttachedTestSupport.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DrawInfo.h>
#include <NdBase/PropertyIds.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

using attachedtest::AttachedFactory;
using attachedtest::SaveStream;
using attachedtest::ShellDocument;

class RelationFactory : public AttachedFactory
{
public:
    RelationFactory() { RegisterFactoryClass<CBaseNode>(); }
};

/// Two nodes under one root, the first holding a relation to the second.
class RelationLinkTest : public ::testing::Test
{
protected:
    RelationLinkTest()
    {
        // Outside a map the topmost node is the root the curves are shaped around.
        m_pMain = Node(Gdiplus::Rect(-50, -20, 100, 40));
        m_pStart = Node(Gdiplus::Rect(170, 90, 60, 20), m_pMain);
        m_pTarget = Node(Gdiplus::Rect(460, 90, 80, 20), m_pMain);
        m_pObject = m_document.CreateTypedObject<CBranchRelationObjectRes>();
        m_pStart->AddResourceObject(m_pObject);
    }

    CBaseNode* Node(Gdiplus::Rect rect, CBaseNode* pParent = nullptr)
    {
        auto* pNode = m_document.CreateTypedObject<CBaseNode>();
        pNode->Create(rect);
        if (pParent)
            pParent->InsertBack(pNode);
        return pNode;
    }

    template <class T> T* Link()
    {
        auto* pLink = m_document.CreateTypedObject<T>();
        m_pObject->SetObjectLink(pLink);
        pLink->SetLinkTarget(m_pTarget);
        return pLink;
    }

    static void Place(CBaseNode* pNode, int x, int y) { pNode->SetCenterPoint({x, y}); }

    RelationFactory m_factory;
    ShellDocument m_document{&m_factory};
    CBaseNode* m_pMain = nullptr;
    CBaseNode* m_pStart = nullptr;
    CBaseNode* m_pTarget = nullptr;
    CBranchRelationObjectRes* m_pObject = nullptr;
};

TEST_F(RelationLinkTest, ARelationKnowsBothEndsAndTheTargetKnowsIt)
{
    auto* pLink = Link<CRelationLink>();
    EXPECT_EQ(pLink->GetLinkParent(), m_pStart);
    EXPECT_EQ(pLink->GetLinkTarget(), m_pTarget);
    auto& linkers = m_pTarget->GetLinkerObjects();
    EXPECT_EQ(std::count(linkers.begin(), linkers.end(), pLink), 1);

    pLink->SetLinkTarget(m_pMain);
    EXPECT_EQ(std::count(linkers.begin(), linkers.end(), pLink), 0);
    pLink->Delete();
    auto& mainLinkers = m_pMain->GetLinkerObjects();
    EXPECT_EQ(std::count(mainLinkers.begin(), mainLinkers.end(), pLink), 0);
}

TEST_F(RelationLinkTest, DeletingTheStartNodeTakesTheRelationOffTheTarget)
{
    auto* pLink = Link<CRelationLink>();
    m_pMain->RemoveNode(m_pStart);
    m_pStart->Delete();
    auto& linkers = m_pTarget->GetLinkerObjects();
    EXPECT_EQ(std::count(linkers.begin(), linkers.end(), pLink), 0);
}

TEST_F(RelationLinkTest, DeletingTheTargetTakesTheRelationAndItsObjectAway)
{
    auto* pLink = Link<CRelationLinkBezier>();
    const GUID linkId = pLink->GetObjectId();
    const GUID objectId = m_pObject->GetObjectId();
    m_pMain->RemoveNode(m_pTarget);
    m_pTarget->Delete();
    EXPECT_EQ(m_document.GetObjectA(linkId), nullptr);
    EXPECT_EQ(m_document.GetObjectA(objectId), nullptr);
    EXPECT_TRUE(m_pStart->GetResourceList().empty());
}

TEST_F(RelationLinkTest, ADeletedAttachedObjectLeavesItsNode)
{
    auto& resources = m_pStart->GetResourceList();
    ASSERT_EQ(std::count(resources.begin(), resources.end(), m_pObject), 1);
    m_pObject->Delete();
    EXPECT_EQ(std::count(resources.begin(), resources.end(), m_pObject), 0);
}

TEST_F(RelationLinkTest, ANewRelationIsGreyOneUnitWideAndHoverLiftsIt)
{
    auto* pLink = Link<CRelationLink>();
    CString properties;
    EXPECT_TRUE(pLink->GetProperties(properties));
    EXPECT_STREQ(properties.GetString(),
                 "<Color Tab=\"146\" Name=\"329\" Value=\"4287598479\" DefaultValue=\"4287598479\" "
                 "AllowTrans=\"1\"/>"
                 "<Color Tab=\"146\" Name=\"522\" Value=\"4278190335\" DefaultValue=\"4278190335\" "
                 "AllowTrans=\"1\"/>"
                 "<Edit Tab=\"146\" Name=\"122\" Value=\"1\" MinLength=\"1\" MaxLength=\"5\" "
                 "ValidInputs=\"1\"/>");
    EXPECT_EQ(pLink->GetDrawingLayer(), 2);
    pLink->ClearDirty();
    pLink->SetHoovered(true);
    EXPECT_EQ(pLink->GetDrawingLayer(), 4);
    pLink->SetHoovered(false);
    EXPECT_EQ(pLink->GetDrawingLayer(), 2);
    EXPECT_FALSE(pLink->IsDirty());
}

TEST_F(RelationLinkTest, PropertyChangesTakeNumbers)
{
    auto* pLink = Link<CRelationLink>();
    pLink->ClearDirty();
    pLink->UpdateProperty(PROP_LINE_COLOR, "4287598479");
    EXPECT_FALSE(pLink->IsDirty());
    pLink->UpdateProperty(PROP_LINE_WIDTH, "3");
    pLink->UpdateProperty(PROP_HOVER_COLOR, "4294901760");
    EXPECT_EQ(pLink->GetLineWidth(), 3);
    EXPECT_EQ(pLink->GetHoverColor(), 0xFFFF0000u);
    EXPECT_TRUE(pLink->IsDirty());
}

TEST_F(RelationLinkTest, ExecutingJumpsToTheTarget)
{
    auto* pLink = Link<CRelationLink>();
    pLink->SetGraphicEngine(&m_document);
    pLink->Execute();
    WCHAR wide[64] = {};
    StringFromGUID2(m_pTarget->GetObjectId(), wide, 64);
    ASSERT_EQ(m_document.m_calls.size(), 1u);
    EXPECT_EQ(m_document.m_calls[0].first, "");
    EXPECT_EQ(m_document.m_calls[0].second, CString(CStringW(wide)).GetString());
    EXPECT_EQ(m_document.m_calls[0].second.front(), '{');

    pLink->SetLinkTarget(nullptr);
    pLink->Execute();
    EXPECT_EQ(m_document.m_calls.size(), 1u);
}

TEST_F(RelationLinkTest, APastedRelationFindsItsTargetByIdAndRegistersLater)
{
    auto* pLink = Link<CRelationLink>();
    pLink->UpdateProperty(PROP_LINE_WIDTH, "4");
    const std::vector<BYTE> stream = SaveStream(m_document, m_pObject);

    // Pasted into the same map: new ids for what the stream holds, the target stays outside.
    CBinStorageManager manager(&m_document);
    ASSERT_TRUE(manager.Load(stream.data(), static_cast<LONG>(stream.size()), true));
    const GUID pastedId = manager.GetRemappedId(pLink->GetObjectId());
    auto* pPasted = dynamic_cast<CRelationLink*>(m_document.GetObjectA(pastedId));
    ASSERT_NE(pPasted, nullptr);
    ASSERT_NE(pPasted, pLink);
    EXPECT_EQ(pPasted->GetLinkTarget(), m_pTarget);
    EXPECT_EQ(pPasted->GetLineWidth(), 4);
    auto& linkers = m_pTarget->GetLinkerObjects();
    EXPECT_EQ(std::count(linkers.begin(), linkers.end(), pPasted), 0);
    pPasted->LateUpdate();
    EXPECT_EQ(std::count(linkers.begin(), linkers.end(), pPasted), 1);
}

TEST_F(RelationLinkTest, ALoadedRelationMakesSureItsTargetListsIt)
{
    auto* pLink = Link<CRelationLink>();
    const std::vector<BYTE> stream = SaveStream(m_document, m_pMain);
    ShellDocument reloaded(&m_factory);
    CBinStorageManager manager(&reloaded);
    ASSERT_TRUE(manager.Load(stream.data(), static_cast<LONG>(stream.size()), false));
    auto* pCopy = dynamic_cast<CRelationLink*>(reloaded.GetObjectA(pLink->GetObjectId()));
    ASSERT_NE(pCopy, nullptr);
    CBaseNode* pTarget = pCopy->GetLinkTarget();
    ASSERT_NE(pTarget, nullptr);
    // As from a map whose target lost its list of relations.
    pTarget->RemoveLinkerObject(pCopy);
    pCopy->LateUpdate();
    auto& linkers = pTarget->GetLinkerObjects();
    EXPECT_EQ(std::count(linkers.begin(), linkers.end(), pCopy), 1);
}

TEST_F(RelationLinkTest, AStraightRelationRunsBetweenTheNodesOutlines)
{
    auto* pLink = Link<CRelationLink>();
    pLink->LateUpdate();
    EXPECT_TRUE(pLink->IsLinkVisible());
    // Side by side on one level: from the start node's right edge to the target's left edge.
    EXPECT_EQ(pLink->GetStartPoint().Y, 100);
    EXPECT_EQ(pLink->GetEndPoint().Y, 100);
    EXPECT_LT(pLink->GetStartPoint().X, pLink->GetEndPoint().X);
    EXPECT_TRUE(pLink->GetLocalRegion()->IsVisible(Gdiplus::Point(350, 100)));
    EXPECT_FALSE(pLink->GetLocalRegion()->IsVisible(Gdiplus::Point(350, 130)));
}

TEST_F(RelationLinkTest, AnEndAtTheEndOfIntKeepsItsHandleThere)
{
    // A damaged map's target at the very left of int: the end's handle must not wrap round
    // to the far right.
    m_pTarget->Create(Gdiplus::Rect(INT_MIN, 90, 20, 20));
    auto* pLink = Link<CRelationLink>();
    pLink->LateUpdate();
    EXPECT_EQ(pLink->GetEndPoint().X, INT_MIN);
    EXPECT_FALSE(pLink->GetLocalRegion()->IsVisible(Gdiplus::Point(INT_MAX - 2, 100)));
    // A curve between the same ends compares their distance with the last one's without
    // overflowing (the sanitized suite would report it).
    auto* pCurve = Link<CRelationLinkBezier>();
    pCurve->LateUpdate();
    EXPECT_EQ(pCurve->GetStartPoint().X, INT_MIN);
}

/// The colour at `point` after drawing the link alone on white.
Gdiplus::ARGB ColourAt(CRelationLink* pLink, Gdiplus::Point point, DWORD nFlags = 0)
{
    Gdiplus::Bitmap bitmap(600, 200, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
    graphics.FillRectangle(&white, 0, 0, 600, 200);
    DrawInfo info;
    info.pGraphics = &graphics;
    info.nFlags = nFlags;
    pLink->Draw(info);
    Gdiplus::Color color;
    bitmap.GetPixel(point.X, point.Y, &color);
    return color.GetValue();
}

TEST_F(RelationLinkTest, ARelationIsDrawnGreyAndBlueWhileHovered)
{
    auto* pLink = Link<CRelationLink>();
    pLink->LateUpdate();
    const Gdiplus::Point start = pLink->GetStartPoint();
    EXPECT_EQ(ColourAt(pLink, start), 0xFF8F8F8Fu);
    EXPECT_EQ(ColourAt(pLink, start, 4), 0xFFFFFFFFu);
    pLink->SetHoovered(true);
    EXPECT_EQ(ColourAt(pLink, start), 0xFF0000FFu);
    // The arrow head fills the end point.
    EXPECT_EQ(ColourAt(pLink, {pLink->GetEndPoint().X - 2, pLink->GetEndPoint().Y}), 0xFF0000FFu);
}

TEST_F(RelationLinkTest, AnExternalLinkKeepsTheOtherMapAndTopic)
{
    auto* pLink = m_document.CreateTypedObject<CRelationLinkExternal>();
    const GUID topic = CPOM::CreateObjectId();
    pLink->SetTargetOId(topic);
    pLink->SetPath("/maps/other.ndp");
    pLink->SetGraphicEngine(&m_document);

    CPOM reloaded(&m_factory);
    auto* pCopy = attachedtest::RoundTrip(m_document, pLink, reloaded);
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(pCopy->GetTargetOId(), topic);
    EXPECT_STREQ(pCopy->GetPath().GetString(), "/maps/other.ndp");
    CString properties;
    EXPECT_TRUE(pCopy->GetProperties(properties));
    EXPECT_TRUE(properties.IsEmpty());

    pLink->Execute();
    ASSERT_EQ(m_document.m_calls.size(), 1u);
    EXPECT_EQ(m_document.m_calls[0].first, "/maps/other.ndp");
    EXPECT_EQ(m_document.m_calls[0].second.size(), 38u);
}

class CurvedRelationTest : public RelationLinkTest
{
protected:
    CRelationLinkBezier* m_pLink = Link<CRelationLinkBezier>();
};

TEST_F(CurvedRelationTest, ControlPointsAreProposedFromTheNodesAndTheRoot)
{
    struct Case
    {
        const char* pszWhat;
        Gdiplus::Point start;
        Gdiplus::Point target;
        Gdiplus::Point offset1;
        Gdiplus::Point offset2;
    };
    const Case cases[] = {
        {"side by side below the root", {200, 100}, {500, 100}, {30, 100}, {-30, 100}},
        {"side by side above the root", {200, -100}, {500, -100}, {30, -100}, {-30, -100}},
        {"far apart below the root", {-400, 100}, {500, 100}, {30, 200}, {-30, 200}},
        {"close together above the root", {200, -100}, {260, -100}, {30, -50}, {-30, -50}},
        {"target left of the start", {500, 100}, {200, 100}, {-30, 100}, {30, 100}},
        // Widened by two thirds of the start node (60) and of the target (80).
        {"one above the other", {300, 100}, {300, 400}, {140, 30}, {153, -30}},
        {"one above the other left of the root", {-300, 100}, {-300, 400}, {-140, 30}, {-153, -30}},
        {"diagonal", {100, 100}, {300, 300}, {-132, 0}, {132, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        Place(m_pStart, c.start.X, c.start.Y);
        Place(m_pTarget, c.target.X, c.target.Y);
        auto* pLink = Link<CRelationLinkBezier>(); // one that never saw the nodes
        pLink->LateUpdate();
        EXPECT_EQ(pLink->GetCtrlOffset1().X, c.offset1.X);
        EXPECT_EQ(pLink->GetCtrlOffset1().Y, c.offset1.Y);
        EXPECT_EQ(pLink->GetCtrlOffset2().X, c.offset2.X);
        EXPECT_EQ(pLink->GetCtrlOffset2().Y, c.offset2.Y);
        EXPECT_TRUE(
            pLink->GetCtrlPointPos1().Equals({c.target.X + c.offset1.X, c.target.Y + c.offset1.Y}));
        EXPECT_TRUE(
            pLink->GetCtrlPointPos2().Equals({c.start.X + c.offset2.X, c.start.Y + c.offset2.Y}));
    }
}

TEST_F(CurvedRelationTest, MovedControlPointsStayWhenTheNodesMove)
{
    m_pLink->LateUpdate();
    m_pLink->ClearDirty();
    m_pLink->OffsetCtrlPointPos1({520, 300});
    EXPECT_TRUE(m_pLink->IsDirty());
    EXPECT_TRUE(m_pLink->GetCtrlOffset1().Equals({20, 200}));
    EXPECT_TRUE(m_pLink->GetControlRect1().Equals({515, 295, 10, 10}));
    const Gdiplus::Point offset2 = m_pLink->GetCtrlOffset2();

    Place(m_pTarget, 800, 300);
    m_pLink->LateUpdate();
    EXPECT_TRUE(m_pLink->GetCtrlOffset1().Equals({20, 200}));
    EXPECT_TRUE(m_pLink->GetCtrlOffset2().Equals(offset2));
}

TEST_F(CurvedRelationTest, MovingBothNodesAlikeProposesNothing)
{
    m_pLink->LateUpdate();
    m_pLink->ResetControlPoints();
    Place(m_pStart, 250, 150);
    Place(m_pTarget, 550, 150);
    m_pLink->LateUpdate();
    EXPECT_TRUE(m_pLink->GetCtrlOffset1().Equals({0, 0}));
    EXPECT_TRUE(m_pLink->GetCtrlOffset2().Equals({0, 0}));
}

TEST_F(CurvedRelationTest, TheCurveEndsAtTheNodesBorders)
{
    m_pLink->LateUpdate();
    ASSERT_GE(m_pLink->GetCurvePoints().size(), 3u);
    const Gdiplus::Point first = m_pLink->GetStartPointPos();
    const Gdiplus::Point last = m_pLink->GetEndPointPos();
    // The start node spans 170..230 x 90..110, the target 460..540 x 90..110; both curve ends
    // lie below the nodes, so they leave and enter through the bottom edges.
    EXPECT_NEAR(first.Y, 110, 1);
    EXPECT_GE(first.X, 170);
    EXPECT_LE(first.X, 230);
    EXPECT_NEAR(last.Y, 110, 1);
    EXPECT_GE(last.X, 460);
    EXPECT_LE(last.X, 540);
    // The curve's middle, at t = 0.5, is (350, 175).
    EXPECT_TRUE(m_pLink->GetLocalRegion()->IsVisible(Gdiplus::Point(350, 175)));
    EXPECT_FALSE(m_pLink->GetLocalRegion()->IsVisible(Gdiplus::Point(350, 100)));
}

TEST_F(CurvedRelationTest, SegmentsCrossTheFirstEdgeInOrder)
{
    Gdiplus::PointF crossing;
    const Gdiplus::Rect rect(0, 0, 100, 50);
    ASSERT_TRUE(
        CRelationLinkBezier::GetLineIntersectionPoints({50, -20}, {50, 80}, rect, crossing));
    EXPECT_FLOAT_EQ(crossing.X, 50);
    EXPECT_FLOAT_EQ(crossing.Y, 0);
    ASSERT_TRUE(
        CRelationLinkBezier::GetLineIntersectionPoints({50, 25}, {150, 25}, rect, crossing));
    EXPECT_FLOAT_EQ(crossing.X, 100);
    EXPECT_FLOAT_EQ(crossing.Y, 25);
    EXPECT_FALSE(
        CRelationLinkBezier::GetLineIntersectionPoints({10, 10}, {90, 40}, rect, crossing));
    EXPECT_FALSE(
        CRelationLinkBezier::GetLineIntersectionPoints({-10, 60}, {120, 60}, rect, crossing));
}

TEST_F(CurvedRelationTest, ControlOffsetsComeBackFromTheStream)
{
    m_pLink->LateUpdate();
    m_pLink->OffsetCtrlPointPos2({150, 20});
    const std::vector<BYTE> stream = SaveStream(m_document, m_pMain);
    ShellDocument reloaded(&m_factory);
    CBinStorageManager manager(&reloaded);
    ASSERT_TRUE(manager.Load(stream.data(), static_cast<LONG>(stream.size()), false));
    auto* pCopy = dynamic_cast<CRelationLinkBezier*>(reloaded.GetObjectA(m_pLink->GetObjectId()));
    ASSERT_NE(pCopy, nullptr);
    EXPECT_TRUE(pCopy->GetCtrlOffset1().Equals(m_pLink->GetCtrlOffset1()));
    EXPECT_TRUE(pCopy->GetCtrlOffset2().Equals({-50, -80}));
    ASSERT_NE(pCopy->GetLinkTarget(), nullptr);
    EXPECT_EQ(pCopy->GetLinkTarget()->GetObjectId(), m_pTarget->GetObjectId());
    EXPECT_EQ(pCopy->GetLinkParent()->GetObjectId(), m_pStart->GetObjectId());
}

} // namespace
