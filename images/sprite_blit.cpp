/*
 * Draws a sprite onto the page with its top-left corner at (x, y), leaving out every word whose
 * alpha byte is 0. blitSprite clips the sprite against the page, then passes the visible part to
 * the row routine of the active CPU level. Each call gets the full sprite and page widths as
 * strides. When no fast path is compiled in for that level, the scalar routine runs.
 */
#include <orvane/images/sprite_blit.h>

#include "images/sprite_blit_paths.h"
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
            // Any nonzero alpha copies the whole word as it is, with no blending; only alpha 0 is
            // left out.
            if (p >> 24 != 0)
                targetRow[k] = p;
        }
    }
}

void blitSprite(const Image& sprite, int x, int y, Screen& screen)
{
    // Clip to the page in 64 bits, so no position or size can overflow.
    const std::int64_t firstK = std::max<std::int64_t>(0, -std::int64_t{x});
    const std::int64_t firstR = std::max<std::int64_t>(0, -std::int64_t{y});
    // With x = -3, a sprite 10 wide and a page 320 wide: firstK = 3 and endK = min(10, 323) = 10,
    // so sprite columns 3..9 land on page columns 0..6.
    const std::int64_t endK = std::min<std::int64_t>(sprite.width, std::int64_t{screen.width} - x);
    const std::int64_t endR = std::min<std::int64_t>(sprite.height, std::int64_t{screen.height} - y);
    // The sprite lies wholly off the page, or has no width or height, so nothing is drawn.
    if (firstK >= endK || firstR >= endR)
        return;

    // Both ranges now lie inside an int-sized sprite and page.
    const std::ptrdiff_t pageWidth = screen.width;
    Pixel* target = screen.page() + (y + firstR) * pageWidth + (x + firstK);
    const Pixel* source = sprite.pixels + firstR * std::ptrdiff_t{sprite.width} + firstK;
    const int width = static_cast<int>(endK - firstK);
    const int rows = static_cast<int>(endR - firstR);
    switch (activeCpuLevel()) {
#ifdef ORVANE_X86_PATHS
    // The strides stay the whole sprite and page widths, while width and rows are the clipped
    // sizes.
    case CpuLevel::avx512: blitSpriteRowsAvx512(source, sprite.width, target, screen.width, width, rows); return;
    case CpuLevel::avx2: blitSpriteRowsAvx2(source, sprite.width, target, screen.width, width, rows); return;
    case CpuLevel::sse2: blitSpriteRowsSse2(source, sprite.width, target, screen.width, width, rows); return;
#endif
#ifdef ORVANE_NEON_PATHS
    case CpuLevel::neon: blitSpriteRowsNeon(source, sprite.width, target, screen.width, width, rows); return;
#endif
    // CPU levels without a compiled path fall through to the scalar routine.
    default: break;
    }
    blitSpriteRowsScalar(source, sprite.width, target, screen.width, width, rows);
}

} // namespace orvane
