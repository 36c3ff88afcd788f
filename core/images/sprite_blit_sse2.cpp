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
using M = __m128i;
constexpr int kLanes = 4;

ORVANE_PRIMITIVE V load(const Pixel* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
// All ones in the lanes whose alpha byte is 0.
ORVANE_PRIMITIVE M alphaLanes(V p)
{
    return _mm_cmpeq_epi32(_mm_and_si128(p, _mm_set1_epi32(static_cast<int>(0xFF000000u))), _mm_setzero_si128());
}
ORVANE_PRIMITIVE bool noneOpaque(M transparent) { return _mm_movemask_ps(_mm_castsi128_ps(transparent)) == 0xF; }
ORVANE_PRIMITIVE void storeOpaque(Pixel* t, V p, M transparent)
{
    V out = p;
    if (_mm_movemask_ps(_mm_castsi128_ps(transparent)) != 0)
        out = _mm_or_si128(_mm_and_si128(transparent, load(t)), _mm_andnot_si128(transparent, p));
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
