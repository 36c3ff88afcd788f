// SPDX-License-Identifier: Zlib
// The rotozoomer at the demo's sizes: each of our paths and pixman's bilinear
// affine composite, at angles that change every frame and at fixed ones; then the
// dispatched path on 1, 2 and all the hardware threads beside pixman and the
// texel reads alone (the memory-fetch floor), and a tiny page on 1 and 2 threads;
// and the general call (drawRotozoomView) on other textures and on part of the
// page, beside the demo's call and pixman on the same work.
// The page limits (memset and memcpy of a page) are in present_bench.cpp.
#include "core/fx/rotozoom_paths.h"
#include "core/video/drawing_bands.h"
#include <orvane/video/drawing_threads.h>

#include <benchmark/benchmark.h>
#include <pixman.h>

#if ORVANE_X86_PATHS
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace orvane;

namespace {

// Every benchmark of this program times one thread, whatever the machine or
// ORVANE_THREADS: Google Benchmark's CPU time is the calling thread's alone. The
// ones that name a thread count set it themselves and time real time.
const int kOneThread = setDrawingThreads(1);

constexpr int kPageWidth = 1024;
constexpr int kPageHeight = 768;
constexpr std::int64_t kPagePixels = std::int64_t{kPageWidth} * kPageHeight;

// The slowest fixed angle of our dispatched path, in degrees. A sweep in 5 degree
// steps (BM_RotozoomAngleSweepDispatched) is slowest near the diagonals: there a
// page row and a page column both cross the texture's rows at a slant, so neither
// walk reads texels along a row, and 45, 135, 225 and 315 degrees time alike
// within the noise. Near a quarter turn the fast paths walk page columns
// (rotozoomWalksColumns), which run along texture rows, so the time there is that
// of an unturned page.
constexpr int kWorstAngleDegrees = 45;

// The demo's angle input for a rotation in degrees (the rotation is input / 53.6).
float angleInput(double degrees) { return static_cast<float>(degrees * std::numbers::pi / 180 * 53.6); }

// The angle of frame i: one demo frame at 60 Hz moves the angle input by 16.7 / 64.
float changingAngle(std::int64_t i) { return static_cast<float>(i) * 0.26f; }

// An opaque random 1024 x 512 texture, like the demo's decoded JPEG images.
const Image& texture()
{
    static const Image* const shared = [] {
        auto* image = new Image(kRotozoomTextureWidth, kRotozoomTextureHeight);
        std::mt19937 random(1);
        for (int i = 0; i < kRotozoomTextureWidth * kRotozoomTextureHeight; ++i)
            image->pixels[i] = static_cast<Pixel>(random()) | 0xFF000000;
        return image;
    }();
    return *shared;
}

bool skipUnsupported(benchmark::State& state, CpuLevel level)
{
    if (cpuLevelRuns(level))
        return false;
    state.SkipWithError("not supported by this processor");
    return true;
}

// One variant at angles chosen per frame by angleOf(frame).
template <typename AngleOf>
void runVariant(benchmark::State& state, const Variant<RotozoomRoutine>& variant, AngleOf angleOf)
{
    if (skipUnsupported(state, variant.level))
        return;
    Screen screen(kPageWidth, kPageHeight, 1, 32);
    std::int64_t frame = 0;
    for (auto _ : state) {
        RotozoomSteps steps;
        rotozoomSteps(angleOf(frame++), 1.0f, 0, 0, &steps);
        variant.routine({texture().pixels}, steps, wholePageTarget(screen));
        benchmark::DoNotOptimize(screen.page());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPagePixels);
}

// The public entry point, whose path is chosen by the processor, at changing
// angles on a page of the given size.
void runDispatched(benchmark::State& state, int width = kPageWidth, int height = kPageHeight)
{
    Screen screen(width, height, 1, 32);
    std::int64_t frame = 0;
    for (auto _ : state) {
        drawRotozoom(texture(), changingAngle(frame++), 1.0f, 0, 0, screen);
        benchmark::DoNotOptimize(screen.page());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t{width} * height);
    state.SetLabel(cpuLevelName(activeCpuLevel()));
}

void BM_RotozoomChangingAnglesDispatched(benchmark::State& state) { runDispatched(state); }

// Fixed angles: the argument is the rotation in degrees.
void runFixed(benchmark::State& state, const Variant<RotozoomRoutine>& variant)
{
    const float angle = angleInput(static_cast<double>(state.range(0)));
    runVariant(state, variant, [angle](std::int64_t) { return angle; });
}

// The variant drawRotozoom runs on this processor.
Variant<RotozoomRoutine> dispatched() { return {activeCpuLevel(), "Dispatched", rotozoomRoutine(activeCpuLevel())}; }

void BM_RotozoomFixedAngleDispatched(benchmark::State& state) { runFixed(state, dispatched()); }

// Every angle of a turn, to find the slowest (not part of the report).
void BM_RotozoomAngleSweepDispatched(benchmark::State& state) { runFixed(state, dispatched()); }

// The general call's work: a texture of one size, opaque random words, and the
// part of the 1024 x 768 page drawn.
struct GeneralWork {
    int textureWidth, textureHeight;
    PageRect rect;
};

constexpr PageRect kWholePage{0, 0, kPageWidth, kPageHeight};
// A quarter of the page, in its middle.
constexpr PageRect kQuarterPage{kPageWidth / 4, kPageHeight / 4, kPageWidth / 2, kPageHeight / 2};

const Image& textureOfSize(int width, int height)
{
    static std::map<std::pair<int, int>, std::unique_ptr<Image>> made;
    std::unique_ptr<Image>& image = made[{width, height}];
    if (!image) {
        image = std::make_unique<Image>(width, height);
        std::mt19937 random(static_cast<std::uint32_t>(width + height));
        for (std::size_t i = 0; i < std::size_t(width) * std::size_t(height); ++i)
            image->pixels[i] = static_cast<Pixel>(random()) | 0xFF000000;
    }
    return *image;
}

std::int64_t pixelsOf(PageRect rect) { return std::int64_t{rect.width} * rect.height; }

// pixman: a texture as a repeating a8r8g8b8 source, sampled bilinearly through
// the same rotation, into a rectangle of an a8r8g8b8 page with PIXMAN_OP_SRC.
struct PixmanScene {
    pixman_image_t* source;
    pixman_image_t* destination;
    Screen page{kPageWidth, kPageHeight, 1, 32};
    explicit PixmanScene(const Image& texels)
    {
        source =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, texels.width, texels.height, texels.pixels, texels.width * 4);
        pixman_image_set_repeat(source, PIXMAN_REPEAT_NORMAL);
        pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        destination = pixman_image_create_bits(PIXMAN_a8r8g8b8, kPageWidth, kPageHeight, page.page(), kPageWidth * 4);
    }
    ~PixmanScene()
    {
        pixman_image_unref(source);
        pixman_image_unref(destination);
    }
    PixmanScene(const PixmanScene&) = delete;
    PixmanScene& operator=(const PixmanScene&) = delete;

    // Source position = (C, -S; S, C) times the page position, as in drawRotozoom.
    void draw(float angle, PageRect rect)
    {
        RotozoomSteps steps;
        rotozoomSteps(angle, 1.0f, 0, 0, &steps);
        pixman_transform_t transform;
        pixman_transform_init_identity(&transform);
        transform.matrix[0][0] = steps.c;
        transform.matrix[0][1] = -steps.s;
        transform.matrix[1][0] = steps.s;
        transform.matrix[1][1] = steps.c;
        pixman_image_set_transform(source, &transform);
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, destination, 0, 0, 0, 0, rect.x, rect.y, rect.width,
                                 rect.height);
    }
};

template <typename AngleOf>
void runPixman(benchmark::State& state, AngleOf angleOf, const Image& texels = texture(), PageRect rect = kWholePage)
{
    PixmanScene scene(texels);
    std::int64_t frame = 0;
    for (auto _ : state) {
        scene.draw(angleOf(frame++), rect);
        benchmark::DoNotOptimize(scene.page.page());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * pixelsOf(rect));
}

void BM_RotozoomChangingAnglesPixman(benchmark::State& state) { runPixman(state, changingAngle); }
void BM_RotozoomFixedAnglePixman(benchmark::State& state)
{
    const float angle = angleInput(static_cast<double>(state.range(0)));
    runPixman(state, [angle](std::int64_t) { return angle; });
}

// drawRotozoomView at the demo's changing angles and zoom 1, its pivot one pixel
// above and left of the rectangle showing texel (0, 0): the demo's view, so that
// the rectangle reads the texels the demo's call reads for a page of its size.
void BM_RotozoomView(benchmark::State& state, GeneralWork work)
{
    const Image& image = textureOfSize(work.textureWidth, work.textureHeight);
    Screen screen(kPageWidth, kPageHeight, 1, 32);
    std::int64_t frame = 0;
    for (auto _ : state) {
        const double angle = changingAngle(frame++) / static_cast<double>(53.6f);
        const RotozoomView view{work.rect.x - 1.0, work.rect.y - 1.0, 0, 0, angle, 1};
        drawRotozoomView(image, view, work.rect, screen);
        benchmark::DoNotOptimize(screen.page());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * pixelsOf(work.rect));
    state.SetLabel(cpuLevelName(activeCpuLevel()));
}

// The demo's call on a page of the rectangle's size: the same work.
void BM_RotozoomDemoCall(benchmark::State& state, PageRect rect) { runDispatched(state, rect.width, rect.height); }

// pixman on the same work: the texture as a repeating bilinear source, composited
// into the rectangle of an a8r8g8b8 page.
void BM_RotozoomViewPixman(benchmark::State& state, GeneralWork work)
{
    runPixman(state, changingAngle, textureOfSize(work.textureWidth, work.textureHeight), work.rect);
}

// Fixed angles: unturned, in between, a quarter turn and the slowest.
void fixedAngles(benchmark::internal::Benchmark* b)
{
    for (int degrees : {0, 30, 90, kWorstAngleDegrees})
        b->Arg(degrees);
}

// Each variant of the table (the alternative forms of the row walk included), at
// changing angles and at the fixed ones.
const bool registered = [] {
    for (const Variant<RotozoomRoutine>& variant : rotozoomVariants()) {
        benchmark::RegisterBenchmark((std::string("BM_RotozoomChangingAngles") + variant.name).c_str(),
                                     [&variant](benchmark::State& state) { runVariant(state, variant, changingAngle); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_RotozoomFixedAngle") + variant.name).c_str(),
                                     [&variant](benchmark::State& state) { runFixed(state, variant); })
            ->Apply(fixedAngles)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace

// On threads: the thread count is the argument, the time is real time.

namespace {

// Sets the drawing thread count for one benchmark and starts the workers before
// the timing; puts back the count it found.
struct DrawingThreadsFor {
    int previous;
    explicit DrawingThreadsFor(std::int64_t count) : previous(setDrawingThreads(static_cast<int>(count)))
    {
        startDrawingThreads();
    }
    ~DrawingThreadsFor() { setDrawingThreads(previous); }
    DrawingThreadsFor(const DrawingThreadsFor&) = delete;
    DrawingThreadsFor& operator=(const DrawingThreadsFor&) = delete;
};

// 1, 2 and the machine's hardware threads.
void threadCounts(benchmark::internal::Benchmark* b)
{
    std::vector<int> counts{1, 2, std::max(1, static_cast<int>(std::thread::hardware_concurrency()))};
    std::sort(counts.begin(), counts.end());
    counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
    b->ArgName("threads");
    for (const int count : counts)
        b->Arg(count);
}

void BM_RotozoomThreads(benchmark::State& state)
{
    const DrawingThreadsFor threads(state.range(0));
    runDispatched(state);
}

// pixman (one thread) in real time, beside the threaded rows.
void BM_RotozoomThreadsPixman(benchmark::State& state) { runPixman(state, changingAngle); }

// The memory-fetch floor: the same texels read, the four of each pixel summed
// instead of blended, nothing stored, in the same bands of rows on the same
// threads. Where the processor has AVX2, eight pixels at a time by gathers, in
// the fast paths' row walk (tiles of kRotozoomTileRows x kRotozoomTileColumns),
// so it times the reads the fast paths make and little else; otherwise the
// scalar routine's walk and addressing.
void fetchRowsScalar(const Pixel* texels, const RotozoomSteps& steps, int first, int end)
{
    const auto C = static_cast<std::uint32_t>(steps.c);
    const auto S = static_cast<std::uint32_t>(steps.s);
    std::uint32_t U = steps.u0 - static_cast<std::uint32_t>(first) * S;
    std::uint32_t V = steps.v0 + static_cast<std::uint32_t>(first) * C;
    std::uint32_t sum = 0;
    for (int r = first; r < end; ++r) {
        U -= S;
        V += C;
        std::uint32_t u = U;
        std::uint32_t v = V;
        for (int k = 0; k < kPageWidth; ++k) {
            u += C;
            v += S;
            const std::uint32_t x0 = (u >> 16) & kTexelColumnMask;
            const std::uint32_t x1 = (x0 + 1) & kTexelColumnMask;
            const std::uint32_t y0 = (v >> 16) & kTexelRowMask;
            const std::uint32_t y1 = (y0 + 1) & kTexelRowMask;
            sum += texels[y0 * kRotozoomTextureWidth + x0] + texels[y0 * kRotozoomTextureWidth + x1] +
                   texels[y1 * kRotozoomTextureWidth + x0] + texels[y1 * kRotozoomTextureWidth + x1];
        }
    }
    benchmark::DoNotOptimize(sum);
}

#if ORVANE_X86_PATHS
ORVANE_TARGET_AVX2 void fetchRowsAvx2(const Pixel* texels, const RotozoomSteps& steps, int first, int end)
{
    static_assert(kPageWidth % kRotozoomTileColumns == 0 && kRotozoomTileColumns % 8 == 0);
    const auto C = static_cast<std::uint32_t>(steps.c);
    const auto S = static_cast<std::uint32_t>(steps.s);
    const __m256i lanes = _mm256_setr_epi32(1, 2, 3, 4, 5, 6, 7, 8);
    const __m256i laneU = _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int>(C)));
    const __m256i laneV = _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int>(S)));
    const __m256i groupU = _mm256_set1_epi32(static_cast<int>(C * 8));
    const __m256i groupV = _mm256_set1_epi32(static_cast<int>(S * 8));
    const __m256i columns = _mm256_set1_epi32(static_cast<int>(kTexelColumnMask));
    const __m256i rows = _mm256_set1_epi32(static_cast<int>(kTexelRowMask));
    const __m256i one = _mm256_set1_epi32(1);
    const auto* base = reinterpret_cast<const int*>(texels);
    __m256i sum = _mm256_setzero_si256();
    for (int r0 = first; r0 < end; r0 += kRotozoomTileRows) {
        const int tileEnd = std::min(r0 + kRotozoomTileRows, end);
        for (int k0 = 0; k0 < kPageWidth; k0 += kRotozoomTileColumns) {
            for (int r = r0; r < tileEnd; ++r) {
                const auto down = static_cast<std::uint32_t>(r + 1);
                const auto across = static_cast<std::uint32_t>(k0);
                __m256i u =
                    _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(steps.u0 - down * S + across * C)), laneU);
                __m256i v =
                    _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(steps.v0 + down * C + across * S)), laneV);
                for (int k = k0; k < k0 + kRotozoomTileColumns; k += 8) {
                    const __m256i x0 = _mm256_and_si256(_mm256_srli_epi32(u, 16), columns);
                    const __m256i x1 = _mm256_and_si256(_mm256_add_epi32(x0, one), columns);
                    const __m256i y0 = _mm256_and_si256(_mm256_srli_epi32(v, 16), rows);
                    const __m256i y1 = _mm256_and_si256(_mm256_add_epi32(y0, one), rows);
                    const __m256i top = _mm256_slli_epi32(y0, kTextureWidthBits);
                    const __m256i bottom = _mm256_slli_epi32(y1, kTextureWidthBits);
                    const __m256i p00 = _mm256_i32gather_epi32(base, _mm256_add_epi32(top, x0), 4);
                    const __m256i p10 = _mm256_i32gather_epi32(base, _mm256_add_epi32(top, x1), 4);
                    const __m256i p01 = _mm256_i32gather_epi32(base, _mm256_add_epi32(bottom, x0), 4);
                    const __m256i p11 = _mm256_i32gather_epi32(base, _mm256_add_epi32(bottom, x1), 4);
                    sum =
                        _mm256_add_epi32(sum, _mm256_add_epi32(_mm256_add_epi32(p00, p10), _mm256_add_epi32(p01, p11)));
                    u = _mm256_add_epi32(u, groupU);
                    v = _mm256_add_epi32(v, groupV);
                }
            }
        }
    }
    alignas(32) std::uint32_t words[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(words), sum);
    benchmark::DoNotOptimize(words);
}
#endif

using FetchRows = void (*)(const Pixel* texels, const RotozoomSteps& steps, int first, int end);

FetchRows fetchRows()
{
#if ORVANE_X86_PATHS
    if (cpuLevelRuns(CpuLevel::avx2))
        return fetchRowsAvx2;
#endif
    return fetchRowsScalar;
}

void BM_RotozoomThreadsFetchFloor(benchmark::State& state)
{
    const DrawingThreadsFor threads(state.range(0));
    const FetchRows read = fetchRows();
    std::int64_t frame = 0;
    for (auto _ : state) {
        RotozoomSteps steps;
        rotozoomSteps(changingAngle(frame++), 1.0f, 0, 0, &steps);
        auto fetch = [&](int first, int end) { read(texture().pixels, steps, first, end); };
        // The rotozoomer's own split of a demo page (core/fx/rotozoom.cpp).
        drawInBands(BandSplit{kPageHeight, 16, kPagePixels, 16384}, fetch);
    }
    state.SetItemsProcessed(state.iterations() * kPagePixels);
    state.SetLabel(read == fetchRowsScalar ? "scalar" : "avx2 gathers");
}

// The cost of the hand-over: a 32 x 32 page on 1 thread, on 2 (where the
// threshold keeps it on the calling thread) and on 2 with the threshold lifted
// (split: two bands of 16 rows, one handed to a worker).
void BM_RotozoomTinyPage(benchmark::State& state)
{
    constexpr int kSide = 32;
    const DrawingThreadsFor threads(state.range(0));
    const std::int64_t previous = setMinBandPixelsOverride(state.range(1) ? 1 : 0);
    runDispatched(state, kSide, kSide);
    setMinBandPixelsOverride(previous);
}

} // namespace

BENCHMARK(BM_RotozoomThreads)->Apply(threadCounts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotozoomThreadsPixman)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotozoomThreadsFetchFloor)->Apply(threadCounts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotozoomTinyPage)
    ->ArgNames({"threads", "split"})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({2, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_RotozoomChangingAnglesDispatched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotozoomChangingAnglesPixman)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotozoomFixedAngleDispatched)->Apply(fixedAngles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotozoomFixedAnglePixman)->Apply(fixedAngles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotozoomAngleSweepDispatched)->DenseRange(0, 359, 5)->Unit(benchmark::kMillisecond);

// The general call beside the demo's on the same work, and pixman: the demo's
// texture over the whole page and over a quarter of it, and textures of 256 x 256
// and 4096 x 4096 over the whole page.
struct GeneralCase {
    const char* name;
    GeneralWork work;
    const char* demoCall; // the demo's call on the same work, where it can do it
};

constexpr GeneralCase kGeneralCases[] = {
    {"Texture1024x512WholePage", {1024, 512, kWholePage}, "WholePage"},
    {"Texture1024x512QuarterPage", {1024, 512, kQuarterPage}, "QuarterPage"},
    {"Texture256x256WholePage", {256, 256, kWholePage}, nullptr},
    {"Texture4096x4096WholePage", {4096, 4096, kWholePage}, nullptr},
};

const bool generalRegistered = [] {
    for (const GeneralCase& c : kGeneralCases) {
        if (c.demoCall)
            benchmark::RegisterBenchmark((std::string("BM_RotozoomDemoCall/") + c.demoCall).c_str(),
                                         BM_RotozoomDemoCall, c.work.rect)
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_RotozoomView/") + c.name).c_str(), BM_RotozoomView, c.work)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_RotozoomViewPixman/") + c.name).c_str(), BM_RotozoomViewPixman,
                                     c.work)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();
