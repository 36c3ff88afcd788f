// SPDX-License-Identifier: Zlib
// The rotozoomer's primitives with NEON, four page pixels at a time; the loop
// itself is rotozoom_lanes.inc. Every 64-bit ARM processor has NEON, so nothing
// needs a target attribute or a run-time check.
//
// NEON has no gathers: each pixel's two neighbours in a texel row are one 64-bit
// read. The index vector is moved to the integer registers as two 64-bit halves,
// as byte offsets, which address the reads directly; pixels 0 and 2 then share one
// vector and 1 and 3 another, so that a single transposing step splits the pairs
// into left and right texels in lane order. The 32-bit multiply keeps the low 32
// bits of each product, the wrapping product the scalar loop reads as signed; the
// 16-bit high product is a widening multiply's upper halves.
#include "core/fx/rotozoom_paths.h"

#define ORVANE_LANES_NEON
#include "core/video/lane_prologue.h"

#if ORVANE_LANES // compiled in every build, empty where these paths are not

#include <algorithm>
#include <cstring>

namespace orvane {

namespace {

ORVANE_PRIMITIVE int16x8_t halves(V a) { return vreinterpretq_s16_u32(a); }
ORVANE_PRIMITIVE V words(int16x8_t a) { return vreinterpretq_u32_s16(a); }

ORVANE_PRIMITIVE V splat(std::uint32_t w) { return vdupq_n_u32(w); }
ORVANE_PRIMITIVE V add32(V a, V b) { return vaddq_u32(a, b); }
ORVANE_PRIMITIVE V sub32(V a, V b) { return vsubq_u32(a, b); }
ORVANE_PRIMITIVE V add16(V a, V b) { return words(vaddq_s16(halves(a), halves(b))); }
ORVANE_PRIMITIVE V sub16(V a, V b) { return words(vsubq_s16(halves(a), halves(b))); }
ORVANE_PRIMITIVE V bitAnd(V a, V b) { return vandq_u32(a, b); }
ORVANE_PRIMITIVE V bitOr(V a, V b) { return vorrq_u32(a, b); }
template <int n> ORVANE_PRIMITIVE V shiftLeft(V a) { return vshlq_n_u32(a, n); }
template <int n> ORVANE_PRIMITIVE V shiftRight(V a) { return vshrq_n_u32(a, n); }
// NEON shifts by a register to the left; a negative count shifts right.
using ShiftCount = int32x4_t;
ORVANE_PRIMITIVE ShiftCount shiftCount(int n) { return vdupq_n_s32(-n); }
ORVANE_PRIMITIVE V shiftRightBy(V a, ShiftCount n) { return vshlq_u32(a, n); }

// The upper halves of the eight 32-bit products, narrowed back into lane order
// (an add-and-narrow with 0, which the compiler keeps as two narrowing steps).
ORVANE_PRIMITIVE V mulHigh16(V a, V b)
{
    const int32x4_t low = vmull_s16(vget_low_s16(halves(a)), vget_low_s16(halves(b)));
    const int32x4_t high = vmull_high_s16(halves(a), halves(b));
    const int32x4_t zero = vdupq_n_s32(0);
    return words(vaddhn_high_s32(vaddhn_s32(low, zero), high, zero));
}

// The sign correction as all ones in the 16-bit lanes whose top bit is set.
using Signs16 = V;
ORVANE_PRIMITIVE Signs16 signs16(V a) { return words(vshrq_n_s16(halves(a), 15)); }
ORVANE_PRIMITIVE V addWhere16(V a, V d, Signs16 signs) { return add16(a, bitAnd(d, signs)); }

ORVANE_PRIMITIVE V mulShift16(V d, V w, V)
{
    return vreinterpretq_u32_s32(vshrq_n_s32(vreinterpretq_s32_u32(vmulq_u32(d, w)), 16));
}

ORVANE_PRIMITIVE V lowHalves(V a) { return words(vtrn1q_s16(halves(a), halves(a))); }

// Bytes 0 and 1 of each word (blue, green) widened to 16 bits each.
ORVANE_PRIMITIVE V spreadBlueGreen(V p) { return vreinterpretq_u32_u16(vmovl_u8(vreinterpret_u8_u16(vmovn_u32(p)))); }

// The two 16-bit halves of each word narrowed to its bytes 0 and 1.
ORVANE_PRIMITIVE V joinBlueGreen(V bg) { return vmovl_u16(vreinterpret_u16_u8(vmovn_u16(vreinterpretq_u16_u32(bg)))); }

// The lane masks narrowed to 16 bits each, as one 64-bit word.
ORVANE_PRIMITIVE bool anyEqual(V a, V b)
{
    return vget_lane_u64(vreinterpret_u64_u16(vmovn_u32(vceqq_u32(a, b))), 0) != 0;
}

ORVANE_PRIMITIVE void storeFirst(Pixel* p, V a, int n)
{
    Pixel words[kLanes];
    vst1q_u32(words, a);
    std::memcpy(p, words, static_cast<std::size_t>(n) * sizeof(Pixel));
}

ORVANE_PRIMITIVE V gather(const Pixel* texture, V i)
{
    V texels = vdupq_n_u32(texture[vgetq_lane_u32(i, 0)]);
    texels = vsetq_lane_u32(texture[vgetq_lane_u32(i, 1)], texels, 1);
    texels = vsetq_lane_u32(texture[vgetq_lane_u32(i, 2)], texels, 2);
    return vsetq_lane_u32(texture[vgetq_lane_u32(i, 3)], texels, 3);
}

// The two texels at a byte offset into the texture.
ORVANE_PRIMITIVE uint32x2_t pairAt(const Pixel* texture, std::uint64_t offset)
{
    return vld1_u32(reinterpret_cast<const Pixel*>(reinterpret_cast<const unsigned char*>(texture) + offset));
}

ORVANE_PRIMITIVE void gatherPairs(const Pixel* texture, V i, V& left, V& right)
{
    const uint64x2_t offsets = vreinterpretq_u64_u32(vshlq_n_u32(i, 2));
    const std::uint64_t lanes01 = vgetq_lane_u64(offsets, 0);
    const std::uint64_t lanes23 = vgetq_lane_u64(offsets, 1);
    // Lanes 0 and 2: l0 r0 l2 r2; lanes 1 and 3: l1 r1 l3 r3. The upper pair of
    // each is read straight into its half of the vector.
    const auto pairs = [&](std::uint64_t first, std::uint64_t second) {
        const uint64x2_t low = vcombine_u64(vreinterpret_u64_u32(pairAt(texture, first)), vdup_n_u64(0));
        return vreinterpretq_u32_u64(vld1q_lane_u64(
            reinterpret_cast<const std::uint64_t*>(reinterpret_cast<const unsigned char*>(texture) + second), low, 1));
    };
    const V even = pairs(lanes01 & 0xFFFFFFFF, lanes23 & 0xFFFFFFFF);
    const V odd = pairs(lanes01 >> 32, lanes23 >> 32);
    left = vtrn1q_u32(even, odd);
    right = vtrn2q_u32(even, odd);
}

ORVANE_PRIMITIVE void gatherSquares(const Pixel* texture, V top, V bottom, V& p00, V& p10, V& p01, V& p11)
{
    gatherPairs(texture, top, p00, p10);
    gatherPairs(texture, bottom, p01, p11);
}

ORVANE_PRIMITIVE void transpose(V r[kLanes])
{
    const V t0 = vtrn1q_u32(r[0], r[1]); // r00 r10 r02 r12
    const V t1 = vtrn2q_u32(r[0], r[1]); // r01 r11 r03 r13
    const V t2 = vtrn1q_u32(r[2], r[3]); // r20 r30 r22 r32
    const V t3 = vtrn2q_u32(r[2], r[3]); // r21 r31 r23 r33
    const auto pairs = [](V a) { return vreinterpretq_u64_u32(a); };
    r[0] = vreinterpretq_u32_u64(vtrn1q_u64(pairs(t0), pairs(t2)));
    r[1] = vreinterpretq_u32_u64(vtrn1q_u64(pairs(t1), pairs(t3)));
    r[2] = vreinterpretq_u32_u64(vtrn2q_u64(pairs(t0), pairs(t2)));
    r[3] = vreinterpretq_u32_u64(vtrn2q_u64(pairs(t1), pairs(t3)));
}

#include "core/fx/rotozoom_lanes.inc"

} // namespace

// Reading ahead: every texel read waits for its address to cross from the vector
// to the integer registers, a chain of latency longer than the small cores that
// run this code can hide behind one group's arithmetic.
ORVANE_ROTOZOOM_EXPORTS(drawRotozoomNeonInOrder, drawRotozoomNeon)

} // namespace orvane

#endif // ORVANE_LANES
