// The time-line root and its layout: widths, range, breaks, ticks, placement and storage,
// over a time type whose scale counts days.

#include "../layouts/LayoutFixture.h"
#include "timeline/LayoutTimeLine.h"
#include "timeline/TLCollapsedView.h"
#include "timeline/TimeLineBranch.h"
#include "timeline/TimeLineDocumentNode.h"
#include "timeline/TimeLineStacking.h"
#include "timeline/TimelineSubNode.h"
#include "timeline/TimelineTitleNode.h"

#include <NdBase/DrawFlags.h>
#include <NdBase/DrawInfo.h>
#include <NdBase/DrawObjectHolder.h>
#include <NdBase/Node.h>
#include <NdBase/TimeInfo.h>
#include <NdBase/TimeType.h>
#include <Vault/BinStorageManager.h>
#include <Vault/Storage.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using layouttest::CBox;

// Times are in seconds. The tests write days and multiply by this, so day 10 is the time 864000.
constexpr double kDay = 86400.0;

/// Days as the scale: a big tick a day, three small ticks between, labels the day number.
class CDayTimeType : public CTimeType
{
public:
    // These values decide the range when topics give none or a single instant: with no topic, day
    // 100 less 2 and plus 3 gives days 98 to 103. The range cases below count on exactly these
    // numbers.
    CDayTimeType()
    {
        m_dInitTime = 100 * kDay;
        m_dStartGap = 2 * kDay;
        m_dEndGap = 3 * kDay;
        m_dMin = 0;
        m_dMax = 1e12;
    }
    void InitializeTimeInfo(CTimeInfo*) override {}
    CString GetTypeName() override { return "Days"; }
    CString GetDescription() override { return "Days"; }
    void InitializeTicks(CTimeData* pData) override
    {
        // The scale is derived from m_dBigTick at each call, so a test changes the ticks by
        // setting that field before it builds. With one day the small ticks stand 6 hours apart.
        // With 0 the small tick and its count become 0 as well.
        pData->SetBigTick(m_dBigTick);
        pData->SetSmallTick(m_dBigTick / 4);
        pData->SetSmallTickCount(m_dBigTick > 0 ? 3 : 0);
        // The range usually starts inside a day because of its margin, so the first big tick is
        // rounded up to the next whole day: a minimum at day 9.7 gives a first tick at day 10. It
        // is rounded to days even when the big tick is longer.
        pData->SetBigTickStartTime(std::ceil(pData->GetMinTime() / kDay) * kDay);
    }
    // The step comes back unchanged, so no rounding to rounder steps gets between the tick sizes
    // set above and the ticks the tests count.
    double GetValidatedBigTick(double, double step) override { return step; }
    double GetValidatedSmallTick(double, double step) override { return step; }
    CString GetTimeText(double time, CString) override
    {
        CString text;
        // Rounding, not truncating, keeps the label right when adding up ticks leaves a time a
        // fraction short: day 9.99999 still reads "10".
        text.Format("%d", static_cast<int>(std::lround(time / kDay)));
        return text;
    }
    CString GetTruncatedTimeText(double time, double) override { return GetTimeText(time, ""); }

    // Length of a big tick in seconds. Tests set it to 0 for a scale without ticks, or to four
    // days for wider labels.
    double m_dBigTick = kDay;
};

// Lets a test choose the time type through a plain pointer. The pointer is not owned and starts
// null, so each new instance that is to be built needs it set first, copies loaded from a storage
// included.
class CTestTimeLine : public CTimeLineDocumentNode
{
public:
    CTimeType* m_pType = nullptr;

protected:
    CTimeType* GetDocumentTimeType() const override { return m_pType; }
};

// Each test gets its own factory, object table, time type and root. The usual course is to add
// topics with Topic or ViewTopic, call Build, and then read positions from the root and the boxes.
class TimeLineTest : public ::testing::Test
{
protected:
    TimeLineTest()
    {
        // The table creates objects by class name through the factory, so each class a test asks
        // for by name has to be registered before the first CreateTypedObject call, the root's own
        // class included.
        m_factory.RegisterFactoryClass<CBox>("CBox");
        m_factory.RegisterFactoryClass<CTestTimeLine>("CTestTimeLine");
        m_factory.RegisterFactoryClass<CTimeInfo>("CTimeInfo");
        m_factory.RegisterFactoryClass<CLayoutTimeLine>("CLayoutTimeLine");
        m_factory.RegisterFactoryClass<CNode>("CNode");
        m_factory.RegisterFactoryClass<CTimelineSubNode>("CTimelineSubNode");
        m_factory.RegisterFactoryClass<CTimeLineBranch>("CTimeLineBranch");
        m_factory.RegisterFactoryClass<CTLCollapsedView>("CTLCollapsedView");
        m_pRoot = m_table.CreateTypedObject<CTestTimeLine>("CTestTimeLine");
        m_pRoot->m_pType = &m_type;
        // Topics rest two of these gaps above the axis and rise by one gap at a time when they
        // stack, which is where the 480 (500 - 2 * 10) in the expectations comes from.
        m_pRoot->SetVertivalGap(10);
        // Level display: the topics, main topics here, are the ones on the line.
        m_pRoot->SetShowFlatStructure(false);
        // The band: the axis runs from x 42 to 842 along y 500.
        m_pRoot->Create(Gdiplus::Rect(0, 500, 884, 45));
    }

    /// A 60 x 20 topic under `pParent` (the root when null) from `startDay` to `endDay`
    /// (a point in time when equal).
    CBox* Topic(double startDay, double endDay, CBaseNode* pParent = nullptr)
    {
        // The default parent is the root, which makes the topic a main topic. Passing another
        // topic builds the deeper levels that the level and flat display tests need.
        if (!pParent)
            pParent = m_pRoot;
        auto* pBox = m_table.CreateTypedObject<CBox>("CBox");
        pBox->Create(pParent, Gdiplus::Rect(0, 0, 60, 20));
        // The entry in the parent's list is added here, separately from Create, at the end. Topics
        // therefore stand in the list in the order they were made, whatever their dates.
        pParent->GetSubNodes().push_back(pBox);
        auto* pInfo = m_table.CreateTypedObject<CTimeInfo>("CTimeInfo");
        pBox->SetTimeInfo(pInfo);
        pInfo->SetStartFormatResolution(0);
        pInfo->SetStartTime(startDay * kDay, false);
        // For a point in time the end is left unset, not set equal to the start. Such a topic has
        // no duration and gets no bar below the axis.
        if (endDay != startDay) {
            pInfo->SetEndFormatResolution(0);
            pInfo->SetEndTime(endDay * kDay, false);
        }
        return pBox;
    }

    /// A topic drawn by the time line's own view.
    CNode* ViewTopic(double day)
    {
        // Unlike Topic, this makes a real node with a CTimelineSubNode view, which is what the
        // identify colours and the title placement work on. The view is created for the node
        // first, and the node then takes it over in its own Create.
        auto* pNode = m_table.CreateTypedObject<CNode>("CNode");
        auto* pView = m_table.CreateTypedObject<CTimelineSubNode>("CTimelineSubNode");
        std::list<CNodeView::ViewInfo*> infos;
        pView->Create(Gdiplus::Point(0, 0), infos, pNode);
        pNode->Create(m_pRoot, pView, nullptr);
        m_pRoot->GetSubNodes().push_back(pNode);
        auto* pInfo = m_table.CreateTypedObject<CTimeInfo>("CTimeInfo");
        pNode->SetTimeInfo(pInfo);
        pInfo->SetStartFormatResolution(0);
        pInfo->SetStartTime(day * kDay, false);
        return pNode;
    }

    // Runs a layout pass with the root itself as the filter branch, so in level display the main
    // topics are the ones listed. Tests that filter on another branch call BuildTimeLine directly.
    void Build() { m_pRoot->BuildTimeLine(m_pRoot); }

    // The rectangle of the axis alone, without the 42 units the band has on each side. It is read
    // afresh at each call, so it follows changes of width or position.
    Gdiplus::RectF Axis()
    {
        Gdiplus::RectF rect;
        m_pRoot->GetTimeLineRect(rect);
        return rect;
    }

    // Declared before m_table, which is given its address: members are built in this order and
    // destroyed in reverse, so the factory is there for the table's whole life.
    CFactory m_factory;
    CUndoManager m_table{&m_factory};
    CDayTimeType m_type;
    // Created through m_table and not deleted here. A test may point it at another object, as the
    // test of the defaults does.
    CTestTimeLine* m_pRoot = nullptr;
};

TEST_F(TimeLineTest, ANewTimeLineDrawsNoDurationBarsAndHasItsDefaults)
{
    // The fixture has already changed the gap and the display mode of its own root, so the
    // defaults are read from a fresh object. It shows flat display on, which the fixture's
    // constructor switches off.
    m_pRoot = m_table.CreateTypedObject<CTestTimeLine>("CTestTimeLine");
    EXPECT_FALSE(m_pRoot->IsShowTimeSpan());
    EXPECT_EQ(m_pRoot->GetDurationAreaHeight(), 0);
    EXPECT_EQ(m_pRoot->GetTimeLineWidth(), 800);
    EXPECT_EQ(m_pRoot->GetMinTimeLineWidth(), 500);
    EXPECT_TRUE(m_pRoot->IsShowFlatStructure());
    EXPECT_TRUE(m_pRoot->IsShowTitle());
    EXPECT_FALSE(m_pRoot->IsBreakTimeline());
    EXPECT_EQ(m_pRoot->GetStyleFileSuffix(), "TL");
    EXPECT_EQ(m_pRoot->GetNodeViewTemplateFromLevel(-1), "");
    EXPECT_EQ(m_pRoot->GetNodeViewTemplateFromLevel(0), "CTimeLineSubNode");
    CStringArray branches;
    m_pRoot->GetBranchTemplatesFromLevel(3, branches);
    ASSERT_EQ(branches.GetSize(), 1);
    EXPECT_EQ(branches[0], "CTimeLineBranch");
}

TEST_F(TimeLineTest, WidthsStayBetweenTheirLimits)
{
    // One change and the full state expected after it. The steps run in order on the same root, so
    // each starts from the widths the one before it left, and moving or removing a step changes
    // the numbers of those that follow.
    struct Step
    {
        const char* pszWhat;
        // The lambdas capture nothing, which is what lets them convert to a plain function
        // pointer.
        void (*apply)(CTimeLineDocumentNode*);
        int nWidth;
        int nBreakWidth;
        bool bCanExpand;
        bool bCanCompress;
    };
    const Step steps[] = {
        {"expand 15 times",
         [](CTimeLineDocumentNode* p) {
             for (int i = 0; i < 15; ++i)
                 p->Expand();
         },
         8000, 0, false, true},
        {"expand at the limit", [](CTimeLineDocumentNode* p) { p->Expand(); }, 8000, 0, false,
         true},
        {"compress to 900", [](CTimeLineDocumentNode* p) { p->Compress(7100); }, 900, 0, true,
         true},
        {"compress from 900", [](CTimeLineDocumentNode* p) { p->Compress(); }, 500, 0, true, false},
        {"compress at the limit", [](CTimeLineDocumentNode* p) { p->Compress(); }, 500, 0, true,
         false},
        {"break 700 on 800",
         [](CTimeLineDocumentNode* p) {
             // The step before ended at 500, so this makes 800. A break of 700 would leave 100,
             // below the minimum of 500, so just the 300 that the axis can lose are taken and
             // recorded.
             p->Expand(300);
             p->SetTimeBreakWidth(700);
         },
         500, 300, true, false},
        {"breaks off give the width back",
         [](CTimeLineDocumentNode* p) {
             // Starts from 500: expanding gives 800, a break of 200 leaves 600, and switching
             // breaks off returns those 200 for 800 and clears the break width.
             p->SetBreakTimeline(true);
             p->Expand(300);
             p->SetTimeBreakWidth(200);
             // Checked inside the step, because the loop sees the state only after the breaks are
             // off again and the width is back at 800.
             EXPECT_EQ(p->GetTimeLineWidth(), 600);
             p->SetBreakTimeline(false);
         },
         800, 0, true, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.pszWhat);
        step.apply(m_pRoot);
        EXPECT_EQ(m_pRoot->GetTimeLineWidth(), step.nWidth);
        EXPECT_EQ(m_pRoot->GetTimeBreakWidth(), step.nBreakWidth);
        EXPECT_EQ(m_pRoot->CanExpand(), step.bCanExpand);
        EXPECT_EQ(m_pRoot->CanCompress(), step.bCanCompress);
    }
}

TEST_F(TimeLineTest, APendingShrinkLetsTheAxisGrowByTheBreakWidth)
{
    m_pRoot->SetBreakTimeline(true); // asks for a shrink at the next break computation
    m_pRoot->SetTimeBreakWidth(200);
    // The usual limit of 8000 is raised by the 200 that the coming shrink will take away.
    EXPECT_EQ(m_pRoot->GetMaxTimeLineWidth(), 8200);
    // The amount is chosen to pass the limit even from a width of 600 (600 + 7700 = 8300), so the
    // result shows the clamp to 8200 and not a sum.
    m_pRoot->Expand(7700);
    EXPECT_EQ(m_pRoot->GetTimeLineWidth(), 8200);
    m_pRoot->Expand();
    EXPECT_EQ(m_pRoot->GetTimeLineWidth(), 8200);
}

TEST_F(TimeLineTest, TheAxisIsAtLeastABandHigh)
{
    // Property 563 switches the duration bars on. Without it the topics would take no rows below
    // the axis.
    ASSERT_TRUE(m_pRoot->UpdateProperty("563", "1"));
    Topic(10, 15);
    // Days 12 to 14 lie inside days 10 to 15, so the two bars overlap and the second one needs a
    // row of its own.
    Topic(12, 14);
    Build();
    ASSERT_EQ(m_pRoot->GetDurationRows(), 2);
    // The band is still 45 high: 45 less two 30-unit rows would be negative.
    const Gdiplus::RectF axis = Axis();
    EXPECT_EQ(axis.Height, 45);
    // The band starts at x 0 and is 884 wide. With 42 units off each side, the axis starts at 42
    // and 800 remain.
    EXPECT_EQ(axis.X, 42);
    EXPECT_EQ(axis.Width, 800);
}

TEST_F(TimeLineTest, TheRangeCoversTheTopicsWithSixtyPixelsEachSide)
{
    // The expected days leave out the 60-pixel margins, which the loop works out from the span of
    // each case.
    struct Case
    {
        const char* pszWhat;
        std::vector<std::pair<double, double>> topics; // days
        double dMinDay;
        double dMaxDay;
    };
    const Case cases[] = {
        {"empty map: the reference time with its gaps", {}, 98, 103},
        {"one point in time: its gaps", {{50, 50}}, 48, 53},
        {"two topics a day apart: their span only", {{10, 10}, {11, 11}}, 10, 11},
        {"a span", {{10, 12}, {11, 11}}, 10, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        // One root serves all cases, so the topics of the case before have to go, or they would
        // widen the next range.
        m_pRoot->DeleteAllChildren();
        m_pRoot->m_pType = &m_type;
        for (const auto& topic : c.topics)
            Topic(topic.first, topic.second);
        Build();
        const double span = (c.dMaxDay - c.dMinDay) * kDay;
        // Sixty pixels turned into time at the scale of the bare span on an 800-wide axis. For one
        // day this is 60 * 86400 / 800 = 6480 seconds, so days 10 to 11 start at day 9.925.
        const double margin = 60 * span / 800;
        EXPECT_NEAR(m_pRoot->GetMinTime(), c.dMinDay * kDay - margin, 1);
        EXPECT_NEAR(m_pRoot->GetMaxTime(), c.dMaxDay * kDay + margin, 1);
        EXPECT_EQ(m_pRoot->GetTimeLineNodes().size(), c.topics.size());
    }
}

TEST_F(TimeLineTest, ARangeOfNoLengthStaysFinite)
{
    // A time type without gaps cannot widen a single instant.
    struct CNoGaps : CDayTimeType
    {
        // With both gaps 0, a single topic at day 5 gives a range that starts and ends at the same
        // instant, which the time type does nothing to widen.
        CNoGaps() { m_dStartGap = m_dEndGap = 0; }
    } noGaps;
    m_pRoot->m_pType = &noGaps;
    Topic(5, 5);
    Build();
    EXPECT_GT(m_pRoot->GetMaxTime(), m_pRoot->GetMinTime());
    // isfinite rejects both infinity and NaN, the two results a division by a range of zero length
    // could give.
    EXPECT_TRUE(std::isfinite(m_pRoot->GetXPosFromTime(5 * kDay, 42)));
}

TEST_F(TimeLineTest, AZeroTickResolutionListsNoTicks)
{
    // The small tick and its count become 0 too. Stepping through the range by 0 would never reach
    // its end, so the empty list also shows that the build comes back.
    m_type.m_dBigTick = 0;
    Topic(10, 20);
    Build();
    EXPECT_TRUE(m_pRoot->GetTickLabels().empty());
}

TEST_F(TimeLineTest, TicksAreLabelledDailyWithSmallTicksBetween)
{
    Topic(10, 10);
    // Four days over 800 pixels make a margin of 0.3 days, so the axis covers days 9.7 to 14.3.
    // Days 9 and 15 fall outside, which is why exactly five labels are expected.
    Topic(14, 14);
    Build();
    std::set<std::string> labels;
    int minors = 0;
    for (const auto& tick : m_pRoot->GetTickLabels()) {
        if (tick.second.bMajor)
            labels.insert(tick.second.label.GetString());
        else
            ++minors;
        // Both bounds allow one pixel of rounding around the axis, which runs from x 42 to 842.
        EXPECT_GT(tick.first, 42 - 1);
        EXPECT_LT(tick.first, 842 + 1);
    }
    EXPECT_EQ(labels, (std::set<std::string>{"10", "11", "12", "13", "14"}));
    // The four intervals between days 10 and 14 hold three small ticks each, which makes 12. At
    // least one more has to stand in the margins, such as day 14.25 before the end at 14.3.
    EXPECT_GT(minors, 12);
}

TEST_F(TimeLineTest, TicksOfALongLineStandInOrderOneAtEachX)
{
    // Tens of days to a pixel: big ticks, drawn at whole pixels, fall behind the small ticks
    // listed before them and onto each other.
    Topic(0, 0);
    // With the margins, 23000 days share 800 pixels, nearly 29 days to each, so many big ticks
    // round to the same whole pixel.
    Topic(20000, 20000);
    Build();
    const auto& ticks = m_pRoot->GetTickLabels();
    ASSERT_GT(ticks.size(), 1000u);
    // One below day 0, so that a first label of "0" passes the check for rising days.
    int lastDay = -1;
    for (size_t i = 0; i < ticks.size(); ++i) {
        // The strict comparison covers both halves of the rule at once: no tick stands left of the
        // one before it, and no two share an x.
        if (i > 0)
            EXPECT_LT(ticks[i - 1].first, ticks[i].first) << "tick " << i;
        // Small ticks may stand between pixels, so the checks for whole pixels and rising days
        // apply to big ticks alone.
        if (!ticks[i].second.bMajor)
            continue;
        EXPECT_EQ(ticks[i].first, std::trunc(ticks[i].first)) << "tick " << i;
        const int day = std::atoi(ticks[i].second.label.GetString());
        EXPECT_GT(day, lastDay) << "tick " << i;
        lastDay = day;
    }
}

TEST_F(TimeLineTest, BreaksCutLongEmptyStretchesAndShrinkTheAxisOnce)
{
    Topic(10, 10);
    Topic(30, 30);
    m_pRoot->SetBreakTimeline(true);
    Build();
    // The cut was wider than the axis could lose: it stops at the narrowest width.
    EXPECT_EQ(m_pRoot->GetTimeLineWidth(), 500);
    // The width the axis really lost, 800 - 500, not the width of the cut as first computed.
    EXPECT_EQ(m_pRoot->GetTimeBreakWidth(), 300);
    // The request to shrink is used up by the build that carried it out. Were it still set, the
    // next build would take width off the axis again.
    EXPECT_FALSE(m_pRoot->IsShrinkTimelineWhenBreaks());
    ASSERT_EQ(m_pRoot->GetTimeBreaks().size(), 1u);
    // The second pass measures on 500 pixels: range 20 days plus 60 pixels each side.
    const double range = 20 * kDay * (500 + 120) / 500;
    // Fifty pixels of time stay free beside each topic. The range is 24.8 days, so this is 2.48
    // days: the cut runs from day 12.48 to day 27.52 and removes 15.04 days.
    const double keep = 50 * range / 500;
    const auto& cut = *m_pRoot->GetTimeBreaks().begin();
    EXPECT_NEAR(cut.first, 10 * kDay + keep, 2);
    EXPECT_NEAR(cut.second.end, 30 * kDay - keep, 2);
    EXPECT_NEAR(m_pRoot->GetRemovedTime(), cut.second.end - cut.first, 2);
    // With a single break, the running sum stored in it already equals the total removed time.
    EXPECT_NEAR(cut.second.removedSoFar, m_pRoot->GetRemovedTime(), 1e-6);

    // Days inside the cut get no tick; the days of the topics do.
    std::set<std::string> labels;
    for (const auto& tick : m_pRoot->GetTickLabels())
        if (tick.second.bMajor)
            labels.insert(tick.second.label.GetString());
    EXPECT_TRUE(labels.count("10"));
    EXPECT_TRUE(labels.count("30"));
    EXPECT_FALSE(labels.count("20"));
    EXPECT_FALSE(m_pRoot->IsTimeVisible(20 * kDay));

    // After the break times are drawn as if the cut did not exist, so the last topic still
    // lands on the axis; reading an x back does not add the cut time again.
    const float x30 = m_pRoot->GetXPosFromTime(30 * kDay, 42);
    // The axis is 500 wide now, so its right end is at 42 + 500 = 542.
    EXPECT_LT(x30, 542);
    // The reverse mapping yields the time with the cut left out: day 30 less 15.04 days reads as
    // about day 14.96. A caller that needs the real date has to add the removed time itself.
    EXPECT_NEAR(m_pRoot->GetTimeFromXPos(x30, 42), 30 * kDay - m_pRoot->GetRemovedTime(),
                0.01 * kDay);

    // A second pass no longer shrinks.
    Build();
    EXPECT_EQ(m_pRoot->GetTimeLineWidth(), 500);
    EXPECT_EQ(m_pRoot->GetTimeBreakWidth(), 300);
}

TEST_F(TimeLineTest, ShortGapsGetNoBreak)
{
    Topic(10, 10);
    // One day takes the same share of the range here as the 20 days did in the test of the cut (1
    // of 1.15 against 20 of 23). It is therefore the length in time, not in pixels, that rules a
    // break out.
    Topic(11, 11);
    m_pRoot->SetBreakTimeline(true);
    Build();
    EXPECT_TRUE(m_pRoot->GetTimeBreaks().empty());
    EXPECT_EQ(m_pRoot->GetRemovedTime(), 0);
}

TEST_F(TimeLineTest, TopicsStandAboveTheAxisAtTheirStartAndStack)
{
    CBox* pFirst = Topic(10, 10);
    CBox* pSame = Topic(10, 10);
    CBox* pLater = Topic(14, 14);
    Build();
    const Gdiplus::Rect first = pFirst->GetBoundingRect().GetRect();
    const Gdiplus::Rect same = pSame->GetBoundingRect().GetRect();
    const Gdiplus::Rect later = pLater->GetBoundingRect().GetRect();
    EXPECT_EQ(first.X, static_cast<int>(m_pRoot->GetXPosFromTime(10 * kDay, 42)));
    // The vertical gap is 10, and a topic that meets nothing rests two gaps above the axis at y
    // 500.
    EXPECT_EQ(first.GetBottom(), 500 - 2 * 10);
    // The second at the same time goes up by gaps until it is clear of the first.
    EXPECT_EQ(same.X, first.X);
    EXPECT_LE(same.GetBottom(), first.Y);
    // Together with the check before it, this pins the stacking step. The first topic spans y 460
    // to 480, so the second rises 20, from a bottom of 480 to 460, and stops there. One more gap
    // would bring it to 450, beyond what is allowed.
    EXPECT_GT(same.GetBottom(), first.Y - 10 - 1);
    // Four days make about 696 pixels here, far more than the 60 of a topic, so the later one
    // meets neither of the others and stays on the lowest place.
    EXPECT_EQ(later.GetBottom(), 480);
    EXPECT_EQ(later.X, static_cast<int>(m_pRoot->GetXPosFromTime(14 * kDay, 42)));
}

TEST_F(TimeLineTest, TopicsLeftOfZeroAreNotPlaced)
{
    m_pRoot->Create(Gdiplus::Rect(-442, 500, 884, 45)); // the axis from -400 to 400
    // On this axis day 10 falls near x -348 and day 20 near x 348, so just the second topic has a
    // place right of zero.
    CBox* pEarly = Topic(10, 10);
    CBox* pLate = Topic(20, 20);
    Build();
    // The topic keeps the rectangle Topic gave it, at 0, 0. It is left alone, not moved to the
    // edge.
    EXPECT_EQ(pEarly->GetBoundingRect().GetRect().X, 0);
    EXPECT_EQ(pEarly->GetBoundingRect().GetRect().Y, 0);
    EXPECT_EQ(pLate->GetBoundingRect().GetRect().GetBottom(), 480);
    EXPECT_GT(pLate->GetBoundingRect().GetRect().X, 0);
}

TEST_F(TimeLineTest, DurationBarsTakeRowsOfThirtyBelowTheAxis)
{
    ASSERT_TRUE(m_pRoot->UpdateProperty("563", "1"));
    CBox* pLong = Topic(10, 15);
    CBox* pInside = Topic(12, 14);
    // It starts on day 16, after the long bar has ended on day 15, so it fits back into the first
    // row and the count of rows stays at two.
    CBox* pAfter = Topic(16, 17);
    CBox* pPoint = Topic(13, 13);
    Build();
    EXPECT_EQ(m_pRoot->GetDurationRows(), 2);
    EXPECT_EQ(m_pRoot->GetDurationAreaHeight(), 60);
    // The bar's rectangle belongs to the topic's time info and is separate from the rectangle of
    // the topic's own box.
    const auto bar = [](CBox* pBox) { return pBox->GetTimeInfo()->GetBoundingRect().GetRect(); };
    // The first row begins where the 45-high axis ends: 500 + 45 = 545. The second follows 30
    // lower, at 575.
    EXPECT_EQ(bar(pLong).Y, 545);
    EXPECT_EQ(bar(pLong).Height, 30);
    EXPECT_EQ(bar(pLong).X, pLong->GetBoundingRect().GetRect().X);
    EXPECT_NEAR(bar(pLong).Width, m_pRoot->GetPixelWidthFromTimeSpan(5 * kDay), 1);
    EXPECT_EQ(bar(pInside).Y, 575);
    EXPECT_EQ(bar(pAfter).Y, 545);
    // A point in time gets an empty rectangle, so it takes no row even though day 13 lies under
    // both of the first two bars.
    EXPECT_EQ(bar(pPoint).Width, 0);
    EXPECT_EQ(bar(pPoint).Height, 0);
}

TEST_F(TimeLineTest, LevelDisplayShowsOnlyTheFilterBranchChildren)
{
    CBox* pMain = Topic(10, 10);
    CBox* pSub = Topic(11, 11, pMain);
    // A grandchild of the filter branch: level display has to leave it out and flat display has to
    // list it, so it tells the two modes apart.
    CBox* pDeeper = Topic(12, 12, pSub);
    CNode* pOtherMain = ViewTopic(9);
    m_pRoot->SetShowFlatStructure(false);
    m_pRoot->BuildTimeLine(pMain);
    ASSERT_EQ(m_pRoot->GetTimeLineNodes().size(), 1u);
    // Only the direct children of the branch are listed. The branch itself is not, although it has
    // a date.
    EXPECT_EQ(m_pRoot->GetTimeLineNodes().begin()->second.pNode, pSub);
    m_pRoot->BuildTimeLine(m_pRoot);
    EXPECT_TRUE(m_pRoot->IsObjectVisible(pOtherMain));
    // Flat display: every dated topic below the filter branch, main topics of the whole map
    // included, so a topic added to the line's root shows once it has a date.
    m_pRoot->SetShowFlatStructure(true);
    m_pRoot->BuildTimeLine(m_pRoot);
    std::set<CBaseNode*> shown;
    for (const auto& entry : m_pRoot->GetTimeLineNodes())
        shown.insert(entry.second.pNode);
    // Compared as a set because only membership matters here. The order along the line is checked
    // by other tests.
    EXPECT_EQ(shown, (std::set<CBaseNode*>{pMain, pSub, pDeeper, pOtherMain}));
    // A node is visible exactly when the line shows it.
    EXPECT_TRUE(m_pRoot->IsObjectVisible(pOtherMain));
}

TEST_F(TimeLineTest, UndatedTopicsStayOffTheLineAndTakeNoRoomFromDatedOnes)
{
    // Flat display shows the topics below the main ones, level display the main ones.
    for (const bool bFlat : {false, true}) {
        SCOPED_TRACE(bFlat ? "flat display" : "level display");
        // Empties the list for the second round. The topics of the first round stay in the table
        // but no longer hang below the root.
        m_pRoot->GetSubNodes().clear();
        m_pRoot->SetShowFlatStructure(bFlat);
        CBaseNode* pParent = m_pRoot;
        // Flat display needs a level between, so an undated main topic is made to hold the dated
        // ones. It has no date itself and must not show up on the line either.
        if (bFlat) {
            auto* pMain = m_table.CreateTypedObject<CBox>("CBox");
            pMain->Create(m_pRoot, Gdiplus::Rect(0, 0, 60, 20));
            m_pRoot->GetSubNodes().push_back(pMain);
            pParent = pMain;
        }
        // A box without any time info. The lambda captures pParent by reference, so it uses the
        // parent chosen for this round.
        auto undated = [&](const Gdiplus::Rect& rect) {
            auto* pBox = m_table.CreateTypedObject<CBox>("CBox");
            pBox->Create(pParent, rect);
            pParent->GetSubNodes().push_back(pBox);
            return pBox;
        };
        CBox* pFirst = Topic(10, 10, pParent);
        Build();
        const Gdiplus::Rect first = pFirst->GetBoundingRect().GetRect();
        ASSERT_EQ(first.GetBottom(), 480);

        // One undated topic where the first stands, one where a second at its time would go.
        CBox* pOnFirst = undated(first);
        // The first topic spans y 460 to 480, and a second at its time belongs at 440 to 460. This
        // box covers 435 to 455, so if undated topics took room, the second would be pushed higher
        // than the checks allow.
        CBox* pAbove = undated(Gdiplus::Rect(first.X, first.Y - 25, 60, 20));
        CBox* pSecond = Topic(10, 10, pParent);
        Build();
        std::vector<CBaseNode*> shown;
        for (const auto& entry : m_pRoot->GetTimeLineNodes())
            shown.push_back(entry.second.pNode);
        // A vector, so the order counts as well: topics with the same time stay in the order they
        // were made.
        EXPECT_EQ(shown, (std::vector<CBaseNode*>{pFirst, pSecond}));
        EXPECT_TRUE(pFirst->GetBoundingRect().GetRect().Equals(first));
        const Gdiplus::Rect second = pSecond->GetBoundingRect().GetRect();
        EXPECT_EQ(second.X, first.X);
        EXPECT_LE(second.GetBottom(), first.Y);
        EXPECT_GT(second.GetBottom(), first.Y - 10 - 1) << "pushed up by an undated topic";

        // The regions are filled by hand so that the boxes could be hit if the root offered them.
        // With empty regions, their absence from the hits would prove nothing.
        for (CBox* pBox : {pOnFirst, pAbove})
            pBox->GetLocalRegion()->Union(pBox->GetBoundingRect().GetRect());
        EXPECT_TRUE(pOnFirst->GetBoundingRect().GetRect().Equals(first)) << "moved though undated";
        std::list<CDisplayableObject*> hits;
        m_pRoot->HitTest(Gdiplus::Rect(-100000, -100000, 200000, 200000), hits, true);
        CDrawObjectHolder holder;
        holder.UpdateList(m_pRoot, true);
        for (CBox* pBox : {pOnFirst, pAbove}) {
            EXPECT_EQ(std::count(hits.begin(), hits.end(), pBox), 0);
            for (const auto& layer : holder.GetLayers())
                EXPECT_EQ(std::count(layer.second.begin(), layer.second.end(), pBox), 0)
                    << "an undated topic is drawn";
        }
    }
}

TEST_F(TimeLineTest, SettingsSurviveSaveAndLoad)
{
    m_pRoot->UpdateProperty("563", "1");
    // Property 539 is the title switch. Off differs from the default, so the loaded copy can get
    // it only from the storage. The other settings here are chosen the same way.
    m_pRoot->UpdateProperty("539", "0");
    m_pRoot->SetBreakTimeline(true);
    m_pRoot->SetShowFlatStructure(false);
    m_pRoot->Expand(700);
    CBinStorageManager manager(&m_table);
    CStorage* pStorage = manager.CreateStorage(m_pRoot);
    ASSERT_TRUE(m_pRoot->Save(pStorage, false));
    EXPECT_FALSE(pStorage->HasProperty("TitleNode"));

    auto* pCopy = m_table.CreateTypedObject<CTestTimeLine>("CTestTimeLine");
    ASSERT_TRUE(pCopy->Load(pStorage));
    EXPECT_TRUE(pCopy->IsShowTimeSpan());
    EXPECT_FALSE(pCopy->IsShowTitle());
    EXPECT_TRUE(pCopy->IsBreakTimeline());
    // No build ran between switching breaks on and saving, so the shrink is still pending and has
    // to be stored with the rest.
    EXPECT_TRUE(pCopy->IsShrinkTimelineWhenBreaks());
    EXPECT_FALSE(pCopy->IsShowFlatStructure());
    // The default width of 800 plus the 700 added before saving.
    EXPECT_EQ(pCopy->GetTimeLineWidth(), 1500);
}

TEST_F(TimeLineTest, AStoredTitleIsDroppedAtTheNextPassAndNeverSavedAgain)
{
    CBinStorageManager manager(&m_table);
    CStorage* pStorage = manager.CreateStorage(m_pRoot);
    ASSERT_TRUE(m_pRoot->Save(pStorage, false));
    auto* pOldTitle = m_table.CreateTypedObject<CNode>("CNode");
    // Kept as an id, because the object is expected to be gone after the build and its pointer may
    // not be used then.
    const GUID oldId = pOldTitle->GetObjectId();
    // Saving a time line writes no title, so the reference is put into the storage by hand to
    // stand for a file that has one.
    ASSERT_TRUE(pStorage->SaveObjectRef("TitleNode", pOldTitle, false));

    auto* pCopy = m_table.CreateTypedObject<CTestTimeLine>("CTestTimeLine");
    // The time type is not part of what is stored, so the copy needs it set before it can be
    // built.
    pCopy->m_pType = &m_type;
    ASSERT_TRUE(pCopy->Load(pStorage));
    pCopy->Create(Gdiplus::Rect(0, 500, 884, 45));
    pCopy->BuildTimeLine(pCopy);
    // Looking the id up in the table shows that the old title was removed from the map, not just
    // left out of the drawing.
    EXPECT_EQ(m_table.GetObjectA(oldId), nullptr);
    CStorage* pAgain = manager.CreateStorage(pCopy);
    ASSERT_TRUE(pCopy->Save(pAgain, false));
    EXPECT_FALSE(pAgain->HasProperty("TitleNode"));
}

TEST_F(TimeLineTest, DamagedStoredWidthsAreBroughtBack)
{
    CBinStorageManager manager(&m_table);
    CStorage* pStorage = manager.CreateStorage(m_pRoot);
    ASSERT_TRUE(m_pRoot->Save(pStorage, false));
    // Valid values are overwritten one by one after a normal save, so the rest of the storage
    // stays intact and just the widths are damaged. Loading still has to succeed.
    pStorage->Save("TimeLineWidth", static_cast<LONG>(0));
    pStorage->Save("MinTimeLineWidth", static_cast<LONG>(-5));
    pStorage->Save("TimeBreakWidth", static_cast<LONG>(-40));
    auto* pCopy = m_table.CreateTypedObject<CTestTimeLine>("CTestTimeLine");
    ASSERT_TRUE(pCopy->Load(pStorage));
    EXPECT_GT(pCopy->GetMinTimeLineWidth(), 0);
    // The width is compared with the minimum the copy settled on, not with a fixed number, so the
    // test holds whatever value replaces the negative one.
    EXPECT_GE(pCopy->GetTimeLineWidth(), pCopy->GetMinTimeLineWidth());
    EXPECT_EQ(pCopy->GetTimeBreakWidth(), 0);
}

TEST_F(TimeLineTest, TheArrowKeysWalkThroughTime)
{
    // The topics are made in the order 30, 10, 20, so walking through the list of children instead
    // of through time would give different neighbours.
    CBox* pLast = Topic(30, 30);
    CBox* pFirst = Topic(10, 10);
    CBox* pMiddle = Topic(20, 20);
    auto* pLayout = m_table.CreateTypedObject<CLayoutTimeLine>("CLayoutTimeLine");
    // The layout is tied to the root before the build. Its steps then follow the nodes the line
    // lists.
    m_pRoot->SetLayout(pLayout);
    Build();
    struct Case
    {
        const char* pszWhat;
        // A pointer to a member function lets one table cover all four directions. Right and down
        // go forward in time, left and up go back.
        CBaseNode* (CLayout::*step)(CBaseNode*, bool);
        CBaseNode* pFrom;
        bool bWrap;
        CBaseNode* pExpected;
    };
    // Belongs to no parent and no line. Its case asks for wrapping on purpose: a node the line
    // does not know has no neighbour, not even the first or the last one.
    CBox* pStray = m_table.CreateTypedObject<CBox>("CBox");
    const Case cases[] = {
        {"right", &CLayout::GetRightNode, pFirst, false, pMiddle},
        {"down", &CLayout::GetBottomNode, pMiddle, false, pLast},
        {"right at the end", &CLayout::GetRightNode, pLast, false, nullptr},
        {"right at the end, wrapping", &CLayout::GetRightNode, pLast, true, pFirst},
        {"left", &CLayout::GetLeftNode, pLast, false, pMiddle},
        {"up at the start", &CLayout::GetTopNode, pFirst, false, nullptr},
        {"left at the start, wrapping", &CLayout::GetLeftNode, pFirst, true, pLast},
        {"not on the line", &CLayout::GetRightNode, pStray, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        EXPECT_EQ((pLayout->*c.step)(c.pFrom, c.bWrap), c.pExpected);
    }
    // Order on the line comes from the dates, so dropping one topic on another is refused for each
    // of the locations tried.
    for (Location location : {0u, 1u, 2u, 4u, 8u, 0x100u})
        EXPECT_FALSE(pLayout->IsValidMove(pMiddle, pFirst, location));
}

TEST_F(TimeLineTest, InsertedNodesAreAppended)
{
    CBox* pFirst = Topic(30, 30);
    auto* pLayout = m_table.CreateTypedObject<CLayoutTimeLine>("CLayoutTimeLine");
    m_pRoot->SetLayout(pLayout);
    auto* pNew = m_table.CreateTypedObject<CBox>("CBox");
    pNew->Create(nullptr, Gdiplus::Rect(0, 0, 10, 10));
    // The new box has neither a parent nor a date. It still has to land behind the existing child,
    // whose place must not change.
    pLayout->InsertNode(pNew, 1);
    ASSERT_EQ(m_pRoot->GetSubNodes().size(), 2u);
    EXPECT_EQ(m_pRoot->GetSubNodes().front(), pFirst);
    EXPECT_EQ(m_pRoot->GetSubNodes().back(), pNew);
}

TEST_F(TimeLineTest, TheTopGapMakesRoomForDotsOfHiddenChildrenInLevelDisplay)
{
    struct Case
    {
        const char* pszWhat;
        bool bFlat;
        bool bChild;
        bool bCollapsed;
        int nGap;
    };
    const Case cases[] = {
        {"no children", false, false, false, 3},
        {"level display, children shown", false, true, false, 3},
        {"level display, children hidden", false, true, true, 20},
        {"flat display: the children are on the line themselves", true, true, true, 3},
    };
    // Topics of earlier cases stay below the root, which does no harm: each case looks at a view
    // made for its own topic, and nothing is built.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        m_pRoot->SetShowFlatStructure(c.bFlat);
        CBox* pTopic = Topic(10, 10);
        if (c.bChild)
            Topic(11, 11, pTopic);
        if (c.bCollapsed)
            pTopic->SetCollapsed(true);
        auto* pView = m_table.CreateTypedObject<CTimelineSubNode>("CTimelineSubNode");
        std::list<CNodeView::ViewInfo*> infos;
        pView->Create(Gdiplus::Point(100, 200), infos, pTopic);
        // Even for a collapsed topic the gap starts at 3. The wider one is worked out by Update,
        // so reading it right after Create gives the narrow value.
        EXPECT_EQ(pView->GetTopGap(), 3);
        pView->Update(DIRTY_APPEARANCE);
        EXPECT_EQ(pView->GetTopGap(), c.nGap);
    }
}

TEST_F(TimeLineTest, ATopicViewMeetsItsBranchAtItsLowerLeftCorner)
{
    CBox* pTopic = Topic(10, 10);
    auto* pView = m_table.CreateTypedObject<CTimelineSubNode>("CTimelineSubNode");
    std::list<CNodeView::ViewInfo*> infos;
    pView->Create(Gdiplus::Point(100, 200), infos, pTopic);
    pView->UpdateConnectionPoints();
    // The two points lie far off on opposite sides of the view. Both must give the same corner, so
    // the answer does not depend on where the branch comes from.
    for (Gdiplus::Point from : {Gdiplus::Point(1000, 0), Gdiplus::Point(-50, 900)}) {
        const Gdiplus::Point corner = pView->GetNearestConnectionPoint(from);
        EXPECT_EQ(corner.X, 100);
        // The view was created at y 200, and its lower edge is 40 below that.
        EXPECT_EQ(corner.Y, 240);
    }
    EXPECT_EQ(pView->GetObjectDotPos().X, 111);
    EXPECT_EQ(pView->GetObjectDotPos().Y, 209);
    EXPECT_EQ(pView->GetCommentDotPos().X, 111);
}

TEST_F(TimeLineTest, TheBranchDropsToTheAxisOnlyOnATimeLine)
{
    CBox* pTopic = Topic(10, 10);
    auto* pBranch = m_table.CreateTypedObject<CTimeLineBranch>("CTimeLineBranch");
    pBranch->Create(Gdiplus::Point(0, 0), Gdiplus::Point(300, 450), pTopic);
    pBranch->LateUpdate();
    // The start given was 0, 0. LateUpdate replaces it with the x of the end and the top of the
    // axis, so the branch falls straight down from 300, 450 to 300, 500.
    EXPECT_EQ(pBranch->GetStartPoint().X, 300);
    EXPECT_EQ(pBranch->GetStartPoint().Y, 500);
    EXPECT_EQ(pBranch->GetDrawingLayer(), 2);

    m_factory.RegisterFactoryClass<layouttest::CBoxRoot>("CBoxRoot");
    // A root that is not a time line. There is no axis to drop to, so the branch has to keep the
    // start it was created with.
    auto* pOther = m_table.CreateTypedObject<layouttest::CBoxRoot>("CBoxRoot");
    auto* pElsewhere = m_table.CreateTypedObject<CBox>("CBox");
    pElsewhere->Create(pOther, Gdiplus::Rect(0, 0, 10, 10));
    auto* pKept = m_table.CreateTypedObject<CTimeLineBranch>("CTimeLineBranch");
    pKept->Create(Gdiplus::Point(7, 8), Gdiplus::Point(300, 450), pElsewhere);
    pKept->LateUpdate();
    EXPECT_EQ(pKept->GetStartPoint().X, 7);
    EXPECT_EQ(pKept->GetStartPoint().Y, 8);
}

TEST_F(TimeLineTest, IdentifyColoursGoRoundInTimeOrder)
{
    // The topics are made out of time order, so colours given in the order of creation would not
    // match the expected ones.
    CNode* pThird = ViewTopic(13);
    CNode* pFirst = ViewTopic(10);
    CBox* pPlain = Topic(11, 11); // counts, but has no view to colour
    CNode* pSecond = ViewTopic(12);
    CNode* pFourth = ViewTopic(14);
    Build();
    const auto colour = [](CNode* pNode) {
        return dynamic_cast<CTimelineSubNode*>(pNode->GetBaseView())->GetIdentifyColor().GetValue();
    };
    // Three colours repeat in time order. Day 10 takes the first, the plain topic on day 11 uses
    // up the second, day 12 gets the third, day 13 starts again with the first and day 14 has the
    // second.
    EXPECT_EQ(colour(pFirst), 0xFFB4B7BEu);
    EXPECT_EQ(colour(pSecond), 0xFFE9EAECu);
    EXPECT_EQ(colour(pThird), 0xFFB4B7BEu);
    EXPECT_EQ(colour(pFourth), 0xFF9698A4u);
    // The colour is stored in the topic's time info as well as in its view, and the two have to
    // agree.
    EXPECT_EQ(pSecond->GetTimeInfo()->GetSetIdentify().GetValue(), 0xFFE9EAECu);
    // Without a view the topic uses up its turn but does not receive the colour, so its time info
    // shows one from outside the cycle.
    EXPECT_EQ(pPlain->GetTimeInfo()->GetSetIdentify().GetValue(), 0xFFA9A9A9u);
}

// ---- the band as a picture

/// Where pictures for a person go: $NODARA_RENDER_DIR, else the temporary folder.
std::string TimeLinePictureFolder()
{
    const char* pszDir = std::getenv("NODARA_RENDER_DIR");
    // A variable that is set but empty counts as not set. Otherwise the pictures would go to the
    // root of the file system, since a slash and the name are appended.
    return pszDir && *pszDir ? pszDir : std::filesystem::temp_directory_path().string();
}

bool TimeLineSavePng(Gdiplus::Bitmap& bitmap, const std::string& path)
{
    UINT count = 0;
    UINT size = 0;
    if (Gdiplus::DllExports::GdipGetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0)
        return false;
    // GDI+ asks for one block of the size it reported. It holds the array of codec records and,
    // behind it, the strings they point to, so count times the record size would be too small. The
    // block has to live as long as pCodecs is used.
    std::vector<BYTE> buffer(size);
    auto* pCodecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::DllExports::GdipGetImageEncoders(count, size, pCodecs);
    const CStringW wide(path.c_str());
    for (UINT i = 0; i < count; ++i)
        if (std::u16string(reinterpret_cast<const char16_t*>(pCodecs[i].MimeType)) == u"image/png")
            return bitmap.Save(wide.GetString(), &pCodecs[i].Clsid) == Gdiplus::Ok;
    // Reached when no PNG encoder is installed. A failed save returns false from inside the loop.
    return false;
}

// The mean of the three colour channels, from 0 for black to 255 for white. Alpha is ignored and
// fractions of a pixel are cut off.
int TimeLineBrightness(Gdiplus::Bitmap& bitmap, float x, float y)
{
    Gdiplus::Color c;
    bitmap.GetPixel(static_cast<INT>(x), static_cast<INT>(y), &c);
    return (c.GetR() + c.GetG() + c.GetB()) / 3;
}

TEST_F(TimeLineTest, TheBandWithItsScaleAndBreakGlyphAsPictures)
{
    // A line with two rows of duration bars and one break between the two groups of topics.
    ASSERT_TRUE(m_pRoot->UpdateProperty("563", "1"));
    m_pRoot->Create(Gdiplus::Rect(10, 100, 884, 105));
    Topic(10, 13);
    Topic(11, 12);
    // Far enough from the first two topics to leave a long empty stretch, which gives the one
    // break the picture needs.
    Topic(40, 42);
    m_pRoot->SetBreakTimeline(true);
    m_type.m_dBigTick = 4 * kDay; // wide enough for the labels
    Build();
    ASSERT_EQ(m_pRoot->GetTimeBreaks().size(), 1u);
    ASSERT_EQ(m_pRoot->GetDurationRows(), 2);
    // The band grows by the bar rows, as the update of a map does.
    const Gdiplus::Rect band = m_pRoot->GetBoundingRect().GetRect();
    // A band of 45 for the axis plus two rows of 30, so that the duration area is inside the
    // rectangle that gets drawn.
    m_pRoot->Create(Gdiplus::Rect(band.X, band.Y, band.Width, 45 + 60));
    Gdiplus::RectF axis = Axis();
    const float glyphX =
        m_pRoot->GetXPosFromTime(m_pRoot->GetTimeBreaks().begin()->second.end, axis.X - 11) + 9;
    // A stretch of bar between ticks: left of the first label, right of the band's edge.
    const float plainX = axis.X - 30;

    struct Mode
    {
        int nRenderMode;
        const char* pszFile;
        bool bDecorated;
    };
    // Both modes draw the same line. The outline has to keep the frame and the areas but leave out
    // the decoration, which the flag turns into opposite expectations for the same pixels.
    for (const Mode& mode : {Mode{RENDER_SCREEN, "timeline-band.png", true},
                             Mode{RENDER_OUTLINE, "timeline-band-outline.png", false}}) {
        SCOPED_TRACE(mode.pszFile);
        Gdiplus::Bitmap bitmap(920, 240, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics g(&bitmap);
        // Drawn on solid white, so a pixel that nothing paints reads 255 and cannot pass for a
        // dark one.
        Gdiplus::SolidBrush page{Gdiplus::Color(0xFFFFFFFF)};
        g.FillRectangle(&page, 0, 0, 920, 240);
        DrawInfo info;
        info.pGraphics = &g;
        info.nRenderMode = mode.nRenderMode;
        m_pRoot->Draw(info);
        // Drawing may still be queued, so it is flushed before the bitmap is saved and its pixels
        // are read.
        g.Flush();
        const std::string path = TimeLinePictureFolder() + "/" + mode.pszFile;
        EXPECT_TRUE(TimeLineSavePng(bitmap, path)) << path;

        // The frame along the bar's top, its white middle and the light duration area.
        EXPECT_LT(TimeLineBrightness(bitmap, plainX, 100), 60);
        EXPECT_GT(TimeLineBrightness(bitmap, plainX, 100 + 22), 250);
        // At y 185, inside the duration area that starts at 145. The integer division gives 245,
        // and TimeLineBrightness divides in the same way, so an exact comparison works.
        EXPECT_EQ(TimeLineBrightness(bitmap, plainX, 100 + 45 + 40), (0xF4 + 0xF5 + 0xF7) / 3);
        // The edge shading and the break glyph are decoration.
        EXPECT_EQ(TimeLineBrightness(bitmap, plainX, 100 + 4) < 245, mode.bDecorated);
        EXPECT_EQ(TimeLineBrightness(bitmap, glyphX, 100 + 22) < 80, mode.bDecorated);
    }
}

/// Whether the draw list of the root holds `pObject`.
bool TimeLineListed(CTimeLineDocumentNode* pRoot, CDisplayableObject* pObject)
{
    CDrawObjectHolder holder;
    holder.UpdateList(pRoot, true);
    for (const auto& layer : holder.GetLayers())
        for (CDisplayableObject* pListed : layer.second)
            if (pListed == pObject)
                return true;
    return false;
}

// Counts what the table holds. Comparing the count before and after a build shows whether the
// build left new objects in the map.
int TimeLineObjectCount(CPOM& table)
{
    CPersistentObjectList objects;
    return table.GetAllObjects(objects);
}

TEST_F(TimeLineTest, TheTitleLivesOutsideTheMapAndAboveTheAxis)
{
    Topic(10, 10);
    Topic(12, 12);
    // Creating the topics has marked the map as changed. Clearing that first means a mark found
    // later can only come from the build.
    m_pRoot->ClearDirty();
    const int before = TimeLineObjectCount(m_table);
    Build();

    CNode* pTitle = m_pRoot->GetTitleNode();
    ASSERT_NE(pTitle, nullptr);
    EXPECT_TRUE(m_pRoot->IsTitleShown());
    EXPECT_EQ(TimeLineObjectCount(m_table), before);
    EXPECT_FALSE(m_pRoot->IsDirty());
    // The title is kept in a table of its own. That is why the map's count stays the same and why
    // the map is not marked as changed.
    EXPECT_EQ(pTitle->GetPOM(), &m_pRoot->GetTitleTable());
    EXPECT_EQ(m_pRoot->GetSubNodes().size(), 2u);
    EXPECT_EQ(pTitle->GetOwner(), static_cast<COwner*>(m_pRoot));
    EXPECT_NE(dynamic_cast<CTimelineTitleNode*>(pTitle->GetBaseView()), nullptr);
    // Y grows downwards, so a smaller value means higher up.
    EXPECT_LT(pTitle->GetBoundingRect().bottom, Axis().Y);
    EXPECT_TRUE(TimeLineListed(m_pRoot, pTitle->GetBaseView()));
    EXPECT_TRUE(m_pRoot->IsObjectVisible(pTitle));

    // The next pass fills the same title again.
    Build();
    EXPECT_EQ(m_pRoot->GetTitleNode(), pTitle);
    EXPECT_EQ(TimeLineObjectCount(m_table), before);
    EXPECT_FALSE(m_pRoot->IsDirty());

    CBinStorageManager manager(&m_table);
    CStorage* pStorage = manager.CreateStorage(m_pRoot);
    ASSERT_TRUE(m_pRoot->Save(pStorage, false));
    EXPECT_FALSE(pStorage->HasProperty("TitleNode"));
}

TEST_F(TimeLineTest, TheTitleStandsAboveTheHighestStack)
{
    // Three topics at one time stand on each other. The last one made ends up highest and sets the
    // height the title has to clear.
    CNode* pLow = ViewTopic(10);
    ViewTopic(10);
    CNode* pHigh = ViewTopic(10);
    CNode* pLater = ViewTopic(14);
    Build();
    CNode* pTitle = m_pRoot->GetTitleNode();
    ASSERT_NE(pTitle, nullptr);
    const CGDIRect high = pHigh->GetBoundingRect();
    ASSERT_LT(high.bottom, pLow->GetBoundingRect().top);
    ASSERT_LT(high.top, pLater->GetBoundingRect().top);
    const CGDIRect title = pTitle->GetBoundingRect();
    EXPECT_EQ(title.GetCenter().X, static_cast<int>(Axis().X + Axis().Width / 2));
    // The centre stands a whole title height plus 20 above the stack, so the title's lower edge
    // clears it by half its height plus 20.
    EXPECT_EQ(title.GetCenter().Y,
              static_cast<int>(high.top) - static_cast<int>(title.GetHeight()) - 20);
    EXPECT_LT(title.bottom, high.top);
    // Measuring without the title leaves it shown, and a second pass keeps it where it is.
    EXPECT_TRUE(m_pRoot->IsTitleShown());
    Build();
    // If the title counted as part of the stack it stands on, it would climb with every pass.
    EXPECT_EQ(pTitle->GetBoundingRect().GetCenter().Y, title.GetCenter().Y);

    // Moved as a whole (as the map's size update moves it), the line takes its title along.
    m_pRoot->MoveRecursive(Gdiplus::Point(30, 40), true);
    EXPECT_EQ(pTitle->GetBoundingRect().GetCenter().X, title.GetCenter().X + 30);
    EXPECT_EQ(pTitle->GetBoundingRect().GetCenter().Y, title.GetCenter().Y + 40);
}

TEST_F(TimeLineTest, AHiddenTitleIsNeitherMadeNorDrawn)
{
    Topic(10, 10);
    ASSERT_TRUE(m_pRoot->UpdateProperty("539", "0"));
    Build();
    EXPECT_EQ(m_pRoot->GetTitleNode(), nullptr);

    ASSERT_TRUE(m_pRoot->UpdateProperty("539", "1"));
    Build();
    CNode* pTitle = m_pRoot->GetTitleNode();
    ASSERT_NE(pTitle, nullptr);
    // Switched off again, the live title stays but is no longer part of the drawing.
    ASSERT_TRUE(m_pRoot->UpdateProperty("539", "0"));
    Build();
    // Keeping the object means the same title can be shown again later. Whether it takes part in
    // the drawing is decided by IsTitleShown, so code must not take a non-null title for a visible
    // one.
    EXPECT_EQ(m_pRoot->GetTitleNode(), pTitle);
    EXPECT_FALSE(m_pRoot->IsTitleShown());
    EXPECT_FALSE(TimeLineListed(m_pRoot, pTitle->GetBaseView()));
    EXPECT_FALSE(m_pRoot->IsObjectVisible(pTitle));
}

TEST_F(TimeLineTest, TheRootListsAndHitsOnlyWhatTheLineShows)
{
    // Level display: the second topic's child is not on the line.
    CBox* pLate = Topic(20, 20);
    CBox* pEarly = Topic(10, 10);
    CBox* pHidden = Topic(11, 11, pLate);
    m_pRoot->SetShowFlatStructure(false);
    Build();
    // Hit testing works on these regions, which nothing has filled in this test. Filling them for
    // all three makes the missing child a result of the line's own choice.
    for (CBox* pBox : {pLate, pEarly, pHidden})
        pBox->GetLocalRegion()->Union(pBox->GetBoundingRect().GetRect());
    m_pRoot->GetLocalRegion()->Union(m_pRoot->GetBoundingRect().GetRect());

    std::list<CDisplayableObject*> hits;
    m_pRoot->HitTest(Gdiplus::Rect(-100000, -100000, 200000, 200000), hits, true);
    // In time order, the reverse of the order the topics were made in. The comparison also fails
    // if a topic is hit twice.
    const std::vector<CDisplayableObject*> expected = {pEarly, pLate};
    EXPECT_EQ(std::vector<CDisplayableObject*>(hits.begin(), hits.end()), expected);

    std::list<CDisplayableObject*> objects;
    m_pRoot->GetDisplayableObjects(objects, true);
    EXPECT_EQ(std::count(objects.begin(), objects.end(), pHidden), 0);
    // The root does not list itself among its objects, yet the draw list further down has to
    // contain it, because the band is drawn by the root.
    EXPECT_EQ(std::count(objects.begin(), objects.end(), m_pRoot), 0);

    // Each topic once, and the band itself.
    CDrawObjectHolder holder;
    holder.UpdateList(m_pRoot, true);
    int nLate = 0;
    bool bBand = false;
    for (const auto& layer : holder.GetLayers())
        for (CDisplayableObject* pObject : layer.second) {
            // The comparison adds 1 for each match, so a topic listed in two layers would give 2
            // and fail.
            nLate += pObject == pLate;
            bBand |= pObject == m_pRoot;
            EXPECT_NE(pObject, pHidden);
        }
    EXPECT_EQ(nLate, 1);
    EXPECT_TRUE(bBand);
}

TEST_F(TimeLineTest, TheMarkerShowsHiddenSubBranchesInLevelDisplayOnly)
{
    struct Case
    {
        const char* pszWhat;
        bool bFlat;
        bool bChild;
        bool bShown;
    };
    const Case cases[] = {
        {"level display with a sub-branch", false, true, true},
        {"level display without", false, false, false},
        {"flat display: the sub-branch is on the line", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        m_pRoot->SetShowFlatStructure(c.bFlat);
        CBox* pTopic = Topic(10, 10);
        // Gives the box a known place, with its right edge at 160 and its top at 200. The expected
        // position of the marker is derived from these.
        pTopic->Create(m_pRoot, Gdiplus::Rect(100, 200, 60, 20));
        if (c.bChild)
            Topic(11, 11, pTopic);
        auto* pMarker = m_table.CreateTypedObject<CTLCollapsedView>("CTLCollapsedView");
        ASSERT_NE(pMarker, nullptr);
        std::list<CNodeView::ViewInfo*> infos;
        pMarker->Create(Gdiplus::Point(0, 0), infos, pTopic);
        // The marker decides here whether it shows and where it stands, so visibility, region and
        // position are read after this call.
        pMarker->LateUpdate();
        EXPECT_EQ(pMarker->IsVisible(), c.bShown);
        EXPECT_EQ(pMarker->IsFlatDisplay(), c.bFlat);
        Gdiplus::Region* pRegion = pMarker->GetLocalRegion();
        const Gdiplus::Point centre = pMarker->GetFixedPosition(Gdiplus::Point(0, 0));
        // The region has to agree with the visibility, so that a marker that is not shown cannot
        // be clicked.
        EXPECT_EQ(pRegion->IsVisible(centre), c.bShown);
        if (!c.bShown)
            continue;
        // Inside the box's top-right corner.
        EXPECT_EQ(centre.X, 160 - pMarker->GetWidth());
        EXPECT_EQ(centre.Y, 200 + pMarker->GetHeight() / 2 + 3);

        // Drawn with the topics' layer 4 or a drawing of all layers, and not as an outline.
        struct Draw
        {
            int nLayer;
            int nRenderMode;
            bool bPainted;
        };
        for (const Draw& d : {Draw{4, RENDER_SCREEN, true}, Draw{0, RENDER_SCREEN, true},
                              Draw{3, RENDER_SCREEN, false}, Draw{4, RENDER_OUTLINE, false}}) {
            Gdiplus::Bitmap bitmap(200, 240, Gdiplus::PixelFormat32bppARGB);
            Gdiplus::Graphics g(&bitmap);
            g.Clear(Gdiplus::Color(0xFFFFFFFF));
            DrawInfo info;
            info.pGraphics = &g;
            info.nLayer = d.nLayer;
            info.nRenderMode = d.nRenderMode;
            pMarker->Draw(info);
            g.Flush();
            Gdiplus::Color pixel;
            bitmap.GetPixel(centre.X, centre.Y, &pixel);
            // The exact colour of the marker's centre is compared with whether it should be
            // painted, so this also fails when a marker appears in a layer or mode where it should
            // not.
            EXPECT_EQ(pixel.GetValue() == 0xFF3F445A, d.bPainted)
                << "layer " << d.nLayer << ", mode " << d.nRenderMode;
        }
    }
}

/// Steps to clear by testing every placed rectangle: the plain rule the stacking must answer
/// exactly like.
int ReferenceStepsToClear(const std::vector<Gdiplus::Rect>& placed, const Gdiplus::Rect& rect,
                          int gap, int maxSteps)
{
    // Tries the original place first and then one gap higher each time, up to and including
    // maxSteps.
    for (int k = 0; k <= maxSteps; ++k) {
        const int top = rect.GetTop() - k * gap;
        const int bottom = rect.GetBottom() - k * gap;
        const bool bBlocked =
            std::any_of(placed.begin(), placed.end(), [&](const Gdiplus::Rect& r) {
                // The comparisons are strict, so edges that only touch do not block: a bottom at
                // 460 is clear of a top at 460.
                return r.GetLeft() < rect.GetRight() && r.GetRight() > rect.GetLeft()
                       && top < r.GetBottom() && bottom > r.GetTop();
            });
        if (!bBlocked)
            return k;
    }
    // Blocked at every step allowed. One more than the limit is returned, and the callers lift the
    // topic by that amount without testing it again.
    return maxSteps + 1;
}

TEST(TimeLineStackingTest, RisesExactlyAsFarAsTestingEveryPlacedRectangle)
{
    struct Case
    {
        const char* name;
        int gap;
        int maxSteps;
        int backStepPercent; // how often a left edge lies left of the one before
        int emptyPercent;    // how often a rectangle has no width or no height
        int spread;          // how far apart in height the rectangles start
    };
    // The far heights first: the cases after them start from a stacking that held them.
    const Case cases[] = {
        {"heights far apart", 10, 3000, 0, 0, 200000},
        {"a dense line in time order", 10, 3000, 0, 0, 0},
        {"a gap of one unit", 1, 3000, 0, 0, 0},
        {"an odd gap", 7, 3000, 0, 0, 0},
        {"few steps allowed", 10, 4, 0, 0, 0},
        {"edges out of order", 10, 3000, 10, 0, 0},
        {"empty rectangles among them", 10, 3000, 0, 3, 0},
        {"in time order again", 10, 3000, 0, 0, 0},
    };
    // One stacking for all, reset between them, as a time line keeps one from pass to pass.
    CTLStacking stacking;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fixed seed, set anew for each case, so that a failure can be repeated and does not
        // depend on which cases ran before.
        std::mt19937 random(61);
        const auto between = [&](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        stacking.Reset();
        std::vector<Gdiplus::Rect> placed;
        int left = 0;
        for (int i = 0; i < 400; ++i) {
            // Left edges advance by about 3 while widths average 75, so a rectangle typically
            // overlaps some 25 of those before it, and the stacks grow deep.
            left += between(0, 6);
            if (between(1, 100) <= c.backStepPercent)
                left -= between(1, 150);
            Gdiplus::Rect rect(left, 0, between(30, 120), between(10, 40));
            // Sets either the width or the height to 0. A rectangle without width still blocks
            // when its edge lies strictly inside another, and the stacking has to agree with the
            // reference on that.
            if (between(1, 100) <= c.emptyPercent)
                (between(0, 1) ? rect.Width : rect.Height) = 0;
            rect.Y = -rect.Height - between(0, 2) * c.gap + between(-c.spread, c.spread);
            const int expected = ReferenceStepsToClear(placed, rect, c.gap, c.maxSteps);
            // Stops at the first difference: from there on the two sides would hold different
            // rectangles, and later failures would say nothing.
            ASSERT_EQ(stacking.StepsToClear(rect, c.gap, c.maxSteps), expected) << "topic " << i;
            // Both sides keep the rectangle at its lifted place, because the next topics have to
            // clear where it stands, not where it started.
            rect.Offset(0, -expected * c.gap);
            placed.push_back(rect);
            stacking.Add(rect);
        }
    }
}

TEST(TimeLineStackingTest, ADurationBarTakesTheFirstRowWhereItMeetsNoBar)
{
    struct Case
    {
        const char* name;
        int backStepPercent;
        int minWidth; // below 1, bars of no width or of a negative one (an end before the start)
    };
    const Case cases[] = {
        {"bars in time order", 0, 1},
        {"bars of no width among them", 0, -3},
        {"edges out of order", 15, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(62);
        const auto between = [&](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        // A new object for each case, unlike the stacking test above, which resets one and reuses
        // it.
        CTLDurationRows rows;
        std::vector<std::vector<Gdiplus::Rect>> expected;
        int left = 0;
        for (int i = 0; i < 500; ++i) {
            left += between(0, 8);
            if (between(1, 100) <= c.backStepPercent)
                left -= between(1, 200);
            // The lowest width of -3 gives some bars that end before they start, as a topic with
            // its end before its start would.
            const Gdiplus::Rect bar(left, 0, between(c.minWidth, 150), 30);
            size_t row = 0;
            while (row < expected.size()
                   && std::any_of(expected[row].begin(), expected[row].end(),
                                  [&](const Gdiplus::Rect& r) { return r.IntersectsWith(bar); }))
                ++row;
            // When the bar meets another in each existing row, the answer is the number of rows,
            // which stands for a new row at the end.
            ASSERT_EQ(rows.RowFor(bar), row) << "bar " << i;
            if (row == expected.size())
                expected.emplace_back();
            expected[row].push_back(bar);
            rows.Add(row, bar);
            ASSERT_EQ(rows.GetCount(), expected.size());
        }
        // Guards the test itself: with very few rows, choosing the first free one would hardly be
        // tried.
        EXPECT_GT(expected.size(), 5u);
    }
}

TEST_F(TimeLineTest, ADenseLineStacksEveryTopicWhereTestingEveryTopicWould)
{
    std::mt19937 random(43);
    const auto between = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    struct Shown
    {
        CBox* pBox;
        double start;
        Gdiplus::Rect before;
    };
    std::vector<Shown> shown;
    for (int i = 0; i < 300; ++i) {
        // Days 0 to 60 in quarter steps give 244 possible times for 300 topics, so some are bound
        // to share a time and the order among equals is put to the test.
        const double day = between(0, 60) + between(0, 3) * 0.25;
        CBox* pBox = Topic(day, day);
        // Create is called again to give the box a random size in place of 60 x 20. Its entry in
        // the root's list is already there and is not added twice.
        pBox->Create(m_pRoot, Gdiplus::Rect(0, 0, between(30, 110), between(12, 40)));
        shown.push_back({pBox, day * kDay, pBox->GetBoundingRect().GetRect()});
    }
    Build();

    // Equal times keep the order they were made in.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const Shown& a, const Shown& b) { return a.start < b.start; });
    const Gdiplus::RectF axis = Axis();
    std::vector<Gdiplus::Rect> placed;
    for (const Shown& topic : shown) {
        // The expected place is worked out from the rectangle before the build. Halving drops the
        // remainder: a height of 13 puts the centre at 500 - 6 - 20 = 474, the top at 468 and the
        // bottom at 481, one below the 480 of an even height.
        Gdiplus::Rect rect = topic.before;
        const int x = static_cast<int>(m_pRoot->GetXPosFromTime(topic.start, axis.X));
        // Centred by whole halves on a bottom two gaps above the axis.
        rect.Offset(x - rect.X, static_cast<int>(axis.Y) - rect.Height / 2 - 2 * 10
                                    - (rect.Y + rect.Height / 2));
        // The same gap of 10 that the fixture gives the root. Earlier topics are already in placed
        // at their final height, so the order of the sort decides who rises.
        rect.Offset(0, -ReferenceStepsToClear(placed, rect, 10, 3000) * 10);
        placed.push_back(rect);
        const Gdiplus::Rect actual = topic.pBox->GetBoundingRect().GetRect();
        EXPECT_EQ(actual.X, rect.X);
        EXPECT_EQ(actual.Y, rect.Y);
    }
    // Dense enough that topics stand many deep.
    const auto highest =
        std::min_element(placed.begin(), placed.end(), [](auto& a, auto& b) { return a.Y < b.Y; });
    // Above y -300, which is 800 over the axis. No topic is taller than 40, so the highest stands
    // at least some 20 topics up.
    EXPECT_LT(highest->Y, static_cast<int>(axis.Y) - 20 * 40);

    // The next pass, on what the first one kept, leaves every topic where it stands.
    Build();
    for (size_t i = 0; i < shown.size(); ++i) {
        const Gdiplus::Rect actual = shown[i].pBox->GetBoundingRect().GetRect();
        // Compared with the places the reference worked out, not with those of the first pass, so
        // a shared drift of both passes could not go unnoticed.
        EXPECT_EQ(actual.X, placed[i].X) << "topic " << i;
        EXPECT_EQ(actual.Y, placed[i].Y) << "topic " << i;
    }
}

} // namespace
