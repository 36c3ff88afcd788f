// SPDX-License-Identifier: Zlib
// The rotozoomer's primitives with WebAssembly SIMD128, four page pixels at a
// time; the loop itself is rotozoom_lanes.inc. A build for the browser has them or
// not as a whole (core/CMakeLists.txt compiles this file with -msimd128), so
// nothing needs a target attribute or a run-time check.
//
// SIMD128 has no gathers: each pixel's two neighbours in a texel row are one
// 64-bit read into half a vector. It has a 32-bit multiply keeping the low 32
// bits, the wrapping product the scalar loop reads as signed, and 16-bit
// multiplies widened to 32 bits, whose upper halves a shuffle collects into the
// 16-bit high product; the byte shuffles spread and join blue and green.
#include "core/fx/rotozoom_paths.h"

#define ORVANE_LANES_SIMD128
#include "core/video/lane_prologue.h"

#if ORVANE_LANES // compiled in every build, empty where these paths are not

#include <algorithm>
#include <cstring>

namespace orvane {

namespace {

ORVANE_PRIMITIVE V splat(std::uint32_t w) { return wasm_u32x4_splat(w); }
ORVANE_PRIMITIVE V add32(V a, V b) { return wasm_i32x4_add(a, b); }
ORVANE_PRIMITIVE V sub32(V a, V b) { return wasm_i32x4_sub(a, b); }
ORVANE_PRIMITIVE V add16(V a, V b) { return wasm_i16x8_add(a, b); }
ORVANE_PRIMITIVE V sub16(V a, V b) { return wasm_i16x8_sub(a, b); }
ORVANE_PRIMITIVE V bitAnd(V a, V b) { return wasm_v128_and(a, b); }
ORVANE_PRIMITIVE V bitOr(V a, V b) { return wasm_v128_or(a, b); }
template <int n> ORVANE_PRIMITIVE V shiftLeft(V a) { return wasm_i32x4_shl(a, n); }
template <int n> ORVANE_PRIMITIVE V shiftRight(V a) { return wasm_u32x4_shr(a, n); }
// The count as a plain number: SIMD128's shifts take theirs from a scalar.
using ShiftCount = std::uint32_t;
ORVANE_PRIMITIVE ShiftCount shiftCount(int n) { return static_cast<std::uint32_t>(n); }
ORVANE_PRIMITIVE V shiftRightBy(V a, ShiftCount n) { return wasm_u32x4_shr(a, n); }
ORVANE_PRIMITIVE bool anyEqual(V a, V b) { return wasm_v128_any_true(wasm_i32x4_eq(a, b)); }

// The eight signed 32-bit products, then the upper 16-bit half of each, in lane
// order.
ORVANE_PRIMITIVE V mulHigh16(V a, V b)
{
    const V low = wasm_i32x4_extmul_low_i16x8(a, b);
    const V high = wasm_i32x4_extmul_high_i16x8(a, b);
    return wasm_i16x8_shuffle(low, high, 1, 3, 5, 7, 9, 11, 13, 15);
}

// The sign correction as all ones in the 16-bit lanes whose top bit is set.
using Signs16 = V;
ORVANE_PRIMITIVE Signs16 signs16(V a) { return wasm_i16x8_shr(a, 15); }
ORVANE_PRIMITIVE V addWhere16(V a, V d, Signs16 signs) { return add16(a, bitAnd(d, signs)); }

ORVANE_PRIMITIVE V mulShift16(V d, V w, V) { return wasm_i32x4_shr(wasm_i32x4_mul(d, w), 16); }

ORVANE_PRIMITIVE V lowHalves(V a) { return wasm_i16x8_shuffle(a, a, 0, 0, 2, 2, 4, 4, 6, 6); }

// Byte 0 of each word (blue) to bits 0-15, byte 1 (green) to bits 16-31; index 16
// is a zero byte.
ORVANE_PRIMITIVE V spreadBlueGreen(V p)
{
    return wasm_i8x16_shuffle(p, wasm_i32x4_splat(0), 0, 16, 1, 16, 4, 16, 5, 16, 8, 16, 9, 16, 12, 16, 13, 16);
}

// The low bytes of each word's two halves as its bytes 0 and 1: blue + green * 256,
// for both within 0 .. 255.
ORVANE_PRIMITIVE V joinBlueGreen(V bg)
{
    return wasm_i8x16_shuffle(bg, wasm_i32x4_splat(0), 0, 2, 16, 16, 4, 6, 16, 16, 8, 10, 16, 16, 12, 14, 16, 16);
}

ORVANE_PRIMITIVE void storeFirst(Pixel* p, V a, int n)
{
    Pixel words[kLanes];
    wasm_v128_store(words, a);
    std::memcpy(p, words, static_cast<std::size_t>(n) * sizeof(Pixel));
}

ORVANE_PRIMITIVE V gather(const Pixel* texture, V i)
{
    return wasm_u32x4_make(texture[wasm_u32x4_extract_lane(i, 0)], texture[wasm_u32x4_extract_lane(i, 1)],
                           texture[wasm_u32x4_extract_lane(i, 2)], texture[wasm_u32x4_extract_lane(i, 3)]);
}

// Lanes 0 and 1 as l0 r0 l1 r1, lanes 2 and 3 as l2 r2 l3 r3, then the left
// texels from the even words and the right ones from the odd.
ORVANE_PRIMITIVE void gatherPairs(const Pixel* texture, V i, V& left, V& right)
{
    const Pixel* p0 = texture + wasm_u32x4_extract_lane(i, 0);
    const Pixel* p1 = texture + wasm_u32x4_extract_lane(i, 1);
    const Pixel* p2 = texture + wasm_u32x4_extract_lane(i, 2);
    const Pixel* p3 = texture + wasm_u32x4_extract_lane(i, 3);
    const V a = wasm_v128_load64_lane(p1, wasm_v128_load64_zero(p0), 1);
    const V b = wasm_v128_load64_lane(p3, wasm_v128_load64_zero(p2), 1);
    left = wasm_i32x4_shuffle(a, b, 0, 2, 4, 6);
    right = wasm_i32x4_shuffle(a, b, 1, 3, 5, 7);
}

ORVANE_PRIMITIVE void gatherSquares(const Pixel* texture, V top, V bottom, V& p00, V& p10, V& p01, V& p11)
{
    gatherPairs(texture, top, p00, p10);
    gatherPairs(texture, bottom, p01, p11);
}

ORVANE_PRIMITIVE void transpose(V r[kLanes])
{
    const V t0 = wasm_i32x4_shuffle(r[0], r[1], 0, 4, 1, 5); // r00 r10 r01 r11
    const V t1 = wasm_i32x4_shuffle(r[0], r[1], 2, 6, 3, 7); // r02 r12 r03 r13
    const V t2 = wasm_i32x4_shuffle(r[2], r[3], 0, 4, 1, 5);
    const V t3 = wasm_i32x4_shuffle(r[2], r[3], 2, 6, 3, 7);
    r[0] = wasm_i64x2_shuffle(t0, t2, 0, 2);
    r[1] = wasm_i64x2_shuffle(t0, t2, 1, 3);
    r[2] = wasm_i64x2_shuffle(t1, t3, 0, 2);
    r[3] = wasm_i64x2_shuffle(t1, t3, 1, 3);
}

#include "core/fx/rotozoom_lanes.inc"

} // namespace

// In order: the engines that run this code read texels fast enough next to a
// group's arithmetic (see bench/web, which times both forms).
ORVANE_ROTOZOOM_EXPORTS(drawRotozoomSimd128, drawRotozoomSimd128ReadAhead)

} // namespace orvane

#endif // ORVANE_LANES
