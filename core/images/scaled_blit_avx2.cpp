// SPDX-License-Identifier: Zlib
// The upscaler's row paths with AVX2: eight source pixels at a time, the same
// compare-and-select as the SSE2 path on wider lanes.
#include "core/images/scaled_blit_paths.h"

#define ORVANE_LANES_AVX2
#include "core/video/lane_prologue.h"

#if ORVANE_LANES // compiled in every build, empty where these paths are not

namespace orvane {

namespace {

// The lanes whose alpha byte is not 0 (moved down, it compares above 0); a vector
// with none is not stored, one with some is merged with the page words under it.
ORVANE_PRIMITIVE void storeOpaque(Pixel* t, V p)
{
    const M opaque = _mm256_cmpgt_epi32(_mm256_srli_epi32(p, 24), _mm256_setzero_si256());
    const int lanes = _mm256_movemask_ps(_mm256_castsi256_ps(opaque));
    if (lanes == 0)
        return;
    store(t, lanes == 0xFF ? p : select(opaque, p, load(t)));
}

// Page words a0 b0 a1 b1 ... from p on. The unpacks work within 128-bit halves, so
// the halves are put back in order afterwards.
ORVANE_PRIMITIVE void storePairs(Pixel* p, V a, V b)
{
    const V low = _mm256_unpacklo_epi32(a, b);  // a0 b0 a1 b1 | a4 b4 a5 b5
    const V high = _mm256_unpackhi_epi32(a, b); // a2 b2 a3 b3 | a6 b6 a7 b7
    store(p, _mm256_permute2x128_si256(low, high, 0x20));
    store(p + 8, _mm256_permute2x128_si256(low, high, 0x31));
}

// Page words a0 b0 c0 a1 b1 c1 ... from p on: page word m is lane m / 3 of the
// vector m % 3. Each output vector gathers its lanes from a, b and c by a
// permutation and blends the three.
ORVANE_PRIMITIVE void storeTriples(Pixel* p, V a, V b, V c)
{
    const V a0 = _mm256_permutevar8x32_epi32(a, _mm256_setr_epi32(0, 0, 0, 1, 0, 0, 2, 0));
    const V b0 = _mm256_permutevar8x32_epi32(b, _mm256_setr_epi32(0, 0, 0, 0, 1, 0, 0, 2));
    const V c0 = _mm256_permutevar8x32_epi32(c, _mm256_setr_epi32(0, 0, 0, 0, 0, 1, 0, 0));
    store(p, _mm256_blend_epi32(_mm256_blend_epi32(a0, b0, 0x92), c0, 0x24));
    const V a1 = _mm256_permutevar8x32_epi32(a, _mm256_setr_epi32(0, 3, 0, 0, 4, 0, 0, 5));
    const V b1 = _mm256_permutevar8x32_epi32(b, _mm256_setr_epi32(0, 0, 3, 0, 0, 4, 0, 0));
    const V c1 = _mm256_permutevar8x32_epi32(c, _mm256_setr_epi32(2, 0, 0, 3, 0, 0, 4, 0));
    store(p + 8, _mm256_blend_epi32(_mm256_blend_epi32(a1, b1, 0x24), c1, 0x49));
    const V a2 = _mm256_permutevar8x32_epi32(a, _mm256_setr_epi32(0, 0, 6, 0, 0, 7, 0, 0));
    const V b2 = _mm256_permutevar8x32_epi32(b, _mm256_setr_epi32(5, 0, 0, 6, 0, 0, 7, 0));
    const V c2 = _mm256_permutevar8x32_epi32(c, _mm256_setr_epi32(0, 5, 0, 0, 6, 0, 0, 7));
    store(p + 16, _mm256_blend_epi32(_mm256_blend_epi32(a2, b2, 0x49), c2, 0x92));
}

#include "core/images/scaled_blit_lanes.inc"

} // namespace

const ScaleRowPaths kScaleRowPathsAvx2 = kLaneRowPaths;

} // namespace orvane

#endif // ORVANE_LANES
