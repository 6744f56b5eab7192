// Every transition effect's page frames on a 1024 x 768 page, a run of frames at rising
// progress per iteration (16 ms a frame is the mark); the outline of a path of 1,000 Bezier
// nodes, as a polygon is drawn from it; and a polygon of that path drawn on the page.

#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/DisplayManager.h>
#include <Px8ImpExp/EffectBase.h>
#include <Px8ImpExp/PolygonData.h>
#include <Px8ImpExp/PolygonObject.h>
#include <Px8ImpExp/Px8Factory.h>
#include <Vault/POM.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kEffectBenchWidth = 1024;
constexpr int kEffectBenchHeight = 768;
constexpr int kEffectBenchFrames = 10;

CPx8Factory& EffectBenchFactory()
{
    static CPx8Factory* pFactory = [] {
        auto* p = new CPx8Factory;
        InitializeFactory(*p);
        return p;
    }();
    return *pFactory;
}

CDisplayManager& EffectBenchDisplay()
{
    static CDisplayManager* pManager = new CDisplayManager;
    return *pManager;
}

CAdvSurface* EffectBenchPage(COLORREF colour)
{
    CAdvSurface* p =
        EffectBenchDisplay().CreateAdvSurface(kEffectBenchWidth, kEffectBenchHeight, false);
    p->Fill(nullptr, colour, nullptr);
    RECT band{0, 0, kEffectBenchWidth, kEffectBenchHeight / 3};
    p->Fill(&band, colour ^ 0xFFFFFF, nullptr);
    return p;
}

void EffectFrames(benchmark::State& state, const char* pszType, DWORD subType)
{
    CPOM pom(&EffectBenchFactory());
    CEffectBase* pEffect = pom.CreateTypedObject<CEffectBase>(pszType, ID_NULL_OBJECT);
    pEffect->SetEffectType(0, subType);
    CAdvSurface* pSource = EffectBenchPage(RGB(20, 90, 200));
    CAdvSurface* pFrom = EffectBenchPage(RGB(200, 40, 40));
    CAdvSurface* pTarget = EffectBenchPage(RGB(200, 40, 40));
    std::srand(1);
    for (auto _ : state) {
        pEffect->Init(*pTarget, *pSource, 1);
        RECT changed{};
        for (int i = 1; i <= kEffectBenchFrames; ++i)
            pEffect->EffectShowPage(*pTarget, *pFrom, static_cast<double>(i) / kEffectBenchFrames,
                                    &changed);
        pEffect->DestroyEffect();
        benchmark::ClobberMemory();
    }
    state.counters["ms/frame"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kEffectBenchFrames,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
    pTarget->Release();
    pFrom->Release();
    pSource->Release();
    pEffect->Delete();
}

#define EFFECT_BENCH(name, type, subType)                                                          \
    void BM_Effect##name(benchmark::State& state)                                                  \
    {                                                                                              \
        EffectFrames(state, type, subType);                                                        \
    }                                                                                              \
    BENCHMARK(BM_Effect##name)->Unit(benchmark::kMillisecond)

EFFECT_BENCH(Normal, "NormalEffect", 0);
EFFECT_BENCH(Blind, "BlindEffect", 10);
EFFECT_BENCH(Interlace, "InterlaceEffect", 0);
EFFECT_BENCH(Curtain, "CurtainEffect", 1);
EFFECT_BENCH(ZoomLines, "ZoomLinesEffect", 4);
EFFECT_BENCH(Expand, "ExpandEffect", 0);
EFFECT_BENCH(Zoom, "ZoomEffect", 16);
EFFECT_BENCH(Zoom4Tiles, "Zoom4TilesEffect", 1);
EFFECT_BENCH(WarpLine, "WarpLineEffect", 1);
EFFECT_BENCH(Stretch, "StretchEffect", 1);
EFFECT_BENCH(Runner, "RunnerEffect", 0);
EFFECT_BENCH(Scroll, "ScrollEffect", 5);
EFFECT_BENCH(StretchScroll, "StretchScrollEffect", 0);
EFFECT_BENCH(SpiralZoom, "SpiralZoomEffect", 0);
EFFECT_BENCH(ZoomFlip, "ZoomFlipEffect", 0);
EFFECT_BENCH(PanInOut, "PanInOutEffect", 0);
EFFECT_BENCH(Twist, "TwistEffect", 0);
EFFECT_BENCH(Fade, "FadeEffect", 0);
EFFECT_BENCH(FadeThroughBlack, "FadeEffect", 0x1000000);
EFFECT_BENCH(Pixelize, "PixelizeEffect", 0);
EFFECT_BENCH(ShapeZoom, "ShapeZoomEffect", 0);
EFFECT_BENCH(Tile, "TileEffect", 10);
EFFECT_BENCH(Rotate, "RotateEffect", 90);
EFFECT_BENCH(FlyOut, "FlytOutEffect", 0);
EFFECT_BENCH(Explode, "ExplodeEffect", 40);
EFFECT_BENCH(Wave, "WaveEffect", 0);
EFFECT_BENCH(WaveTwist, "WaveEffect", 3);
EFFECT_BENCH(Roll, "RollEffect", 0);
EFFECT_BENCH(PageFlip, "PageFlipEffect", 0);
EFFECT_BENCH(Random, "RandomEffect", 0);

/// A closed ring of 1,000 Bezier nodes round the page's centre.
void EffectBenchRing(CPolygonData& path)
{
    for (int i = 0; i < 1000; ++i) {
        const double angle = i * 0.0062831853;
        POINT p{static_cast<LONG>(512 + 300 * std::cos(angle) + (i % 7) * 3),
                static_cast<LONG>(384 + 300 * std::sin(angle) + (i % 5) * 3)};
        path.InsertPoint(path.GetNodeListEnd(), p);
    }
    path.SetClosed(true);
    for (auto pos = path.GetFirstNode(); pos != path.GetNodeListEnd(); ++pos)
        path.SetBezierNext(pos, true);
}

void BM_PolygonOutlineOf1000BezierNodes(benchmark::State& state)
{
    CPolygonData path;
    EffectBenchRing(path);
    for (auto _ : state) {
        path.SetModified();
        POINT* pPoints = nullptr;
        int count = 0;
        path.GetPoints(pPoints, count);
        benchmark::DoNotOptimize(pPoints);
        delete[] pPoints;
    }
}
BENCHMARK(BM_PolygonOutlineOf1000BezierNodes)->Unit(benchmark::kMillisecond);

/// The whole drawing of a filled, antialiased polygon of 1,000 Bezier nodes with a thick
/// outline, the outline made again each time as after an edit.
void BM_PolygonObjectOf1000BezierNodesDrawn(benchmark::State& state)
{
    CPOM pom(&EffectBenchFactory());
    auto* pPolygon = pom.CreateTypedObject<CPolygonObject>("Polygon", ID_NULL_OBJECT);
    EffectBenchRing(pPolygon->GetPolygonData());
    pPolygon->SetRect(pPolygon->GetPolygonData().GetBounds());
    pPolygon->put_Width(3);
    pPolygon->put_Antialiasing(1);
    CAdvSurface* pPage = EffectBenchPage(RGB(255, 255, 255));
    for (auto _ : state) {
        pPolygon->GetPolygonData().SetModified();
        pPolygon->DrawPlug(pPage, nullptr, nullptr, nullptr, DRAW_BACKBUFFER);
        benchmark::ClobberMemory();
    }
    pPage->Release();
    pPolygon->Delete();
}
BENCHMARK(BM_PolygonObjectOf1000BezierNodesDrawn)->Unit(benchmark::kMillisecond);

} // namespace
