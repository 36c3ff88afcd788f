// SPDX-License-Identifier: Zlib
// Caps the CPU level the drawing routines choose from (or, given
// kNoCpuLevelLimit, lifts the cap) for the lifetime of the object and then
// restores the cap it found, so a test or benchmark can run one variant through
// the public entry points. Header-only, for the benchmarks too.
#pragma once

#include <orvane/video/cpu.h>

#include <optional>

namespace fixtures {

struct CpuLevelLimit {
    std::optional<orvane::CpuLevel> previous;
    explicit CpuLevelLimit(std::optional<orvane::CpuLevel> limit) : previous(orvane::setCpuLevelLimit(limit)) {}
    ~CpuLevelLimit() { orvane::setCpuLevelLimit(previous); }
    CpuLevelLimit(const CpuLevelLimit&) = delete;
    CpuLevelLimit& operator=(const CpuLevelLimit&) = delete;
};

} // namespace fixtures
