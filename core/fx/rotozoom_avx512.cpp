// SPDX-License-Identifier: Zlib
// The rotozoomer's primitives with AVX-512 (F, BW, DQ, VL), sixteen page pixels at
// a time; the loop itself is rotozoom_lanes.inc. Each pixel's two neighbours in a
// texel row are one 64-bit read, so a group of sixteen takes four gathers of eight
// pairs.
#include "core/fx/rotozoom_paths.h"

// GCC 12 takes the deliberately undefined source vector inside the AVX-512 shift
// intrinsics for an uninitialised variable once they are inlined here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#define ORVANE_LANES_AVX512
#include "core/video/lane_prologue.h"

#if ORVANE_LANES // compiled in every build, empty where these paths are not

#include <algorithm>

namespace orvane {

namespace {

ORVANE_PRIMITIVE V splat(std::uint32_t w) { return _mm512_set1_epi32(static_cast<int>(w)); }
ORVANE_PRIMITIVE void storeFirst(Pixel* p, V a, int n) { _mm512_mask_storeu_epi32(p, (1u << n) - 1, a); }
ORVANE_PRIMITIVE V add32(V a, V b) { return _mm512_add_epi32(a, b); }
ORVANE_PRIMITIVE V sub32(V a, V b) { return _mm512_sub_epi32(a, b); }
ORVANE_PRIMITIVE V add16(V a, V b) { return _mm512_add_epi16(a, b); }
ORVANE_PRIMITIVE V sub16(V a, V b) { return _mm512_sub_epi16(a, b); }
ORVANE_PRIMITIVE V bitAnd(V a, V b) { return _mm512_and_si512(a, b); }
ORVANE_PRIMITIVE V bitOr(V a, V b) { return _mm512_or_si512(a, b); }
template <int n> ORVANE_PRIMITIVE V shiftLeft(V a) { return _mm512_slli_epi32(a, n); }
template <int n> ORVANE_PRIMITIVE V shiftRight(V a) { return _mm512_srli_epi32(a, n); }
// The count in every lane, for the per-lane shift.
using ShiftCount = V;
ORVANE_PRIMITIVE ShiftCount shiftCount(int n) { return _mm512_set1_epi32(n); }
ORVANE_PRIMITIVE V shiftRightBy(V a, ShiftCount n) { return _mm512_srlv_epi32(a, n); }
// The top bits of the 16-bit lanes as a mask register, so that the blends' sign
// correction is one masked add.
using Signs16 = __mmask32;
ORVANE_PRIMITIVE Signs16 signs16(V a) { return _mm512_movepi16_mask(a); }
ORVANE_PRIMITIVE V addWhere16(V a, V d, Signs16 signs) { return _mm512_mask_add_epi16(a, signs, a, d); }
ORVANE_PRIMITIVE V mulHigh16(V a, V b) { return _mm512_mulhi_epi16(a, b); }
ORVANE_PRIMITIVE V mulShift16(V d, V w, V) { return _mm512_srai_epi32(_mm512_mullo_epi32(d, w), 16); }
ORVANE_PRIMITIVE bool anyEqual(V a, V b) { return _mm512_cmpeq_epi32_mask(a, b) != 0; }
ORVANE_PRIMITIVE V gather(const Pixel* texture, V i) { return _mm512_i32gather_epi32(i, texture, 4); }

ORVANE_PRIMITIVE V lowHalves(V a)
{
    // Bytes 0, 1, 0, 1 of each word, as one constant (a broadcast would be redone
    // in the loop).
    return _mm512_shuffle_epi8(a, _mm512_setr4_epi32(0x01000100, 0x05040504, 0x09080908, 0x0D0C0D0C));
}

ORVANE_PRIMITIVE V spreadBlueGreen(V p)
{
    // Bytes 0, none, 1, none of each word.
    return _mm512_shuffle_epi8(p, _mm512_setr4_epi32(static_cast<int>(0xFF01FF00u), static_cast<int>(0xFF05FF04u),
                                                     static_cast<int>(0xFF09FF08u), static_cast<int>(0xFF0DFF0Cu)));
}

// blue * 1 + green * 256 in each 32-bit lane.
ORVANE_PRIMITIVE V joinBlueGreen(V bg) { return _mm512_madd_epi16(bg, _mm512_set1_epi32(256 << 16 | 1)); }

// All four gathers go out before any of their words are sorted, so that their
// reads overlap.
ORVANE_PRIMITIVE void gatherSquares(const Pixel* texture, V top, V bottom, V& p00, V& p10, V& p01, V& p11)
{
    const V even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    const V odd = _mm512_add_epi32(even, _mm512_set1_epi32(1));
    const V topA = _mm512_i32gather_epi64(_mm512_castsi512_si256(top), texture, 4);
    const V bottomA = _mm512_i32gather_epi64(_mm512_castsi512_si256(bottom), texture, 4);
    const V topB = _mm512_i32gather_epi64(_mm512_extracti64x4_epi64(top, 1), texture, 4);
    const V bottomB = _mm512_i32gather_epi64(_mm512_extracti64x4_epi64(bottom, 1), texture, 4);
    p00 = _mm512_permutex2var_epi32(topA, even, topB);
    p10 = _mm512_permutex2var_epi32(topA, odd, topB);
    p01 = _mm512_permutex2var_epi32(bottomA, even, bottomB);
    p11 = _mm512_permutex2var_epi32(bottomA, odd, bottomB);
}

ORVANE_PRIMITIVE void transpose(V r[kLanes])
{
    V t[kLanes];
    for (int i = 0; i < 8; ++i) {
        t[2 * i] = _mm512_unpacklo_epi32(r[2 * i], r[2 * i + 1]);
        t[2 * i + 1] = _mm512_unpackhi_epi32(r[2 * i], r[2 * i + 1]);
    }
    for (int i = 0; i < 4; ++i) {
        r[4 * i] = _mm512_unpacklo_epi64(t[4 * i], t[4 * i + 2]);
        r[4 * i + 1] = _mm512_unpackhi_epi64(t[4 * i], t[4 * i + 2]);
        r[4 * i + 2] = _mm512_unpacklo_epi64(t[4 * i + 1], t[4 * i + 3]);
        r[4 * i + 3] = _mm512_unpackhi_epi64(t[4 * i + 1], t[4 * i + 3]);
    }
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 4; ++j) {
            t[8 * i + j] = _mm512_shuffle_i32x4(r[8 * i + j], r[8 * i + j + 4], 0x88);
            t[8 * i + j + 4] = _mm512_shuffle_i32x4(r[8 * i + j], r[8 * i + j + 4], 0xDD);
        }
    }
    for (int j = 0; j < 8; ++j) {
        r[j] = _mm512_shuffle_i32x4(t[j], t[j + 8], 0x88);
        r[j + 8] = _mm512_shuffle_i32x4(t[j], t[j + 8], 0xDD);
    }
}

#include "core/fx/rotozoom_lanes.inc"

} // namespace

// In order: on x86, reading ahead made no path faster (docs/benchmarks.md).
ORVANE_ROTOZOOM_EXPORTS(drawRotozoomAvx512, drawRotozoomAvx512ReadAhead)

} // namespace orvane

#endif // ORVANE_LANES
