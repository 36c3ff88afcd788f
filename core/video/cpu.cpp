// SPDX-License-Identifier: Zlib
#include <orvane/video/cpu.h>

#include "core/video/cpu_targets.h"

namespace orvane {

namespace {

CpuLevel detect()
{
#if ORVANE_NEON_PATHS
    return CpuLevel::neon; // part of the 64-bit ARM architecture, never absent
#elif ORVANE_SIMD128_PATHS
    return CpuLevel::simd128; // a module built with it runs only where it is
#elif !ORVANE_X86_PATHS
    return CpuLevel::scalar;
#else
    __builtin_cpu_init();
    // The same feature names as the target attributes of the fast paths.
    if (ORVANE_AVX512_FEATURES(__builtin_cpu_supports, &&))
        return CpuLevel::avx512;
    if (ORVANE_AVX2_FEATURES(__builtin_cpu_supports, &&))
        return CpuLevel::avx2;
    if (ORVANE_SSE2_FEATURES(__builtin_cpu_supports, &&))
        return CpuLevel::sse2;
    return CpuLevel::scalar;
#endif
}

std::optional<CpuLevel> gCpuLevelLimit = kNoCpuLevelLimit;

} // namespace

CpuLevel cpuLevel()
{
    static const CpuLevel level = detect();
    return level;
}

bool cpuLevelRuns(CpuLevel level) { return levelRank(level) <= levelRank(cpuLevel()); }

std::optional<CpuLevel> setCpuLevelLimit(std::optional<CpuLevel> limit)
{
    const std::optional<CpuLevel> previous = gCpuLevelLimit;
    gCpuLevelLimit = limit;
    return previous;
}

CpuLevel activeCpuLevel()
{
    if (!gCpuLevelLimit || levelRank(cpuLevel()) <= levelRank(*gCpuLevelLimit))
        return cpuLevel();
    return *gCpuLevelLimit;
}

const char* cpuLevelName(CpuLevel level)
{
    switch (level) {
    case CpuLevel::sse2: return "sse2";
    case CpuLevel::avx2: return "avx2";
    case CpuLevel::avx512: return "avx512";
    case CpuLevel::neon: return "neon";
    case CpuLevel::simd128: return "simd128";
    case CpuLevel::scalar: break;
    }
    return "scalar";
}

} // namespace orvane
