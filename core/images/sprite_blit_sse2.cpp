// SPDX-License-Identifier: Zlib
// The sprite blit's primitives with SSE2: four words at a time, transparent lanes
// blended back from the page; the loop itself is sprite_blit_lanes.inc.
#include "core/images/sprite_blit_paths.h"

#define ORVANE_LANES_SSE2
#include "core/video/lane_prologue.h"

#if ORVANE_LANES // compiled in every build, empty where these paths are not

namespace orvane {

namespace {

using M = __m128i; // all ones in the lanes that are set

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

ORVANE_SPRITE_BLIT_EXPORT(blitSpriteRowsSse2)

} // namespace orvane

#endif // ORVANE_LANES
