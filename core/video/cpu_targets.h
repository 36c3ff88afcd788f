// SPDX-License-Identifier: Zlib
// The fast paths' common ground: which instruction sets this build has, their
// target attributes with the processor features behind them (named once here for
// both the attributes and the detection in cpu.cpp), and the table of variants
// each drawing operation keeps for its dispatcher, its exactness tests and its
// benchmarks. Private to the framework, its tests and benchmarks.
#pragma once

#include <orvane/video/cpu.h>

#include "core/paths_config.h"

#include <span>

// The configuration must describe the compiler's own target: a fast path compiled
// for the wrong processor would not even build, and a family ranked wrongly would
// choose the scalar routines where fast ones exist.
#if ORVANE_FAMILY_X86_64 != defined(__x86_64__) || ORVANE_FAMILY_AARCH64 != defined(__aarch64__) ||                 \
    ORVANE_FAMILY_WASM32 != defined(__wasm32__)
#error "core/paths_config.h was written for another processor than this compiler's target"
#endif

// Each level's features as name("feature"), joined by between: the attributes
// join them into one string, the detection into one test.
#define ORVANE_SSE2_FEATURES(name, between) name("sse2")
#define ORVANE_AVX2_FEATURES(name, between) name("avx2")
#define ORVANE_AVX512_FEATURES(name, between)                                                                          \
    name("avx512f") between name("avx512bw") between name("avx512dq") between name("avx512vl")

#define ORVANE_FEATURE_STRING(feature) feature

// Whole functions compiled for a level; such a function may run only where
// cpuLevelRuns(that level).
#define ORVANE_TARGET_SSE2 __attribute__((target(ORVANE_SSE2_FEATURES(ORVANE_FEATURE_STRING, ","))))
#define ORVANE_TARGET_AVX2 __attribute__((target(ORVANE_AVX2_FEATURES(ORVANE_FEATURE_STRING, ","))))
#define ORVANE_TARGET_AVX512 __attribute__((target(ORVANE_AVX512_FEATURES(ORVANE_FEATURE_STRING, ","))))

namespace orvane {

// A level's place in this processor family's order; the other family's levels
// rank above all of them, so that none of them runs and capping at one changes
// nothing. Every comparison of levels goes through it: cpuLevelRuns, the level
// cap and the choice of a variant.
constexpr int levelRank(CpuLevel level)
{
    switch (level) {
    case CpuLevel::scalar: return 0;
#if ORVANE_FAMILY_AARCH64
    case CpuLevel::neon: return 1;
#elif ORVANE_FAMILY_WASM32
    case CpuLevel::simd128: return 1;
#else
    case CpuLevel::sse2: return 1;
    case CpuLevel::avx2: return 2;
    case CpuLevel::avx512: return 3;
#endif
    default: break;
    }
    return 4;
}

// Whether the dispatcher may choose a variant. An instruction set may build a fast
// path in more than one form (a tuning that pays on some processors and not on
// others); its preferred form is chosen, the others are alternatives, which only
// the exactness tests and the benchmarks run.
enum class VariantKind { preferred, alternative };

// One way of running a drawing operation: the scalar routine or a fast path.
template <typename Routine> struct Variant {
    CpuLevel level;   // it may run only where cpuLevelRuns(level)
    const char* name; // as in function, test and benchmark names: "Scalar", "Sse2", ...
    Routine routine;
    VariantKind kind = VariantKind::preferred;
};

// An operation's variants in this build: the scalar one first, then its fast
// paths by rising level, each level's alternatives after its preferred form.
template <typename Routine> using Variants = std::span<const Variant<Routine>>;

// The routine of the last preferred variant whose level does not rank above level.
template <typename Routine> Routine chooseVariant(Variants<Routine> variants, CpuLevel level)
{
    Routine chosen = variants.front().routine;
    for (const Variant<Routine>& variant : variants)
        if (variant.kind == VariantKind::preferred && levelRank(variant.level) <= levelRank(level))
            chosen = variant.routine;
    return chosen;
}

} // namespace orvane
