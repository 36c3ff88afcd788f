// SPDX-License-Identifier: Zlib
/// @file
/// The bilinear rotozoomer: a rotated, zoomed, endlessly repeating texture, over
/// the whole page (drawRotozoom, the demo's call) or over any rectangle of it, from
/// any texture whose sides are powers of two (drawRotozoomView).
#pragma once

#include <orvane/export.h>
#include <orvane/images/image.h>

#include <cstdint>

namespace orvane {

/// The width of drawRotozoom's texture: it is read as 1024-pixel rows.
constexpr int kRotozoomTextureWidth = 1024;
/// The rows of drawRotozoom's texture that are shown: the top 512.
constexpr int kRotozoomTextureHeight = 512;

/// Per-call values in 16.16 fixed point: one page pixel to the right moves the
/// sample by (c, s), one row down by (-s, c); the origin is (u0, v0).
struct RotozoomSteps {
    std::int32_t c = 0;  ///< the sample's step along a page row, in u (and down a column, in v)
    std::int32_t s = 0;  ///< the sample's step along a page row, in v (and, negated, down a column, in u)
    std::uint32_t u0 = 0; ///< the origin's u, in texels times 65536, modulo 2^32
    std::uint32_t v0 = 0; ///< the origin's v, in texels times 65536, modulo 2^32
};

/// Works out the steps: a = angle / 53.6 radians, C = cos(a) / zoom * 65536 and
/// S = sin(a) / zoom * 65536 in double precision, truncated toward zero; origins
/// times 65536 modulo 2^32. False, the reason in lastError(), when C or S is not
/// a finite value that fits a signed 32-bit integer (a zoom of 0, tiny, infinite
/// or NaN, and the like).
ORVANE_API bool rotozoomSteps(float angle, float zoom, std::int32_t originX, std::int32_t originY,
                              RotozoomSteps* steps);

/// Overwrites every pixel of the current page. Page pixel (k, r) samples
/// ~~~
/// u = u0 + (k + 1) * C - (r + 1) * S,  v = v0 + (k + 1) * S + (r + 1) * C
/// ~~~
/// (modulo 2^32), texel column (u >> 16) & 1023, row (v >> 16) & 511, and blends
/// the 2 x 2 texels there with the fractions fx = u & 0xFFFF, fy = v & 0xFFFF.
/// Each channel (alpha and red together as the upper 16 bits, then green, then
/// blue) is blended as
/// ~~~
/// top    = c00 + ((c10 - c00) * fx >> 16)
/// bottom = c01 + ((c11 - c01) * fx >> 16)
/// result = top + ((bottom - top) * fy >> 16)
/// ~~~
/// with >> rounding toward minus infinity. Products are 32-bit and wrap: exact for
/// every texture whose neighbouring alpha bytes differ by less than 128 (opaque
/// ones included), merely defined for the rest.
/// Returns false, and leaves the page untouched, when the texture is not 1024
/// pixels wide and at least 512 high (or has no pixels), or when the steps cannot
/// be formed (see rotozoomSteps), the reason then in lastError(); true otherwise, a
/// page of no pixels included.
/// Runs the widest fast path that activeCpuLevel() allows, on bands of rows shared
/// among drawingThreads() (`<orvane/video/drawing_threads.h>`); every path and every
/// thread count writes the same page, bit for bit. It is drawRotozoomView of the
/// whole page with the view {-1, -1, originX, originY, angle / 53.6, zoom} and the
/// texture's top 512 rows.
ORVANE_API bool drawRotozoom(const Image& texture, float angle, float zoom, std::int32_t originX, std::int32_t originY,
                             Screen& screen);

/// The plain per-pixel loop behind drawRotozoom, for given steps; the texture must
/// hold at least 1024 x 512 pixels. Kept as the definition the fast paths match.
ORVANE_API void drawRotozoomScalar(const Pixel* texture, const RotozoomSteps& steps, Screen& screen);

/// The largest side of a texture drawRotozoomView takes, in pixels.
constexpr int kRotozoomMaxTextureSide = 4096;

/// Whether drawRotozoomView takes the texture: it has pixels, and its width and
/// its height are each a power of two from 1 to kRotozoomMaxTextureSide (1, 2, 4,
/// ..., 4096; 1 x 4096 and 4096 x 1 included).
ORVANE_API bool isRotozoomTexture(const Image& texture);

/// How the texture lies on the page: turned about a pivot and enlarged by a zoom.
/// Page pixel (k, r) is the point (k, r); texel (x, y) covers the texture points
/// from (x, y) up to (x + 1, y + 1), and the texture repeats without end.
struct RotozoomView {
    double pivotX = 0;   ///< the x of the page point the texture turns about, in page
                         ///< pixels (any value: it need not lie on the page)
    double pivotY = 0;   ///< its y
    double textureX = 0; ///< the x of the texture point shown at the pivot, in texels
    double textureY = 0; ///< its y
    double angle = 0; ///< in radians; a growing angle turns the picture counter-clockwise
                      ///< on the page (whose y axis points down)
    double zoom = 1;  ///< page pixels per texel: 2 shows each texel as 2 x 2 pixels;
                      ///< a negative zoom adds half a turn
};

/// The view in the fixed point the drawing uses, worked out in double precision
/// in this order:
/// ~~~
/// C  = cos(angle) / zoom * 65536, S = sin(angle) / zoom * 65536, each truncated
///      toward zero to a signed 32-bit integer
/// u0 = floor(textureX * 65536 - (pivotX + 1) * C + (pivotY + 1) * S) modulo 2^32
/// v0 = floor(textureY * 65536 - (pivotX + 1) * S - (pivotY + 1) * C) modulo 2^32
/// ~~~
/// so that page pixel (k, r) samples texture point textureX + ((k - pivotX) * C -
/// (r - pivotY) * S) / 65536, textureY + ((k - pivotX) * S + (r - pivotY) * C) /
/// 65536, give or take the rounding of u0 and v0 to 1/65536 texel. False, steps
/// unchanged and the reason in lastError(), when a field is NaN, when a field other than zoom is infinite, or
/// when C or S does not fit 32 bits (a zoom of 0, or of magnitude below about
/// 1 / 32768). An infinite zoom gives steps of 0: one texture point everywhere.
ORVANE_API bool rotozoomViewSteps(const RotozoomView& view, RotozoomSteps* steps);

/// Draws the view of texture into the part of rect that lies on the current page,
/// overwriting those pixels and no others. Page pixel (k, r) samples, with the
/// steps of rotozoomViewSteps(view),
/// ~~~
/// u = u0 + (k + 1) * C - (r + 1) * S,  v = v0 + (k + 1) * S + (r + 1) * C
/// ~~~
/// (modulo 2^32), at texel column (u >> 16) & (W - 1) and row (v >> 16) & (H - 1)
/// of the W x H texture, the right neighbour in column (column + 1) & (W - 1) and
/// the one below in row (row + 1) & (H - 1), with the fractions and the blend of
/// drawRotozoom. Where a pixel lands depends on (k, r) alone, not on rect: two
/// rectangles side by side draw what their union would.
/// Returns false and draws nothing when !isRotozoomTexture(texture), when rect's
/// width or height is negative, or when rotozoomViewSteps refuses the view (the
/// reason in lastError()); true
/// otherwise, also when rect is empty or lies wholly off the page (any x and y,
/// INT_MIN and INT_MAX included: nothing is drawn then). The same fast paths as
/// drawRotozoom, bit for bit the same page.
ORVANE_API bool drawRotozoomView(const Image& texture, const RotozoomView& view, PageRect rect, Screen& screen);

} // namespace orvane
