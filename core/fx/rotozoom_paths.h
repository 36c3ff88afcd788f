// SPDX-License-Identifier: Zlib
// The rotozoomer's per-pixel loop for each instruction set, and the chooser.
// Private to the framework, its tests and benchmarks.
#pragma once

#include <orvane/fx/rotozoom.h>
#include <orvane/video/cpu.h>

#include "core/video/cpu_targets.h"

#include <cstddef>
#include <cstdint>

namespace orvane {

// The demo texture's addressing: texel column (u >> 16) & kTexelColumnMask, row
// (v >> 16) & kTexelRowMask, texel index row * kRotozoomTextureWidth + column.
constexpr std::uint32_t kTexelColumnMask = kRotozoomTextureWidth - 1;
constexpr std::uint32_t kTexelRowMask = kRotozoomTextureHeight - 1;
constexpr int kTextureWidthBits = 10;
constexpr int kTextureHeightBits = 9;
static_assert(kRotozoomTextureWidth == 1 << kTextureWidthBits && kRotozoomTextureHeight == 1 << kTextureHeightBits,
              "the texture's sides must be powers of two for the masks");

// A texture as the routines read it, 2^widthBits x 2^heightBits texels with both
// from 0 to 12: texel (x, y) is pixels[(y << widthBits) | x]. The masks are
// per-call values, so one routine serves every size.
struct RotozoomTexture {
    const Pixel* pixels = nullptr;
    int widthBits = kTextureWidthBits;
    int heightBits = kTextureHeightBits;
};

// Where a routine draws: page columns left .. right - 1 of rows top .. bottom - 1,
// a page whose rows lie pageWidth words apart from page on. Callers keep
// 0 <= left < right and 0 <= top < bottom, the rectangle inside the page. A band
// of the page is a rectangle like any other: page pixel (k, r) is drawn from (k, r)
// alone, whatever rectangle it is drawn in.
struct RotozoomTarget {
    Pixel* page = nullptr;
    std::ptrdiff_t pageWidth = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The plain per-pixel loop for any texture and rectangle; drawRotozoomScalar is
// its use for the demo's texture over the whole page.
void drawRotozoomRectScalar(const RotozoomTexture& texture, const RotozoomSteps& steps, const RotozoomTarget& target);

// Each variant has drawRotozoomRectScalar's contract and writes the same pixels,
// bit for bit, for every texture, rectangle and step value: the upper channel's
// products wrap in 32 bits exactly as in the scalar loop. Each may only be called
// where its level runs (cpuLevelRuns). All are one lane code (rotozoom_lanes.inc,
// which also explains the exact arithmetic) over each instruction set's
// primitives, in both forms of its row walk: the dispatcher runs the first of
// each pair, the other (ReadAhead or InOrder) is there for the exactness tests and
// the benchmarks.
void drawRotozoomSse2(const RotozoomTexture& texture, const RotozoomSteps& steps, const RotozoomTarget& target);
void drawRotozoomSse2ReadAhead(const RotozoomTexture& texture, const RotozoomSteps& steps,
                               const RotozoomTarget& target);
void drawRotozoomAvx2(const RotozoomTexture& texture, const RotozoomSteps& steps, const RotozoomTarget& target);
void drawRotozoomAvx2ReadAhead(const RotozoomTexture& texture, const RotozoomSteps& steps,
                               const RotozoomTarget& target);
void drawRotozoomAvx512(const RotozoomTexture& texture, const RotozoomSteps& steps, const RotozoomTarget& target);
void drawRotozoomAvx512ReadAhead(const RotozoomTexture& texture, const RotozoomSteps& steps,
                                 const RotozoomTarget& target);
void drawRotozoomNeon(const RotozoomTexture& texture, const RotozoomSteps& steps, const RotozoomTarget& target);
void drawRotozoomNeonInOrder(const RotozoomTexture& texture, const RotozoomSteps& steps, const RotozoomTarget& target);
void drawRotozoomSimd128(const RotozoomTexture& texture, const RotozoomSteps& steps, const RotozoomTarget& target);
void drawRotozoomSimd128ReadAhead(const RotozoomTexture& texture, const RotozoomSteps& steps,
                                  const RotozoomTarget& target);

using RotozoomRoutine = void (*)(const RotozoomTexture& texture, const RotozoomSteps& steps,
                                 const RotozoomTarget& target);

// drawRotozoomRectScalar and the fast paths of this build, as the dispatcher, the
// exactness tests and the benchmarks see them.
Variants<RotozoomRoutine> rotozoomVariants();

// The routine drawRotozoom and drawRotozoomView run at a level: the widest
// variant not above it that is not an alternative form, drawRotozoomRectScalar at
// CpuLevel::scalar and in a build without fast paths.
RotozoomRoutine rotozoomRoutine(CpuLevel level);

// The demo texture over the whole page of screen: what drawRotozoom hands a routine.
inline RotozoomTarget wholePageTarget(Screen& screen)
{
    return {screen.page(), screen.width, 0, 0, screen.width, screen.height};
}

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
