// SPDX-License-Identifier: Zlib
#include <orvane/images/sprite_blit.h>

#include "core/images/sprite_blit_paths.h"
#include "core/video/drawing_bands.h"
#include <orvane/video/cpu.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace orvane {

void blitSpriteRowsScalar(const Pixel* source, int sourceStride, Pixel* target, int targetStride, int width, int rows)
{
    for (int r = 0; r < rows; ++r) {
        const Pixel* sourceRow = source + std::ptrdiff_t{r} * sourceStride;
        Pixel* targetRow = target + std::ptrdiff_t{r} * targetStride;
        for (int k = 0; k < width; ++k) {
            const Pixel p = sourceRow[k];
            if (p >> 24 != 0)
                targetRow[k] = p;
        }
    }
}

namespace {

constexpr Variant<SpriteRowsRoutine> kVariants[] = {
    {CpuLevel::scalar, "Scalar", blitSpriteRowsScalar},
#if ORVANE_X86_PATHS
    {CpuLevel::sse2, "Sse2", blitSpriteRowsSse2},
    {CpuLevel::avx2, "Avx2", blitSpriteRowsAvx2},
    {CpuLevel::avx512, "Avx512", blitSpriteRowsAvx512},
#endif
#if ORVANE_NEON_PATHS
    {CpuLevel::neon, "Neon", blitSpriteRowsNeon},
#endif
#if ORVANE_SIMD128_PATHS
    {CpuLevel::simd128, "Simd128", blitSpriteRowsSimd128},
#endif
};

} // namespace

Variants<SpriteRowsRoutine> spriteBlitVariants() { return kVariants; }

namespace {

// The part of a sprite at (x, y) that lies on a page of width x height: sprite
// columns firstK .. endK - 1 and rows firstR .. endR - 1, none when firstK >= endK
// or firstR >= endR. Worked out in 64 bits, so no position or size can overflow.
struct Clip {
    std::int64_t firstK, firstR, endK, endR;
    bool empty() const { return firstK >= endK || firstR >= endR; }
};

Clip clip(const Image& sprite, std::int64_t x, std::int64_t y, int pageWidth, int pageHeight)
{
    return {std::max<std::int64_t>(0, -x), std::max<std::int64_t>(0, -y),
            std::min<std::int64_t>(sprite.width, pageWidth - x), std::min<std::int64_t>(sprite.height, pageHeight - y)};
}

void blitClipped(const Image& sprite, std::int64_t x, std::int64_t y, Screen& screen, SpriteRowsRoutine routine)
{
    const Clip c = clip(sprite, x, y, screen.width, screen.height);
    if (c.empty())
        return;
    // Both ranges now lie inside an int-sized sprite and page.
    const std::ptrdiff_t pageWidth = screen.width;
    Pixel* target = screen.page() + (y + c.firstR) * pageWidth + (x + c.firstK);
    const Pixel* source = sprite.pixels + c.firstR * std::ptrdiff_t{sprite.width} + c.firstK;
    const int width = static_cast<int>(c.endK - c.firstK);
    const int rows = static_cast<int>(c.endR - c.firstR);
    routine(source, sprite.width, target, screen.width, width, rows);
}

// A swarm must write this many pixels per band to be shared out: the fast paths
// copy them in some 15 microseconds, a few times what waking a worker costs.
constexpr std::int64_t kMinBandPixels = 65536;

} // namespace

void blitSprite(const Image& sprite, int x, int y, Screen& screen)
{
    blitClipped(sprite, x, y, screen, chooseVariant(spriteBlitVariants(), activeCpuLevel()));
}

void blitSprites(const Image& sprite, const SpritePosition* positions, int count, Screen& screen)
{
    const SpriteRowsRoutine routine = chooseVariant(spriteBlitVariants(), activeCpuLevel());
    // The page rows the swarm covers, top .. bottom - 1, and the pixels it writes.
    std::int64_t top = screen.height;
    std::int64_t bottom = 0;
    std::int64_t pixels = 0;
    for (int i = 0; i < count; ++i) {
        const Clip c = clip(sprite, positions[i].x, positions[i].y, screen.width, screen.height);
        if (c.empty())
            continue;
        top = std::min(top, positions[i].y + c.firstR);
        bottom = std::max(bottom, positions[i].y + c.endR);
        // Each area is below 2^62 (both sides fit an int), so the capped sum cannot overflow.
        pixels = std::min(pixels + (c.endK - c.firstK) * (c.endR - c.firstR), std::int64_t{1} << 62);
    }
    if (pixels == 0)
        return;
    // Each band draws every copy in order, clipped to its own rows: each page pixel
    // sees the copies over it in order, whichever thread draws it.
    auto drawBand = [&](int first, int end) {
        const std::int64_t bandTop = top + first;
        PageBand band(screen, static_cast<int>(bandTop), static_cast<int>(top + end));
        for (int i = 0; i < count; ++i)
            blitClipped(sprite, positions[i].x, positions[i].y - bandTop, band.screen, routine);
    };
    drawInBands(BandSplit{static_cast<int>(bottom - top), 1, pixels, kMinBandPixels}, drawBand);
}

} // namespace orvane
