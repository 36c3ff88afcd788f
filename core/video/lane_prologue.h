// SPDX-License-Identifier: Zlib
// What every operation's file for one instruction set starts with, written once
// for all of them. Such a file defines the set's name (ORVANE_LANES_SSE2,
// ORVANE_LANES_AVX2, ORVANE_LANES_AVX512, ORVANE_LANES_NEON or ORVANE_LANES_SIMD128),
// includes this outside any namespace and puts its body under #if ORVANE_LANES,
// which is 1 where this build has that set's paths (every file is compiled in
// every build). There it gets the intrinsics, <cstddef> and <cstdint>;
// ORVANE_LANES_TARGET, the target attribute of the lane code (empty for NEON and
// SIMD128, whose whole builds have them); ORVANE_PRIMITIVE, a primitive's
// attributes; and in orvane's unnamed namespace the vector of words V, kLanes (the
// words in one) and the unaligned load and store of kLanes page words.
#pragma once

#include "core/video/cpu_targets.h"
#include <orvane/video/screen.h>

#if defined(ORVANE_LANES_SSE2) || defined(ORVANE_LANES_AVX2) || defined(ORVANE_LANES_AVX512)
#define ORVANE_LANES ORVANE_X86_PATHS
#elif defined(ORVANE_LANES_NEON)
#define ORVANE_LANES ORVANE_NEON_PATHS
#elif defined(ORVANE_LANES_SIMD128)
#define ORVANE_LANES ORVANE_SIMD128_PATHS
#else
#error "define the file's instruction set before including core/video/lane_prologue.h"
#endif

#if ORVANE_LANES

#if ORVANE_X86_PATHS
#include <immintrin.h>
#elif ORVANE_NEON_PATHS
#include <arm_neon.h>
#else
#include <wasm_simd128.h>
#endif

#include <cstddef>
#include <cstdint>

#if defined(ORVANE_LANES_SSE2)
#define ORVANE_LANES_TARGET ORVANE_TARGET_SSE2
#elif defined(ORVANE_LANES_AVX2)
#define ORVANE_LANES_TARGET ORVANE_TARGET_AVX2
#elif defined(ORVANE_LANES_AVX512)
#define ORVANE_LANES_TARGET ORVANE_TARGET_AVX512
#else
#define ORVANE_LANES_TARGET
#endif

#define ORVANE_PRIMITIVE [[gnu::always_inline]] ORVANE_LANES_TARGET inline

namespace orvane {

namespace {

#if defined(ORVANE_LANES_SSE2)
using V = __m128i;
ORVANE_PRIMITIVE V load(const Pixel* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
ORVANE_PRIMITIVE void store(Pixel* p, V v) { _mm_storeu_si128(reinterpret_cast<V*>(p), v); }
#elif defined(ORVANE_LANES_AVX2)
using V = __m256i;
ORVANE_PRIMITIVE V load(const Pixel* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
ORVANE_PRIMITIVE void store(Pixel* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
#elif defined(ORVANE_LANES_AVX512)
using V = __m512i;
ORVANE_PRIMITIVE V load(const Pixel* p) { return _mm512_loadu_si512(p); }
ORVANE_PRIMITIVE void store(Pixel* p, V v) { _mm512_storeu_si512(p, v); }
#elif defined(ORVANE_LANES_NEON)
using V = uint32x4_t;
ORVANE_PRIMITIVE V load(const Pixel* p) { return vld1q_u32(p); }
ORVANE_PRIMITIVE void store(Pixel* p, V v) { vst1q_u32(p, v); }
#else
using V = v128_t;
ORVANE_PRIMITIVE V load(const Pixel* p) { return wasm_v128_load(p); }
ORVANE_PRIMITIVE void store(Pixel* p, V v) { wasm_v128_store(p, v); }
#endif

constexpr int kLanes = static_cast<int>(sizeof(V) / sizeof(Pixel));

} // namespace

} // namespace orvane

#endif // ORVANE_LANES
