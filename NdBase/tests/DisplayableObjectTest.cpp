/*
 * Exercises displayable objects through test shapes that live in a table with an undo history and
 * are watched by an engine with a dirty list. The usual path is to make a shape, commit, act on
 * it, and then ask two separate records what happened: the object's own dirty flag and its entry
 * in the engine's list. The two can differ, since hovering reaches the list alone and a clamped
 * move reaches the flag alone. The commit has to come before the action, or marks left by the
 * setup would be mistaken for its effect. Further tests cover hit lists, previews, the draw list,
 * and saving into a second table.
 */
#include "MapCoreFixture.h"

#include <NdBase/DisplayableObjectList.h>
#include <NdBase/DrawObjectHolder.h>

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {

using mapcore_test::CTestShape;
using mapcore_test::MapCoreFixture;

class DisplayableObjectTest : public MapCoreFixture
{
protected:
    /// The entry of the object in the engine's dirty list, 0 when it has none.
    DirtyType Reported(CDisplayableObject* pObject)
    {
        // Looked up with find, so that asking about an object does not itself add an entry. An
        // entry holding 0 would look the same as no entry.
        auto it = m_engine.GetDirtyList().find(pObject);
        return it == m_engine.GetDirtyList().end() ? 0 : it->second;
    }
    static std::string Bounds(CDisplayableObject* pObject)
    {
        // The edges are floats, so each prints with six decimals, 10 as "10.000000". The text is a
        // copy that later changes to the object cannot touch, which makes it usable as a before
        // state.
        const CGDIRect r = pObject->GetBoundingRect();
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right)
               + "," + std::to_string(r.bottom);
    }
};

TEST_F(DisplayableObjectTest, SettersChangeNothingForTheCurrentValueAndReportAChange)
{
    struct SetterCase
    {
        const char* pszName;
        // Setters without a result are wrapped to return -1, which skips the check of the result;
        // otherwise 0 means unchanged and any other value changed.
        std::function<int(CDisplayableObject*)> set; // the setter's result, -1 for none
        bool bChanges;
    };
    // Each case starts from x 10, y 10, width 20, height 20: edges at 10 and 30, centre at (20,
    // 20). The "unchanged" cases repeat exactly those values.
    const SetterCase cases[] = {
        {"visible unchanged",
         [](auto* p) {
             p->SetVisible(true);
             return -1;
         },
         false},
        {"visible",
         [](auto* p) {
             p->SetVisible(false);
             return -1;
         },
         true},
        {"bounds unchanged",
         [](auto* p) {
             return p->SetBoundingRect({10, 10, 20, 20});
         },
         false},
        {"bounds",
         [](auto* p) {
             return p->SetBoundingRect({10, 10, 21, 20});
         },
         true},
        {"width unchanged", [](auto* p) { return p->SetWidth(20); }, false},
        {"width", [](auto* p) { return p->SetWidth(30); }, true},
        {"height", [](auto* p) { return p->SetHeight(1); }, true},
        {"centre unchanged",
         [](auto* p) {
             return p->SetCenterPoint({20, 20});
         },
         false},
        {"centre",
         [](auto* p) {
             return p->SetCenterPoint({21, 20});
         },
         true},
        {"fixed position",
         [](auto* p) {
             p->SetFixedPosition({0, 0});
             // Half of 20 on each side of the centre at 20 gives 10 and 30 again, so nothing
             // changes.
             return -1;
         },
         true},
        {"width about the centre unchanged", [](auto* p) { return p->SetWidthMaintainCenter(20); },
         false},
        {"height about the centre", [](auto* p) { return p->SetHeightMaintainCenter(8); }, true},
        {"move by nothing",
         [](auto* p) {
             p->Move({0, 0}, true);
             return -1;
         },
         false},
        {"move",
         [](auto* p) {
             p->Move({3, 0}, true);
             return -1;
         },
         true},
    };
    for (const SetterCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        // Each case gets a shape of its own, so a change or an undo in one case does not alter the
        // start of the next.
        CTestShape* pShape = Shape("A", Gdiplus::Rect(10, 10, 20, 20));
        Commit();
        const std::string before = Bounds(pShape);
        const bool bVisible = pShape->IsVisible();

        const int nResult = c.set(pShape);

        // The flag and the engine's list must agree here: a real change sets both, and a request
        // for the current value sets neither.
        EXPECT_EQ(pShape->IsDirty(), c.bChanges);
        EXPECT_EQ(Reported(pShape), c.bChanges ? 2u : 0u);
        if (nResult >= 0) {
            EXPECT_EQ(nResult != 0, c.bChanges);
        }
        // Ties the flags to the visible outcome: a case listed as a change must really alter the
        // bounds or the visibility, not just mark the object.
        EXPECT_EQ(Bounds(pShape) != before || pShape->IsVisible() != bVisible, c.bChanges);
        if (!c.bChanges)
            continue;
        // SetDirty came before the change: the snapshot holds the old state.
        m_table.SaveState("change");
        // The step saved just above is the one taken back, so the object should return to its
        // state at the commit.
        m_table.Undo(1);
        // The id links the restored object to the shape, whether or not undo keeps the same
        // instance in the table.
        auto* pRestored = dynamic_cast<CTestShape*>(m_table.GetObjectA(pShape->GetObjectId()));
        ASSERT_NE(pRestored, nullptr);
        EXPECT_EQ(Bounds(pRestored), before);
        EXPECT_EQ(pRestored->IsVisible(), bVisible);
    }
}

TEST_F(DisplayableObjectTest, IntegerHalvesAboutTheCentreLoseAnOddPixel)
{
    CTestShape* pShape = Shape("A", Gdiplus::Rect(5, 0, 10, 10)); // centred at 10
    // 7 / 2 is 3 in integers, so the edges land at 10 - 3 = 7 and 10 + 3 = 13, and the width comes
    // out as 6.
    EXPECT_TRUE(pShape->SetWidthMaintainCenter(7));
    EXPECT_EQ(pShape->GetBoundingRect().left, 7);
    EXPECT_EQ(pShape->GetBoundingRect().right, 13);
    EXPECT_EQ(pShape->GetWidth(), 6);

    Commit();
    // Still 6 wide, so the same request changes the bounds to the same values again.
    EXPECT_TRUE(pShape->SetWidthMaintainCenter(7));
    EXPECT_EQ(pShape->GetWidth(), 6);
    // The width reads 6, so a request for 7 is not the current value. It marks and reports the
    // object each time, although no edge moves.
    EXPECT_TRUE(pShape->IsDirty());
    EXPECT_EQ(Reported(pShape), 2u);
}

TEST_F(DisplayableObjectTest, OnlyLayersOneToFourAreTaken)
{
    CTestShape* pShape = Shape("A");
    pShape->SetDrawingLayer(3);
    Commit();
    // 0 and 5 lie just outside the range and -1 is negative, while 3 is the current layer. None of
    // them may change the layer or mark the object.
    for (const int nLayer : {0, 5, 3, -1}) {
        pShape->SetDrawingLayer(nLayer);
        EXPECT_EQ(pShape->GetDrawingLayer(), 3) << nLayer;
        EXPECT_FALSE(pShape->IsDirty()) << nLayer;
    }
    pShape->SetDrawingLayer(4);
    EXPECT_EQ(pShape->GetDrawingLayer(), 4);
    EXPECT_TRUE(pShape->IsDirty());
}

TEST_F(DisplayableObjectTest, HoverAlwaysReportsAndSelectionOnlyOnAChange)
{
    CTestShape* pShape = Shape("A");
    Commit();
    pShape->SetHoovered(false);
    EXPECT_EQ(Reported(pShape), 2u);
    EXPECT_FALSE(pShape->IsDirty()); // hover is not stored

    // Empties the entry that the hover left, so that what is found next comes from the selection
    // calls.
    m_engine.GetDirtyList().clear();
    pShape->SetSelected(false);
    EXPECT_EQ(Reported(pShape), 0u);
    pShape->SetSelected(true);
    EXPECT_EQ(Reported(pShape), 2u);
    EXPECT_TRUE(pShape->IsSelected());
}

TEST_F(DisplayableObjectTest, TheFirstChangeAfterACommitRepaintsTheWholeView)
{
    CTestShape* pShape = Shape("A");
    Commit();
    // Zeroed after the commit, so that resets from the setup are not counted.
    m_engine.m_nResets = 0;
    pShape->SetVisible(false);
    // This brings back the starting visibility, but the object is already marked by the first
    // call, so no second reset follows.
    pShape->SetVisible(true);
    EXPECT_EQ(m_engine.m_nResets, 1);
}

TEST_F(DisplayableObjectTest, HitsNeedVisibilityAndTheLocalRegion)
{
    CTestShape* pShape = Shape("A", Gdiplus::Rect(0, 0, 10, 10));
    // Bounds alone do not make a hit: the region is still empty.
    EXPECT_EQ(pShape->HitTest(Gdiplus::Point(5, 5), false), nullptr);
    pShape->UpdateRegion();
    EXPECT_EQ(pShape->HitTest(Gdiplus::Point(5, 5), false), pShape);
    // x = 15 lies outside the 0 to 10 bounds, so an updated region still has to reject it.
    EXPECT_EQ(pShape->HitTest(Gdiplus::Point(15, 5), false), nullptr);

    CDisplayableObjectList hits;
    pShape->HitTestEx(Gdiplus::Point(5, 5), hits, true);
    EXPECT_EQ(hits.GetFirstElement("CTestShape", nullptr), pShape);

    // The region stays as it was, so the misses below come from the visibility alone.
    pShape->SetVisible(false);
    EXPECT_EQ(pShape->HitTest(Gdiplus::Point(5, 5), false), nullptr);
    // Without this the hit collected above would still be listed.
    hits.ClearAll();
    pShape->HitTestEx(Gdiplus::Point(5, 5), hits, true);
    EXPECT_TRUE(hits.IsEmpty());
}

TEST_F(DisplayableObjectTest, TheHitListPicksTheFirstListedTypeThatIsPresent)
{
    CTestShape* pShape = Shape("A");
    CTestShape* pOther = Shape("B");
    auto* pNode = Make<mapcore_test::CTestMarker>("CTestMarker");
    CDisplayableObjectList hits;
    hits.AddObject(nullptr);
    EXPECT_TRUE(hits.IsEmpty());
    hits.AddObject(pShape);
    hits.AddObject(pNode);
    hits.AddObject(pOther);
    // Names are tried in order. Nothing is listed under "CView", and the empty name then ends the
    // search before "CTestMarker" is reached.
    EXPECT_EQ(hits.GetFirstElement("CView", "", "CTestMarker"), nullptr); // ends at ""
    // The order of the names decides, not the order of adding: the marker wins although a shape
    // was added before it.
    EXPECT_EQ(hits.GetFirstElement("CView", "CTestMarker", "CTestShape", nullptr), pNode);
    // Within one type the object added first is returned, so pShape comes before pOther.
    EXPECT_EQ(hits.GetFirstElement("CTestShape", "CTestMarker", nullptr), pShape);

    CDisplayableObjectList copy(hits);
    copy.RemoveObject(pShape);
    EXPECT_EQ(copy.GetFirstElement("CTestShape", nullptr), pOther);
    copy.RemoveObject(pOther);
    // Removing the last object of a type takes its key out too, leaving no empty list behind.
    EXPECT_EQ(copy.GetList().count("CTestShape"), 0u);
    // The copy keeps lists of its own, so removing from it leaves the source whole.
    EXPECT_EQ(hits.GetFirstElement("CTestShape", nullptr), pShape);
}

TEST(DisplayableObject, BitmapSizesKeepTheAspectRatio)
{
    // The smaller of the two ratios scales both sides: 200x100 into 50x50 uses 50/200, giving
    // 50x25. For 30x10 into 40x20 it is 40/30, and the height of 13.3 becomes 13.
    const struct
    {
        Gdiplus::Size source, box, expected;
    } cases[] = {
        {{200, 100}, {50, 50}, {50, 25}}, {{100, 200}, {50, 50}, {25, 50}},
        {{10, 10}, {40, 20}, {20, 20}}, // enlarges too
        {{30, 10}, {40, 20}, {40, 13}}, // truncated
        {{0, 10}, {40, 20}, {40, 20}},  // no source: the box stays
    };
    for (const auto& c : cases) {
        // The box is both input and result, so a copy is passed and the case keeps its own.
        Gdiplus::Size box = c.box;
        CDisplayableObject::CalculateBitmapSize(c.source, box);
        EXPECT_EQ(box.Width, c.expected.Width) << c.source.Width << "x" << c.source.Height;
        EXPECT_EQ(box.Height, c.expected.Height) << c.source.Width << "x" << c.source.Height;
    }
}

TEST_F(DisplayableObjectTest, ThePlaceholderPreviewIsCachedUntilTheNextChange)
{
    CTestShape* pShape = Shape("A");
    Gdiplus::Bitmap* pPreview = pShape->GetPreview(Gdiplus::Size(20, 10));
    ASSERT_NE(pPreview, nullptr);
    // While the shape is unchanged the requested size is ignored: the 20 wide bitmap comes back
    // for a 40x40 request.
    EXPECT_EQ(pShape->GetPreview(Gdiplus::Size(40, 40)), pPreview);
    EXPECT_EQ(pPreview->GetWidth(), 20u);
    Gdiplus::Color corner;
    pPreview->GetPixel(0, 0, &corner);
    EXPECT_EQ(corner.GetValue(), 0xFFFAEBD7u);

    pShape->SetVisible(false);
    Gdiplus::Bitmap* pNew = pShape->GetPreview(Gdiplus::Size(40, 40));
    ASSERT_NE(pNew, nullptr);
    // The width tells the new bitmap from the old one. Comparing pointers would not, since a freed
    // address can be used again.
    EXPECT_EQ(pNew->GetWidth(), 40u);
}

TEST_F(DisplayableObjectTest, TheDrawListOrdersByLayer)
{
    CTestShape* pTop = Shape("top");
    pTop->SetDrawingLayer(4);
    CTestShape* pLow = Shape("low");
    pLow->SetDrawingLayer(1);
    CDrawObjectHolder holder;
    // The top layer goes in first, so the order found below must come from the layer numbers, not
    // from the order of adding.
    pTop->AddToDrawList(&holder, true);
    pLow->AddToDrawList(&holder, true);
    ASSERT_EQ(holder.GetLayers().size(), 2u);
    EXPECT_EQ(holder.GetLayers().begin()->first, 1);
    EXPECT_EQ(holder.GetLayers().begin()->second.front(), pLow);

    holder.SetFlags(0x20);
    DrawInfo info;
    info.bSelection = true;
    holder.Draw(info);
    // Drawing writes to the caller's info, switching the selection off, and also resets the
    // holder's own flags.
    EXPECT_FALSE(info.bSelection);
    EXPECT_EQ(holder.GetFlags(), 0u);

    holder.UpdateList(pLow, true);
    EXPECT_EQ(holder.GetLayers().size(), 1u);
}

TEST_F(DisplayableObjectTest, SavedStateComesBackAndLayerZeroLoadsAsThree)
{
    CTestShape* pShape = Shape("A", Gdiplus::Rect(3, 4, 10, 20));
    pShape->SetVisible(false);
    CTestShape* pUnlayered = Shape("B");
    CTestShape* pLayered = Shape("C");
    pLayered->SetDrawingLayer(2);

    mapcore_test::CMapCoreFactory factory;
    CPOM target(&factory);
    ASSERT_TRUE(RoundTrip(target));
    // Ids survive the round trip, so a copy is found in the target by its original's id.
    auto* pCopy = dynamic_cast<CTestShape*>(target.GetObjectA(pShape->GetObjectId()));
    ASSERT_NE(pCopy, nullptr);
    EXPECT_FALSE(pCopy->IsVisible());
    EXPECT_EQ(Bounds(pCopy), Bounds(pShape));
    EXPECT_EQ(pCopy->GetDrawingLayer(), 3);
    // A freshly loaded object carries the dirty flag, although nothing has changed it since.
    EXPECT_TRUE(pCopy->GetDirtyFlag());
    EXPECT_EQ(
        dynamic_cast<CTestShape*>(target.GetObjectA(pUnlayered->GetObjectId()))->GetDrawingLayer(),
        3);
    EXPECT_EQ(
        dynamic_cast<CTestShape*>(target.GetObjectA(pLayered->GetObjectId()))->GetDrawingLayer(),
        2);
}

// Stored edges near the ends of the int range (a damaged map, or far moves): moving and saving
// hold the numbers at those ends instead of overflowing.
TEST_F(DisplayableObjectTest, HugeBoundsMoveAndSaveClamped)
{
    CTestShape* pShape = Shape("A", Gdiplus::Rect(INT_MAX - 10, INT_MIN, 10, 10));
    // The right edge is already at INT_MAX and the top at INT_MIN, so this move pushes both
    // further out.
    pShape->Move(Gdiplus::Point(INT_MAX, INT_MIN), false);
    const Gdiplus::Point center = pShape->GetFixedPosition(Gdiplus::Point(INT_MAX, INT_MIN));
    EXPECT_EQ(center.X, INT_MAX);
    EXPECT_EQ(center.Y, INT_MIN);
    EXPECT_TRUE(pShape->SetWidthMaintainCenter(INT_MAX)); // the right edge passes INT_MAX
    // The centre near 2.147e9 plus half the width, about 1.074e9, gives roughly 3.22e9. In memory
    // the float edge may pass the int range; saving brings it back.
    EXPECT_GT(pShape->GetBoundingRect().right, 3e9f);

    mapcore_test::CMapCoreFactory factory;
    CPOM target(&factory);
    ASSERT_TRUE(RoundTrip(target));
    auto* pCopy = dynamic_cast<CTestShape*>(target.GetObjectA(pShape->GetObjectId()));
    ASSERT_NE(pCopy, nullptr);
    // INT_MAX as a float rounds to 2147483648, so both sides are compared after the same rounding.
    EXPECT_EQ(pCopy->GetBoundingRect().right, static_cast<float>(INT_MAX));
    EXPECT_EQ(pCopy->GetBoundingRect().top, static_cast<float>(INT_MIN));
}

// A move at the end of the int range that the clamp keeps in place still counts as a change: the
// undo step holds the object, though nothing is redrawn.
TEST_F(DisplayableObjectTest, AMoveTheClampKeepsInPlaceStillMarksTheObject)
{
    // Floats just below 2^31 are 128 apart, so INT_MAX - 10 rounds up to 2^31, the same value as
    // the right edge.
    CTestShape* pShape = Shape("A", Gdiplus::Rect(INT_MAX - 10, 0, 10, 10));
    ASSERT_EQ(pShape->GetBoundingRect().GetCenter().X, INT_MAX); // the float edges meet at 2^31
    Commit();
    const std::string before = Bounds(pShape);

    pShape->Move(Gdiplus::Point(5, 0), true);

    EXPECT_EQ(Bounds(pShape), before);
    EXPECT_TRUE(pShape->IsDirty());
    // The flag passed is the one with which an ordinary move is reported, so the missing entry is
    // due to the unchanged bounds.
    EXPECT_EQ(Reported(pShape), 0u);
}

} // namespace
