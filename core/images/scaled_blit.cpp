// SPDX-License-Identifier: Zlib
#include <orvane/images/scaled_blit.h>

#include "core/error_report.h"
#include "core/images/scaled_blit_paths.h"
#include "core/video/drawing_bands.h"
#include <orvane/video/cpu.h>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace orvane {

int gScaleMode = 3;

namespace {

// The neighbourhood of one source pixel E, its coordinates clamped into the image:
//   A B C
//   D E F
//   G H I
struct Neighbourhood {
    Pixel a, b, c, d, e, f, g, h, i;
};

// One f x f output block; sub-pixel (i, j), column i and row j, is at[j][i].
struct Block {
    Pixel at[3][3];
};

// Each rule fills the f x f corner of block. A sub-pixel takes the named neighbour
// when its condition holds and E otherwise; "==" compares whole words.

void doublingRule(const Neighbourhood& n, Block& block)
{
    block.at[0][0] = block.at[0][1] = n.e;
    block.at[1][0] = block.at[1][1] = n.e;
}

void scale2xRule(const Neighbourhood& n, Block& block)
{
    const auto [A, B, C, D, E, F, G, H, I] = n;
    const bool edge = B != H && D != F;
    block.at[0][0] = edge && D == B ? D : E;
    block.at[0][1] = edge && B == F ? F : E;
    block.at[1][0] = edge && D == H ? D : E;
    block.at[1][1] = edge && H == F ? F : E;
}

void scale3xRule(const Neighbourhood& n, Block& block)
{
    const auto [A, B, C, D, E, F, G, H, I] = n;
    if (B == H || D == F) {
        for (auto& row : block.at)
            row[0] = row[1] = row[2] = E;
        return;
    }
    block.at[0][0] = D == B ? D : E;
    block.at[0][1] = (D == B && E != C) || (B == F && E != A) ? B : E;
    block.at[0][2] = B == F ? F : E;
    block.at[1][0] = (D == B && E != G) || (D == H && E != A) ? D : E;
    block.at[1][1] = E;
    block.at[1][2] = (B == F && E != I) || (H == F && E != C) ? F : E;
    block.at[2][0] = D == H ? D : E;
    block.at[2][1] = (D == H && E != I) || (H == F && E != G) ? H : E;
    block.at[2][2] = H == F ? F : E;
}

void eagleRule(const Neighbourhood& n, Block& block)
{
    const auto [A, B, C, D, E, F, G, H, I] = n;
    block.at[0][0] = D == A && A == B ? A : E;
    block.at[0][1] = B == C && C == F ? C : E;
    block.at[1][0] = D == G && G == H ? G : E;
    block.at[1][1] = F == I && I == H ? I : E;
}

// a / f rounded down and up, for f > 0 and any a.
std::int64_t floorDiv(std::int64_t a, std::int64_t f) { return a >= 0 ? a / f : -((-a + f - 1) / f); }
std::int64_t ceilDiv(std::int64_t a, std::int64_t f) { return -floorDiv(-a, f); }

// Where an image enlarged f times lands on a page: its top-left block at page
// pixel (x, y), all in 64 bits (x + f * w may pass any int).
struct Placement {
    const Image* image;
    std::int64_t f, x, y;
    Pixel* page;
    std::int64_t pageWidth, pageHeight;
    ScaledAlpha alpha;

    // The source columns (or rows) whose blocks reach the page: begin .. end - 1.
    std::int64_t columnsBegin() const { return std::max<std::int64_t>(0, floorDiv(-x, f)); }
    std::int64_t columnsEnd() const { return std::min<std::int64_t>(image->width, ceilDiv(pageWidth - x, f)); }
    std::int64_t rowsBegin() const { return std::max<std::int64_t>(0, floorDiv(-y, f)); }
    std::int64_t rowsEnd() const { return std::min<std::int64_t>(image->height, ceilDiv(pageHeight - y, f)); }
};

// Draws source rows yBegin .. yEnd - 1 (which the caller keeps within
// rowsBegin() .. rowsEnd() - 1), each block clipped to the page: a band of source
// rows writes its own page rows alone. Neighbours still come from the whole image,
// so what is drawn matches the unclipped picture word for word. A fast path, when
// given, draws the middle of each row whose blocks start on the page: 1 <= x < w - 1,
// blocks wholly inside the page width.
template <ScaleFilter filter, void (*rule)(const Neighbourhood&, Block&)>
void drawBlocks(const Placement& at, ScaleRowPath fast, std::int64_t yBegin, std::int64_t yEnd)
{
    constexpr std::int64_t f = scaleFactor(filter);
    const Image& image = *at.image;
    const std::int64_t w = image.width;
    const std::int64_t h = image.height;
    const std::int64_t xBegin = at.columnsBegin();
    const std::int64_t xEnd = at.columnsEnd();
    if (xBegin >= xEnd)
        return;
    const std::int64_t fastBegin = std::max<std::int64_t>(1, ceilDiv(-at.x, f));
    const std::int64_t fastEnd = std::min<std::int64_t>(w - 1, floorDiv(at.pageWidth - at.x, f));
    const bool skipTransparent = at.alpha == ScaledAlpha::skipTransparent;

    for (std::int64_t y = yBegin; y < yEnd; ++y) {
        const Pixel* above = image.pixels + std::max<std::int64_t>(y - 1, 0) * w;
        const Pixel* row = image.pixels + y * w;
        const Pixel* below = image.pixels + std::min(y + 1, h - 1) * w;
        // The block rows on the page: firstRow .. endRow - 1 of page rows top + j.
        const std::int64_t top = at.y + f * y;
        const std::int64_t firstRow = std::max<std::int64_t>(0, -top);
        const std::int64_t endRow = std::min<std::int64_t>(f, at.pageHeight - top);
        const auto drawBlock = [&](std::int64_t x) {
            const std::int64_t left = std::max<std::int64_t>(x - 1, 0);
            const std::int64_t right = std::min(x + 1, w - 1);
            const Neighbourhood n{above[left], above[x],    above[right], row[left],   row[x],
                                  row[right],  below[left], below[x],     below[right]};
            Block block;
            rule(n, block);
            const std::int64_t column = at.x + f * x;
            const std::int64_t firstColumn = std::max<std::int64_t>(0, -column);
            const std::int64_t endColumn = std::min<std::int64_t>(f, at.pageWidth - column);
            for (std::int64_t j = firstRow; j < endRow; ++j)
                for (std::int64_t i = firstColumn; i < endColumn; ++i) {
                    const Pixel word = block.at[j][i];
                    if (!skipTransparent || word >> 24 != 0)
                        at.page[(top + j) * at.pageWidth + column + i] = word;
                }
        };
        std::int64_t x = xBegin;
        if (fast && firstRow == 0 && fastBegin < fastEnd) {
            for (; x < fastBegin; ++x)
                drawBlock(x);
            const auto pageWidth = static_cast<std::ptrdiff_t>(at.pageWidth);
            const ScaleRow middle{above, row, below, at.page + top * pageWidth, at.x, pageWidth, static_cast<int>(endRow)};
            x = fast(middle, fastBegin, fastEnd);
        }
        for (; x < xEnd; ++x)
            drawBlock(x);
    }
}

// A picture must fill this many page pixels per band to be shared out: the fast
// paths write them in some 15 microseconds, a few times what waking a worker costs.
constexpr std::int64_t kMinBandPixels = 65536;

// The scalar code's: none, so that it draws every row whole.
constexpr ScaleRowPaths kNoRowPaths{};

constexpr Variant<const ScaleRowPaths*> kVariants[] = {
    {CpuLevel::scalar, "Scalar", &kNoRowPaths},
#if ORVANE_X86_PATHS
    {CpuLevel::sse2, "Sse2", &kScaleRowPathsSse2},
    {CpuLevel::avx2, "Avx2", &kScaleRowPathsAvx2},
    {CpuLevel::avx512, "Avx512", &kScaleRowPathsAvx512},
#endif
#if ORVANE_NEON_PATHS
    {CpuLevel::neon, "Neon", &kScaleRowPathsNeon},
#endif
#if ORVANE_SIMD128_PATHS
    {CpuLevel::simd128, "Simd128", &kScaleRowPathsSimd128},
#endif
};

} // namespace

Variants<const ScaleRowPaths*> scaledBlitVariants() { return kVariants; }

bool blitScaledAt(const Image& image, ScaleFilter filter, int x, int y, ScaledAlpha alpha, Screen& screen)
{
    if (image.width <= 0 || image.height <= 0 || !image.pixels) {
        detail::setLastErrorf("cannot enlarge an empty image (%dx%d%s)", image.width, image.height,
                              image.pixels ? "" : ", no pixels");
        return false;
    }
    using Draw = void (*)(const Placement&, ScaleRowPath, std::int64_t, std::int64_t);
    Draw draw = nullptr;
    switch (filter) {
    case ScaleFilter::doubling: draw = drawBlocks<ScaleFilter::doubling, doublingRule>; break;
    case ScaleFilter::scale2x: draw = drawBlocks<ScaleFilter::scale2x, scale2xRule>; break;
    case ScaleFilter::scale3x: draw = drawBlocks<ScaleFilter::scale3x, scale3xRule>; break;
    case ScaleFilter::eagle: draw = drawBlocks<ScaleFilter::eagle, eagleRule>; break;
    }
    if (!draw || (alpha != ScaledAlpha::copy && alpha != ScaledAlpha::skipTransparent)) {
        detail::setLastErrorf("enlarging filter %d with alpha rule %d: %s is none of its named values",
                              static_cast<int>(filter), static_cast<int>(alpha),
                              draw ? "the alpha rule" : "the filter");
        return false;
    }
    const Placement at{&image, scaleFactor(filter), x, y, screen.page(), screen.width, screen.height, alpha};
    const std::int64_t rowsBegin = at.rowsBegin();
    const std::int64_t rowsEnd = at.rowsEnd();
    if (rowsBegin >= rowsEnd || at.columnsBegin() >= at.columnsEnd())
        return true;
    const ScaleRowPath fast = (*chooseVariant(scaledBlitVariants(), activeCpuLevel()))[rowPathIndex(filter, alpha)];
    // Bands of source rows, each writing its own f page rows a row: a large picture
    // is shared among the drawing threads. Only blocks that reach the page are
    // visited, so the count stays within the page's size (plus a block each way).
    auto drawBand = [&](int first, int end) { draw(at, fast, rowsBegin + first, rowsBegin + end); };
    const std::int64_t pixels = at.f * (at.columnsEnd() - at.columnsBegin()) * at.f * (rowsEnd - rowsBegin);
    drawInBands(BandSplit{static_cast<int>(rowsEnd - rowsBegin), 1, pixels, kMinBandPixels}, drawBand);
    return true;
}

void blitScaled(const Image& image, Screen& screen)
{
    const std::optional<ScaleFilter> filter = scaleFilterFromMode(gScaleMode);
    if (!filter)
        return; // no filter: the page is left as it was
    blitScaledAt(image, *filter, 0, 0, ScaledAlpha::copy, screen);
}

} // namespace orvane
