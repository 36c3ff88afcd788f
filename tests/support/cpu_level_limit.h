// Caps the CPU level the drawing routines choose from for the lifetime of the
// object and then restores the cap it found, so a test or benchmark can run one
// variant through the public entry points. Header-only, for the benchmarks too.
#pragma once

#include <orvane/video/cpu.h>

namespace fixtures {

struct CpuLevelLimit {
    orvane::CpuLevel previous;
    explicit CpuLevelLimit(orvane::CpuLevel limit) : previous(orvane::setCpuLevelLimit(limit)) {}
    ~CpuLevelLimit() { orvane::setCpuLevelLimit(previous); }
    CpuLevelLimit(const CpuLevelLimit&) = delete;
    CpuLevelLimit& operator=(const CpuLevelLimit&) = delete;
};

} // namespace fixtures
