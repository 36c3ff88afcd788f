// SPDX-License-Identifier: Zlib
// What every operation's file for one instruction set starts with, written once
// for all of them. Such a file defines the set's name (ORVANE_LANES_SSE2,
// ORVANE_LANES_AVX2, ORVANE_LANES_AVX512, ORVANE_LANES_NEON or ORVANE_LANES_SIMD128),
// includes this outside any namespace and puts its body under #if ORVANE_LANES,
// which is 1 where this build has that set's paths (every file is compiled in
// every build). There it gets the intrinsics, <cstddef> and <cstdint>;
// ORVANE_LANES_TARGET, the target attribute of the lane code (empty for NEON and
// SIMD128, whose whole builds have them); ORVANE_PRIMITIVE, a primitive's
// attributes; and in orvane's unnamed namespace the primitives every operation
// may share, each instruction set supplying all of them:
//
//   V, kLanes              a vector of kLanes 32-bit words (lane 0 lowest)
//   load(p), store(p, v)   kLanes words from and to memory, unaligned
//   M                      a lane mask: all ones in the lanes that are set, or
//                          one bit per lane (AVX-512)
//   eq(a, b)               the lanes where whole words are equal
//   both, either, butNot   and, or, and "a and not b" on masks
//   select(mask, a, b)     the lanes of a where mask is set, of b elsewhere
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
using M = __m128i;
ORVANE_PRIMITIVE M eq(V a, V b) { return _mm_cmpeq_epi32(a, b); }
ORVANE_PRIMITIVE M both(M a, M b) { return _mm_and_si128(a, b); }
ORVANE_PRIMITIVE M either(M a, M b) { return _mm_or_si128(a, b); }
ORVANE_PRIMITIVE M butNot(M a, M b) { return _mm_andnot_si128(b, a); }
ORVANE_PRIMITIVE V select(M mask, V a, V b) { return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b)); }
#elif defined(ORVANE_LANES_AVX2)
using V = __m256i;
ORVANE_PRIMITIVE V load(const Pixel* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
ORVANE_PRIMITIVE void store(Pixel* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
using M = __m256i;
ORVANE_PRIMITIVE M eq(V a, V b) { return _mm256_cmpeq_epi32(a, b); }
ORVANE_PRIMITIVE M both(M a, M b) { return _mm256_and_si256(a, b); }
ORVANE_PRIMITIVE M either(M a, M b) { return _mm256_or_si256(a, b); }
ORVANE_PRIMITIVE M butNot(M a, M b) { return _mm256_andnot_si256(b, a); }
ORVANE_PRIMITIVE V select(M mask, V a, V b) { return _mm256_blendv_epi8(b, a, mask); }
#elif defined(ORVANE_LANES_AVX512)
using V = __m512i;
ORVANE_PRIMITIVE V load(const Pixel* p) { return _mm512_loadu_si512(p); }
ORVANE_PRIMITIVE void store(Pixel* p, V v) { _mm512_storeu_si512(p, v); }
using M = __mmask16;
ORVANE_PRIMITIVE M eq(V a, V b) { return _mm512_cmpeq_epi32_mask(a, b); }
ORVANE_PRIMITIVE M both(M a, M b) { return _kand_mask16(a, b); }
ORVANE_PRIMITIVE M either(M a, M b) { return _kor_mask16(a, b); }
ORVANE_PRIMITIVE M butNot(M a, M b) { return _kandn_mask16(b, a); }
ORVANE_PRIMITIVE V select(M mask, V a, V b) { return _mm512_mask_blend_epi32(mask, b, a); }
#elif defined(ORVANE_LANES_NEON)
using V = uint32x4_t;
ORVANE_PRIMITIVE V load(const Pixel* p) { return vld1q_u32(p); }
ORVANE_PRIMITIVE void store(Pixel* p, V v) { vst1q_u32(p, v); }
using M = uint32x4_t;
ORVANE_PRIMITIVE M eq(V a, V b) { return vceqq_u32(a, b); }
ORVANE_PRIMITIVE M both(M a, M b) { return vandq_u32(a, b); }
ORVANE_PRIMITIVE M either(M a, M b) { return vorrq_u32(a, b); }
ORVANE_PRIMITIVE M butNot(M a, M b) { return vbicq_u32(a, b); }
ORVANE_PRIMITIVE V select(M mask, V a, V b) { return vbslq_u32(mask, a, b); }
#else
using V = v128_t;
ORVANE_PRIMITIVE V load(const Pixel* p) { return wasm_v128_load(p); }
ORVANE_PRIMITIVE void store(Pixel* p, V v) { wasm_v128_store(p, v); }
using M = v128_t;
ORVANE_PRIMITIVE M eq(V a, V b) { return wasm_i32x4_eq(a, b); }
ORVANE_PRIMITIVE M both(M a, M b) { return wasm_v128_and(a, b); }
ORVANE_PRIMITIVE M either(M a, M b) { return wasm_v128_or(a, b); }
ORVANE_PRIMITIVE M butNot(M a, M b) { return wasm_v128_andnot(a, b); }
ORVANE_PRIMITIVE V select(M mask, V a, V b) { return wasm_v128_bitselect(a, b, mask); }
#endif

constexpr int kLanes = static_cast<int>(sizeof(V) / sizeof(Pixel));

} // namespace

} // namespace orvane

#endif // ORVANE_LANES
