#include <orvane/fx/rotozoom.h>

#include "core/fx/rotozoom_paths.h"
#include "core/video/drawing_bands.h"

#include <cmath>

namespace orvane {

namespace {

// One channel's blend step: a + (b - a) * weight / 65536, rounded toward minus
// infinity. The product wraps in 32 bits (only possible when a and b hold alpha
// bytes 128 or more apart) and is then read as signed. (How the fast paths give
// the same bits: rotozoom_lanes.inc.)
inline std::int32_t lerp(std::int32_t a, std::int32_t b, std::uint32_t weight)
{
    const auto product = static_cast<std::int32_t>(static_cast<std::uint32_t>(b - a) * weight);
    return a + (product >> 16);
}

inline std::int32_t upper(Pixel p) { return static_cast<std::int32_t>(p >> 16); }
inline std::int32_t green(Pixel p) { return static_cast<std::int32_t>((p >> 8) & 255); }
inline std::int32_t blue(Pixel p) { return static_cast<std::int32_t>(p & 255); }

// Bands of the page start at multiples of this many rows: whole tiles of the row
// walk (kRotozoomTileRows) and whole blocks of the column walk (kLanes rows, at
// most 16), so a band is drawn as the whole page would be, strips only at its end.
constexpr int kBandGranule = 16;
static_assert(kBandGranule % kRotozoomTileRows == 0, "bands of whole tiles");

// A band must be this large to be handed to another thread: the fast paths draw
// it in some 25 microseconds, several times what waking a worker costs.
constexpr std::int64_t kMinBandPixels = 16384;

// The steps that draw page rows first and on as a page of their own: pixel (k, r)
// of the band is pixel (k, first + r) of the page, so the origin moves first rows
// down, u0 - first * S and v0 + first * C (modulo 2^32, as the formula is).
RotozoomSteps bandSteps(const RotozoomSteps& steps, int first)
{
    const auto rows = static_cast<std::uint32_t>(first);
    RotozoomSteps band = steps;
    band.u0 = steps.u0 - rows * static_cast<std::uint32_t>(steps.s);
    band.v0 = steps.v0 + rows * static_cast<std::uint32_t>(steps.c);
    return band;
}

} // namespace

bool rotozoomSteps(float angle, float zoom, std::int32_t originX, std::int32_t originY, RotozoomSteps* steps)
{
    const double a = angle / static_cast<double>(53.6f);
    const double c = std::cos(a) / zoom * 65536;
    const double s = std::sin(a) / zoom * 65536;
    // Anything outside (-2^31 - 1, 2^31) has no 32-bit value after truncation; NaN
    // fails both comparisons.
    constexpr double kLimit = 2147483648.0;
    if (!(c > -kLimit - 1 && c < kLimit && s > -kLimit - 1 && s < kLimit))
        return false;
    steps->c = static_cast<std::int32_t>(c);
    steps->s = static_cast<std::int32_t>(s);
    steps->u0 = static_cast<std::uint32_t>(originX) << 16;
    steps->v0 = static_cast<std::uint32_t>(originY) << 16;
    return true;
}

void drawRotozoomScalar(const Pixel* texture, const RotozoomSteps& steps, Screen& screen)
{
    const auto C = static_cast<std::uint32_t>(steps.c);
    const auto S = static_cast<std::uint32_t>(steps.s);
    std::uint32_t U = steps.u0;
    std::uint32_t V = steps.v0;
    Pixel* out = screen.page();
    for (int r = 0; r < screen.height; ++r) {
        U -= S;
        V += C;
        std::uint32_t u = U;
        std::uint32_t v = V;
        for (int k = 0; k < screen.width; ++k) {
            u += C;
            v += S;
            const std::uint32_t fx = u & 65535;
            const std::uint32_t fy = v & 65535;
            const std::uint32_t x0 = (u >> 16) & kTexelColumnMask;
            const std::uint32_t x1 = (x0 + 1) & kTexelColumnMask;
            const std::uint32_t y0 = (v >> 16) & kTexelRowMask;
            const std::uint32_t y1 = (y0 + 1) & kTexelRowMask;
            const Pixel p00 = texture[y0 * kRotozoomTextureWidth + x0];
            const Pixel p10 = texture[y0 * kRotozoomTextureWidth + x1];
            const Pixel p01 = texture[y1 * kRotozoomTextureWidth + x0];
            const Pixel p11 = texture[y1 * kRotozoomTextureWidth + x1];

            const std::int32_t topU = lerp(upper(p00), upper(p10), fx);
            const std::int32_t bottomU = lerp(upper(p01), upper(p11), fx);
            const std::int32_t topG = lerp(green(p00), green(p10), fx);
            const std::int32_t bottomG = lerp(green(p01), green(p11), fx);
            const std::int32_t topB = lerp(blue(p00), blue(p10), fx);
            const std::int32_t bottomB = lerp(blue(p01), blue(p11), fx);
            const auto resultU = static_cast<std::uint32_t>(lerp(topU, bottomU, fy));
            const auto resultG = static_cast<std::uint32_t>(lerp(topG, bottomG, fy));
            const auto resultB = static_cast<std::uint32_t>(lerp(topB, bottomB, fy));
            *out++ = resultU * 65536 + resultG * 256 + resultB;
        }
    }
}

void drawRotozoom(const Image& texture, float angle, float zoom, std::int32_t originX, std::int32_t originY,
                  Screen& screen)
{
    const std::int64_t texels = std::int64_t{texture.width} * texture.height;
    if (!texture.pixels || texture.width < 0 || texture.height < 0 ||
        texels < std::int64_t{kRotozoomTextureWidth} * kRotozoomTextureHeight)
        return;
    RotozoomSteps steps;
    if (!rotozoomSteps(angle, zoom, originX, originY, &steps))
        return;
    // Each pixel depends on its own (k, r) alone, so bands of rows drawn by the
    // whole-page routine on their own give the page the routine gives.
    const RotozoomRoutine routine = rotozoomRoutine(activeCpuLevel());
    const Pixel* source = texture.pixels;
    auto drawBand = [&](int first, int end) {
        PageBand band(screen, first, end);
        routine(source, bandSteps(steps, first), band.screen);
    };
    const std::int64_t pixels = std::int64_t{screen.width} * screen.height;
    drawInBands(BandSplit{screen.height, kBandGranule, pixels, kMinBandPixels}, drawBand);
}

namespace {

// Each instruction set's preferred row walk, then its other one (x86 and SIMD128
// read in order, NEON ahead: see each one's file).
constexpr Variant<RotozoomRoutine> kVariants[] = {
    {CpuLevel::scalar, "Scalar", drawRotozoomScalar},
#if ORVANE_X86_PATHS
    {CpuLevel::sse2, "Sse2", drawRotozoomSse2},
    {CpuLevel::sse2, "Sse2ReadAhead", drawRotozoomSse2ReadAhead, VariantKind::alternative},
    {CpuLevel::avx2, "Avx2", drawRotozoomAvx2},
    {CpuLevel::avx2, "Avx2ReadAhead", drawRotozoomAvx2ReadAhead, VariantKind::alternative},
    {CpuLevel::avx512, "Avx512", drawRotozoomAvx512},
    {CpuLevel::avx512, "Avx512ReadAhead", drawRotozoomAvx512ReadAhead, VariantKind::alternative},
#endif
#if ORVANE_NEON_PATHS
    {CpuLevel::neon, "Neon", drawRotozoomNeon},
    {CpuLevel::neon, "NeonInOrder", drawRotozoomNeonInOrder, VariantKind::alternative},
#endif
#if ORVANE_SIMD128_PATHS
    {CpuLevel::simd128, "Simd128", drawRotozoomSimd128},
    {CpuLevel::simd128, "Simd128ReadAhead", drawRotozoomSimd128ReadAhead, VariantKind::alternative},
#endif
};

} // namespace

Variants<RotozoomRoutine> rotozoomVariants() { return kVariants; }

RotozoomRoutine rotozoomRoutine(CpuLevel level) { return chooseVariant(rotozoomVariants(), level); }

} // namespace orvane
