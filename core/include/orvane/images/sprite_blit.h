// SPDX-License-Identifier: Zlib
/// @file
/// Copies an image into the current page, leaving out its transparent pixels.
#pragma once

#include <orvane/export.h>
#include <orvane/images/image.h>

namespace orvane {

/// Draws sprite with its top-left pixel at page pixel (x, y). A sprite pixel whose
/// alpha byte is 0 leaves the page pixel alone; any other is stored unchanged, all
/// 32 bits (no blending). The part of the sprite outside the page is clipped away.
ORVANE_API void blitSprite(const Image& sprite, int x, int y, Screen& screen);

/// Where blitSprites puts one copy of the sprite: its top-left pixel's page pixel.
struct SpritePosition {
    int x = 0; ///< the page column of the sprite's left edge
    int y = 0; ///< the page row of the sprite's top edge
};

/// Draws count copies of sprite, at positions[0] to positions[count - 1], exactly as
/// that many calls of blitSprite in that order would: a later copy covers an earlier
/// one. A swarm large enough to pay is drawn by drawingThreads() threads
/// (`<orvane/video/drawing_threads.h>`), each drawing every copy, in order, clipped to
/// a band of page rows of its own. Nothing is drawn for count <= 0.
ORVANE_API void blitSprites(const Image& sprite, const SpritePosition* positions, int count, Screen& screen);

} // namespace orvane
