#include <orvane/images/scaled_blit.h>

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

// The source rows and columns whose blocks start inside the page: 0 .. end - 1.
std::int64_t visibleBlocks(std::int64_t sourceSide, std::int64_t pageSide, std::int64_t f)
{
    return std::min(sourceSide, (pageSide + f - 1) / f);
}

// Visits only the source pixels whose block starts inside the page and writes the
// part of each block that lies inside it, for source rows yBegin .. yEnd - 1 (page
// rows f * yBegin .. f * yEnd - 1, so bands of source rows write apart). Neighbours
// still come from the whole image, so what is drawn matches the unclipped picture
// word for word. All index arithmetic is 64-bit: f * w and f * h may exceed an int.
// A fast path, when given, draws the middle of each row: 1 <= x < w - 1, blocks
// wholly inside the page width. The caller keeps 0 <= yBegin <= yEnd <= the visible rows.
template <ScaleFilter filter, void (*rule)(const Neighbourhood&, Block&)>
void drawBlocks(const Image& image, Pixel* page, std::int64_t pageWidth, std::int64_t pageHeight, ScaleRowPath fast,
                std::int64_t yBegin, std::int64_t yEnd)
{
    constexpr std::int64_t f = scaleFactor(filter);
    const std::int64_t w = image.width;
    const std::int64_t h = image.height;
    const std::int64_t xEnd = visibleBlocks(w, pageWidth, f);
    if (xEnd <= 0)
        return;
    const std::int64_t fastEnd = std::min(w - 1, pageWidth / f);

    for (std::int64_t y = yBegin; y < yEnd; ++y) {
        const Pixel* above = image.pixels + std::max<std::int64_t>(y - 1, 0) * w;
        const Pixel* row = image.pixels + y * w;
        const Pixel* below = image.pixels + std::min(y + 1, h - 1) * w;
        const std::int64_t rows = std::min<std::int64_t>(f, pageHeight - f * y);
        Pixel* target = page + f * y * pageWidth;
        const auto drawBlock = [&](std::int64_t x) {
            const std::int64_t left = std::max<std::int64_t>(x - 1, 0);
            const std::int64_t right = std::min(x + 1, w - 1);
            const Neighbourhood n{above[left], above[x],    above[right], row[left],   row[x],
                                  row[right],  below[left], below[x],     below[right]};
            Block block;
            rule(n, block);
            const std::int64_t columns = std::min<std::int64_t>(f, pageWidth - f * x);
            for (std::int64_t j = 0; j < rows; ++j)
                for (std::int64_t i = 0; i < columns; ++i)
                    target[j * pageWidth + f * x + i] = block.at[j][i];
        };
        std::int64_t x = 0;
        if (fast && fastEnd > 1) {
            drawBlock(0);
            const ScaleRow middle{
                above, row, below, target, static_cast<std::ptrdiff_t>(pageWidth), static_cast<int>(rows)};
            x = fast(middle, 1, fastEnd);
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

void blitScaled(const Image& image, Screen& screen)
{
    Pixel* page = screen.page();
    const std::optional<ScaleFilter> filter = scaleFilterFromMode(gScaleMode);
    if (image.width <= 0 || image.height <= 0)
        return;
    if (!filter)
        return; // no filter: the page is left as it was
    const ScaleRowPath fast = (*chooseVariant(scaledBlitVariants(), activeCpuLevel()))[rowPathIndex(*filter)];
    using Draw = void (*)(const Image&, Pixel*, std::int64_t, std::int64_t, ScaleRowPath, std::int64_t, std::int64_t);
    Draw draw = nullptr;
    switch (*filter) {
    case ScaleFilter::doubling: draw = drawBlocks<ScaleFilter::doubling, doublingRule>; break;
    case ScaleFilter::scale2x: draw = drawBlocks<ScaleFilter::scale2x, scale2xRule>; break;
    case ScaleFilter::scale3x: draw = drawBlocks<ScaleFilter::scale3x, scale3xRule>; break;
    case ScaleFilter::eagle: draw = drawBlocks<ScaleFilter::eagle, eagleRule>; break;
    }
    const std::int64_t f = scaleFactor(*filter);
    const std::int64_t columns = visibleBlocks(image.width, screen.width, f);
    const std::int64_t rows = visibleBlocks(image.height, screen.height, f);
    if (columns <= 0 || rows <= 0)
        return;
    // Bands of source rows, each its own f page rows a row: a large picture is
    // shared among the drawing threads.
    auto drawBand = [&](int first, int end) { draw(image, page, screen.width, screen.height, fast, first, end); };
    const std::int64_t pixels = std::min<std::int64_t>(f * image.width, screen.width) *
                                std::min<std::int64_t>(f * image.height, screen.height);
    drawInBands(BandSplit{static_cast<int>(rows), 1, pixels, kMinBandPixels}, drawBand);
}

} // namespace orvane
