// SPDX-License-Identifier: Zlib
/// @file
/// What the processor can run, for choosing a drawing routine's fast path.
#pragma once

#include <orvane/export.h>

#include <optional>

namespace orvane {

/// A set of instructions a drawing routine's path may use. Each processor family
/// orders its own levels: on x86 scalar < sse2 < avx2 < avx512, on 64-bit ARM
/// scalar < neon, in WebAssembly scalar < simd128. Levels compare by that order
/// alone (never by their values here); a level of another family is never
/// detected, never runs, and as a cap caps nothing.
enum class CpuLevel {
    scalar,  ///< the plain C++ routines only
    sse2,    ///< the x86-64 baseline
    avx2,    ///< with AVX2 (and the FMA-free parts of AVX it implies)
    avx512,  ///< with AVX-512 F, BW, DQ and VL
    neon,    ///< 64-bit ARM: Advanced SIMD, which every such processor has
    simd128, ///< WebAssembly: 128-bit SIMD, when the build was made with it
};

/// The widest level this processor supports, capped at the widest this build
/// compiled (scalar in a build with the fast paths turned off). Worked out once.
ORVANE_API CpuLevel cpuLevel();

/// Whether code of this level runs here: true for scalar and for every level of
/// this processor's family up to cpuLevel(), false above it and for the other
/// family's levels.
ORVANE_API bool cpuLevelRuns(CpuLevel level);

/// No cap on the level the drawing routines choose from: the initial state.
inline constexpr std::optional<CpuLevel> kNoCpuLevelLimit{};

/// Caps the level the drawing routines choose from (never raising it above what
/// the processor has), so tests and benchmarks can run every path on one machine;
/// kNoCpuLevelLimit lifts the cap. Returns the previous cap. Not for use while
/// another thread draws.
ORVANE_API std::optional<CpuLevel> setCpuLevelLimit(std::optional<CpuLevel> limit);

/// The level the drawing routines use now: cpuLevel() under the current cap.
ORVANE_API CpuLevel activeCpuLevel();

/// A readable name for a level: "scalar", "sse2", "avx2", "avx512", "neon" or
/// "simd128".
ORVANE_API const char* cpuLevelName(CpuLevel level);

} // namespace orvane
