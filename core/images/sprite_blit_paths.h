// SPDX-License-Identifier: Zlib
// The sprite blit's row routines: the plain definition and its fast paths, all with
// one signature so that blitSprite clips once and hands the same rectangle to any.
#pragma once

#include <orvane/video/screen.h>

#include "core/video/cpu_targets.h"

namespace orvane {

// Copies rows x width sprite words from source to target, row r of the sprite
// starting at source + r * sourceStride and landing at target + r * targetStride,
// leaving out every word whose alpha byte is 0. Both rectangles must lie inside
// their buffers; width and rows may be 0. Target words under transparent source
// words end unchanged (a fast path may read and rewrite them with their own value).
void blitSpriteRowsScalar(const Pixel* source, int sourceStride, Pixel* target, int targetStride, int width, int rows);

// The scalar rule for one short run of words, for the ends of the fast paths' rows.
inline void blitWordsScalar(const Pixel* source, Pixel* target, int words)
{
    for (int k = 0; k < words; ++k)
        if (source[k] >> 24 != 0)
            target[k] = source[k];
}

// The fast paths, each to run only where its level runs (cpuLevelRuns); all are
// one lane code (sprite_blit_lanes.inc) over each instruction set's primitives.
void blitSpriteRowsSse2(const Pixel* source, int sourceStride, Pixel* target, int targetStride, int width, int rows);
void blitSpriteRowsAvx2(const Pixel* source, int sourceStride, Pixel* target, int targetStride, int width, int rows);
void blitSpriteRowsAvx512(const Pixel* source, int sourceStride, Pixel* target, int targetStride, int width, int rows);
void blitSpriteRowsNeon(const Pixel* source, int sourceStride, Pixel* target, int targetStride, int width, int rows);
void blitSpriteRowsSimd128(const Pixel* source, int sourceStride, Pixel* target, int targetStride, int width, int rows);

using SpriteRowsRoutine = void (*)(const Pixel* source, int sourceStride, Pixel* target, int targetStride, int width,
                                   int rows);

// blitSpriteRowsScalar and the fast paths of this build, as the dispatcher, the
// exactness tests and the benchmarks see them.
Variants<SpriteRowsRoutine> spriteBlitVariants();

} // namespace orvane
