// SPDX-License-Identifier: Zlib
// The processor level the drawing routines choose from, which levels run, and how
// a cap lowers the level and how lifting it restores it.
#include <orvane/video/cpu.h>

#include "tests/support/cpu_level_limit.h"

#include <gtest/gtest.h>

#include <iterator>

using namespace orvane;

namespace {

// The levels of the processor family this build runs on, lowest first.
#if defined(__aarch64__)
const CpuLevel kOwnLevels[] = {CpuLevel::scalar, CpuLevel::neon};
const CpuLevel kOtherLevels[] = {CpuLevel::sse2, CpuLevel::avx2, CpuLevel::avx512, CpuLevel::simd128};
#elif defined(__wasm32__)
const CpuLevel kOwnLevels[] = {CpuLevel::scalar, CpuLevel::simd128};
const CpuLevel kOtherLevels[] = {CpuLevel::sse2, CpuLevel::avx2, CpuLevel::avx512, CpuLevel::neon};
#else
const CpuLevel kOwnLevels[] = {CpuLevel::scalar, CpuLevel::sse2, CpuLevel::avx2, CpuLevel::avx512};
const CpuLevel kOtherLevels[] = {CpuLevel::neon, CpuLevel::simd128};
#endif

int rankOf(CpuLevel level)
{
    for (int i = 0; i < static_cast<int>(std::size(kOwnLevels)); ++i)
        if (kOwnLevels[i] == level)
            return i;
    return -1;
}

TEST(CpuLevel, DetectsALevelOfItsOwnFamily) { EXPECT_GE(rankOf(cpuLevel()), 0) << cpuLevelName(cpuLevel()); }

TEST(CpuLevel, RunsItsFamilysLevelsUpToTheDetectedOneAndNoOthers)
{
    for (CpuLevel level : kOwnLevels)
        EXPECT_EQ(cpuLevelRuns(level), rankOf(level) <= rankOf(cpuLevel())) << cpuLevelName(level);
    for (CpuLevel level : kOtherLevels)
        EXPECT_FALSE(cpuLevelRuns(level)) << cpuLevelName(level);
}

TEST(CpuLevel, ACapLowersTheActiveLevelToItButNeverRaisesIt)
{
    for (CpuLevel cap : kOwnLevels) {
        const fixtures::CpuLevelLimit limit(cap);
        const CpuLevel expected = rankOf(cap) < rankOf(cpuLevel()) ? cap : cpuLevel();
        EXPECT_EQ(activeCpuLevel(), expected) << "cap " << cpuLevelName(cap);
    }
}

// A cap at a level of another family caps nothing: a NEON or SIMD128 cap leaves
// an x86 level in use, an x86 cap leaves NEON or SIMD128.
TEST(CpuLevel, ACapFromTheOtherFamilyCapsNothing)
{
    for (CpuLevel cap : kOtherLevels) {
        const fixtures::CpuLevelLimit limit(cap);
        EXPECT_EQ(activeCpuLevel(), cpuLevel()) << "cap " << cpuLevelName(cap);
    }
}

// Lifting the cap restores the detected level, whatever the cap was; each call
// hands back the cap before it, so that a caller can put that back.
TEST(CpuLevel, LiftingTheCapRestoresTheDetectedLevel)
{
    const fixtures::CpuLevelLimit restore(kNoCpuLevelLimit);
    EXPECT_EQ(activeCpuLevel(), cpuLevel());
    for (CpuLevel cap : kOwnLevels) {
        EXPECT_EQ(setCpuLevelLimit(cap), kNoCpuLevelLimit) << "cap " << cpuLevelName(cap);
        EXPECT_EQ(setCpuLevelLimit(kNoCpuLevelLimit), cap) << "cap " << cpuLevelName(cap);
        EXPECT_EQ(activeCpuLevel(), cpuLevel()) << "after a cap at " << cpuLevelName(cap);
    }
}

} // namespace
