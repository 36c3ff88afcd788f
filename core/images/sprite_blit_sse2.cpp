// SPDX-License-Identifier: Zlib
// The sprite blit's primitives with SSE2: four words at a time, transparent lanes
// blended back from the page; the loop itself is sprite_blit_lanes.inc.
#include "core/images/sprite_blit_paths.h"
#include "core/video/cpu_targets.h"

#if ORVANE_X86_PATHS // compiled in every build, empty where these paths are not

#include <emmintrin.h>

#include <cstddef>

namespace orvane {

namespace {

#define ORVANE_LANES_TARGET ORVANE_TARGET_SSE2
#define ORVANE_PRIMITIVE [[gnu::always_inline]] ORVANE_TARGET_SSE2 inline

using V = __m128i;
using M = __m128i; // all ones in the lanes that are set
constexpr int kLanes = 4;

ORVANE_PRIMITIVE V load(const Pixel* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
// The alpha byte moved down compares above 0 (it cannot read as negative).
ORVANE_PRIMITIVE M opaqueLanes(V p) { return _mm_cmpgt_epi32(_mm_srli_epi32(p, 24), _mm_setzero_si128()); }
ORVANE_PRIMITIVE bool noneOpaque(M opaque) { return _mm_movemask_ps(_mm_castsi128_ps(opaque)) == 0; }
ORVANE_PRIMITIVE void storeOpaque(Pixel* t, V p, M opaque)
{
    V out = p;
    if (_mm_movemask_ps(_mm_castsi128_ps(opaque)) != 0xF)
        out = _mm_or_si128(_mm_and_si128(opaque, p), _mm_andnot_si128(opaque, load(t)));
    _mm_storeu_si128(reinterpret_cast<V*>(t), out);
}
ORVANE_PRIMITIVE void blitTail(const Pixel* s, Pixel* t, int n) { blitWordsScalar(s, t, n); }

#include "core/images/sprite_blit_lanes.inc"

} // namespace

void blitSpriteRowsSse2(const Pixel* source, int sourceStride, Pixel* target, int targetStride, int width, int rows)
{
    blitRowsLanes(source, sourceStride, target, targetStride, width, rows);
}

} // namespace orvane

#endif // ORVANE_X86_PATHS
