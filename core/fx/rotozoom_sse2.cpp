// SPDX-License-Identifier: Zlib
// The rotozoomer's primitives with SSE2, the x86-64 baseline, four page pixels at
// a time; the loop itself is rotozoom_lanes.inc. SSE2 has no gathers: texels are
// read one lane at a time, each pixel's two neighbours in a texel row as one 64-bit
// read. Nor has it a 32-bit low multiply: mulShift16 puts the wrapping product
// together from 16-bit ones.
#include "core/fx/rotozoom_paths.h"

#define ORVANE_LANES_SSE2
#include "core/video/lane_prologue.h"

#if ORVANE_LANES // compiled in every build, empty where these paths are not

#include <algorithm>
#include <cstring>

namespace orvane {

namespace {

ORVANE_PRIMITIVE V splat(std::uint32_t w) { return _mm_set1_epi32(static_cast<int>(w)); }
ORVANE_PRIMITIVE V add32(V a, V b) { return _mm_add_epi32(a, b); }
ORVANE_PRIMITIVE V sub32(V a, V b) { return _mm_sub_epi32(a, b); }
ORVANE_PRIMITIVE V add16(V a, V b) { return _mm_add_epi16(a, b); }
ORVANE_PRIMITIVE V sub16(V a, V b) { return _mm_sub_epi16(a, b); }
ORVANE_PRIMITIVE V bitAnd(V a, V b) { return _mm_and_si128(a, b); }
ORVANE_PRIMITIVE V bitOr(V a, V b) { return _mm_or_si128(a, b); }
template <int n> ORVANE_PRIMITIVE V shiftLeft(V a) { return _mm_slli_epi32(a, n); }
template <int n> ORVANE_PRIMITIVE V shiftRight(V a) { return _mm_srli_epi32(a, n); }
// The count in the low 64 bits of a vector, as the shift by a register takes it.
using ShiftCount = __m128i;
ORVANE_PRIMITIVE ShiftCount shiftCount(int n) { return _mm_cvtsi32_si128(n); }
ORVANE_PRIMITIVE V shiftRightBy(V a, ShiftCount n) { return _mm_srl_epi32(a, n); }
ORVANE_PRIMITIVE V mulHigh16(V a, V b) { return _mm_mulhi_epi16(a, b); }
// The sign correction as all ones in the 16-bit lanes whose top bit is set.
using Signs16 = V;
ORVANE_PRIMITIVE Signs16 signs16(V a) { return _mm_srai_epi16(a, 15); }
ORVANE_PRIMITIVE V addWhere16(V a, V d, Signs16 signs) { return _mm_add_epi16(a, _mm_and_si128(d, signs)); }
ORVANE_PRIMITIVE bool anyEqual(V a, V b) { return _mm_movemask_epi8(_mm_cmpeq_epi32(a, b)) != 0; }

ORVANE_PRIMITIVE void storeFirst(Pixel* p, V a, int n)
{
    alignas(16) Pixel words[kLanes];
    _mm_store_si128(reinterpret_cast<V*>(words), a);
    std::memcpy(p, words, static_cast<std::size_t>(n) * sizeof(Pixel));
}

// With d = dHigh * 65536 + dLow, the product d * w modulo 2^32 is
// dLow * w + (dHigh * w mod 65536) * 65536; dLow * w takes all 32 bits and adds
// nothing below bit 16 to the second term, so the product's upper half is (high
// half of dLow * w) + (low half of dHigh * w), modulo 65536.
ORVANE_PRIMITIVE V mulShift16(V d, V, V wPair)
{
    const V high = _mm_mulhi_epu16(d, wPair); // low half: high half of dLow * w
    const V low = _mm_mullo_epi16(d, wPair);  // high half: low half of dHigh * w
    return _mm_srai_epi32(_mm_add_epi16(_mm_slli_epi32(high, 16), low), 16);
}

ORVANE_PRIMITIVE V lowHalves(V a)
{
    return _mm_or_si128(_mm_and_si128(a, _mm_set1_epi32(0xFFFF)), _mm_slli_epi32(a, 16));
}

ORVANE_PRIMITIVE V spreadBlueGreen(V p)
{
    return _mm_or_si128(_mm_and_si128(p, _mm_set1_epi32(0xFF)),
                        _mm_and_si128(_mm_slli_epi32(p, 8), _mm_set1_epi32(0xFF0000)));
}

// blue * 1 + green * 256 in each 32-bit lane.
ORVANE_PRIMITIVE V joinBlueGreen(V bg) { return _mm_madd_epi16(bg, _mm_set1_epi32(256 << 16 | 1)); }

// The four indices, read out through two 64-bit moves (a store and reloads of
// its parts would wait on store forwarding).
ORVANE_PRIMITIVE void indices(V i, std::uint32_t index[kLanes])
{
    const auto low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(i));
    const auto high = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(i, i)));
    index[0] = static_cast<std::uint32_t>(low);
    index[1] = static_cast<std::uint32_t>(low >> 32);
    index[2] = static_cast<std::uint32_t>(high);
    index[3] = static_cast<std::uint32_t>(high >> 32);
}

ORVANE_PRIMITIVE V gather(const Pixel* texture, V i)
{
    std::uint32_t index[kLanes];
    indices(i, index);
    return _mm_setr_epi32(static_cast<int>(texture[index[0]]), static_cast<int>(texture[index[1]]),
                          static_cast<int>(texture[index[2]]), static_cast<int>(texture[index[3]]));
}

ORVANE_PRIMITIVE void gatherPairs(const Pixel* texture, V i, V& left, V& right)
{
    std::uint32_t index[kLanes];
    indices(i, index);
    const auto pair = [&](int lane) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texture + index[lane]));
    };
    // Lanes 0 and 1, then 2 and 3: left texels in the even words, right in the odd.
    const __m128 a = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(0), pair(1)));
    const __m128 b = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(2), pair(3)));
    left = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    right = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
}

ORVANE_PRIMITIVE void gatherSquares(const Pixel* texture, V top, V bottom, V& p00, V& p10, V& p01, V& p11)
{
    gatherPairs(texture, top, p00, p10);
    gatherPairs(texture, bottom, p01, p11);
}

ORVANE_PRIMITIVE void transpose(V r[kLanes])
{
    const V t0 = _mm_unpacklo_epi32(r[0], r[1]); // r00 r10 r01 r11
    const V t1 = _mm_unpackhi_epi32(r[0], r[1]); // r02 r12 r03 r13
    const V t2 = _mm_unpacklo_epi32(r[2], r[3]);
    const V t3 = _mm_unpackhi_epi32(r[2], r[3]);
    r[0] = _mm_unpacklo_epi64(t0, t2);
    r[1] = _mm_unpackhi_epi64(t0, t2);
    r[2] = _mm_unpacklo_epi64(t1, t3);
    r[3] = _mm_unpackhi_epi64(t1, t3);
}

#include "core/fx/rotozoom_lanes.inc"

} // namespace

// In order: on x86, reading ahead made no path faster (docs/benchmarks.md).
ORVANE_ROTOZOOM_EXPORTS(drawRotozoomSse2, drawRotozoomSse2ReadAhead)

} // namespace orvane

#endif // ORVANE_LANES
