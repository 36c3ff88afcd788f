// SPDX-License-Identifier: Zlib
// The rotozoomer's primitives with AVX2, eight page pixels at a time; the loop
// itself is rotozoom_lanes.inc. Each pixel's two neighbours in a texel row are one
// 64-bit read, so a group of eight takes four gathers of four pairs.
#include "core/fx/rotozoom_paths.h"

#define ORVANE_LANES_AVX2
#include "core/video/lane_prologue.h"

#if ORVANE_LANES // compiled in every build, empty where these paths are not

#include <algorithm>

namespace orvane {

namespace {

ORVANE_PRIMITIVE V splat(std::uint32_t w) { return _mm256_set1_epi32(static_cast<int>(w)); }
ORVANE_PRIMITIVE V add32(V a, V b) { return _mm256_add_epi32(a, b); }
ORVANE_PRIMITIVE V sub32(V a, V b) { return _mm256_sub_epi32(a, b); }
ORVANE_PRIMITIVE V add16(V a, V b) { return _mm256_add_epi16(a, b); }
ORVANE_PRIMITIVE V sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
ORVANE_PRIMITIVE V bitAnd(V a, V b) { return _mm256_and_si256(a, b); }
ORVANE_PRIMITIVE V bitOr(V a, V b) { return _mm256_or_si256(a, b); }
template <int n> ORVANE_PRIMITIVE V shiftLeft(V a) { return _mm256_slli_epi32(a, n); }
template <int n> ORVANE_PRIMITIVE V shiftRight(V a) { return _mm256_srli_epi32(a, n); }
// The count in every lane, for the per-lane shift (one operation, where the shift
// by a count in a register takes two).
using ShiftCount = V;
ORVANE_PRIMITIVE ShiftCount shiftCount(int n) { return _mm256_set1_epi32(n); }
ORVANE_PRIMITIVE V shiftRightBy(V a, ShiftCount n) { return _mm256_srlv_epi32(a, n); }
ORVANE_PRIMITIVE V mulHigh16(V a, V b) { return _mm256_mulhi_epi16(a, b); }
// The sign correction as all ones in the 16-bit lanes whose top bit is set.
using Signs16 = V;
ORVANE_PRIMITIVE Signs16 signs16(V a) { return _mm256_srai_epi16(a, 15); }
ORVANE_PRIMITIVE V addWhere16(V a, V d, Signs16 signs) { return _mm256_add_epi16(a, _mm256_and_si256(d, signs)); }
ORVANE_PRIMITIVE V mulShift16(V d, V w, V) { return _mm256_srai_epi32(_mm256_mullo_epi32(d, w), 16); }
ORVANE_PRIMITIVE bool anyEqual(V a, V b) { return _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, b)) != 0; }
ORVANE_PRIMITIVE V gather(const Pixel* texture, V i)
{
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(texture), i, 4);
}

ORVANE_PRIMITIVE void storeFirst(Pixel* p, V a, int n)
{
    const V keep = _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    _mm256_maskstore_epi32(reinterpret_cast<int*>(p), keep, a);
}

ORVANE_PRIMITIVE V lowHalves(V a)
{
    return _mm256_shuffle_epi8(a, _mm256_setr_epi8(0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13, 0, 1, 0, 1, 4, 5,
                                                   4, 5, 8, 9, 8, 9, 12, 13, 12, 13));
}

ORVANE_PRIMITIVE V spreadBlueGreen(V p)
{
    return _mm256_shuffle_epi8(p, _mm256_setr_epi8(0, -1, 1, -1, 4, -1, 5, -1, 8, -1, 9, -1, 12, -1, 13, -1, 0, -1, 1,
                                                   -1, 4, -1, 5, -1, 8, -1, 9, -1, 12, -1, 13, -1));
}

// blue * 1 + green * 256 in each 32-bit lane.
ORVANE_PRIMITIVE V joinBlueGreen(V bg) { return _mm256_madd_epi16(bg, _mm256_set1_epi32(256 << 16 | 1)); }

// All four gathers go out before any of their words are sorted, so that their
// reads overlap.
ORVANE_PRIMITIVE void gatherSquares(const Pixel* texture, V top, V bottom, V& p00, V& p10, V& p01, V& p11)
{
    // Pairs for lanes 0, 1, 4, 5 in one gather and 2, 3, 6, 7 in the other, so
    // that picking even and odd words per 128-bit half restores the order.
    const V order = _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7);
    const V t = _mm256_permutevar8x32_epi32(top, order);
    const V b = _mm256_permutevar8x32_epi32(bottom, order);
    const auto* pairs = reinterpret_cast<const long long*>(texture);
    const __m256 topA = _mm256_castsi256_ps(_mm256_i32gather_epi64(pairs, _mm256_castsi256_si128(t), 4));
    const __m256 bottomA = _mm256_castsi256_ps(_mm256_i32gather_epi64(pairs, _mm256_castsi256_si128(b), 4));
    const __m256 topB = _mm256_castsi256_ps(_mm256_i32gather_epi64(pairs, _mm256_extracti128_si256(t, 1), 4));
    const __m256 bottomB = _mm256_castsi256_ps(_mm256_i32gather_epi64(pairs, _mm256_extracti128_si256(b, 1), 4));
    p00 = _mm256_castps_si256(_mm256_shuffle_ps(topA, topB, _MM_SHUFFLE(2, 0, 2, 0)));
    p10 = _mm256_castps_si256(_mm256_shuffle_ps(topA, topB, _MM_SHUFFLE(3, 1, 3, 1)));
    p01 = _mm256_castps_si256(_mm256_shuffle_ps(bottomA, bottomB, _MM_SHUFFLE(2, 0, 2, 0)));
    p11 = _mm256_castps_si256(_mm256_shuffle_ps(bottomA, bottomB, _MM_SHUFFLE(3, 1, 3, 1)));
}

ORVANE_PRIMITIVE void transpose(V r[kLanes])
{
    V t[kLanes];
    for (int i = 0; i < 4; ++i) {
        t[2 * i] = _mm256_unpacklo_epi32(r[2 * i], r[2 * i + 1]);
        t[2 * i + 1] = _mm256_unpackhi_epi32(r[2 * i], r[2 * i + 1]);
    }
    for (int i = 0; i < 2; ++i) {
        r[4 * i] = _mm256_unpacklo_epi64(t[4 * i], t[4 * i + 2]);
        r[4 * i + 1] = _mm256_unpackhi_epi64(t[4 * i], t[4 * i + 2]);
        r[4 * i + 2] = _mm256_unpacklo_epi64(t[4 * i + 1], t[4 * i + 3]);
        r[4 * i + 3] = _mm256_unpackhi_epi64(t[4 * i + 1], t[4 * i + 3]);
    }
    for (int j = 0; j < 4; ++j) {
        t[j] = _mm256_permute2x128_si256(r[j], r[j + 4], 0x20);
        t[j + 4] = _mm256_permute2x128_si256(r[j], r[j + 4], 0x31);
    }
    for (int j = 0; j < kLanes; ++j)
        r[j] = t[j];
}

#include "core/fx/rotozoom_lanes.inc"

} // namespace

// In order: reading ahead made this path about 5 per cent slower here
// (docs/benchmarks.md).
ORVANE_ROTOZOOM_EXPORTS(drawRotozoomAvx2, drawRotozoomAvx2ReadAhead)

} // namespace orvane

#endif // ORVANE_LANES
