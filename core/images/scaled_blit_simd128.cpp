// SPDX-License-Identifier: Zlib
// The upscaler's primitives with WebAssembly SIMD128, four words at a time; the
// rules themselves are scaled_blit_lanes.inc. A build for the browser has them or
// not as a whole (core/CMakeLists.txt compiles this file with -msimd128).
// SIMD128 has no interleaving store: the pairs and triples are put together by
// shuffles, then stored whole.
#include "core/images/scaled_blit_paths.h"

#define ORVANE_LANES_SIMD128
#include "core/video/lane_prologue.h"

#if ORVANE_LANES // compiled in every build, empty where these paths are not

namespace orvane {

namespace {

// The lanes whose alpha byte is not 0; a vector with none is not stored, one with
// some is merged with the page words under it.
ORVANE_PRIMITIVE void storeOpaque(Pixel* t, V p)
{
    const M opaque = wasm_i32x4_ne(wasm_u32x4_shr(p, 24), wasm_i32x4_splat(0));
    if (!wasm_v128_any_true(opaque))
        return;
    wasm_v128_store(t, wasm_i32x4_all_true(opaque) ? p : select(opaque, p, load(t)));
}

// a0 b0 a1 b1 a2 b2 a3 b3
ORVANE_PRIMITIVE void storePairs(Pixel* p, V a, V b)
{
    wasm_v128_store(p, wasm_i32x4_shuffle(a, b, 0, 4, 1, 5));
    wasm_v128_store(p + 4, wasm_i32x4_shuffle(a, b, 2, 6, 3, 7));
}

// a0 b0 c0 a1 | b1 c1 a2 b2 | c2 a3 b3 c3
ORVANE_PRIMITIVE void storeTriples(Pixel* p, V a, V b, V c)
{
    const V ab0 = wasm_i32x4_shuffle(a, b, 0, 4, 1, 5); // a0 b0 a1 b1
    const V ab2 = wasm_i32x4_shuffle(a, b, 2, 6, 3, 7); // a2 b2 a3 b3
    wasm_v128_store(p, wasm_i32x4_shuffle(ab0, c, 0, 1, 4, 2));
    wasm_v128_store(p + 4, wasm_i32x4_shuffle(wasm_i32x4_shuffle(ab0, c, 3, 5, 0, 0), ab2, 0, 1, 4, 5));
    wasm_v128_store(p + 8, wasm_i32x4_shuffle(ab2, c, 6, 2, 3, 7));
}

#include "core/images/scaled_blit_lanes.inc"

} // namespace

const ScaleRowPaths kScaleRowPathsSimd128 = kLaneRowPaths;

} // namespace orvane

#endif // ORVANE_LANES
