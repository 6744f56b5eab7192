/*
 * Checks how the graphic engine collects changed objects and works them off in one pass. Objects
 * are reported with type bits into a dirty list, and UpdateDirtyObjects then runs the updates, the
 * late updates, the regions and the clipping in that order, leaving the list empty even if a step
 * fails. Test shapes and the recording engine write to one shared log, from which the tests read
 * what was called and in what order. The last tests cover the choice of the draw node, a number
 * conversion and the coordinate conversions.
 */
#include "MapCoreFixture.h"

#include <NdBase/DrawObjectHolder.h>
#include <NdBase/GraphicEngine.h>

#include <gtest/gtest.h>
#include <platform/FailureTest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using mapcore_test::CRecordingEngine;
using mapcore_test::CTestShape;
using mapcore_test::EventLog;
using mapcore_test::MapCoreFixture;

class GraphicEngineTest : public MapCoreFixture
{
protected:
    void SetUp() override
    {
        MapCoreFixture::SetUp();
        // Engine and shapes share one log, so the order of their entries shows the order of the
        // steps across both.
        m_engine.m_pLog = &m_log;
    }
    // Shapes made with Shape alone are not given this log; use this one where a test reads a
    // shape's own events.
    CTestShape* Logged(const char* pszName, Gdiplus::Rect bounds = Gdiplus::Rect(0, 0, 10, 10))
    {
        CTestShape* pShape = Shape(pszName, bounds);
        pShape->m_pLog = &m_log;
        return pShape;
    }
    std::vector<std::string> Events(const char* pszPrefix) const
    {
        std::vector<std::string> events;
        std::copy_if(m_log.begin(), m_log.end(), std::back_inserter(events),
                     [pszPrefix](const std::string& e) { return e.rfind(pszPrefix, 0) == 0; });
        return events;
    }

    EventLog m_log;
};

TEST_F(GraphicEngineTest, MakeDirtyOrsTheBitsOfAnObject)
{
    CTestShape* pShape = Shape("A");
    // A new shape reports itself to the engine, so the list is emptied to leave only the marks
    // made below.
    m_engine.GetDirtyList().clear();
    m_engine.MakeDirty(pShape, 2);
    m_engine.MakeDirty(pShape, 4);
    m_engine.MakeDirty(pShape, 0x1110);
    ASSERT_EQ(m_engine.GetDirtyList().size(), 1u);
    // The three marks combine in one entry: 2 | 4 | 0x1110 is 0x1116.
    EXPECT_EQ(m_engine.GetDirtyList()[pShape], 0x1116u);

    EXPECT_TRUE(m_engine.RemoveDirtyObject(pShape));
    EXPECT_FALSE(m_engine.RemoveDirtyObject(pShape));
    EXPECT_TRUE(m_engine.GetDirtyList().empty());
}

// An object marked again with a type its entry holds is not looked up; whatever took it out
// of the map in between must make that mark put it back.
TEST_F(GraphicEngineTest, MarkingAgainPutsBackAnObjectTakenOutOfTheMap)
{
    CTestShape* pShape = Shape("A");
    CTestShape* pOther = Shape("B"); // keeps the map from running empty
    // Two of these go through the engine and two change the list behind its back through
    // GetDirtyList. The engine must notice both kinds.
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"erased by a caller", [&] { m_engine.GetDirtyList().erase(pShape); }},
        {"removed", [&] { m_engine.RemoveDirtyObject(pShape); }},
        {"cleared by a caller", [&] { m_engine.GetDirtyList().clear(); }},
        {"updated", [&] { m_engine.UpdateDirtyObjects(); }},
    };
    for (const auto& [pszWay, takeOut] : ways) {
        SCOPED_TRACE(pszWay);
        m_engine.GetDirtyList().clear();
        m_engine.MakeDirty(pShape, 2);
        m_engine.MakeDirty(pOther, 2);
        takeOut();
        m_engine.MakeDirty(pOther, 2);
        m_engine.MakeDirty(pShape, 2);
        ASSERT_EQ(m_engine.GetDirtyList().count(pShape), 1u);
        // Exactly 2, and nothing left over from the entry that was taken out.
        EXPECT_EQ(m_engine.GetDirtyList()[pShape], 2u);
    }
}

// Marks and removals of real objects against a plain model: the map grows, piles up erased
// entries and compacts them, and every removal ends the marks, so each mark after one looks
// its object up again and either finds its entry or appends a new one.
TEST_F(GraphicEngineTest, MarksMatchAModelThroughAddsAndRemovals)
{
    std::vector<CTestShape*> shapes;
    for (int n = 0; n < 300; ++n)
        shapes.push_back(Shape(("S" + std::to_string(n)).c_str()));
    m_engine.GetDirtyList().clear();
    // The fixed seed gives the same sequence in every run, so a failure can be repeated.
    std::mt19937 random(11);
    std::map<CDisplayableObject*, DirtyType> model;
    std::vector<CDisplayableObject*> order; // first reported first
    for (int nStep = 0; nStep < 20000; ++nStep) {
        CDisplayableObject* pShape = shapes[random() % shapes.size()];
        if (random() % 4 == 0) {
            // The model's erase returns 1 only if the object was in it, which is what
            // RemoveDirtyObject has to report.
            ASSERT_EQ(m_engine.RemoveDirtyObject(pShape), model.erase(pShape) == 1);
            // A removed object loses its place; marked again later, it goes to the end.
            order.erase(std::remove(order.begin(), order.end(), pShape), order.end());
        } else {
            // One of the four bits 1, 2, 4 and 8, so repeated marks of an object build up
            // different sums.
            const DirtyType type = 1u << (random() % 4);
            m_engine.MakeDirty(pShape, type);
            // This must come before the next statement, whose index operator creates the entry and
            // would make the object look known already.
            if (model.count(pShape) == 0)
                order.push_back(pShape);
            model[pShape] |= type;
        }
    }
    std::vector<std::pair<CDisplayableObject*, DirtyType>> expected;
    for (CDisplayableObject* pShape : order)
        expected.emplace_back(pShape, model[pShape]);
    const DirtyObjectMap& map = m_engine.GetDirtyList();
    // Comparing as a sequence checks the order of the walk too: first reported first, with erased
    // entries skipped.
    const std::vector<std::pair<CDisplayableObject*, DirtyType>> walked(map.begin(), map.end());
    EXPECT_EQ(walked, expected);
    for (CTestShape* pShape : shapes)
        EXPECT_EQ(map.count(pShape), model.count(pShape));
}

TEST_F(GraphicEngineTest, AnUpdatePassRunsItsStepsInOrder)
{
    CTestShape* pA = Logged("A", Gdiplus::Rect(0, 0, 10, 10));
    CTestShape* pB = Logged("B", Gdiplus::Rect(20, 0, 5, 5));
    m_engine.GetDirtyList().clear();
    m_engine.MakeDirty(pA, 2);
    // Only B gets the type that asks for a late update, so one "late" event is expected beside two
    // of the others.
    m_engine.MakeDirty(pB, 4);
    m_engine.DoUpdateOnce(false); // the argument is not read
    ASSERT_TRUE(m_engine.DoUpdateOnce());
    m_log.clear();

    m_engine.UpdateDirtyObjects();

    // The engine's own order is by pointer; compare the steps, then each step's objects.
    std::vector<std::string> steps;
    // Cuts each event at its first space, so "clip 0,0,10,10 union" becomes "clip".
    for (const std::string& event : m_log)
        steps.push_back(event.substr(0, event.find(' ')));
    EXPECT_EQ(steps, (std::vector<std::string>{"update", "update", "late", "region", "region",
                                               "clip", "clip"}));
    auto updates = Events("update");
    std::sort(updates.begin(), updates.end());
    // Both events show 2 although B was marked with 4, so the number is not the object's own mark.
    EXPECT_EQ(updates, (std::vector<std::string>{"update 2 A", "update 2 B"}));
    EXPECT_EQ(Events("late"), (std::vector<std::string>{"late B"}));
    auto clips = Events("clip");
    std::sort(clips.begin(), clips.end());
    EXPECT_EQ(clips, (std::vector<std::string>{"clip 0,0,10,10 union", "clip 20,0,5,5 union"}));

    // The pass uses up the request; the next update needs a new one.
    EXPECT_FALSE(m_engine.DoUpdateOnce());
    EXPECT_TRUE(m_engine.GetDirtyList().empty());
    EXPECT_FALSE(pA->GetDirtyFlag());
    EXPECT_FALSE(pB->GetDirtyFlag());
}

TEST_F(GraphicEngineTest, WithoutTheUpdateOnceRequestObjectsAreNotUpdatedAgain)
{
    CTestShape* pA = Logged("A");
    m_engine.GetDirtyList().clear();
    m_engine.MakeDirty(pA, 2);
    m_log.clear();
    // No DoUpdateOnce came before this, so the pass goes straight to the region. The late step is
    // missing for another reason: the mark is 2, not 4.
    m_engine.UpdateDirtyObjects();
    EXPECT_TRUE(Events("update").empty());
    EXPECT_TRUE(Events("late").empty());
    EXPECT_EQ(Events("region"), (std::vector<std::string>{"region A"}));
}

TEST_F(GraphicEngineTest, AnObjectReportedDuringTheLatePassIsLateUpdatedToo)
{
    CTestShape* pA = Logged("A");
    CTestShape* pB = Logged("B");
    // Each shape reports the other while it is being late updated. B is not on the list at first
    // and joins through A; B then reports A again, which would go on forever if finished objects
    // were taken up anew.
    pA->m_pOnLateUpdate = pB;
    pB->m_pOnLateUpdate = pA; // already done in this pass: not asked twice
    m_engine.GetDirtyList().clear();
    m_engine.MakeDirty(pA, 4);
    m_log.clear();
    m_engine.UpdateDirtyObjects();
    auto lates = Events("late");
    std::sort(lates.begin(), lates.end());
    EXPECT_EQ(lates, (std::vector<std::string>{"late A", "late B"}));
    // B joined in the middle of the pass but still goes through the remaining steps.
    EXPECT_EQ(Events("region").size(), 2u);
    EXPECT_TRUE(m_engine.GetDirtyList().empty());
}

TEST_F(GraphicEngineTest, AnObjectThatTakesItselfAndOthersOffTheListEndsThePassCleanly)
{
    std::vector<CTestShape*> shapes = {Logged("A"), Logged("B"), Logged("C"), Logged("D")};
    // The first in the engine's order takes itself and all the others off while its region is
    // made: the pass must not step on from an entry that is gone.
    std::sort(shapes.begin(), shapes.end());
    // The list includes the shape itself, so the entry the pass is standing on disappears together
    // with those it would visit next.
    shapes.front()->m_removeOnRegion.assign(shapes.begin(), shapes.end());
    m_engine.GetDirtyList().clear();
    for (CTestShape* pShape : shapes)
        m_engine.MakeDirty(pShape, 2);
    m_log.clear();
    m_engine.UpdateDirtyObjects();
    // One region out of four: the others were taken off before their turn and must not be visited.
    EXPECT_EQ(Events("region"), (std::vector<std::string>{"region " + shapes.front()->m_name}));
    EXPECT_TRUE(m_engine.GetDirtyList().empty());
}

// A pass that fails is reported, and still leaves the list empty for the next one.
TEST_F(GraphicEngineTest, AFailingPassIsReportedAndEndsCleanly)
{
    std::vector<std::string> reports;
    platform::SetFailureHook([&reports](const char* where, const char* what) {
        reports.push_back(std::string(where) + ": " + what);
    });
    CTestShape* pA = Logged("A");
    pA->m_bFailOnRegion = true;
    m_engine.GetDirtyList().clear();
    m_engine.MakeDirty(pA, 2);
    m_engine.UpdateDirtyObjects();
    // The hook refers to the local `reports`, so it is taken out before that goes out of scope.
    platform::SetFailureHook({});
    EXPECT_EQ(reports,
              std::vector<std::string>{"CGraphicEngine::UpdateDirtyObjects: no region for A"});
    EXPECT_TRUE(m_engine.GetDirtyList().empty());
    // The failure came in the region step, so the clipping after it was not reached.
    EXPECT_TRUE(Events("clip").empty());
}

TEST_F(GraphicEngineTest, ThirtyOneObjectsRepaintTheWholeViewAndThirtyTheirBounds)
{
    // Both sides of the limit: 30 objects give 30 clip rectangles and no reset, 31 give no
    // rectangle and one reset of the whole view.
    for (const int nCount : {30, 31}) {
        SCOPED_TRACE(nCount);
        m_engine.GetDirtyList().clear();
        // The rectangles start at different x positions, so no two objects have the same bounds.
        for (int i = 0; i < nCount; ++i)
            m_engine.MakeDirty(Shape("S", Gdiplus::Rect(i, 0, 4, 4)), 2);
        m_log.clear();
        // The counter runs on across passes, so it is set back for each round.
        m_engine.m_nResets = 0;
        m_engine.UpdateDirtyObjects();
        EXPECT_EQ(Events("clip").size(), nCount == 30 ? 30u : 0u);
        EXPECT_EQ(m_engine.m_nResets, nCount == 30 ? 0 : 1);
    }
}

TEST_F(GraphicEngineTest, AnEmptyDirtyListIsNoPass)
{
    // No shape is created in this test, so the list is empty and the call below has nothing to
    // work on.
    m_engine.DoUpdateOnce(true);
    m_engine.UpdateDirtyObjects();
    EXPECT_TRUE(m_engine.DoUpdateOnce()); // kept for the next pass that has objects
    EXPECT_TRUE(m_log.empty());
}

TEST_F(GraphicEngineTest, DeletedObjectsLeaveTheDirtyList)
{
    CTestShape* pA = Shape("A");
    ASSERT_EQ(m_engine.GetDirtyList().count(pA), 1u);
    // The list holds plain pointers, so an entry that outlived its object would be followed in the
    // next pass.
    pA->Delete();
    EXPECT_EQ(m_engine.GetDirtyList().count(pA), 0u);
}

TEST_F(GraphicEngineTest, TheDrawNodeFallsBackToTheDocumentNode)
{
    CTestShape* pRoot = Shape("root");
    CTestShape* pBranch = Shape("branch");
    m_engine.SetDocumentNode(pRoot);
    EXPECT_EQ(m_engine.GetDrawNode(), pRoot);
    EXPECT_FALSE(m_engine.IsViewFiltered());
    EXPECT_TRUE(m_engine.SetDrawNode(pBranch));
    // The return value tells whether the node changed, so setting the same one again gives false.
    EXPECT_FALSE(m_engine.SetDrawNode(pBranch));
    EXPECT_TRUE(m_engine.IsViewFiltered());
}

TEST(UnsignedToText, WritesBaseTen)
{
    EXPECT_STREQ(UnsignedToText(0).GetString(), "0");
    // The largest 32-bit unsigned value; read as a signed number it would come out as -1.
    EXPECT_STREQ(UnsignedToText(4294967295u).GetString(), "4294967295");
}

TEST(DrawingEngine, RectangleConversionsGoThroughTheCorners)
{
    CRecordingEngine engine;
    engine.SetZoomFactor(200);
    engine.SetClientRect(Gdiplus::Rect(0, 0, 100, 100));
    // The document is empty, so it is centred: the offsets are half the client area.
    const Gdiplus::Rect paper = engine.VDocToPaper(Gdiplus::Rect(10, 10, 5, 5));
    // At 200 percent the position doubles and the offset of 50 is added: 10 * 2 + 50 = 70. The
    // width only doubles, from 5 to 10.
    EXPECT_EQ(paper.X, 70);
    EXPECT_EQ(paper.Width, 10);
    const Gdiplus::Rect back = engine.PaperToVDoc(paper);
    EXPECT_EQ(back.X, 10);
    EXPECT_EQ(back.Width, 5);
    const Gdiplus::Point screen = engine.VDocToScreen(Gdiplus::Point(0, 0));
    // The document's origin lies at 50 on the paper by the sum above but at 100 on the screen, so
    // the two kinds of coordinates must not be mixed.
    EXPECT_EQ(screen.X, 100);
    EXPECT_EQ(engine.ScreenToVDoc(screen).X, 0);
}

} // namespace
