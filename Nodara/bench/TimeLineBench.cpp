// A time line of thousands of dated topics: laid out and drawn, then expanded and compressed
// once, each with its layout pass.

#include "timeline/LayoutTimeLine.h"
#include "timeline/TimeLineDocumentNode.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DrawInfo.h>
#include <NdBase/TimeInfo.h>
#include <NdBase/TimeType.h>
#include <Vault/Factory.h>
#include <Vault/UndoManager.h>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// The times given to the topics count seconds, so day 3 is 259200.0.
constexpr double kBenchDay = 86400.0;

/// A scale of days with a big tick a week.
class CBenchDayType : public CTimeType
{
public:
    // The upper limit of 1e12 lies far above the times used here: 50,000 topics end by day
    // 100,002, which is about 8.6e9 seconds. The gaps are one day each.
    CBenchDayType()
    {
        m_dInitTime = 0;
        m_dStartGap = kBenchDay;
        m_dEndGap = kBenchDay;
        m_dMin = 0;
        m_dMax = 1e12;
    }
    void InitializeTimeInfo(CTimeInfo*) override {}
    CString GetTypeName() override { return "Days"; }
    CString GetDescription() override { return "Days"; }
    // Six small ticks fit between two big ones, because the seventh day is the next big tick.
    void InitializeTicks(CTimeData* pData) override
    {
        pData->SetBigTick(7 * kBenchDay);
        pData->SetSmallTick(kBenchDay);
        pData->SetSmallTickCount(6);
        // The first big tick is rounded up to a whole day. A minimum of 1.5 days gives ceil(1.5) =
        // 2, so 172800, and a minimum already on a whole day stays where it is.
        pData->SetBigTickStartTime(std::ceil(pData->GetMinTime() / kBenchDay) * kBenchDay);
    }
    // The proposed step is returned unchanged, so the spacing set in InitializeTicks is not
    // adjusted here.
    double GetValidatedBigTick(double, double step) override { return step; }
    double GetValidatedSmallTick(double, double step) override { return step; }
    // The label is the number of whole days since time 0, with the fraction cut off: 259200 gives
    // "3". The requested format is ignored.
    CString GetTimeText(double time, CString) override
    {
        CString text;
        text.Format("%d", static_cast<int>(time / kBenchDay));
        return text;
    }
    CString GetTruncatedTimeText(double time, double) override { return GetTimeText(time, ""); }
};

// Hands the line a time type chosen from outside. The pointer is not owned, and it must be set
// before the line asks for its type, which CBenchLine does right after creating the object.
class CBenchTimeLine : public CTimeLineDocumentNode
{
public:
    CTimeType* m_pType = nullptr;

protected:
    CTimeType* GetDocumentTimeType() const override { return m_pType; }
};

class CBenchTopic : public CBaseNode
{
public:
    // Shifts only the topic's own rectangle. That is enough here because the topics of CBenchLine
    // hang directly below the root and get no sub topics.
    void MoveRecursive(Gdiplus::Point offset, bool) override
    {
        m_boundingRect.left += static_cast<float>(offset.X);
        m_boundingRect.right += static_cast<float>(offset.X);
        m_boundingRect.top += static_cast<float>(offset.Y);
        m_boundingRect.bottom += static_cast<float>(offset.Y);
    }
};

/// A line of dated topics a day to a few days apart, some with spans, in scattered order; laid
/// out once.
class CBenchLine
{
public:
    explicit CBenchLine(int nTopics)
        : m_table(&m_factory)
        , m_bitmap(1000, 400, Gdiplus::PixelFormat32bppARGB)
        , m_graphics(&m_bitmap)
    {
        // The classes must be registered under these names before the first CreateTypedObject
        // below, which looks them up by name.
        m_factory.RegisterFactoryClass<CBenchTopic>("CBenchTopic");
        m_factory.RegisterFactoryClass<CBenchTimeLine>("CBenchTimeLine");
        m_factory.RegisterFactoryClass<CTimeInfo>("CTimeInfo");
        m_factory.RegisterFactoryClass<CLayoutTimeLine>("CLayoutTimeLine");
        m_pRoot = m_table.CreateTypedObject<CBenchTimeLine>("CBenchTimeLine");
        // Set before Create and before any layout, since GetDocumentTimeType returns null until
        // then.
        m_pRoot->m_pType = &m_type;
        m_pRoot->SetShowFlatStructure(false);
        m_pRoot->UpdateProperty("563", "1");
        m_pRoot->UpdateProperty("539", "0");
        m_pRoot->Create(Gdiplus::Rect(0, 0, 884, 45));
        for (int i = 0; i < nTopics; ++i) {
            auto* pTopic = m_table.CreateTypedObject<CBenchTopic>("CBenchTopic");
            pTopic->Create(m_pRoot, Gdiplus::Rect(0, 0, 80, 24));
            m_pRoot->GetSubNodes().push_back(pTopic);
            auto* pInfo = m_table.CreateTypedObject<CTimeInfo>("CTimeInfo");
            pTopic->SetTimeInfo(pInfo);
            // Scatters the start days over twice as many days as there are topics. With 1,000
            // topics, i = 1 gives 7919 % 2000 = 1919 and i = 2 gives 1838. 7919 is prime and does
            // not divide the range at the sizes used, so no two topics share a start day. At
            // 50,000 topics the product stays below 400 million and fits an int.
            const int day = (i * 7919) % (nTopics * 2);
            pInfo->SetStartFormatResolution(0);
            pInfo->SetStartTime(day * kBenchDay, false);
            // Every fifth topic becomes a span of three days: i = 5 of 1,000 starts on day 1595
            // and ends on day 1598. The others have only a start.
            if (i % 5 == 0) {
                pInfo->SetEndFormatResolution(0);
                pInfo->SetEndTime((day + 3) * kBenchDay, false);
            }
        }
        m_info.pGraphics = &m_graphics;
        // This first layout lets BM_TimeLineDraw draw at once, without a layout of its own.
        LayOut();
    }

    void LayOut() { m_pRoot->BuildTimeLine(m_pRoot); }
    void Draw() { m_pRoot->Draw(m_info); }
    CBenchTimeLine& Line() { return *m_pRoot; }

private:
    // The order of these members matters. The factory must exist before the table that takes its
    // address, and the bitmap before the graphics that draws on it; destruction runs the other way
    // round.
    CFactory m_factory;
    CUndoManager m_table;
    CBenchDayType m_type;
    CBenchTimeLine* m_pRoot = nullptr;
    Gdiplus::Bitmap m_bitmap;
    Gdiplus::Graphics m_graphics;
    DrawInfo m_info;
};

// Times the whole sequence as one figure. Compress follows Expand in the same iteration, so
// expansions do not pile up from one iteration to the next.
void BM_TimeLineLayOutDrawExpandCompress(benchmark::State& state)
{
    const int nTopics = static_cast<int>(state.range(0));
    CBenchLine line(nTopics);
    for (auto _ : state) {
        line.LayOut();
        line.Draw();
        line.Line().Expand();
        line.LayOut();
        line.Line().Compress();
        line.LayOut();
        benchmark::DoNotOptimize(line.Line().GetDurationRows());
    }
    state.SetComplexityN(nTopics);
}

// Each step of that on its own, at the sizes a growth is read from (10,000 to 50,000 for the
// largest plans a person keeps).
void BM_TimeLineLayOut(benchmark::State& state)
{
    // The line is built before the loop, so creating the topics is not part of the measured time.
    CBenchLine line(static_cast<int>(state.range(0)));
    for (auto _ : state)
        line.LayOut();
}

void BM_TimeLineDraw(benchmark::State& state)
{
    CBenchLine line(static_cast<int>(state.range(0)));
    for (auto _ : state)
        line.Draw();
}

/// Expand, or Compress, with the layout pass it brings; the other one, untimed, goes back.
void BM_TimeLineExpandOrCompress(benchmark::State& state, bool bExpand)
{
    CBenchLine line(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (bExpand)
            line.Line().Expand();
        else
            line.Line().Compress();
        // The layout belongs to the measured step, because expanding or compressing alone leaves
        // the new positions to be worked out.
        line.LayOut();
        state.PauseTiming();
        if (bExpand)
            line.Line().Compress();
        else
            line.Line().Expand();
        // The way back is laid out too, so the next timed step starts from a finished layout
        // rather than from pending work.
        line.LayOut();
        state.ResumeTiming();
    }
}

void BM_TimeLineExpand(benchmark::State& state)
{
    BM_TimeLineExpandOrCompress(state, true);
}

void BM_TimeLineCompress(benchmark::State& state)
{
    BM_TimeLineExpandOrCompress(state, false);
}

} // namespace

// The sizes run are 625, the powers of two from 1024 to 4096, and 5000. The times are fitted to N
// log N using the count given to SetComplexityN.
BENCHMARK(BM_TimeLineLayOutDrawExpandCompress)
    ->RangeMultiplier(2)
    ->Range(625, 5000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(BM_TimeLineLayOut)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimeLineDraw)->Arg(1000)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimeLineExpand)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimeLineCompress)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);
