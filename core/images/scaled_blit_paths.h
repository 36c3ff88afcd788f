// SPDX-License-Identifier: Zlib
// The upscaler's fast paths. blitScaledAt keeps the clipping and the clamped edges
// in its plain scalar code and hands a fast path only the middle of each source
// row, where no neighbour is clamped and every block lies wholly inside the page's
// width, in a row whose blocks start on the page.
#pragma once

#include <orvane/images/scaled_blit.h>
#include <orvane/video/screen.h>

#include "core/video/cpu_targets.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace orvane {

// One source row y of an image w pixels wide, and where its blocks go.
struct ScaleRow {
    const Pixel* above;       // source row max(y - 1, 0)
    const Pixel* row;         // source row y
    const Pixel* below;       // source row min(y + 1, h - 1)
    Pixel* target;            // the page row of the blocks' top rows
    std::int64_t left;        // the page column of source pixel 0's block (maybe off the page)
    std::ptrdiff_t pageWidth; // words from one page row to the next
    int rows;                 // block rows inside the page, from the top: 1 .. f
};

// Draws the blocks of source pixels first, first + 1, ... of the row, each exactly
// as its filter's rule defines it (the block of x at target + left + f * x), and
// returns the x where it stopped: from there to end the caller draws the blocks
// itself. Callers keep 1 <= first <= end <= w - 1, left + f * first >= 0 and
// left + f * end <= pageWidth.
using ScaleRowPath = std::int64_t (*)(const ScaleRow& row, std::int64_t first, std::int64_t end);

// One instruction set's fast path for each filter and alpha rule, at
// rowPathIndex(filter, alpha); null for none: the scalar code then draws the
// whole row.
constexpr std::size_t kScaledAlphaRules = 2;
using ScaleRowPaths = std::array<ScaleRowPath, std::size(kScaleFilters) * kScaledAlphaRules>;

constexpr std::size_t rowPathIndex(ScaleFilter filter, ScaledAlpha alpha)
{
    return static_cast<std::size_t>(filter) + std::size(kScaleFilters) * static_cast<std::size_t>(alpha);
}

// Each instruction set's row paths, all one lane code (scaled_blit_lanes.inc); each
// to run only where its level runs (cpuLevelRuns).
extern const ScaleRowPaths kScaleRowPathsSse2;
extern const ScaleRowPaths kScaleRowPathsAvx2;
extern const ScaleRowPaths kScaleRowPathsAvx512;
extern const ScaleRowPaths kScaleRowPathsNeon;
extern const ScaleRowPaths kScaleRowPathsSimd128;

// The scalar code alone (no fast paths) and the fast paths of this build, as the
// dispatcher, the exactness tests and the benchmarks see them.
Variants<const ScaleRowPaths*> scaledBlitVariants();

} // namespace orvane
