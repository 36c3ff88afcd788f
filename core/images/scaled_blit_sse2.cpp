// SPDX-License-Identifier: Zlib
// The upscaler's row paths with SSE2: four source pixels at a time. Every condition
// of the rules is a whole-word comparison, so each lane computes its block's
// sub-pixels with compare-and-select exactly as the scalar rules do, and the
// sub-pixels are then interleaved into page rows.
#include "core/images/scaled_blit_paths.h"

#define ORVANE_LANES_SSE2
#include "core/video/lane_prologue.h"

#if ORVANE_LANES // compiled in every build, empty where these paths are not

namespace orvane {

namespace {

// The lanes whose alpha byte is not 0 (moved down, it compares above 0); a vector
// with none is not stored, one with some is merged with the page words under it.
ORVANE_PRIMITIVE void storeOpaque(Pixel* t, V p)
{
    const M opaque = _mm_cmpgt_epi32(_mm_srli_epi32(p, 24), _mm_setzero_si128());
    const int lanes = _mm_movemask_ps(_mm_castsi128_ps(opaque));
    if (lanes == 0)
        return;
    store(t, lanes == 0xF ? p : select(opaque, p, load(t)));
}

// Page words a0 b0 a1 b1 ... from p on.
ORVANE_PRIMITIVE void storePairs(Pixel* p, V a, V b)
{
    store(p, _mm_unpacklo_epi32(a, b));
    store(p + 4, _mm_unpackhi_epi32(a, b));
}

// Page words a0 b0 c0 a1 b1 c1 ... from p on.
ORVANE_PRIMITIVE void storeTriples(Pixel* p, V a, V b, V c)
{
    const __m128 ab0 = _mm_castsi128_ps(_mm_unpacklo_epi32(a, b));                     // a0 b0 a1 b1
    const __m128 ca0 = _mm_castsi128_ps(_mm_unpacklo_epi32(c, a));                     // c0 a0 c1 a1
    const __m128 bc0 = _mm_castsi128_ps(_mm_unpacklo_epi32(b, c));                     // b0 c0 b1 c1
    const __m128 ab1 = _mm_castsi128_ps(_mm_unpackhi_epi32(a, b));                     // a2 b2 a3 b3
    const __m128 ca1 = _mm_castsi128_ps(_mm_unpackhi_epi32(c, a));                     // c2 a2 c3 a3
    const __m128 bc1 = _mm_castsi128_ps(_mm_unpackhi_epi32(b, c));                     // b2 c2 b3 c3
    store(p, _mm_castps_si128(_mm_shuffle_ps(ab0, ca0, _MM_SHUFFLE(3, 0, 1, 0))));     // a0 b0 c0 a1
    store(p + 4, _mm_castps_si128(_mm_shuffle_ps(bc0, ab1, _MM_SHUFFLE(1, 0, 3, 2)))); // b1 c1 a2 b2
    store(p + 8, _mm_castps_si128(_mm_shuffle_ps(ca1, bc1, _MM_SHUFFLE(3, 2, 3, 0)))); // c2 a3 b3 c3
}

#include "core/images/scaled_blit_lanes.inc"

} // namespace

const ScaleRowPaths kScaleRowPathsSse2 = kLaneRowPaths;

} // namespace orvane

#endif // ORVANE_LANES
