// SPDX-License-Identifier: Zlib
// The sprite blit's primitives with AVX-512: sixteen words at a time, stored under
// a mask of the lanes whose alpha byte is not 0, so transparent words are never
// touched; the last few words of a row go through the same masked load and store.
// The loop itself is sprite_blit_lanes.inc.
#include "core/images/sprite_blit_paths.h"

#define ORVANE_LANES_AVX512
#include "core/video/lane_prologue.h"

#if ORVANE_LANES // compiled in every build, empty where these paths are not

namespace orvane {

namespace {

ORVANE_PRIMITIVE M opaqueLanes(V p)
{
    return _mm512_test_epi32_mask(p, _mm512_set1_epi32(static_cast<int>(0xFF000000u)));
}
ORVANE_PRIMITIVE bool noneOpaque(M opaque) { return opaque == 0; }
ORVANE_PRIMITIVE void storeOpaque(Pixel* t, V p, M opaque) { _mm512_mask_storeu_epi32(t, opaque, p); }
// Masked-off lanes are neither read nor written, so nothing past the row is touched.
ORVANE_PRIMITIVE void blitTail(const Pixel* s, Pixel* t, int n)
{
    const auto lanes = static_cast<__mmask16>((1u << n) - 1u);
    const V p = _mm512_maskz_loadu_epi32(lanes, s);
    _mm512_mask_storeu_epi32(t, _mm512_mask_test_epi32_mask(lanes, p, _mm512_set1_epi32(static_cast<int>(0xFF000000u))),
                             p);
}

#include "core/images/sprite_blit_lanes.inc"

} // namespace

ORVANE_SPRITE_BLIT_EXPORT(blitSpriteRowsAvx512)

} // namespace orvane

#endif // ORVANE_LANES
