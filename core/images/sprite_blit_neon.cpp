// SPDX-License-Identifier: Zlib
// The sprite blit's primitives with NEON: four words at a time, transparent lanes
// blended back from the page; the loop itself is sprite_blit_lanes.inc. Every
// 64-bit ARM processor has NEON, so nothing needs a target attribute or a
// run-time check.
#include "core/images/sprite_blit_paths.h"

#define ORVANE_LANES_NEON
#include "core/video/lane_prologue.h"

#if ORVANE_LANES // compiled in every build, empty where these paths are not

namespace orvane {

namespace {

// All ones in the lanes that are set, and the same narrowed to 16 bits a lane as
// one 64-bit word: 0 when no lane is set, all ones when every lane is.
struct Opaque {
    uint32x4_t set;
    std::uint64_t lanes;
};

ORVANE_PRIMITIVE Opaque opaqueLanes(V p)
{
    const uint32x4_t opaque = vtstq_u32(p, vdupq_n_u32(0xFF000000u));
    return {opaque, vget_lane_u64(vreinterpret_u64_u16(vmovn_u32(opaque)), 0)};
}
ORVANE_PRIMITIVE bool noneOpaque(Opaque opaque) { return opaque.lanes == 0; }
ORVANE_PRIMITIVE void storeOpaque(Pixel* t, V p, Opaque opaque)
{
    V out = p;
    if (opaque.lanes != ~std::uint64_t{0})
        out = vbslq_u32(opaque.set, p, load(t));
    vst1q_u32(t, out);
}
ORVANE_PRIMITIVE void blitTail(const Pixel* s, Pixel* t, int n) { blitWordsScalar(s, t, n); }

#include "core/images/sprite_blit_lanes.inc"

} // namespace

ORVANE_SPRITE_BLIT_EXPORT(blitSpriteRowsNeon)

} // namespace orvane

#endif // ORVANE_LANES
