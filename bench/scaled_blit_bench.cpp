// SPDX-License-Identifier: Zlib
// The upscaler with each filter on a 200x180 pixel-art image into a 1024x768 page,
// chosen by the CPU and scalar, against pixman's nearest-neighbour scaling by the
// same factor; and blitScaledAt leaving out the picture's transparent background.
#include "core/images/scaled_blit_paths.h"
#include <orvane/images/scaled_blit.h>
#include <orvane/video/cpu.h>

#include "tests/support/cpu_level_limit.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>

using namespace orvane;

namespace {

constexpr int kPageWidth = 1024;
constexpr int kPageHeight = 768;
constexpr int kImageWidth = 200;
constexpr int kImageHeight = 180;

// Pixel art: a background with random blocks and diagonal strokes in a few
// colours (seed 1), so the filters find both flat areas and edges.
const Image& pixelArt()
{
    static const std::unique_ptr<Image> image = [] {
        auto art = std::make_unique<Image>(kImageWidth, kImageHeight);
        const Pixel palette[] = {0xFF1A1C2Cu, 0xFF5D275Du, 0xFFB13E53u, 0xFFEF7D57u, 0xFFFFCD75u, 0xFF38B764u};
        std::mt19937 random(1);
        const auto pick = [&](int high) { return std::uniform_int_distribution<int>(0, high)(random); };
        std::fill(art->pixels, art->pixels + kImageWidth * kImageHeight, palette[0]);
        for (int shape = 0; shape < 120; ++shape) {
            const Pixel colour = palette[pick(5)];
            const int x0 = pick(kImageWidth - 1), y0 = pick(kImageHeight - 1), size = 2 + pick(20);
            const bool diagonal = pick(1) == 0;
            for (int d = 0; d < size; ++d)
                for (int e = 0; e < (diagonal ? 2 : size); ++e) {
                    const int x = diagonal ? x0 + d + e : x0 + e, y = y0 + d;
                    if (x < kImageWidth && y < kImageHeight)
                        art->pixels[y * kImageWidth + x] = colour;
                }
        }
        return art;
    }();
    return *image;
}

void scaledFrames(benchmark::State& state, ScaleFilter filter, CpuLevel level)
{
    if (!cpuLevelRuns(level)) {
        state.SkipWithError("this processor lacks the instruction set");
        return;
    }
    const fixtures::CpuLevelLimit limit(level);
    const int previousMode = gScaleMode;
    gScaleMode = static_cast<int>(filter);
    const Image& image = pixelArt();
    Screen screen(kPageWidth, kPageHeight, 1, 32);
    std::fill(screen.page(), screen.page() + kPageWidth * kPageHeight, 0u);
    for (auto _ : state) {
        blitScaled(image, screen);
        benchmark::ClobberMemory();
    }
    gScaleMode = previousMode;
    const int f = scaleFactor(filter);
    const std::int64_t written = std::int64_t{f * kImageWidth} * f * kImageHeight;
    state.SetItemsProcessed(state.iterations() * written);
}

// blitScaledAt with the filter, at (13, 7), leaving out transparent words: the
// same picture with its background colour made transparent (alpha 0), as a
// sprite, over a page already drawn.
void scaledSpriteFrames(benchmark::State& state, ScaleFilter filter)
{
    static const std::unique_ptr<Image> sprite = [] {
        auto image = std::make_unique<Image>(copyImage(pixelArt()));
        const Pixel background = image->pixels[0];
        for (int k = 0; k < kImageWidth * kImageHeight; ++k)
            if (image->pixels[k] == background)
                image->pixels[k] &= 0x00FFFFFF;
        return image;
    }();
    Screen screen(kPageWidth, kPageHeight, 1, 32);
    std::fill(screen.page(), screen.page() + kPageWidth * kPageHeight, 0xFF204060u);
    for (auto _ : state) {
        blitScaledAt(*sprite, filter, 13, 7, ScaledAlpha::skipTransparent, screen);
        benchmark::ClobberMemory();
    }
    const int f = scaleFactor(filter);
    state.SetItemsProcessed(state.iterations() * std::int64_t{f * kImageWidth} * f * kImageHeight);
    state.SetLabel(cpuLevelName(activeCpuLevel()));
}

// pixman's peer: the same image as an a8r8g8b8 source scaled by f with nearest
// sampling (a transform of 1/f), copied (PIXMAN_OP_SRC) into the f*200 x f*180
// top-left region of a page-sized destination.
void pixmanFrames(benchmark::State& state, int f)
{
    const Image& image = pixelArt();
    Screen screen(kPageWidth, kPageHeight, 1, 32);
    std::fill(screen.page(), screen.page() + kPageWidth * kPageHeight, 0u);
    pixman_image_t* source =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kImageWidth, kImageHeight, image.pixels, kImageWidth * 4);
    pixman_image_t* target =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kPageWidth, kPageHeight, screen.page(), kPageWidth * 4);
    pixman_transform_t scale;
    pixman_transform_init_scale(&scale, pixman_fixed_1 / f, pixman_fixed_1 / f);
    pixman_image_set_transform(source, &scale);
    pixman_image_set_filter(source, PIXMAN_FILTER_NEAREST, nullptr, 0);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, target, 0, 0, 0, 0, 0, 0, f * kImageWidth,
                                 f * kImageHeight);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(source);
    pixman_image_unref(target);
    state.SetItemsProcessed(state.iterations() * std::int64_t{f * kImageWidth} * f * kImageHeight);
}

void BM_PixmanNearestScale2(benchmark::State& state) { pixmanFrames(state, 2); }
void BM_PixmanNearestScale3(benchmark::State& state) { pixmanFrames(state, 3); }

// Each filter as dispatched and with each variant of the table, then its pixman peer.
const bool registered = [] {
    for (const ScaleFilter filter : kScaleFilters) {
        const std::string name = std::string("BM_ScaledBlit") + scaleFilterName(filter);
        benchmark::RegisterBenchmark(name.c_str(), scaledFrames, filter, cpuLevel());
        for (const Variant<const ScaleRowPaths*>& variant : scaledBlitVariants())
            benchmark::RegisterBenchmark((name + variant.name).c_str(), scaledFrames, filter, variant.level);
        benchmark::RegisterBenchmark((std::string("BM_ScaledBlitAtSkipTransparent") + scaleFilterName(filter)).c_str(),
                                     scaledSpriteFrames, filter);
        if (filter == ScaleFilter::scale3x)
            benchmark::RegisterBenchmark("BM_PixmanNearestScale3", BM_PixmanNearestScale3);
    }
    benchmark::RegisterBenchmark("BM_PixmanNearestScale2", BM_PixmanNearestScale2);
    return true;
}();

} // namespace
