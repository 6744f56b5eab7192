#include <Px8ImpExp/PixelRoutines.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kPixelBenchWidth = 1024;
constexpr int kPixelBenchHeight = 768;
constexpr int kPixelBenchPitch = kPixelBenchWidth * 4;

// Constant-opacity blend of a page, per-pixel (0) and paired (1) form.
void BM_PixelBlend(benchmark::State& state)
{
    std::vector<DWORD> dst(kPixelBenchWidth * kPixelBenchHeight, 0x102030);
    std::vector<DWORD> src(dst.size(), 0xF0E0D0);
    for (auto _ : state) {
        pixels::Blend(reinterpret_cast<BYTE*>(dst.data()), kPixelBenchPitch,
                      reinterpret_cast<const BYTE*>(src.data()), kPixelBenchPitch, nullptr, 0,
                      kPixelBenchWidth, kPixelBenchHeight, 128, false, 0, state.range(0) != 0);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(state.iterations() * kPixelBenchWidth * kPixelBenchHeight);
}
BENCHMARK(BM_PixelBlend)->Arg(0)->Arg(1);

void BM_PixelCopyMasked(benchmark::State& state)
{
    std::vector<DWORD> dst(kPixelBenchWidth * kPixelBenchHeight, 0x102030);
    std::vector<DWORD> src(dst.size(), 0xF0E0D0);
    std::vector<BYTE> mask(dst.size());
    for (size_t i = 0; i < mask.size(); ++i)
        mask[i] = static_cast<BYTE>(i);
    for (auto _ : state) {
        pixels::CopyMasked(reinterpret_cast<BYTE*>(dst.data()), kPixelBenchPitch,
                           reinterpret_cast<const BYTE*>(src.data()), kPixelBenchPitch, mask.data(),
                           kPixelBenchWidth, kPixelBenchWidth, kPixelBenchHeight,
                           state.range(0) != 0);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(state.iterations() * kPixelBenchWidth * kPixelBenchHeight);
}
BENCHMARK(BM_PixelCopyMasked)->Arg(0)->Arg(1);

// A texture turned onto a page: the two triangles of a quad covering about half of it.
void BM_PixelTexturedQuad(benchmark::State& state)
{
    std::vector<DWORD> dst(kPixelBenchWidth * kPixelBenchHeight, 0);
    std::vector<DWORD> tex(512 * 512, 0x808080);
    const RECT clip{0, 0, kPixelBenchWidth, kPixelBenchHeight};
    const pixels::TexVertex first[3] = {{300, 50, 0, 0}, {700, 700, 511, 511}, {80, 480, 0, 511}};
    const pixels::TexVertex second[3] = {{300, 50, 0, 0}, {920, 270, 511, 0}, {700, 700, 511, 511}};
    for (auto _ : state) {
        for (const auto* triangle : {first, second})
            pixels::DrawTriangle32(reinterpret_cast<BYTE*>(dst.data()), kPixelBenchPitch, clip,
                                   triangle, reinterpret_cast<const BYTE*>(tex.data()), 512 * 4,
                                   512, 512, pixels::TexelMode::Copy, 0, nullptr, 0);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_PixelTexturedQuad);

} // namespace
