// Which family of fast paths this build compiles: the x86 ones (SSE2, AVX2,
// AVX-512, chosen at run time), the 64-bit ARM ones (NEON, always there), or none
// (ORVANE_SCALAR_ONLY, or any other processor). CMakeLists.txt adds the matching
// source files by the same rule.
#pragma once

#if defined(ORVANE_SCALAR_ONLY)
#elif defined(__aarch64__)
#define ORVANE_NEON_PATHS 1
#elif defined(__x86_64__) || defined(__i386__)
#define ORVANE_X86_PATHS 1
#endif
