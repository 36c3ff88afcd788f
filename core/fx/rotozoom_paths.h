// The rotozoomer's per-pixel loop for each instruction set, and the chooser.
// Private to the framework, its tests and benchmarks.
#pragma once

#include <orvane/fx/rotozoom.h>
#include <orvane/video/cpu.h>

#include "core/video/cpu_targets.h"

#include <cstdint>

namespace orvane {

// The texture's addressing: texel column (u >> 16) & kTexelColumnMask, row
// (v >> 16) & kTexelRowMask, texel index row * kRotozoomTextureWidth + column.
constexpr std::uint32_t kTexelColumnMask = kRotozoomTextureWidth - 1;
constexpr std::uint32_t kTexelRowMask = kRotozoomTextureHeight - 1;
constexpr int kTextureWidthBits = 10;
constexpr std::uint32_t kTexelIndexMask = (kTexelRowMask << kTextureWidthBits) | kTexelColumnMask;
static_assert(kRotozoomTextureWidth == 1 << kTextureWidthBits &&
                  (kRotozoomTextureHeight & (kRotozoomTextureHeight - 1)) == 0,
              "the texture's sides must be powers of two for the masks");

// Each variant has drawRotozoomScalar's contract and writes the same page, bit for
// bit, for every texture and every step value: the upper channel's products wrap
// in 32 bits exactly as in the scalar loop. Each may only be called where its
// level runs (cpuLevelRuns). All are one lane code (rotozoom_lanes.inc, which also
// explains the exact arithmetic) over each instruction set's primitives, in both
// forms of its row walk: the dispatcher runs the first of each pair, the other
// (ReadAhead or InOrder) is there for the exactness tests and the benchmarks.
void drawRotozoomSse2(const Pixel* texture, const RotozoomSteps& steps, Screen& screen);
void drawRotozoomSse2ReadAhead(const Pixel* texture, const RotozoomSteps& steps, Screen& screen);
void drawRotozoomAvx2(const Pixel* texture, const RotozoomSteps& steps, Screen& screen);
void drawRotozoomAvx2ReadAhead(const Pixel* texture, const RotozoomSteps& steps, Screen& screen);
void drawRotozoomAvx512(const Pixel* texture, const RotozoomSteps& steps, Screen& screen);
void drawRotozoomAvx512ReadAhead(const Pixel* texture, const RotozoomSteps& steps, Screen& screen);
void drawRotozoomNeon(const Pixel* texture, const RotozoomSteps& steps, Screen& screen);
void drawRotozoomNeonInOrder(const Pixel* texture, const RotozoomSteps& steps, Screen& screen);
void drawRotozoomSimd128(const Pixel* texture, const RotozoomSteps& steps, Screen& screen);
void drawRotozoomSimd128ReadAhead(const Pixel* texture, const RotozoomSteps& steps, Screen& screen);

using RotozoomRoutine = void (*)(const Pixel* texture, const RotozoomSteps& steps, Screen& screen);

// drawRotozoomScalar and the fast paths of this build, as the dispatcher, the
// exactness tests and the benchmarks see them.
Variants<RotozoomRoutine> rotozoomVariants();

// The routine drawRotozoom runs at a level: the widest variant not above it that
// is not an alternative form, drawRotozoomScalar at CpuLevel::scalar and in a
// build without fast paths.
RotozoomRoutine rotozoomRoutine(CpuLevel level);

// The fast paths draw the page in tiles of this many rows and columns, so that
// the texels one tile reads stay in the cache.
constexpr int kRotozoomTileRows = 8;
constexpr int kRotozoomTileColumns = 128;

// Near a quarter turn a page row runs down a texture column, each pixel on a new
// cache line and memory page. There the fast paths fill their vectors
// down page columns instead, whose texels then lie along texture rows, and
// transpose each square block before storing it. True when one page row down
// moves the sample further across the texture than one pixel to the right does.
inline bool rotozoomWalksColumns(const RotozoomSteps& steps)
{
    const std::int64_t across = steps.c < 0 ? -std::int64_t{steps.c} : steps.c;
    const std::int64_t down = steps.s < 0 ? -std::int64_t{steps.s} : steps.s;
    return down > across;
}

} // namespace orvane
