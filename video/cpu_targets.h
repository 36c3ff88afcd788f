// The target attributes of the fast paths, one per CpuLevel above scalar, and the
// processor features each level needs, named once here for both the attributes
// and the detection in cpu.cpp. A function compiled for a level may run only when
// cpuLevel() is at least that level. Private to the framework.
#pragma once

// Each level's features as name("feature") joined by between: the attribute joins
// them into one string, the detection into one test.
#define ORVANE_SSE2_FEATURES(name, between) name("sse2")
#define ORVANE_AVX2_FEATURES(name, between) name("avx2")
#define ORVANE_AVX512_FEATURES(name, between)                                                                          \
    name("avx512f") between name("avx512bw") between name("avx512dq") between name("avx512vl")

#define ORVANE_FEATURE_STRING(feature) feature

// Whole functions compiled for a level.
#define ORVANE_TARGET_SSE2 __attribute__((target(ORVANE_SSE2_FEATURES(ORVANE_FEATURE_STRING, ","))))
#define ORVANE_TARGET_AVX2 __attribute__((target(ORVANE_AVX2_FEATURES(ORVANE_FEATURE_STRING, ","))))
#define ORVANE_TARGET_AVX512 __attribute__((target(ORVANE_AVX512_FEATURES(ORVANE_FEATURE_STRING, ","))))
