// Tracks, velocity curves, timings and the property tracks that move script properties.

#include "PresentationFixture.h"

#include <Px8ImpExp/BezierSampler.h>
#include <Px8ImpExp/ColorTrack.h>
#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/IntegerTrack.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/PropertyTrackList.h>
#include <Px8ImpExp/Px8Factory.h>
#include <Px8ImpExp/Track.h>
#include <Vault/BinStorageManager.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Copies the timing list into (duration, value) pairs. The first number is the time since the
// previous node, not the time from the start.
std::vector<std::pair<double, double>> TrackTestTimingNodes(CTiming& timing)
{
    std::vector<std::pair<double, double>> nodes;
    for (const CTimeNode* p = timing.GetNodes().GetHead(); p; p = p->m_pNext)
        nodes.emplace_back(p->m_duration, p->m_value);
    return nodes;
}

TEST(TrackTest, VelocityPresetsSpanOneSecondFromZeroToOne)
{
    // Indexed by type - 1: type 1 has two nodes, types 2 to 7 have four and types 8 to 11 have
    // six.
    const int nodeCounts[] = {2, 4, 4, 4, 4, 4, 4, 6, 6, 6, 6};
    for (int type = 1; type <= 11; ++type) {
        CTrack track;
        track.CreateVelocityCurve(type);
        EXPECT_EQ(track.GetNodeCount(), nodeCounts[type - 1]) << type;
        EXPECT_DOUBLE_EQ(track.GetTotalTime(), 1000) << type;
        // GetValue reads the timing, not the keys, so the timing has to be built first.
        track.BuildTiming();
        EXPECT_NEAR(track.GetValue(0), 0.0, 1e-9) << type;
        EXPECT_NEAR(track.GetValue(1000), 1.0, 1e-9) << type;
        EXPECT_NEAR(track.GetTiming().GetTotal(), 1000, 1.0) << type;
        double previous = -1;
        for (double t = 0; t <= 1000; t += 50) {
            double v = track.GetValue(t);
            // The values should rise, but sampled curves may dip by up to 0.02. Starting previous
            // at -1 lets the first sample pass.
            EXPECT_GE(v, previous - 0.02) << type << " at " << t;
            previous = v;
        }
    }
    // A type outside 1 to 11 still clears the track: the node added beforehand is gone and the
    // total is 0.
    for (int type : {0, 12, -1}) {
        CTrack track;
        track.AddNode(new CTrackNode(10, 1, 0));
        track.CreateVelocityCurve(type);
        EXPECT_EQ(track.GetNodeCount(), 0);
        EXPECT_EQ(track.GetTotalTime(), 0);
    }
}

TEST(TrackTest, TheLinearCurveIsTwoNodesAndInterpolates)
{
    CTrack track;
    track.CreateVelocityCurve(1);
    track.BuildTiming();
    auto nodes = TrackTestTimingNodes(track.GetTiming());
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0], std::make_pair(0.0, 0.0));
    EXPECT_EQ(nodes[1], std::make_pair(1000.0, 1.0));
    EXPECT_DOUBLE_EQ(track.GetValue(250), 0.25);
    // Past the last node the value holds instead of extrapolating to 1.5.
    EXPECT_DOUBLE_EQ(track.GetValue(1500), 1.0);
    // An earlier time rewinds to the first node and still interpolates.
    EXPECT_DOUBLE_EQ(track.GetValue(100), 0.1);
}

TEST(TrackTest, StretchingScalesDurationsAndRecomputesStarts)
{
    CTrack track;
    track.AddNode(new CTrackNode(0, 0, 0));
    track.AddNode(new CTrackNode(100, 1, 0));
    track.AddNode(new CTrackNode(300, 2, 0));
    // The total goes from 400 to 800, so each duration doubles. A start excludes the node's own
    // duration, which makes the third node's start 0 + 200 = 200.
    track.SetTotalTime(800);
    CTrackNode* p = track.GetNodeList().GetHead();
    EXPECT_EQ(p->m_pNext->m_duration, 200);
    EXPECT_EQ(p->m_pNext->m_pNext->m_duration, 600);
    EXPECT_EQ(p->m_pNext->m_pNext->m_start, 200);
    EXPECT_EQ(track.GetTotalTime(), 800);

    // The current total keeps the durations; the starts are the sums before each node.
    p->m_pNext->m_start = 999;
    track.SetTotalTime(800);
    EXPECT_EQ(p->m_pNext->m_duration, 200);
    EXPECT_EQ(p->m_pNext->m_start, 0);
    EXPECT_EQ(p->m_pNext->m_pNext->m_start, 200);

    // A total of 0 is raised to 1, so the durations keep their proportions instead of collapsing:
    // 600 * 1 / 800 = 0.75.
    track.SetTotalTime(0);
    EXPECT_EQ(track.GetTotalTime(), 1);
    EXPECT_DOUBLE_EQ(p->m_pNext->m_pNext->m_duration, 0.75);
}

TEST(TrackTest, StretchingATrackOfNoTimeKeepsItsDurations)
{
    CTrack track;
    // Appending to the list directly bypasses AddNode, which is what adds a key's duration to the
    // total.
    track.GetNodeList().AddLast(new CTrackNode(0, 5, 0));
    track.GetNodeList().AddLast(new CTrackNode(40, 7, 0));
    track.SetTotalTime(500); // the total is still 0: keys appended directly
    EXPECT_DOUBLE_EQ(track.GetNodeList().GetTail()->m_duration, 40);
    EXPECT_DOUBLE_EQ(track.GetNodeList().GetTail()->m_start, 0);
    // The requested total is stored even though the durations still add up to 40, as there was no
    // old total to scale from.
    EXPECT_EQ(track.GetTotalTime(), 500);
}

TEST(TrackTest, TimingsNeverDivideByZeroAndHandleEmptiness)
{
    CTiming empty;
    EXPECT_EQ(empty.GetValue(10), 0);
    EXPECT_EQ(empty.GetColorValue(10), 0u);

    CTiming timing;
    timing.AddNode(CTimeNode(0, 3));
    timing.AddNode(CTimeNode(0, 5)); // a jump at time 0
    timing.AddNode(CTimeNode(100, 15));
    timing.Reset();
    // At the jump itself the first node's value wins; any later time interpolates from the second.
    // Time 50 gives 5 + 10 * 0.5 = 10.
    EXPECT_DOUBLE_EQ(timing.GetValue(0), 3);
    EXPECT_DOUBLE_EQ(timing.GetValue(50), 10);
    EXPECT_DOUBLE_EQ(timing.GetValue(100), 15);
    // Going back from 100 to 20 must rewind: 5 + 10 * 0.2 = 7.
    EXPECT_DOUBLE_EQ(timing.GetValue(20), 7);
}

TEST(TrackTest, ColourValuesMoveEachByteTruncated)
{
    CTiming timing;
    timing.AddNode(CTimeNode(0, 0));
    timing.AddNode(CTimeNode(1000, 255));
    timing.Reset();
    // Half of 255 is 127.5, truncated to 127, not rounded to 128.
    EXPECT_EQ(timing.GetColorValue(500), 127u);

    CTiming rgb;
    // Colours travel as doubles but are split into bytes to interpolate; treating them as one
    // number would carry between channels. Halfway, red goes from 200 to 150, green reaches 127.5
    // and becomes 127, and blue stays at 100.
    rgb.AddNode(CTimeNode(0, static_cast<double>(RGB(200, 0, 100))));
    rgb.AddNode(CTimeNode(100, static_cast<double>(RGB(100, 255, 100))));
    rgb.Reset();
    EXPECT_EQ(rgb.GetColorValue(50), RGB(150, 127, 100));
    EXPECT_EQ(rgb.GetColorValue(100), RGB(100, 255, 100));
}

TEST(TrackTest, SmoothSegmentsAddUpToTheirRoundedWidth)
{
    CTrack track;
    track.AddNode(new CTrackNode(0, 0, 1));
    track.AddNode(new CTrackNode(333.3, 1, 1));
    track.AddNode(new CTrackNode(666.7, 0, 1));
    track.BuildTiming();
    // 10 steps per smooth segment: 11 samples after the first of each segment.
    EXPECT_EQ(track.GetTiming().GetCount(), 1 + 11 + 11);
    double sum = 0;
    for (auto& node : TrackTestTimingNodes(track.GetTiming()))
        sum += node.first;
    // Rounding of the sample widths must not accumulate, or later keys would drift away from their
    // times.
    EXPECT_NEAR(sum, 1000, 1e-9);
    EXPECT_NEAR(track.GetValue(333.3), 1.0, 0.01);
}

TEST(TrackTest, BezierSamplerPointCounts)
{
    const double x[4] = {0, 10, 20, 30};
    const double y[4] = {0, 0, 0, 0};
    // The count is not simply steps + 1: 10 and 15 steps give one point more, while 1 and 25 do
    // not. Code that consumes the points should rely on their size.
    struct
    {
        int steps;
        size_t points;
    } cases[] = {{1, 2}, {10, 12}, {15, 17}, {25, 26}};
    for (auto c : cases) {
        BezierPoints points;
        SampleBezier(x, y, c.steps, points);
        EXPECT_EQ(points.size(), c.points) << c.steps;
        // The ends are compared exactly, because adjoining segments have to meet at the key.
        EXPECT_EQ(points.front(), std::make_pair(0.0, 0.0));
        EXPECT_EQ(points.back(), std::make_pair(30.0, 0.0));
    }
    BezierPoints adaptive;
    // With x controls 0, 0, 100, 100 the curve is x = 300t² - 200t³, which never runs backwards,
    // so the samples must be in time order too.
    const double cx[4] = {0, 0, 100, 100};
    const double cy[4] = {0, 100, 100, 0};
    SampleBezierAdaptive(cx, cy, adaptive);
    EXPECT_GT(adaptive.size(), 10u);
    EXPECT_LT(adaptive.size(), 1000u);
    for (size_t i = 1; i < adaptive.size(); ++i)
        EXPECT_LE(adaptive[i - 1].first, adaptive[i].first + 1e-9);
}

// Sets up an object manager that can create track objects, plus a box whose X property the tracks
// move. The box starts at left 40, the value the binding test expects to find.
class PropertyTrackTest : public px8test::PresentationTest
{
protected:
    PropertyTrackTest()
    {
        // The classes must be registered before Make asks the manager for one of them by type.
        m_factory.RegisterPlainFactoryClass<CIntegerTrack>(GUID_NULL);
        m_factory.RegisterPlainFactoryClass<CColorTrack>(GUID_NULL);
        m_factory.RegisterPlainFactoryClass<CPropertyTrackList>(GUID_NULL);
        m_pBox = new ATL::CComObject<px8test::CPageTreeTestBox>;
        // An ATL object made with new starts with a count of 0; this reference keeps the box alive
        // until the destructor releases it.
        m_pBox->AddRef();
        m_pBox->SetRect(RECT{40, 0, 60, 20});
    }
    ~PropertyTrackTest() override { static_cast<IScriptLayoutObject*>(m_pBox)->Release(); }
    // Gives each object a fresh id. The caller has to end it with Delete(), hence the custom
    // deleters in the tests.
    template <class T> T* Make()
    {
        return m_pom.CreateTypedObject<T>(T::_GetType(), CPOM::CreateObjectId());
    }
    LONG X()
    {
        LONG x = 0;
        m_pBox->get_X(&x);
        return x;
    }

    // Keeps a pointer to the base class's factory, which is constructed before this member and
    // destroyed after it.
    CPOM m_pom{&m_factory};
    ATL::CComObject<px8test::CPageTreeTestBox>* m_pBox;
};

TEST_F(PropertyTrackTest, ADelayedFirstKeyStartsFromTheBoundValue)
{
    std::unique_ptr<CIntegerTrack, void (*)(CIntegerTrack*)> track(
        Make<CIntegerTrack>(), [](CIntegerTrack* p) { p->Delete(); });
    track->SetPropertyName("x");
    track->AddNode(new CTrackNode(500, 100, 0));
    track->AddNode(new CTrackNode(500, 200, 0));
    track->SetTotalTime(1000);
    // Bind reads the box's current X as the initial value and builds the timing. As the first key
    // only comes at 500, a start node with value 40 is put in front while building.
    track->Bind(m_pBox);
    EXPECT_EQ(track->GetInitialValue(), 40);
    EXPECT_EQ(track->GetNodeCount(), 2); // the temporary start node is gone again
    auto nodes = TrackTestTimingNodes(track->GetTiming());
    // The nodes are (0, 40), (500, 100) and (500, 200), so time 250 gives 40 + 60 * 0.5 = 70.
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0].second, 40);
    track->Apply(0);
    EXPECT_EQ(X(), 40);
    track->Apply(250);
    EXPECT_EQ(X(), 70);
    track->Apply(500);
    EXPECT_EQ(X(), 100);
    track->Apply(1000);
    EXPECT_EQ(X(), 200);

    // Without a delay the first key is the start; no node is put in front.
    std::unique_ptr<CIntegerTrack, void (*)(CIntegerTrack*)> direct(
        Make<CIntegerTrack>(), [](CIntegerTrack* p) { p->Delete(); });
    direct->SetPropertyName("X");
    direct->AddNode(new CTrackNode(0, 10, 0));
    direct->AddNode(new CTrackNode(100, 20, 0));
    // The box stands at 200 by now, yet the timing begins at the key's own value 10.
    direct->Bind(m_pBox);
    EXPECT_EQ(TrackTestTimingNodes(direct->GetTiming()).front().second, 10);
    EXPECT_EQ(direct->GetTiming().GetCount(), 2);
}

TEST_F(PropertyTrackTest, APeakKeyGetsFlatHandles)
{
    std::unique_ptr<CIntegerTrack, void (*)(CIntegerTrack*)> track(
        Make<CIntegerTrack>(), [](CIntegerTrack* p) { p->Delete(); });
    track->AddNode(new CTrackNode(0, 0, 0));
    // Both neighbours are lower, so this key is a peak; sloped handles would carry the curve above
    // 1.
    track->AddNode(new CTrackNode(500, 1, 5));
    track->AddNode(new CTrackNode(500, 0, 0));
    track->BuildTiming();
    double top = 0;
    // Steps of 5 land exactly on the key at 500, where the maximum must lie.
    for (double t = 0; t <= 1000; t += 5)
        top = std::max(top, track->GetValue(t));
    EXPECT_NEAR(top, 1.0, 1e-9); // rounded, yet no overshoot past the key
    // Straight lines would give exactly 0.9 here, so a larger value proves the segment is curved.
    EXPECT_GT(track->GetValue(450), 0.9);
}

TEST_F(PropertyTrackTest, AColourTrackFadesByteByByteFromItsNodes)
{
    std::unique_ptr<CColorTrack, void (*)(CColorTrack*)> track(Make<CColorTrack>(),
                                                               [](CColorTrack* p) { p->Delete(); });
    // The first key is delayed, so the colour fades from 0 to red over the first second. Despite
    // the smooth value 3 the fade is linear: time 250 gives 63.75, truncated to 63.
    track->AddNode(new CTrackNode(1000, 255, 3));
    track->AddNode(new CTrackNode(1000, static_cast<double>(RGB(255, 255, 255)), 0));
    EXPECT_EQ(track->GetColorAt(500), 127u); // from the initial colour 0, no timing built
    // Halfway through the second fade red stays at 255, while green and blue have reached 127.
    EXPECT_EQ(track->GetColorAt(1500), RGB(255, 127, 127));
    EXPECT_EQ(track->GetColorAt(250), 63u); // rewinds
    EXPECT_EQ(track->GetColorAt(5000), RGB(255, 255, 255));
}

TEST_F(PropertyTrackTest, NamedStorageKeepsWholeMillisecondDelays)
{
    std::unique_ptr<CIntegerTrack, void (*)(CIntegerTrack*)> track(
        Make<CIntegerTrack>(), [](CIntegerTrack* p) { p->Delete(); });
    track->SetPropertyName("Width");
    track->GetNodeList().AddLast(new CTrackNode(33.7, 12.5, 2));
    track->GetNodeList().AddLast(new CTrackNode(100, -4, 0));
    track->SetTotalTime(134); // keys appended directly: the durations stay
    track->m_maxVal = 9;
    CBinStorageManager manager(&m_pom);
    CStorage* pStorage = manager.CreateStorage(track.get());
    ASSERT_TRUE(track->Save(pStorage, false));
    std::unique_ptr<CIntegerTrack, void (*)(CIntegerTrack*)> copy(
        Make<CIntegerTrack>(), [](CIntegerTrack* p) { p->Delete(); });
    ASSERT_TRUE(copy->Load(pStorage));
    EXPECT_STREQ(copy->GetPropertyName().GetString(), "Width");
    ASSERT_EQ(copy->GetNodeCount(), 2);
    CTrackNode* p = copy->GetNodeList().GetHead();
    // The duration 33.7 loses its fraction in storage, but the value 12.5 keeps its own.
    EXPECT_EQ(p->m_duration, 33);
    EXPECT_EQ(p->m_value, 12.5);
    EXPECT_EQ(p->m_smooth, 2);
    EXPECT_EQ(p->m_pNext->m_start, 33);
    // The total is stored separately and not recomputed: the loaded durations add up to 133, and
    // loading does not stretch them to fit.
    EXPECT_DOUBLE_EQ(copy->GetTotalTime(), 134);
    EXPECT_EQ(copy->m_maxVal, 9);
}

TEST_F(PropertyTrackTest, TrackListStreamsRoundTripAndRejectUnknownTags)
{
    auto* pList = Make<CPropertyTrackList>();
    auto* pInt = Make<CIntegerTrack>();
    pInt->SetPropertyName("PathPosition");
    pInt->AddNode(new CTrackNode(0, 1, 0));
    pInt->AddNode(new CTrackNode(250.9, 2, 4));
    pInt->SetTotalTime(300);
    pList->AddLast(pInt);
    auto* pColor = Make<CColorTrack>();
    pColor->SetPropertyName("ShadowColor");
    pColor->AddNode(new CTrackNode(10, 255, 0));
    pList->AddLast(pColor);
    // Names are matched without regard to case, and an unknown name gives null.
    EXPECT_EQ(pList->FindTrack("pathposition"), pInt);
    EXPECT_EQ(pList->FindTrack("SHADOWCOLOR"), pColor);
    EXPECT_EQ(pList->FindTrack("nothing"), nullptr);

    CJOutStream out;
    ASSERT_EQ(pList->SaveM7(&out), 1);
    std::vector<BYTE> bytes(out.GetBuffer(), out.GetBuffer() + out.GetSize());
    // form byte; tag, name, total, (marker, duration, value, smooth) x2, end; the colour
    // track with one node; the list's end
    EXPECT_EQ(bytes.size(), 1 + (1 + 2 + 12 + 8 + 2 * 15 + 1) + (1 + 2 + 11 + 8 + 15 + 1) + 1u);

    auto* pCopy = Make<CPropertyTrackList>();
    CJInStream in(bytes.data(), static_cast<DWORD>(bytes.size()), false);
    ASSERT_EQ(pCopy->LoadM7(&in, 1), 1);
    ASSERT_EQ(pCopy->GetCount(), 2);
    CPropertyTrack* pTrack = pCopy->FindTrack("PathPosition");
    // The tag in the stream decides which class is created, so the concrete type has to survive as
    // well as the name.
    ASSERT_NE(dynamic_cast<CIntegerTrack*>(pTrack), nullptr);
    EXPECT_EQ(pTrack->GetNodeList().GetTail()->m_duration, 300); // stretched to 300 before
    EXPECT_EQ(pTrack->GetNodeList().GetTail()->m_smooth, 4);
    EXPECT_EQ(pTrack->GetTotalTime(), 300);
    EXPECT_NE(dynamic_cast<CColorTrack*>(pCopy->FindTrack("ShadowColor")), nullptr);

    BYTE endOnly[] = {0, 0}; // form byte, then the end tag
    CJInStream emptyIn(endOnly, 2, false);
    EXPECT_EQ(pCopy->LoadM7(&emptyIn, 1), 1);
    // Loading replaces the contents: the two tracks from the previous load are gone.
    EXPECT_EQ(pCopy->GetCount(), 0);

    // After the form byte comes tag 3, which the list does not accept as a track.
    BYTE unknown[] = {0, 3, 0, 0};
    CJInStream unknownIn(unknown, sizeof unknown, false);
    EXPECT_EQ(pCopy->LoadM7(&unknownIn, 1), E_FAIL);
    // Form byte, tag and name take 1 + 1 + 2 + 12 = 16 bytes, so 20 bytes end inside the first
    // track's 8-byte total. Running out of data must be reported as a failure code.
    std::vector<BYTE> cut(bytes.begin(), bytes.begin() + 20);
    CJInStream cutIn(cut.data(), static_cast<DWORD>(cut.size()), false);
    EXPECT_EQ(pCopy->LoadM7(&cutIn, 1), E_FAIL);
    // The list must still be deletable after failed loads. The tracks are not deleted one by one;
    // that is left to their lists.
    pCopy->Delete();
    pList->Delete();
}

} // namespace
