// SPDX-License-Identifier: Zlib
/// @file
/// @brief One frame of the demo: the rotozoomed background and the sprite swarm.
#pragma once

#include <orvane/export.h>
#include <orvane/video/screen.h>

namespace orvane {

/// Draws the frame for the current clock into the current page.
///
/// The texture is image (tB >> 12) & 3, turned by tC / 64 / 53.6 radians at zoom
/// 1; then n = tA * 0.002 - 5 sprites (none while that is below 1) are drawn in
/// order, sprite i at x = 180 sin(0.001 T1 + i) + 200 sin(0.0009 T2 + 3i) + 400,
/// y = 100 sin(0.0007 T3 + i) + 150 sin(0.002 T4 + 2i) + 300, where tA, tB, tC
/// are three clock readings at the start and T1..T4 four fresh ones per sprite.
/// The sprites' positions are worked out on the calling thread, up to 64 ahead of
/// their drawing, which blitSprites shares among the drawing threads.
/// The demo image set must be loaded.
ORVANE_API void drawScene(Screen& screen);

} // namespace orvane
