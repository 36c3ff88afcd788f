// SPDX-License-Identifier: Zlib
// The sprite blit's primitives with AVX2: eight words at a time, transparent lanes
// blended back from the page (a blend and a plain store run faster than a masked
// store here); the loop itself is sprite_blit_lanes.inc.
#include "core/images/sprite_blit_paths.h"

#define ORVANE_LANES_AVX2
#include "core/video/lane_prologue.h"

#if ORVANE_LANES // compiled in every build, empty where these paths are not

namespace orvane {

namespace {

// The alpha byte moved down compares above 0 (it cannot read as negative).
ORVANE_PRIMITIVE M opaqueLanes(V p) { return _mm256_cmpgt_epi32(_mm256_srli_epi32(p, 24), _mm256_setzero_si256()); }
ORVANE_PRIMITIVE bool noneOpaque(M opaque) { return _mm256_movemask_ps(_mm256_castsi256_ps(opaque)) == 0; }
ORVANE_PRIMITIVE void storeOpaque(Pixel* t, V p, M opaque)
{
    store(t, _mm256_movemask_ps(_mm256_castsi256_ps(opaque)) == 0xFF ? p : select(opaque, p, load(t)));
}
// Masked-off lanes are neither read nor written, so nothing past the row is touched.
ORVANE_PRIMITIVE void blitTail(const Pixel* s, Pixel* t, int n)
{
    const V lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const V p = _mm256_maskload_epi32(reinterpret_cast<const int*>(s), lanes);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(t), both(opaqueLanes(p), lanes), p);
}

#include "core/images/sprite_blit_lanes.inc"

} // namespace

ORVANE_SPRITE_BLIT_EXPORT(blitSpriteRowsAvx2)

} // namespace orvane

#endif // ORVANE_LANES
