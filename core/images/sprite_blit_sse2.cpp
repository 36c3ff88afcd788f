// SPDX-License-Identifier: Zlib
// The sprite blit's primitives with SSE2: four words at a time, transparent lanes
// blended back from the page; the loop itself is sprite_blit_lanes.inc.
#include "core/images/sprite_blit_paths.h"

#define ORVANE_LANES_SSE2
#include "core/video/lane_prologue.h"

#if ORVANE_LANES // compiled in every build, empty where these paths are not

namespace orvane {

namespace {

// The alpha byte moved down compares above 0 (it cannot read as negative).
ORVANE_PRIMITIVE M opaqueLanes(V p) { return _mm_cmpgt_epi32(_mm_srli_epi32(p, 24), _mm_setzero_si128()); }
ORVANE_PRIMITIVE bool noneOpaque(M opaque) { return _mm_movemask_ps(_mm_castsi128_ps(opaque)) == 0; }
ORVANE_PRIMITIVE void storeOpaque(Pixel* t, V p, M opaque)
{
    store(t, _mm_movemask_ps(_mm_castsi128_ps(opaque)) == 0xF ? p : select(opaque, p, load(t)));
}
ORVANE_PRIMITIVE void blitTail(const Pixel* s, Pixel* t, int n) { blitWordsScalar(s, t, n); }

#include "core/images/sprite_blit_lanes.inc"

} // namespace

ORVANE_SPRITE_BLIT_EXPORT(blitSpriteRowsSse2)

} // namespace orvane

#endif // ORVANE_LANES
