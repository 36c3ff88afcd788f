// SPDX-License-Identifier: Zlib
#include <orvane/fx/rotozoom.h>

#include "core/error_report.h"
#include "core/fx/rotozoom_paths.h"
#include "core/video/drawing_bands.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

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

// Bands of a rectangle start at multiples of this many of its rows: whole tiles of
// the row walk (kRotozoomTileRows) and whole blocks of the column walk (kLanes
// rows, at most 16), so a band is drawn as the whole rectangle would be, strips
// only at its end.
constexpr int kBandGranule = 16;
static_assert(kBandGranule % kRotozoomTileRows == 0, "bands of whole tiles");

// A band must be this large to be handed to another thread: the fast paths draw
// it in some 25 microseconds, several times what waking a worker costs.
constexpr std::int64_t kMinBandPixels = 16384;

// Draws the target's rectangle with the routine of the active level in bands of
// its rows, shared among the drawing threads. Each pixel comes from its own
// (k, r) alone, so a band of rows is drawn as the whole rectangle would draw it.
void drawInRowBands(const RotozoomTexture& texture, const RotozoomSteps& steps, const RotozoomTarget& target)
{
    const RotozoomRoutine routine = rotozoomRoutine(activeCpuLevel());
    auto drawBand = [&](int first, int end) {
        RotozoomTarget band = target;
        band.top = target.top + first;
        band.bottom = target.top + end;
        routine(texture, steps, band);
    };
    const int rows = target.bottom - target.top;
    const std::int64_t pixels = std::int64_t{target.right - target.left} * rows;
    drawInBands(BandSplit{rows, kBandGranule, pixels, kMinBandPixels}, drawBand);
}

// value modulo 2^32, for any finite value.
std::uint32_t wrap32(double value)
{
    constexpr double kTwo32 = 4294967296.0;
    double rest = std::fmod(std::floor(value), kTwo32); // exact, in (-2^32, 2^32)
    if (rest < 0)
        rest += kTwo32; // exact: rest is a whole number above -2^32
    return static_cast<std::uint32_t>(rest);
}

// log2 of side when it is a power of two from 1 to kRotozoomMaxTextureSide, else -1.
int sideBits(int side)
{
    for (int bits = 0; (1 << bits) <= kRotozoomMaxTextureSide; ++bits)
        if (side == 1 << bits)
            return bits;
    return -1;
}

} // namespace

bool rotozoomViewSteps(const RotozoomView& view, RotozoomSteps* steps)
{
    const double c = std::cos(view.angle) / view.zoom * 65536;
    const double s = std::sin(view.angle) / view.zoom * 65536;
    // Anything outside (-2^31 - 1, 2^31) has no 32-bit value after truncation; NaN
    // fails both comparisons.
    constexpr double kLimit = 2147483648.0;
    if (!(c > -kLimit - 1 && c < kLimit && s > -kLimit - 1 && s < kLimit)) {
        detail::setLastErrorf("rotozoom of angle %g and zoom %g: its steps do not fit 32 bits", view.angle, view.zoom);
        return false;
    }
    const auto C = static_cast<std::int32_t>(c);
    const auto S = static_cast<std::int32_t>(s);
    const double u0 = view.textureX * 65536 - (view.pivotX + 1) * C + (view.pivotY + 1) * S;
    const double v0 = view.textureY * 65536 - (view.pivotX + 1) * S - (view.pivotY + 1) * C;
    if (!std::isfinite(u0) || !std::isfinite(v0)) {
        detail::setLastErrorf("rotozoom view of texture point (%g, %g) at pivot (%g, %g): not a finite position",
                              view.textureX, view.textureY, view.pivotX, view.pivotY);
        return false;
    }
    *steps = {C, S, wrap32(u0), wrap32(v0)};
    return true;
}

// The demo's view: the pivot one pixel above and left of the page's first one,
// which shows texel (originX, originY); an origin times 65536 is exact in double
// precision and (pivot + 1) is 0, so u0 and v0 are the origins' words.
bool rotozoomSteps(float angle, float zoom, std::int32_t originX, std::int32_t originY, RotozoomSteps* steps)
{
    const RotozoomView view{
        -1, -1, static_cast<double>(originX), static_cast<double>(originY), angle / static_cast<double>(53.6f), zoom};
    return rotozoomViewSteps(view, steps);
}

void drawRotozoomRectScalar(const RotozoomTexture& texture, const RotozoomSteps& steps, const RotozoomTarget& target)
{
    const auto C = static_cast<std::uint32_t>(steps.c);
    const auto S = static_cast<std::uint32_t>(steps.s);
    const std::uint32_t columnMask = (std::uint32_t{1} << texture.widthBits) - 1;
    const std::uint32_t rowMask = (std::uint32_t{1} << texture.heightBits) - 1;
    const Pixel* texels = texture.pixels;
    for (int r = target.top; r < target.bottom; ++r) {
        // One step down per row and one right per column before the first, from the
        // origin: (k, r) = (left - 1, r) here.
        const auto rows = static_cast<std::uint32_t>(r + 1);
        const auto columns = static_cast<std::uint32_t>(target.left);
        std::uint32_t u = steps.u0 - rows * S + columns * C;
        std::uint32_t v = steps.v0 + rows * C + columns * S;
        Pixel* out = target.page + static_cast<std::ptrdiff_t>(r) * target.pageWidth + target.left;
        for (int k = target.left; k < target.right; ++k) {
            u += C;
            v += S;
            const std::uint32_t fx = u & 65535;
            const std::uint32_t fy = v & 65535;
            const std::uint32_t x0 = (u >> 16) & columnMask;
            const std::uint32_t x1 = (x0 + 1) & columnMask;
            const std::uint32_t y0 = (v >> 16) & rowMask;
            const std::uint32_t y1 = (y0 + 1) & rowMask;
            const Pixel p00 = texels[y0 << texture.widthBits | x0];
            const Pixel p10 = texels[y0 << texture.widthBits | x1];
            const Pixel p01 = texels[y1 << texture.widthBits | x0];
            const Pixel p11 = texels[y1 << texture.widthBits | x1];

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

void drawRotozoomScalar(const Pixel* texture, const RotozoomSteps& steps, Screen& screen)
{
    drawRotozoomRectScalar({texture, kTextureWidthBits, kTextureHeightBits}, steps, wholePageTarget(screen));
}

bool drawRotozoom(const Image& texture, float angle, float zoom, std::int32_t originX, std::int32_t originY,
                  Screen& screen)
{
    // Rows of exactly 1024 texels, at least 512 of them: anything else would be
    // read with the wrong row length or past its end.
    if (!texture.pixels || texture.width != kRotozoomTextureWidth || texture.height < kRotozoomTextureHeight) {
        detail::setLastErrorf("rotozoom texture of %dx%d pixels%s: it must be %d wide and at least %d high",
                              texture.width, texture.height, texture.pixels ? "" : " without pixels",
                              kRotozoomTextureWidth, kRotozoomTextureHeight);
        return false;
    }
    RotozoomSteps steps;
    if (!rotozoomSteps(angle, zoom, originX, originY, &steps))
        return false;
    if (screen.width <= 0 || screen.height <= 0)
        return true;
    drawInRowBands({texture.pixels, kTextureWidthBits, kTextureHeightBits}, steps, wholePageTarget(screen));
    return true;
}

bool isRotozoomTexture(const Image& texture)
{
    return texture.pixels && sideBits(texture.width) >= 0 && sideBits(texture.height) >= 0;
}

bool drawRotozoomView(const Image& texture, const RotozoomView& view, PageRect rect, Screen& screen)
{
    if (!isRotozoomTexture(texture)) {
        detail::setLastErrorf("rotozoom texture of %dx%d pixels%s: each side must be a power of two up to %d",
                              texture.width, texture.height, texture.pixels ? "" : " without pixels",
                              kRotozoomMaxTextureSide);
        return false;
    }
    if (rect.width < 0 || rect.height < 0) {
        detail::setLastErrorf("rotozoom rectangle of %dx%d pixels: a negative size", rect.width, rect.height);
        return false;
    }
    RotozoomSteps steps;
    if (!rotozoomViewSteps(view, &steps))
        return false;
    // The rectangle's part on the page, in 64 bits: x + width may pass INT_MAX.
    const std::int64_t left = std::max<std::int64_t>(rect.x, 0);
    const std::int64_t top = std::max<std::int64_t>(rect.y, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{rect.x} + rect.width, screen.width);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{rect.y} + rect.height, screen.height);
    if (left >= right || top >= bottom)
        return true;
    const RotozoomTarget target{screen.page(),           screen.width,
                                static_cast<int>(left),  static_cast<int>(top),
                                static_cast<int>(right), static_cast<int>(bottom)};
    drawInRowBands({texture.pixels, sideBits(texture.width), sideBits(texture.height)}, steps, target);
    return true;
}

namespace {

// Each instruction set's preferred row walk, then its other one (x86 and SIMD128
// read in order, NEON ahead: see each one's file).
constexpr Variant<RotozoomRoutine> kVariants[] = {
    {CpuLevel::scalar, "Scalar", drawRotozoomRectScalar},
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
