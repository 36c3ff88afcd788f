// SPDX-License-Identifier: Zlib
// The sprite blit's primitives with WebAssembly SIMD128: four words at a time,
// transparent lanes blended back from the page; the loop itself is
// sprite_blit_lanes.inc. A build for the browser has them or not as a whole
// (core/CMakeLists.txt compiles this file with -msimd128), so nothing needs a
// target attribute or a run-time check.
#include "core/images/sprite_blit_paths.h"

#define ORVANE_LANES_SIMD128
#include "core/video/lane_prologue.h"

#if ORVANE_LANES // compiled in every build, empty where these paths are not

namespace orvane {

namespace {

// All ones in the lanes that are set, and whether any and all of them are.
struct Opaque {
    v128_t set;
    bool any, all;
};

ORVANE_PRIMITIVE Opaque opaqueLanes(V p)
{
    const v128_t transparent = wasm_i32x4_eq(wasm_v128_and(p, wasm_u32x4_splat(0xFF000000u)), wasm_i32x4_splat(0));
    return {wasm_v128_not(transparent), !wasm_i32x4_all_true(transparent), !wasm_v128_any_true(transparent)};
}
ORVANE_PRIMITIVE bool noneOpaque(Opaque opaque) { return !opaque.any; }
ORVANE_PRIMITIVE void storeOpaque(Pixel* t, V p, Opaque opaque)
{
    wasm_v128_store(t, opaque.all ? p : wasm_v128_bitselect(p, load(t), opaque.set));
}
ORVANE_PRIMITIVE void blitTail(const Pixel* s, Pixel* t, int n) { blitWordsScalar(s, t, n); }

#include "core/images/sprite_blit_lanes.inc"

} // namespace

ORVANE_SPRITE_BLIT_EXPORT(blitSpriteRowsSimd128)

} // namespace orvane

#endif // ORVANE_LANES
