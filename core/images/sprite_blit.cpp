#include <orvane/images/sprite_blit.h>

#include "core/images/sprite_blit_paths.h"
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

void blitSprite(const Image& sprite, int x, int y, Screen& screen)
{
    // Clip to the page in 64 bits, so no position or size can overflow.
    const std::int64_t firstK = std::max<std::int64_t>(0, -std::int64_t{x});
    const std::int64_t firstR = std::max<std::int64_t>(0, -std::int64_t{y});
    const std::int64_t endK = std::min<std::int64_t>(sprite.width, std::int64_t{screen.width} - x);
    const std::int64_t endR = std::min<std::int64_t>(sprite.height, std::int64_t{screen.height} - y);
    if (firstK >= endK || firstR >= endR)
        return;

    // Both ranges now lie inside an int-sized sprite and page.
    const std::ptrdiff_t pageWidth = screen.width;
    Pixel* target = screen.page() + (y + firstR) * pageWidth + (x + firstK);
    const Pixel* source = sprite.pixels + firstR * std::ptrdiff_t{sprite.width} + firstK;
    const int width = static_cast<int>(endK - firstK);
    const int rows = static_cast<int>(endR - firstR);
    chooseVariant(spriteBlitVariants(), activeCpuLevel())(source, sprite.width, target, screen.width, width, rows);
}

} // namespace orvane
