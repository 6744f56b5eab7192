// A time line of thousands of dated topics: laid out and drawn, then expanded and compressed
// once, each with its layout pass.

#include "layouts/LayoutTimeLine.h"
#include "layouts/TimeLineDocumentNode.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DrawInfo.h>
#include <NdBase/TimeInfo.h>
#include <NdBase/TimeType.h>
#include <Vault/Factory.h>
#include <Vault/UndoManager.h>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr double kBenchDay = 86400.0;

/// A scale of days with a big tick a week.
class CBenchDayType : public CTimeType
{
public:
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
    void InitializeTicks(CTimeData* pData) override
    {
        pData->SetBigTick(7 * kBenchDay);
        pData->SetSmallTick(kBenchDay);
        pData->SetSmallTickCount(6);
        pData->SetBigTickStartTime(std::ceil(pData->GetMinTime() / kBenchDay) * kBenchDay);
    }
    double GetValidatedBigTick(double, double step) override { return step; }
    double GetValidatedSmallTick(double, double step) override { return step; }
    CString GetTimeText(double time, CString) override
    {
        CString text;
        text.Format("%d", static_cast<int>(time / kBenchDay));
        return text;
    }
    CString GetTruncatedTimeText(double time, double) override { return GetTimeText(time, ""); }
};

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
    void MoveRecursive(Gdiplus::Point offset, bool) override
    {
        m_boundingRect.left += static_cast<float>(offset.X);
        m_boundingRect.right += static_cast<float>(offset.X);
        m_boundingRect.top += static_cast<float>(offset.Y);
        m_boundingRect.bottom += static_cast<float>(offset.Y);
    }
};

void BM_TimeLineLayOutDrawExpandCompress(benchmark::State& state)
{
    const int nTopics = static_cast<int>(state.range(0));
    CFactory factory;
    factory.RegisterFactoryClass<CBenchTopic>("CBenchTopic");
    factory.RegisterFactoryClass<CBenchTimeLine>("CBenchTimeLine");
    factory.RegisterFactoryClass<CTimeInfo>("CTimeInfo");
    factory.RegisterFactoryClass<CLayoutTimeLine>("CLayoutTimeLine");
    CUndoManager table(&factory);
    CBenchDayType type;
    auto* pRoot = table.CreateTypedObject<CBenchTimeLine>("CBenchTimeLine");
    pRoot->m_pType = &type;
    pRoot->SetShowFlatStructure(false);
    pRoot->UpdateProperty("563", "1");
    pRoot->UpdateProperty("539", "0");
    pRoot->Create(Gdiplus::Rect(0, 0, 884, 45));
    // Topics a day to a few days apart, some with spans, in scattered order.
    for (int i = 0; i < nTopics; ++i) {
        auto* pTopic = table.CreateTypedObject<CBenchTopic>("CBenchTopic");
        pTopic->Create(pRoot, Gdiplus::Rect(0, 0, 80, 24));
        pRoot->GetSubNodes().push_back(pTopic);
        auto* pInfo = table.CreateTypedObject<CTimeInfo>("CTimeInfo");
        pTopic->SetTimeInfo(pInfo);
        const int day = (i * 7919) % (nTopics * 2);
        pInfo->SetStartFormatResolution(0);
        pInfo->SetStartTime(day * kBenchDay, false);
        if (i % 5 == 0) {
            pInfo->SetEndFormatResolution(0);
            pInfo->SetEndTime((day + 3) * kBenchDay, false);
        }
    }
    Gdiplus::Bitmap bitmap(1000, 400, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    DrawInfo info;
    info.pGraphics = &graphics;
    for (auto _ : state) {
        pRoot->BuildTimeLine(pRoot);
        pRoot->Draw(info);
        pRoot->Expand();
        pRoot->BuildTimeLine(pRoot);
        pRoot->Compress();
        pRoot->BuildTimeLine(pRoot);
        benchmark::DoNotOptimize(pRoot->GetDurationRows());
    }
    state.SetComplexityN(nTopics);
}

} // namespace

BENCHMARK(BM_TimeLineLayOutDrawExpandCompress)
    ->RangeMultiplier(2)
    ->Range(625, 5000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
