#include <orvane/video/cpu.h>

namespace orvane {

namespace {

CpuLevel detect()
{
#if defined(ORVANE_SCALAR_ONLY) || !(defined(__x86_64__) || defined(__i386__) || defined(__aarch64__))
    return CpuLevel::scalar;
#elif defined(__aarch64__)
    return CpuLevel::neon; // part of the 64-bit ARM architecture, never absent
#else
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
        __builtin_cpu_supports("avx512vl"))
        return CpuLevel::avx512;
    if (__builtin_cpu_supports("avx2"))
        return CpuLevel::avx2;
    if (__builtin_cpu_supports("sse2"))
        return CpuLevel::sse2;
    return CpuLevel::scalar;
#endif
}

// A level's place in this processor family's order; the other family's levels
// order above all of them, so that capping at one changes nothing.
int rank(CpuLevel level)
{
    switch (level) {
    case CpuLevel::scalar: return 0;
#if defined(__aarch64__)
    case CpuLevel::neon: return 1;
#else
    case CpuLevel::sse2: return 1;
    case CpuLevel::avx2: return 2;
    case CpuLevel::avx512: return 3;
#endif
    default: break;
    }
    return 4;
}

CpuLevel gCpuLevelLimit = CpuLevel::avx512;

} // namespace

CpuLevel cpuLevel()
{
    static const CpuLevel level = detect();
    return level;
}

CpuLevel setCpuLevelLimit(CpuLevel limit)
{
    const CpuLevel previous = gCpuLevelLimit;
    gCpuLevelLimit = limit;
    return previous;
}

CpuLevel activeCpuLevel()
{
    return rank(cpuLevel()) <= rank(gCpuLevelLimit) ? cpuLevel() : gCpuLevelLimit;
}

const char* cpuLevelName(CpuLevel level)
{
    switch (level) {
    case CpuLevel::sse2: return "sse2";
    case CpuLevel::avx2: return "avx2";
    case CpuLevel::avx512: return "avx512";
    case CpuLevel::neon: return "neon";
    case CpuLevel::scalar: break;
    }
    return "scalar";
}

} // namespace orvane
