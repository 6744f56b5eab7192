/*
 * Times four pixel routines on 32-bit pixel buffers in memory: a constant-opacity blend, a masked
 * copy, a textured quad and a turned picture. Buffers and geometry are set up before the timed
 * loop, so the iterations measure the routine calls and little else. The destination is handed to
 * DoNotOptimize after the calls, which keeps the compiler from dropping the writes. Arguments
 * given at registration reach the bodies through state.range and pick which of two forms runs.
 */
#include <Px8ImpExp/PixelRoutines.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kPixelBenchWidth = 1024;
constexpr int kPixelBenchHeight = 768;
// Pitches are in bytes, not pixels: 1024 pixels of four bytes make 4096.
constexpr int kPixelBenchPitch = kPixelBenchWidth * 4;

// Constant-opacity blend of a page, per-pixel (0) and paired (1) form.
void BM_PixelBlend(benchmark::State& state)
{
    std::vector<DWORD> dst(kPixelBenchWidth * kPixelBenchHeight, 0x102030);
    std::vector<DWORD> src(dst.size(), 0xF0E0D0);
    for (auto _ : state) {
        // The destination is not refilled between iterations, so from the second pass on the blend
        // starts from its own earlier output.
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
    // The cast wraps at 256, so a row of 1024 holds the ramp 0 to 255 four times and all mask
    // values occur equally often.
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
    // Both triangles share the edge from (300, 50) to (700, 700), with the same texels at its
    // ends. Texture coordinates stop at 511, the last texel of 512.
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

// A 600 x 400 picture turned by range(1) degrees about its centre in the middle of a 1000 x 700
// page: range(0) 0 draws the quad's two triangles, 1 the inverse-mapped fill.
void BM_PixelTurnedPicture(benchmark::State& state)
{
    constexpr int kWidth = 1000;
    constexpr int kHeight = 700;
    std::vector<DWORD> dst(kWidth * kHeight, 0);
    std::vector<DWORD> tex(600 * 400, 0x808080);
    const RECT clip{0, 0, kWidth, kHeight};
    // The factor turns degrees into radians, so 90 becomes about 1.5708.
    const pixels::TurnedRect turn{{200, 150, 800, 550},
                                  static_cast<double>(state.range(1)) * 0.01745329252,
                                  {500, 350},
                                  {0, 0, 600, 400}};
    // The corners as the triangles took them: turned and truncated.
    POINT corners[4];
    const POINT from[4] = {{200, 150}, {800, 150}, {800, 550}, {200, 550}};
    // At 30 degrees the corner (200, 150) has dx -300 and dy -200, which gives about (340.2, 26.8)
    // and truncates to (340, 26).
    for (int i = 0; i < 4; ++i) {
        const double dx = from[i].x - 500.0;
        const double dy = from[i].y - 350.0;
        corners[i] = {
            static_cast<LONG>(500 + std::cos(turn.angle) * dx - std::sin(turn.angle) * dy),
            static_cast<LONG>(350 + std::sin(turn.angle) * dx + std::cos(turn.angle) * dy)};
    }
    const pixels::TexVertex tl{corners[0].x, corners[0].y, 0, 0};
    const pixels::TexVertex tr{corners[1].x, corners[1].y, 599, 0};
    const pixels::TexVertex br{corners[2].x, corners[2].y, 599, 399};
    const pixels::TexVertex bl{corners[3].x, corners[3].y, 0, 399};
    // The diagonal from tl to br is common to both triangles, so together they cover the quad.
    const pixels::TexVertex triangles[2][3] = {{tl, br, bl}, {tl, tr, br}};
    auto* out = reinterpret_cast<BYTE*>(dst.data());
    const auto* in = reinterpret_cast<const BYTE*>(tex.data());
    for (auto _ : state) {
        if (state.range(0) == 0) {
            for (const auto& triangle : triangles)
                pixels::DrawTriangle32(out, kWidth * 4, clip, triangle, in, 600 * 4, 600, 400,
                                       pixels::TexelMode::Copy, 0, nullptr, 0);
        } else {
            pixels::DrawTurned32(out, kWidth * 4, clip, turn, in, 600 * 4, pixels::TexelMode::Copy,
                                 0, nullptr, 0);
        }
        benchmark::DoNotOptimize(dst.data());
    }
    // Items are the picture's 240,000 pixels, so both ways of drawing are rated against the same
    // amount of work.
    state.SetItemsProcessed(state.iterations() * 600 * 400);
}
// The first argument picks the way of drawing and the second the angle, so the pairs compare both
// ways at 90 and at 30 degrees.
BENCHMARK(BM_PixelTurnedPicture)->Args({0, 90})->Args({1, 90})->Args({0, 30})->Args({1, 30});

} // namespace
