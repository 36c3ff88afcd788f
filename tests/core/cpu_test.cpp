// The processor level the drawing routines choose from, and how a cap lowers it.
#include <orvane/video/cpu.h>

#include "tests/support/cpu_level_limit.h"

#include <gtest/gtest.h>

#include <iterator>

using namespace orvane;

namespace {

// The levels of the processor family this build runs on, lowest first.
#if defined(__aarch64__)
const CpuLevel kOwnLevels[] = {CpuLevel::scalar, CpuLevel::neon};
const CpuLevel kOtherLevels[] = {CpuLevel::sse2, CpuLevel::avx2, CpuLevel::avx512};
#else
const CpuLevel kOwnLevels[] = {CpuLevel::scalar, CpuLevel::sse2, CpuLevel::avx2, CpuLevel::avx512};
const CpuLevel kOtherLevels[] = {CpuLevel::neon};
#endif

int rankOf(CpuLevel level)
{
    for (int i = 0; i < static_cast<int>(std::size(kOwnLevels)); ++i)
        if (kOwnLevels[i] == level)
            return i;
    return -1;
}

TEST(CpuLevel, DetectsALevelOfItsOwnFamily) { EXPECT_GE(rankOf(cpuLevel()), 0) << cpuLevelName(cpuLevel()); }

TEST(CpuLevel, ACapLowersTheActiveLevelToItButNeverRaisesIt)
{
    for (CpuLevel cap : kOwnLevels) {
        const fixtures::CpuLevelLimit limit(cap);
        const CpuLevel expected = rankOf(cap) < rankOf(cpuLevel()) ? cap : cpuLevel();
        EXPECT_EQ(activeCpuLevel(), expected) << "cap " << cpuLevelName(cap);
    }
}

// Tests and benchmarks cap at avx512 to mean "no cap"; on ARM that must leave NEON
// in use, and a cap at neon must leave an x86 level alone.
TEST(CpuLevel, ACapFromTheOtherFamilyCapsNothing)
{
    for (CpuLevel cap : kOtherLevels) {
        const fixtures::CpuLevelLimit limit(cap);
        EXPECT_EQ(activeCpuLevel(), cpuLevel()) << "cap " << cpuLevelName(cap);
    }
}

} // namespace
